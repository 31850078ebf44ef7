#pragma once
// The body of a consumption receipt on a POS printer; the receipt frame adds the blank lines,
// titles, footers and copies.

#include "checkout.h"

#include <QStringList>

namespace mc::sales {

QStringList checkoutReceiptBody(const CheckoutDone& done, const Session& session);
// The same body with its own column heading and line rows in place of the goods lines, as the
// reprint of a saved voucher lists them.
QStringList checkoutReceiptBody(const CheckoutDone& done, const Session& session, const QString& heading,
                                const QStringList& lineRows);

}  // namespace mc::sales
