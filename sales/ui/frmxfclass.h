#pragma once
// 消费类别: the consumption categories, which are the service types of consumption lines, each
// with the commission field the wage calculation uses for it.

#include "points_settings.h"
#include "strip_editor.h"

#include <QSqlDatabase>

class QComboBox;
class QLineEdit;

class Tfrmxfclass : public StripEditor {
    Q_OBJECT
public:
    explicit Tfrmxfclass(QSqlDatabase db, QWidget* parent = nullptr);

protected:
    QList<QStringList> rows() override;
    void startRow(int index) override;
    bool saveRow() override;
    void deleteRow(int index) override;
    void enableFields(bool on) override;

private:
    QSqlDatabase db_;
    QList<mc::sales::Category> list_;
    mc::sales::Category current_;
    QLineEdit* name_;
    QComboBox* field_;
};
