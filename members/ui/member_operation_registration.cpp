/*
 * Fills the member operation registry with one opener for each of the five operations. Top-up and
 * withdrawal share the Tfrmczkcz window and differ only in the mode passed to it.
 */
#include "member_operation_registration.h"

#include "database.h"
#include "frmchangecard.h"
#include "frmczkcz.h"
#include "frmmemberxk.h"
#include "frmmemberzx.h"
#include "member_operation_windows.h"

namespace mc::members {

namespace {

// The extra constructor arguments are captured by value, so every call builds a fresh window on
// the account connection, with the pid narrowed to int.
template <typename Window, typename... Args>
MemberOperationWindow opens(Args... args)
{
    return [args...](QWidget* parent, qint64 pid) {
        Window window(QSqlDatabase::database(db::accountConnection), int(pid), args..., parent);
        // True only when the window was accepted.
        return window.exec() == QDialog::Accepted;
    };
}

}  // namespace

void registerMemberOperationWindows()
{
    registerMemberOperationWindow(MemberOperation::TopUp, opens<Tfrmczkcz>(Tfrmczkcz::Mode::TopUp));
    registerMemberOperationWindow(MemberOperation::Withdraw, opens<Tfrmczkcz>(Tfrmczkcz::Mode::Withdraw));
    registerMemberOperationWindow(MemberOperation::Renew, opens<Tfrmmemberxk>());
    registerMemberOperationWindow(MemberOperation::ChangeCard, opens<Tfrmchangecard>());
    registerMemberOperationWindow(MemberOperation::Cancel, opens<Tfrmmemberzx>());
}

}  // namespace mc::members
