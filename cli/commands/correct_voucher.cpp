// correct-voucher: who served a saved voucher. `xfdh`; `ygid` the voucher's staff; `lines`
// [{"pid", "ygid", "fwclass", "ygtc"}] by the line's pid; what is left out stays → `xfdh`.

#include "command.h"
#include "voucher_correction.h"

namespace mc::cli {

namespace {

// Gives nullopt when the key is absent, so a left-out field stays as saved, and calls read only
// when the key is present, even if its value is empty text.
template <typename T>
std::optional<T> given(const QJsonObject& o, const QString& key, T (*read)(const QJsonValue&))
{
    return o.contains(key) ? std::optional<T>(read(o.value(key))) : std::nullopt;
}

QString textOf(const QJsonValue& v) { return v.toString(); }
Money moneyOf(const QJsonValue& v) { return Money::fromDouble(v.toDouble()); }

Output correctCommand(const Input& input, const Session& session, const QSqlDatabase& db)
{
    sales::VoucherCorrection c;
    c.xfdh = input.text(QStringLiteral("xfdh"));
    if (input.has(QStringLiteral("ygid")))
        c.ygid = input.text(QStringLiteral("ygid"));
    for (const QJsonValue& value : input.list(QStringLiteral("lines"))) {
        const QJsonObject o = value.toObject();
        // The pid, required by lineKeys, picks the voucher line; its other three fields are
        // optional and built by given().
        c.lines.append({o.value(QStringLiteral("pid")).toInt(), given(o, QStringLiteral("ygid"), textOf),
                        given(o, QStringLiteral("fwclass"), textOf), given(o, QStringLiteral("ygtc"), moneyOf)});
    }
    const Done done = sales::correctVoucher(db, c, session);
    if (!done)
        return Output::failure(done);
    // Success replies only with the voucher number; the message from correctVoucher is not passed
    // on.
    return Output::success({{QStringLiteral("xfdh"), c.xfdh}});
}

// Used as the item keys of `lines`, so each element's keys and types are checked as checkInput
// does for the top-level keys.
const QList<Key> lineKeys = {
    {QStringLiteral("pid"), KeyType::Integer, true},
    {QStringLiteral("ygid"), KeyType::Text},
    {QStringLiteral("fwclass"), KeyType::Text},
    {QStringLiteral("ygtc"), KeyType::Number},
};

const Registration registration{{
    QStringLiteral("correct-voucher"),
    QStringLiteral("D3"),  // 消费单据修改
    {{QStringLiteral("xfdh"), KeyType::Text, true},
     {QStringLiteral("ygid"), KeyType::Text},
     {QStringLiteral("lines"), KeyType::List, false, lineKeys}},
    {},
    correctCommand,
}};

}  // namespace

}  // namespace mc::cli
