// daily-report: 营业日报表, keys `date` (default today) and `branch` (empty: all) → `rows`, the
// day's totals and one row per goods. monthly-report: 营业月报表, keys `year`, `month` (default:
// the last finished business month by sysset.gzqsr) and `branch` → `from`, `to` and one row per
// day. Both give `columns` and `titles`; with --format csv the grid is written as CSV.

#include "business_reports.h"
#include "command.h"

#include <QJsonArray>

namespace mc::cli {

namespace {

// Sent unchanged as `titles` beside the names from business::reportColumns(); the two are separate
// arrays, so a new column needs its title added at the same place.
const QStringList titles = {"日期", "商品", "帐户收入|总收入", "帐户收入|现金", "帐户收入|其他", "帐户支出|总支出",
                            "帐户支出|现金", "帐户支出|其他", "消费次数", "消费|总金额", "消费|现金", "消费|储值卡",
                            "消费|其他", "卡内存入", "计次卡|消费次数", "计次卡|存入次数"};

QJsonObject grid(const QList<business::ReportRow>& rows)
{
    const QStringList columns = business::reportColumns();
    QJsonArray out;
    for (const business::ReportRow& r : rows) {
        QJsonObject row;
        for (const QString& c : columns) {
            const QVariant v = business::valueOf(r, c);
            // QDate values become yyyy-MM-dd text; every other value goes through
            // QJsonValue::fromVariant.
            row.insert(c, v.typeId() == QMetaType::QDate ? QJsonValue(v.toDate().toString(QStringLiteral("yyyy-MM-dd")))
                                                         : QJsonValue::fromVariant(v));
        }
        out.append(row);
    }
    return {{QStringLiteral("columns"), QJsonArray::fromStringList(columns)},
            {QStringLiteral("titles"), QJsonArray::fromStringList(titles)},
            {QStringLiteral("rows"), out}};
}

Output daily(const Input& input, const Session& session, const QSqlDatabase& db)
{
    // Without `date` the report covers the session's day; a given date's time part is dropped.
    const QDate day = input.has(QStringLiteral("date")) ? input.date(QStringLiteral("date")).date() : session.now.date();
    return Output::success(grid(business::dailyReport(db, day, input.text(QStringLiteral("branch")))), QStringLiteral("统计完成"));
}

Output monthly(const Input& input, const Session& session, const QSqlDatabase& db)
{
    const int gzqsr = business::businessMonthStart(db);
    // The default period is the one business::openingPeriod gives for today with the month-start
    // day gzqsr.
    business::Period p = business::openingPeriod(session.now.date(), gzqsr);
    if (input.has(QStringLiteral("year")) || input.has(QStringLiteral("month"))) {
        // A year or month given alone takes the other from the default period: month 3 alone keeps
        // the default period's starting year.
        const int year = input.has(QStringLiteral("year")) ? int(input.integer(QStringLiteral("year"))) : p.from.year();
        const int month = input.has(QStringLiteral("month")) ? int(input.integer(QStringLiteral("month"))) : p.from.month();
        // Accepted years run from 2005 to one past the current year; anything outside, or a month
        // outside 1–12, is refused before any query.
        if (year < 2005 || year > session.now.date().year() + 1 || month < 1 || month > 12)
            return Output::failure(QStringLiteral("统计年度或月份不正确"));
        // The chosen year and month become from/to dates by the same gzqsr, and those dates are
        // echoed in the reply.
        p = business::businessMonth(year, month, gzqsr);
    }
    QJsonObject out = grid(business::monthlyReport(db, p, input.text(QStringLiteral("branch"))));
    out.insert(QStringLiteral("from"), p.from.toString(QStringLiteral("yyyy-MM-dd")));
    out.insert(QStringLiteral("to"), p.to.toString(QStringLiteral("yyyy-MM-dd")));
    return Output::success(out, QStringLiteral("统计完成"));
}

// daily-report needs menu item B2's permission and monthly-report O1's; neither requires any key.
const Registration dailyRegistration{{
    QStringLiteral("daily-report"),
    QStringLiteral("B2"),  // 营业日报表
    {{QStringLiteral("date"), KeyType::Date}, {QStringLiteral("branch"), KeyType::Text}},
    {},
    daily,
}};

const Registration monthlyRegistration{{
    QStringLiteral("monthly-report"),
    QStringLiteral("O1"),  // 营业月报表
    {{QStringLiteral("year"), KeyType::Integer}, {QStringLiteral("month"), KeyType::Integer}, {QStringLiteral("branch"), KeyType::Text}},
    {},
    monthly,
}};

}  // namespace

}  // namespace mc::cli
