#pragma once
// The four reminder windows: members whose card expires, whose birthday is near, whose balance
// is low or whose points are high; each can export its list and text the members listed.

#include "start_reminders.h"
#include "window_kit.h"

#include <QSqlDatabase>

namespace mc::ui {
class QueryView;
}

class ReminderWindow : public mc::ui::EntryDialog {
    Q_OBJECT
public:
    // The members listed, in the shown order.
    QStringList listedMembers() const;
    mc::ui::QueryView* view() const { return view_; }

protected:
    ReminderWindow(QSqlDatabase db, mc::Reminder kind, const char* objectName, const QString& caption,
                   const QString& exportName, QWidget* parent);

private:
    void query();

    QSqlDatabase db_;
    mc::Reminder kind_;
    QString exportName_;
    mc::ui::QueryView* view_;
};

class Tfrmdqmember : public ReminderWindow {
    Q_OBJECT
public:
    explicit Tfrmdqmember(QSqlDatabase db, QWidget* parent = nullptr);
};

class Tfrmsrtx : public ReminderWindow {
    Q_OBJECT
public:
    explicit Tfrmsrtx(QSqlDatabase db, QWidget* parent = nullptr);
};

class Tfrmhyyebz : public ReminderWindow {
    Q_OBJECT
public:
    explicit Tfrmhyyebz(QSqlDatabase db, QWidget* parent = nullptr);
};

class Tfrmjftx : public ReminderWindow {
    Q_OBJECT
public:
    explicit Tfrmjftx(QSqlDatabase db, QWidget* parent = nullptr);
};
