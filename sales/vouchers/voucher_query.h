#pragma once
// The statements of the voucher window (消费查询): saved vouchers by date, member and branch, the
// lines of one voucher, its member, and the lists its pickers offer. Every value a user typed is
// bound, never part of the statement.

#include <QDate>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

namespace mc::sales {

struct VoucherFilter {
    QDate from;
    QDate to;           // both days included
    QString memberno;   // as typed; searched padded to the member-number length
    QString name;       // the start of the member's name, or of its pinyin code
    bool byPinyin = false;
    QString branch;     // the voucher's fdh, when not empty
};

// A typed member number as it is searched: padded with "0" to the member-number length.
QString searchedMemberNo(const QString& typed);

// Paid vouchers that are not voided, consumption and count-card consumption, oldest first.
// Columns: pid, skdate, xfdh, xfje, membername, actor, memberno, memberid, zmfs, jkfs, sjxfje,
// bcdkje, otyh, zkhje, zkfs, mrzkl, otsk, bcxfjf, ygid, ygname, dep_id, fdh.
QSqlQuery voucherList(const QSqlDatabase& db, const VoucherFilter& filter);

// The lines of a voucher in the order they were written. Columns: pid, spno, spname, spnum,
// spdj, spjsjg, spzj, ygid, ygname, dep_id, fwclass, ygtc, isfwxsp, xfjf, istjsp.
QSqlQuery voucherLines(const QSqlDatabase& db, const QString& xfdh);

// The voucher's member (by its row id): every membercurlist column with the class's cardname,
// classname, zkbl and zkxffs; nothing when the member is gone.
std::optional<QVariantMap> voucherMember(const QSqlDatabase& db, qint64 memberid);

// What the voucher template prints: the voucher with its member's class names, its lines, and
// its member with the class names.
struct VoucherPrintSources {
    QSqlQuery voucher;
    QSqlQuery lines;
    QSqlQuery member;
};
VoucherPrintSources voucherPrintSources(const QSqlDatabase& db, const QString& xfdh);

// The 分店 drop-down: branch names in their order.
QStringList branchNames(const QSqlDatabase& db);
// The 服务类型 pick list.
QStringList serviceTypeNames(const QSqlDatabase& db);

}  // namespace mc::sales
