#pragma once
// A list window edited one row at a time: a read-only grid of the rows, the fields of the row
// being added or edited under it, and 增加, 编辑, 删除, 保存, 刷新, 关闭. While a row is being added or
// edited only 保存, 刷新 and 关闭 are enabled. Subclasses say what a row is.

#include "window_kit.h"

#include <QStringList>

class QPushButton;
class QTableWidget;
class QVBoxLayout;

class StripEditor : public mc::ui::EntryDialog {
    Q_OBJECT
public:
    StripEditor(const char* objectName, const QString& caption, int helpContext, const QStringList& titles,
                const QString& editCaption, QWidget* parent = nullptr);

    // The grid's rows again from the database; unsaved edits are dropped.
    void refresh();
    bool editing() const { return editing_; }
    QTableWidget* grid() const { return grid_; }

protected:
    // The rows as shown, one list of cells per row.
    virtual QList<QStringList> rows() = 0;
    // Fills the fields for a new row, or for row `index` of the last rows().
    virtual void startRow(int index) = 0;
    // Saves the fields; false (with the message shown) when refused.
    virtual bool saveRow() = 0;
    virtual void deleteRow(int index) = 0;
    virtual void enableFields(bool on) = 0;
    // The fields' layout goes here.
    QVBoxLayout* fieldsArea() const { return fields_; }
    void done(int result) override;

    void addClick();
    void editClick();
    void saveClick();

private:
    void setEditing(bool on);
    void deleteClick();

    QTableWidget* grid_;
    QVBoxLayout* fields_;
    QPushButton* add_;
    QPushButton* edit_;
    QPushButton* delete_;
    QPushButton* save_;
    bool editing_ = false;
};

// Shows `rows` in `grid`, one cell per text, read-only.
void showRows(QTableWidget* grid, const QList<QStringList>& rows);
