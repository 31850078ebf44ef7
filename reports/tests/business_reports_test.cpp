// The daily and monthly business reports on both engines, on the demonstration set's journals.

#include "business_reports.h"
#include "demo_set_fixture.h"
#include "run_together.h"

using mc::Money;
using namespace mc::business;
using mctest::DemoSetTest;

namespace {

class BusinessReports : public DemoSetTest {};

}  // namespace

TEST(BusinessPeriod, OpensOnTheLastFinishedBusinessMonth)
{
    struct Case {
        int gzqsr;
        QDate today, from, to;
    };
    // The last finished business month ends the day before the latest start that is not after
    // today. For example, with start 20 and today 12-09, Nov 20 to Dec 19 is still running, so the
    // result is Oct 20 to Nov 19. Start 0 behaves like start 1. Start 31 is clamped to the month's
    // end at the from date, and the next month's start day-1 is the to date.
    const Case cases[] = {
        {1, {2026, 12, 9}, {2026, 11, 1}, {2026, 11, 30}},
        {20, {2026, 12, 9}, {2026, 10, 20}, {2026, 11, 19}},
        {20, {2026, 12, 20}, {2026, 11, 20}, {2026, 12, 19}},
        {0, {2026, 1, 1}, {2025, 12, 1}, {2025, 12, 31}},
        // A start past the month's end: the months still meet without a gap.
        {31, {2026, 3, 31}, {2026, 2, 28}, {2026, 3, 30}},
        {31, {2026, 3, 30}, {2026, 1, 31}, {2026, 2, 27}},
    };
    for (const Case& c : cases) {
        const Period p = openingPeriod(c.today, c.gzqsr);
        EXPECT_EQ(p.from, c.from) << c.gzqsr << " " << c.today.toString().toStdString();
        EXPECT_EQ(p.to, c.to) << c.gzqsr << " " << c.today.toString().toStdString();
    }
    // The year choices run from 2005 to one year past today's year.
    const QStringList years = yearChoices(QDate(2026, 12, 9));
    EXPECT_EQ(years.first(), "2005");
    EXPECT_EQ(years.last(), "2027");
}

TEST_P(BusinessReports, ADayOfSalesByMoneyAccountAndGoods)
{
    fill();
    const QDate day(2026, 12, 7);
    const QList<ReportRow> rows = dailyReport(db(), day, {});
    ASSERT_EQ(rows.size(), 4);  // the totals and three goods
    const ReportRow& t = rows[0];
    EXPECT_EQ(t.spname, dayTotalName);
    // The expectations count a day as the half-open range from its midnight to the next midnight.
    const QVariantList range{QDateTime(day, QTime(0, 0)), QDateTime(day.addDays(1), QTime(0, 0))};
    EXPECT_EQ(t.zsr, money("select sum(skje) from actormoney where pdate >= ? and pdate < ?", range));
    EXPECT_EQ(t.otsr, money("select sum(skje) from actormoney where zhname = '银行卡' and pdate >= ? and pdate < ?", range));
    // The totals row splits income into cash and other with nothing left over, and total spend is
    // cash, card deduction and other.
    EXPECT_EQ(t.xjsr + t.otsr, t.zsr);
    EXPECT_EQ(t.xfcs, 6);  // six vouchers
    EXPECT_EQ(t.knxf, money("select sum(xfje) from memberxx where jkfs = '卡内扣除' and skdate >= ? and skdate < ?", range));
    EXPECT_EQ(t.xjxf + t.otxf, t.zsr);  // the discount cards pay into the accounts what they spend
    EXPECT_EQ(t.xfzje, t.xjxf + t.knxf + t.otxf);
    EXPECT_EQ(t.kncr, Money());
    EXPECT_EQ(rows[1].spname, "普通洗车");
    EXPECT_EQ(rows[3].spname, "绿茶");
    // 绿茶 is on five of the six vouchers, twice on 100001's.
    EXPECT_EQ(rows[3].xfcs, 5);

    // A day without movement is one row of zeros; a branch nobody writes gives zeros too.
    for (const auto& [d, branch] : {std::pair{QDate(2026, 12, 10), QString()}, std::pair{day, QStringLiteral("一分店")}}) {
        // Both a quiet day and a branch with no rows still give exactly the totals row, all zeros.
        const QList<ReportRow> none = dailyReport(db(), d, branch);
        ASSERT_EQ(none.size(), 1);
        EXPECT_EQ(none[0].zsr, Money());
        EXPECT_EQ(none[0].xfzje, Money());
        EXPECT_EQ(none[0].xfcs, 0);
    }
}

TEST_P(BusinessReports, RegistrationPutsMoneyAndUsesOnCardsApart)
{
    fill();
    const QList<ReportRow> rows = dailyReport(db(), QDate(2026, 12, 5), {});
    ASSERT_EQ(rows.size(), 1);
    // Stored value goes into 卡内存入; the count cards' uses only into 计次卡存入次数.
    EXPECT_EQ(rows[0].kncr, money("select sum(ckje) from memberxx where zmfs = '开户'"));
    EXPECT_GT(rows[0].kncr, Money());
    EXPECT_EQ(rows[0].crjc, value("select sum(ckje) from memberxx where zmfs = '计次开户'").toDouble());
    EXPECT_EQ(rows[0].crjc, 20);
    EXPECT_EQ(rows[0].xfzje, Money());
    EXPECT_EQ(rows[0].xfcs, 0);
}

TEST_P(BusinessReports, AMonthHasARowPerDayAgreeingWithTheDays)
{
    fill();
    // With start day 1 the business month is calendar December, hence 31 rows.
    const Period december = businessMonth(2026, 12, 1);
    const QList<ReportRow> rows = monthlyReport(db(), december, {});
    ASSERT_EQ(rows.size(), 31);
    Money zsr, xfzje;
    for (const ReportRow& r : rows) {
        // Each month row must equal the totals row, which is the first row of that day's daily
        // report.
        const ReportRow day = dailyReport(db(), r.pdate, {}).first();
        EXPECT_EQ(r.zsr, day.zsr) << r.pdate.toString().toStdString();
        EXPECT_EQ(r.xfzje, day.xfzje) << r.pdate.toString().toStdString();
        EXPECT_EQ(r.kncr, day.kncr) << r.pdate.toString().toStdString();
        EXPECT_EQ(r.xfcs, day.xfcs) << r.pdate.toString().toStdString();
        zsr += r.zsr;
        xfzje += r.xfzje;
    }
    EXPECT_EQ(zsr, money("select sum(skje) from actormoney"));
    EXPECT_EQ(xfzje, money("select sum(xfje) from memberxx where zmfs = '消费'"));
    // 1 December comes before the registrations on the 5th.
    EXPECT_EQ(rows[0].zsr, Money());  // 1 December: nothing yet
}

TEST_P(BusinessReports, TwoWorkstationsComputingAtOnceEachGetTheirOwnRows)
{
    fill();
    QList<ReportRow> got[2];
    const QDate days[2] = {QDate(2026, 12, 6), QDate(2026, 12, 8)};
    const QList<ReportRow> alone[2] = {dailyReport(db(), days[0], {}), dailyReport(db(), days[1], {})};
    // runTogether calls this with i set to 0 and 1, each on its own connection. Five rounds each
    // let the computations overlap, yet each must see only its own day's rows.
    mctest::runTogether([&](int i) {
        const QSqlDatabase mine = scratch->connect(QStringLiteral("station%1").arg(i));
        for (int round = 0; round < 5; ++round)
            got[i] = dailyReport(mine, days[i], {});
    });
    for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(got[i].size(), alone[i].size());
        for (const ReportRow& r : got[i])
            EXPECT_EQ(r.pdate, days[i]);
        EXPECT_EQ(got[i][0].zsr, alone[i][0].zsr);
    }
    // Nothing was left in the shared tables.
    EXPECT_EQ(value("select count(*) from daycount").toInt(), 0);
}

MC_ENGINES(BusinessReports);
