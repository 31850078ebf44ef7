/*
 * Declares the rule window: the grid, the form fields and the buttons it switches between viewing
 * and editing. Class numbers are kept in plain strings beside the name fields. Whether editingPid_
 * holds a pid decides between updating a rule and inserting one.
 */
#pragma once
// 会员自动升级设置: the upgrade rules, added, changed and deleted one at a time.

#include "upgrade_rules.h"
#include "window_kit.h"

#include <QSqlDatabase>

#include <optional>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QToolButton;
namespace mc::ui {
class QueryView;
}

class Tfrmautosj : public mc::ui::EntryDialog {
    Q_OBJECT
public:
    explicit Tfrmautosj(QSqlDatabase db, QWidget* parent = nullptr);
    // Exposed so tests can read the rows the grid shows.
    mc::ui::QueryView* view() const { return view_; }

private:
    void reload(std::optional<qint64> select = std::nullopt);
    void showCurrent();
    void setEditing(bool on);
    void pickClass(bool target);
    void saveClick();
    void deleteClick();

    QSqlDatabase db_;
    mc::ui::QueryView* view_;
    QLineEdit* cardname_;
    QLineEdit* sjhcardname_;
    QLineEdit* sjjf_;
    QCheckBox* clearjf_;
    QToolButton* pickFrom_;
    QToolButton* pickTo_;
    QPushButton* add_;
    QPushButton* edit_;
    QPushButton* save_;
    QPushButton* cancel_;
    QPushButton* delete_;
    QString cardno_;
    QString sjhcardno_;
    bool editing_ = false;
    std::optional<qint64> editingPid_;  // empty while adding
};
