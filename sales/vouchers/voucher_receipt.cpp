/*
 * Turns a saved voucher into the rows of a receipt reprint. voucherReceiptBody reads the voucher's
 * first consumption row, with the member and card class joined, and fills a CheckoutDone with its
 * amounts. It formats each xfsp line into fixed-width columns and wraps long rows with inPieces.
 * The header, rows and CheckoutDone then go to checkoutReceiptBody. Database errors become a
 * failure carrying the error's message.
 */
#include "voucher_receipt.h"

#include "checkout_receipt.h"
#include "database.h"
#include "receipt.h"

namespace mc::sales {

namespace {

// A printed row is at most 50 printer columns; a longer one goes on over the next rows, never
// splitting a Chinese character between two.
QStringList inPieces(const QString& row)
{
    // Starting with one empty piece keeps last() valid; an empty row yields a single empty string.
    QStringList pieces{QString()};
    for (const QChar c : row) {
        // Width is measured with the character already added. A piece at width 50 followed by any
        // character of nonzero width therefore starts a new piece, so no character is split.
        if (receipts::printWidth(pieces.last() + c) > 50)
            pieces << QString();
        pieces.last() += c;
    }
    return pieces;
}

}  // namespace

Result<QStringList> voucherReceiptBody(const QSqlDatabase& db, const QString& xfdh, const Session& session)
{
    using receipts::padLeft;
    using R = Result<QStringList>;
    try {
        QSqlQuery v = db::exec(
            db,
            QStringLiteral("select x.memberno, x.membername, c.cardname, c.classname, x.sjxfje, x.bcdkje, x.zkhje, "
                           "x.zkfs, x.otyh, x.otsk, x.xfje, m.xfjf from memberxx x "
                           "left join membercurlist m on m.pid = x.memberid left join cardclass c on c.cardno = m.cardno "
                           "where x.xfdh = ? and x.zmfs in ('消费', '计次消费') order by x.pid"),
            {xfdh});
        if (!v.next())
            return R::failure(QStringLiteral("找不到消费单据") + xfdh);
        // Amount columns are read as doubles and turned into Money, column by column, through this
        // helper.
        const auto money = [&v](int column) { return Money::fromDouble(v.value(column).toDouble()); };
        CheckoutDone d;
        d.memberno = v.value(0).toString();
        d.membername = v.value(1).toString();
        d.cardname = v.value(2).toString();
        d.bigClass = v.value(3).toString();
        d.sjxfje = money(4);
        d.bcdkje = money(5);
        d.zkhje = money(6);
        d.zkfs = v.value(7).toString();
        d.otyh = money(8);
        d.otsk = money(9);
        d.xfje = money(10);
        d.xfjf = v.value(11).toInt();

        QStringList rows;
        QSqlQuery l = db::exec(db, QStringLiteral("select spno, spname, spnum, spdj, spzj from xfsp where xfno = ? "
                                                  "order by pid"),
                               {xfdh});
        while (l.next()) {
            const auto amount = [&l](int column) { return Money::fromDouble(l.value(column).toDouble()).text(2); };
            // The five padded columns come to 10+16+6+6+6 = 44 before wrapping. The quantity is
            // read as an integer and given a fixed ".00", so 3 prints as "3.00".
            rows << inPieces(padLeft(l.value(0).toString(), 10) + padLeft(l.value(1).toString(), 16) +
                             padLeft(QString::number(l.value(2).toInt()) + QStringLiteral(".00"), 6) +
                             padLeft(amount(3), 6) + padLeft(amount(4), 6));
        }
        return R::success(checkoutReceiptBody(
            d, session, QStringLiteral("商品代码      商品名称      数量   单价   总额"), rows));
    } catch (const db::DbError& e) {
        // The voucher-not-found case returns earlier with its own message.
        return R::failure(e.message());
    }
}

}  // namespace mc::sales
