#pragma once
// The reprint of a saved voucher on a POS printer: the checkout's receipt with each line on one
// row (code, name, quantity, price, total), the member's points as they are now and the time of
// printing.

#include "result.h"
#include "session.h"

#include <QSqlDatabase>
#include <QStringList>

namespace mc::sales {

// Refused when the voucher is not found.
Result<QStringList> voucherReceiptBody(const QSqlDatabase& db, const QString& xfdh, const Session& session);

}  // namespace mc::sales
