#pragma once
// Correcting a saved voucher: who served and in which service type, and the staff commission of
// each line. These drive commissions and wages only; quantities, prices and amounts stay as they
// were booked, since nothing here would book stock or money again.

#include "result.h"
#include "session.h"
#include "utils/money.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>

#include <optional>

namespace mc::sales {

// A change to one line (`xfsp.pid`); what is left empty stays as it is.
struct LineCorrection {
    int pid = 0;
    std::optional<QString> ygid;     // the line's staff: ygid, ygname, dep_id from the staff list
    std::optional<QString> fwclass;  // a service type of `xfclass`
    std::optional<Money> ygtc;       // staff commission
};

struct VoucherCorrection {
    QString xfdh;
    std::optional<QString> ygid;  // the voucher's staff
    QList<LineCorrection> lines;
};

// One transaction; refused with nothing changed when the voucher, a line, a staff member or a
// service type does not exist, a commission is below 0, or the voucher is voided. Done without a
// message, as the window says nothing after saving; the operation log keeps the change.
Done correctVoucher(const QSqlDatabase& db, const VoucherCorrection& correction, const Session& session);

}  // namespace mc::sales
