#pragma once
// 操作员交接班: the consumption and the unsettled money movements of the shift, its totals, and
// the settlement, after which the next operator logs in.

#include "window_kit.h"

#include <QDateTime>
#include <QHash>
#include <QSqlDatabase>

#include <functional>

class QLabel;
class QPushButton;
class QTabWidget;
namespace mc::ui {
class QueryView;
}

class Tfrmjjb : public mc::ui::EntryDialog {
    Q_OBJECT
public:
    // `handOver` runs after a settlement, once this window is closed: the login of the next
    // operator. The main window passes its own; tests may pass theirs.
    Tfrmjjb(QSqlDatabase db, std::function<void()> handOver, QWidget* parent = nullptr);

    void queryClick();
    void settleClick();
    QString shown(const QString& column) const;  // a figure of the statistics page, as shown

private:
    void showTotals(qint64 pid);
    // The consumption, the ledger rows (unsettled, or those the settlement took) and the shift row.
    void print(const QString& templateName, bool settled);

    QSqlDatabase db_;
    std::function<void()> handOver_;
    QLabel* start_;
    QLabel* end_;
    QTabWidget* pages_;
    QPushButton* printDetail_;
    QPushButton* settle_;
    mc::ui::QueryView* consumption_;
    mc::ui::QueryView* money_;
    QHash<QString, QLabel*> figures_;
    qint64 shiftPid_ = 0;
    QDateTime from_;
    QDateTime to_;
};

namespace mc::reports {
// The main window's hand-over: closes its child windows, forgets the operator, hides it and shows
// the login window; the next operator gets the main window again with its start sequence, and
// a cancelled login closes it (without the exit backup, as no operator is logged in).
void returnToLogin(QWidget* mainWindow);
}
