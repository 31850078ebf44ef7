// vouchers: the voucher query of 消费查询. Filters `from` and `to` (dates, both today when left
// out), `memberno`, `membername` (the start of the name) or `memberpym` (the start of the pinyin
// code), `fdh` (branch) → `vouchers`, each with its `lines`.

#include "command.h"
#include "json_rows.h"
#include "settings_cache.h"
#include "voucher_query.h"

#include <QSqlRecord>

namespace mc::cli {

namespace {

QVariantMap rowOf(const QSqlQuery& q)
{
    QVariantMap row;
    const QSqlRecord r = q.record();
    for (int i = 0; i < r.count(); ++i)
        row.insert(r.fieldName(i), r.value(i));
    return row;
}

Output vouchersCommand(const Input& input, const Session& session, const QSqlDatabase& db)
{
    loadSettingsCache(db);
    sales::VoucherFilter f;
    f.from = input.has(QStringLiteral("from")) ? input.date(QStringLiteral("from")).date() : session.now.date();
    f.to = input.has(QStringLiteral("to")) ? input.date(QStringLiteral("to")).date() : session.now.date();
    f.memberno = input.text(QStringLiteral("memberno"));
    f.byPinyin = input.has(QStringLiteral("memberpym"));
    f.name = input.text(f.byPinyin ? QStringLiteral("memberpym") : QStringLiteral("membername"));
    f.branch = input.text(QStringLiteral("fdh"));

    // The headers are read in full before their lines are asked for on the same connection.
    QList<QVariantMap> headers;
    QSqlQuery list = sales::voucherList(db, f);
    while (list.next())
        headers << rowOf(list);
    QJsonArray vouchers;
    for (const QVariantMap& header : headers) {
        QJsonObject voucher = rowToJson(header, "memberxx");
        QJsonArray lines;
        QSqlQuery q = sales::voucherLines(db, header.value(QStringLiteral("xfdh")).toString());
        while (q.next())
            lines.append(rowToJson(rowOf(q), "xfsp"));
        voucher.insert(QStringLiteral("lines"), lines);
        vouchers.append(voucher);
    }
    return Output::success({{QStringLiteral("vouchers"), vouchers}});
}

const Registration registration{{
    QStringLiteral("vouchers"),
    QStringLiteral("D3"),  // 消费单据修改
    {{QStringLiteral("from"), KeyType::Date},
     {QStringLiteral("to"), KeyType::Date},
     {QStringLiteral("memberno"), KeyType::Text},
     {QStringLiteral("membername"), KeyType::Text},
     {QStringLiteral("memberpym"), KeyType::Text},
     {QStringLiteral("fdh"), KeyType::Text}},
    {},
    vouchersCommand,
}};

}  // namespace

}  // namespace mc::cli
