/*
 * Builds the reminder windows on one base: a read-only threshold line, a member grid whose columns
 * depend on the reminder kind, and print, export, text and close buttons. The threshold shown and
 * the one queried both come from reminderNumber. The grid is filled once, when the window is
 * built, from reminderList with the session's current time. The text button hands the member
 * numbers of the grid's rows to openSmsWindow. Each subclass only fixes the kind, the object name,
 * the caption and the export name.
 */
#include "frmreminders.h"

#include "database.h"
#include "frmsmssend.h"
#include "globals.h"
#include "grid_print.h"
#include "query_kit.h"
#include "reminder_lists.h"
#include "session.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

using mc::Reminder;
using mc::ui::QueryColumn;
using mc::ui::QueryColumns;
using Kind = QueryColumn::Kind;

namespace {

constexpr int helpContext = 80;

// Every kind shares the member columns. Expiry, LowBalance and Points add their own, and both
// birthday kinds fall through to the plain list after the switch.
QueryColumns columnsOf(Reminder kind, const QDateTime& now)
{
    const QueryColumn no{"memberno", QStringLiteral("编号")};
    const QueryColumn name{"membername", QStringLiteral("姓名")};
    const QueryColumn card{"cardname", QStringLiteral("卡类型")};
    const QueryColumn sex{"sex", QStringLiteral("性别")};
    const QueryColumn id{"sfzh", QStringLiteral("身份证号")};
    const QueryColumn birthday{"birthday", QStringLiteral("生日"), Kind::Date};
    const QueryColumn work{"gzdw", QStringLiteral("单位")};
    const QueryColumn phone{"jttel", QStringLiteral("电话")};
    const QueryColumn mobile{"movetel", QStringLiteral("手机")};
    switch (kind) {
    case Reminder::Expiry:
        return {no, name, card, {"lastnfdate", QStringLiteral("最后缴费日期"), Kind::Date},
                {"dqdate", QStringLiteral("到期日期"), Kind::Date},
                {"dqnum", QStringLiteral("剩余天数"), Kind::Count, false, false,
                 [now](const QSqlRecord& r) {
                     // Days from now's date to the due date, counted by date alone: a due date
                     // seven days ahead gives 7, and one already past gives a negative number. now
                     // is captured when the window is built and the figure is not recomputed while
                     // the window stays open.
                     return QVariant(now.date().daysTo(mc::db::toDateTime(r.value(QStringLiteral("dqdate"))).date()));
                 }},
                work, phone, mobile};
    case Reminder::LowBalance:
        return {no, name, card, sex, {"curmoney", QStringLiteral("余额"), Kind::Money}, id, birthday, work, phone, mobile};
    case Reminder::Points:
        return {no, name, card, sex, id, {"xfjf", QStringLiteral("当前积分"), Kind::Count}, birthday, work, phone, mobile};
    case Reminder::Birthday:
    case Reminder::BirthdaySms:
        break;
    }
    return {no, name, card, sex, id, birthday, work, phone, mobile};
}

// The %1 marks where the threshold box goes; the constructor splits the text there into the labels
// before and after it.
QString numberText(Reminder kind)
{
    switch (kind) {
    case Reminder::Expiry: return QStringLiteral("查询%1天内到期的会员");
    case Reminder::LowBalance: return QStringLiteral("查询余额小于%1元的会员");
    case Reminder::Points: return QStringLiteral("查询积分大于%1的会员");
    case Reminder::Birthday:
    case Reminder::BirthdaySms: break;
    }
    return QStringLiteral("查询%1天内到生日的会员");
}

}  // namespace

ReminderWindow::ReminderWindow(QSqlDatabase db, Reminder kind, const char* objectName, const QString& caption,
                               const QString& exportName, QWidget* parent)
    : EntryDialog(objectName, caption, helpContext, parent), db_(std::move(db)), kind_(kind), exportName_(exportName)
{
    const double n = mc::messages::reminderNumber(kind);
    // For Expiry with n = 30 the labels read 查询 and 天内到期的会员 around a box showing 30; value() gives
    // an empty label if a part is missing.
    const QStringList parts = numberText(kind).split(QStringLiteral("%1"));
    auto* number = new QLineEdit(QString::number(n), this);
    number->setObjectName(QStringLiteral("number"));
    // The threshold is only shown here, never chosen.
    number->setReadOnly(true);
    number->setMaximumWidth(80);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(parts.value(0), this));
    top->addWidget(number);
    top->addWidget(new QLabel(parts.value(1), this));
    top->addStretch();

    // view_ must exist before the button lambdas and query() use it.
    view_ = new mc::ui::QueryView("memberGrid", columnsOf(kind, mc::Session::current().now), this);

    auto* printButton = new QPushButton(QStringLiteral("打印"), this);
    printButton->setObjectName(QStringLiteral("print"));
    auto* exportButton = new QPushButton(QStringLiteral("导出"), this);
    exportButton->setObjectName(QStringLiteral("export"));
    auto* sms = new QPushButton(QStringLiteral("发送短信"), this);
    sms->setObjectName(QStringLiteral("sendsms"));
    auto* close = new QPushButton(QStringLiteral("关闭"), this);
    close->setObjectName(QStringLiteral("close"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(printButton);
    buttons->addWidget(exportButton);
    buttons->addWidget(sms);
    buttons->addWidget(close);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(view_, 1);
    layout->addLayout(buttons);
    resize(1000, 520);

    connect(printButton, &QPushButton::clicked, this, [this] { mc::ui::printShown(this, view_, exportName_); });
    connect(exportButton, &QPushButton::clicked, this,
            [this] { view_->exportAsk(exportName_, exportName_, mc::operatorName); });
    // openSmsWindow answers an empty list with a message instead of opening the window.
    connect(sms, &QPushButton::clicked, this, [this] { mc::messages::openSmsWindow(db_, this, listedMembers()); });
    connect(close, &QPushButton::clicked, this, &QDialog::close);
    // The grid is loaded once, after view_ and its columns exist; nothing here reloads it.
    query();
}

void ReminderWindow::query()
{
    try {
        // A database error leaves the grid as it was, which on this first load is empty, and is
        // reported in a warning.
        view_->load(mc::messages::reminderList(db_, kind_, mc::messages::reminderNumber(kind_), mc::Session::current().now));
    } catch (const mc::db::DbError& e) {
        QMessageBox::warning(this, windowTitle(), e.message());
    }
}

QStringList ReminderWindow::listedMembers() const
{
    QStringList out;
    // Reads the memberno column row by row, as the grid currently shows the rows.
    for (int i = 0; i < view_->rowCount(); ++i)
        out << view_->shownValue(i, QStringLiteral("memberno")).toString();
    return out;
}

Tfrmdqmember::Tfrmdqmember(QSqlDatabase db, QWidget* parent)
    : ReminderWindow(std::move(db), Reminder::Expiry, "frmdqmember", QStringLiteral("到期会员查询"),
                     QStringLiteral("到期会员查询"), parent)
{
}

// Here the caption and the export name differ; printing and export both use the export name.
Tfrmsrtx::Tfrmsrtx(QSqlDatabase db, QWidget* parent)
    : ReminderWindow(std::move(db), Reminder::Birthday, "frmsrtx", QStringLiteral("会员生日提醒"),
                     QStringLiteral("会员生日查询"), parent)
{
}

Tfrmhyyebz::Tfrmhyyebz(QSqlDatabase db, QWidget* parent)
    : ReminderWindow(std::move(db), Reminder::LowBalance, "frmhyyebz", QStringLiteral("会员余额不足查询"),
                     QStringLiteral("会员余额不足查询"), parent)
{
}

Tfrmjftx::Tfrmjftx(QSqlDatabase db, QWidget* parent)
    : ReminderWindow(std::move(db), Reminder::Points, "frmjftx", QStringLiteral("积分提醒"),
                     QStringLiteral("会员积分查询"), parent)
{
}
