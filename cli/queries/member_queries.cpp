// The named queries of 会员帐目查询 (member-account) and 会员信息查询 (member-info).
//
// member-account: `from`, `to` (dates, default the current month), `memberno` (padded to the
// member-number width), `membername` or `memberpym` (the start of the name or of its pinyin
// code), `fdh` (branch); and the conditions dialog's `cardno`, `classname` (card kind), `kinds`
// (the 类别 boxes, separated by "," or "、"), `showvoided` and `conditions` (the combined member
// query). Without any of the dialog's keys voided rows are left out, as in the window.
//
// member-info: `classname`, `cardno`, `from`, `to` (join date); or `conditions`, the combined
// member query (cancelled members included). Its statistics count the members these keys select.

#include "member_account_query.h"
#include "member_conditions_io.h"
#include "member_info_query.h"
#include "named_queries.h"
#include "settings_cache.h"

#include <QRegularExpression>

#include <algorithm>
#include <optional>

namespace mc::cli {

namespace {

// Builds the member-account filter in two stages. The window's own keys are always read. The
// conditions part is added only when at least one dialog key is present, and leaving
// `f.conditions` unset is what keeps voided rows out. It fails on a kind box that is not in
// kindBoxes() or on a combined query that conditionsOf rejects.
Result<queries::AccountFilter> accountFilter(const Input& input, const Session& session)
{
    using Out = Result<queries::AccountFilter>;
    // Starts from the month holding the session's date, which --now can set, so `from` and `to`
    // each replace only their own end. For example, only "from": "2026-12-05" in a December
    // session keeps the end that monthOf gave.
    queries::AccountFilter f = queries::monthOf(session.now.date());
    if (input.has(QStringLiteral("from")))
        f.from = input.date(QStringLiteral("from")).date();
    if (input.has(QStringLiteral("to")))
        f.to = input.date(QStringLiteral("to")).date();
    f.memberno = input.text(QStringLiteral("memberno"));
    // `memberpym` wins when both name keys are given. Its presence alone turns pinyin on, and then
    // `membername` is never read.
    f.pinyin = input.has(QStringLiteral("memberpym"));
    f.name = input.text(f.pinyin ? QStringLiteral("memberpym") : QStringLiteral("membername"));
    f.branch = input.text(QStringLiteral("fdh"));
    const QStringList dialogKeys = {QStringLiteral("cardno"), QStringLiteral("classname"), QStringLiteral("kinds"),
                                    QStringLiteral("showvoided"), QStringLiteral("conditions")};
    // A single dialog key, even "showvoided": false, is enough to take the conditions path.
    if (std::none_of(dialogKeys.cbegin(), dialogKeys.cend(), [&](const QString& k) { return input.has(k); }))
        return Out::success(f);
    queries::AccountConditions c;
    c.cardno = input.text(QStringLiteral("cardno"));
    c.kind = input.text(QStringLiteral("classname"));
    c.showVoided = input.flag(QStringLiteral("showvoided"));
    QStringList known;
    for (const queries::KindBox& box : queries::kindBoxes())
        known << box.caption;
    // Splits on either separator and skips empty pieces, so "a,,b" or a trailing "、" adds nothing.
    // Each piece is trimmed before it is checked and stored.
    for (const QString& box : input.text(QStringLiteral("kinds")).split(QRegularExpression(QStringLiteral("[,、]")),
                                                                        Qt::SkipEmptyParts)) {
        // The refusal names the trimmed piece and lists every known caption joined by "、".
        if (!known.contains(box.trimmed()))
            return Out::failure(QStringLiteral("没有类别 %1；可选的类别：%2").arg(box.trimmed(), known.join(QStringLiteral("、"))));
        c.boxes << box.trimmed();
    }
    // Runs whenever any dialog key is present, not only `conditions`. Its failure message is
    // passed on unchanged.
    const auto combined = conditionsOf(input);
    if (!combined)
        return Out::failure(combined.message);
    c.combined = combined.value;
    f.conditions = c;
    return Out::success(f);
}

// Unlike accountFilter, it reads no session and sets no default month: `from` and `to` stay as
// InfoFilter leaves them unless given.
Result<queries::InfoFilter> infoFilter(const Input& input)
{
    queries::InfoFilter f;
    f.kind = input.text(QStringLiteral("classname"));
    f.cardno = input.text(QStringLiteral("cardno"));
    if (input.has(QStringLiteral("from")))
        f.from = input.date(QStringLiteral("from")).date();
    if (input.has(QStringLiteral("to")))
        f.to = input.date(QStringLiteral("to")).date();
    // conditionsOf is consulted only when `conditions` is present, so a plain key filter never
    // fails here.
    if (input.has(QStringLiteral("conditions"))) {
        const auto combined = conditionsOf(input);
        if (!combined)
            return Result<queries::InfoFilter>::failure(combined.message);
        f.combined = combined.value;
    }
    return Result<queries::InfoFilter>::success(f);
}

// On success it pairs the columns with the rows. On failure the columns are dropped and only the
// service's message is kept.
GridOutput gridOf(const QueryColumns& columns, const Result<QList<QSqlRecord>>& rows)
{
    return rows ? GridOutput::success({columns, rows.value}) : GridOutput::failure(rows.message);
}

}  // namespace

// The key list is what the command checks input against. accountFilter reads the same names, so a
// key added to one needs adding to the other.
NamedQuery memberAccountQuery()
{
    return {
        QStringLiteral("member-account"),
        QStringLiteral("N11"),  // 会员帐目
        {{QStringLiteral("from"), KeyType::Date},
         {QStringLiteral("to"), KeyType::Date},
         {QStringLiteral("memberno"), KeyType::Text},
         {QStringLiteral("membername"), KeyType::Text},
         {QStringLiteral("memberpym"), KeyType::Text},
         {QStringLiteral("fdh"), KeyType::Text},
         {QStringLiteral("cardno"), KeyType::Text},
         {QStringLiteral("classname"), KeyType::Text},
         {QStringLiteral("kinds"), KeyType::Text},
         {QStringLiteral("showvoided"), KeyType::Bool},
         conditionsKey()},
        [](const Input& input, const Session& session, const QSqlDatabase& db) {
            // Loads the settings first because `settings.memberws`, the member-number width used
            // to pad `memberno`, is read from them.
            loadSettingsCache(db);
            const auto f = accountFilter(input, session);
            if (!f)
                return GridOutput::failure(f.message);
            return gridOf(queries::accountColumns(), queries::accountRows(db, settings.memberws, f.value));
        },
        queries::accountGroupingNames(),
        [](const Input& input, const Session& session, const QSqlDatabase& db, int n) {
            loadSettingsCache(db);
            const auto f = accountFilter(input, session);
            if (!f)
                return GridOutput::failure(f.message);
            // `n` is cast straight to the grouping enum, so accountGroupingNames() must list the
            // groupings in the enum's order.
            const auto g = queries::AccountGrouping(n);
            return gridOf(queries::accountStatisticsColumns(g), queries::accountStatistics(db, settings.memberws, f.value, g));
        },
    };
}

NamedQuery memberInfoQuery()
{
    return {
        QStringLiteral("member-info"),
        QStringLiteral("M2"),  // 会员信息查询
        {{QStringLiteral("classname"), KeyType::Text},
         {QStringLiteral("cardno"), KeyType::Text},
         {QStringLiteral("from"), KeyType::Date},
         {QStringLiteral("to"), KeyType::Date},
         conditionsKey()},
        [](const Input& input, const Session&, const QSqlDatabase& db) {
            // No session is passed on, so member-info has no current-month default.
            const auto f = infoFilter(input);
            if (!f)
                return GridOutput::failure(f.message);
            return gridOf(queries::memberInfoColumns(db), queries::memberInfoRows(db, f.value));
        },
        queries::infoGroupingNames(),
        [](const Input& input, const Session&, const QSqlDatabase& db, int n) {
            const auto f = infoFilter(input);
            if (!f)
                return GridOutput::failure(f.message);
            // Without a filter key nothing was listed, so every member counts.
            std::optional<queries::InfoFilter> kept;
            // `kept` is set as soon as any of these five keys is present. Otherwise it stays empty
            // and infoStatistics gets no filter at all. The names repeat the entry's key list.
            for (const char* key : {"classname", "cardno", "from", "to", "conditions"})
                if (input.has(QLatin1String(key)))
                    kept = f.value;
            // As with member-account, the position in infoGroupingNames() is taken as the enum
            // value.
            const auto g = queries::InfoGrouping(n);
            return gridOf(queries::infoStatisticsColumns(g), queries::infoStatistics(db, kept, g));
        },
    };
}

}  // namespace mc::cli
