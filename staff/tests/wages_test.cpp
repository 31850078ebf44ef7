// The wage month on both engines: periods that tile, rounding to whole yuan, attendance pay,
// every commission rule over vouchers made by the checkout, the calculation, adjustments,
// confirmation with the carried remainder, and a calculation failing half-way.

#include "commission.h"
#include "wage_fixture.h"
#include "wages.h"

using namespace mc::staff;
using namespace stafftest;
using mc::db::scalar;

// The table covers a period that crosses into the next month, February in a common and a leap
// year, a January start ending in February, a start of 28 February that does not snap to month
// ends, a year change, and a start day of 0.
TEST(WagePeriod, RunsFromTheFirstDayToTheDayBeforeTheNextMonthsFirstDay)
{
    struct Case {
        int year, month, gzqsr;
        QDate first, last;
    } cases[] = {
        {2026, 10, 26, {2026, 10, 26}, {2026, 11, 25}},
        {2026, 2, 1, {2026, 2, 1}, {2026, 2, 28}},
        {2028, 2, 1, {2028, 2, 1}, {2028, 2, 29}},
        {2026, 1, 28, {2026, 1, 28}, {2026, 2, 27}},
        {2026, 2, 28, {2026, 2, 28}, {2026, 3, 27}},  // 28 February is no month end to keep
        {2026, 12, 15, {2026, 12, 15}, {2027, 1, 14}},
        {2026, 3, 0, {2026, 3, 1}, {2026, 3, 31}},  // 0 counts as 1
    };
    for (const Case& c : cases) {
        const WagePeriod p = wagePeriod({c.year, c.month}, c.gzqsr);
        EXPECT_EQ(p.first, c.first) << c.year << "-" << c.month << " day " << c.gzqsr;
        EXPECT_EQ(p.last, c.last) << c.year << "-" << c.month << " day " << c.gzqsr;
    }
    // Every first day, three years including a leap year: no gap, no overlap.
    for (int day = 1; day <= 28; ++day)
        for (QDate m(2026, 1, 1); m < QDate(2029, 1, 1); m = m.addMonths(1)) {
            const QDate next = m.addMonths(1);
            // Each period's last day plus one must be the next month's first day; the months run
            // from 2026-01 to 2028-12, so leap February 2028 is included.
            ASSERT_EQ(wagePeriod({m.year(), m.month()}, day).last.addDays(1), wagePeriod({next.year(), next.month()}, day).first)
                << m.toString(Qt::ISODate).toStdString() << " day " << day;
        }
}

// A period still running on its last day has not ended: on 2027-01-27 with day 28, December runs
// to 27 January, so November is the default.
TEST(WagePeriod, DefaultMonthIsTheLatestThatHasEnded)
{
    struct Case {
        QDate today;
        int gzqsr, year, month;
    } cases[] = {
        {{2026, 12, 9}, 26, 2026, 10},
        {{2026, 12, 26}, 26, 2026, 11},
        {{2026, 3, 1}, 1, 2026, 2},
        {{2027, 1, 27}, 28, 2026, 11},
    };
    for (const Case& c : cases) {
        const WageMonth m = defaultWageMonth(c.today, c.gzqsr);
        EXPECT_EQ(m.year, c.year) << c.today.toString(Qt::ISODate).toStdString();
        EXPECT_EQ(m.month, c.month) << c.today.toString(Qt::ISODate).toStdString();
    }
}

TEST(WholeYuan, HalvesGoToTheEvenYuan)
{
    const std::pair<const char*, const char*> cases[] = {
        {"1234.5", "1234"}, {"1235.5", "1236"}, {"2.5", "2"},       {"3.5", "4"},        {"1234.4999", "1234"},
        {"0.5001", "1"},    {"-0.5", "0"},      {"-1.5", "-2"},     {"-1234.6", "-1235"}, {"2000", "2000"},
    };
    for (const auto& [amount, whole] : cases)
        EXPECT_EQ(wholeYuan(yuan(amount)), yuan(whole)) << amount;
}

TEST(AttendancePay, FullAttendanceEarnsTheBonusAndOneLateArrivalLosesIt)
{
    // The rates are full-attendance bonus 200, a day worked 100.5, deductions of 150 per absent
    // day, 50 per leave day, 20 per late arrival and 30 per early departure.
    const AttendanceRates rates{yuan("200"), yuan("100.5"), yuan("150"), yuan("50"), yuan("20"), yuan("30")};
    EXPECT_EQ(attendancePay({22, 0, 0, 0, 0}, rates), yuan("2411"));          // 22 × 100.5 + 200
    EXPECT_EQ(attendancePay({22, 0, 0, 1, 0}, rates), yuan("2191"));          // 22 × 100.5 − 20
    // One absent day, half a day of leave and two early departures: 20 × 100.5 = 2010, less 150,
    // 25 and 60, and no bonus.
    EXPECT_EQ(attendancePay({20, 1, 0.5, 0, 2}, rates), yuan("1775"));        // 2010 − 150 − 25 − 60
    // No days worked and nothing missed still counts as full attendance, so only the bonus is
    // paid.
    EXPECT_EQ(attendancePay({0, 0, 0, 0, 0}, rates), yuan("200"));
}

namespace {

class Commission : public WageShop {
protected:
    // Reads the settings again and builds a fresh Commissions for October 2026 starting on day 26,
    // so each setRule and setType in the loop takes effect.
    std::optional<Money> of(const QString& ygid)
    {
        QSqlQuery q = exec(db(), "select ygid, dep_id, yglb from gsyg where ygid = ?", {ygid});
        EXPECT_TRUE(q.next());
        const Commissions c(db(), *wageSettings(db()), wagePeriod({2026, 10}, 26));
        return c.of({q.value(0).toString(), q.value(1).toString(), q.value(2).toString()});
    }
};

}  // namespace

TEST_P(Commission, EveryBaseAndRuleOverTheMonthsValidSales)
{
    // In the period: 张三 220 (cost 110), 李四 20 (cost 50), 王五 100 (cost 30); voided, unsettled
    // and out-of-period vouchers of 张三 and 李四 besides.
    sellTheMonth();
    struct Case {
        const char* what;
        // gztcjsff is the commission base, tcff the rule, tcbl the uniform percentage.
        int gztcjsff, tcff;
        double tcbl;
        const char* hairdresserRule;  // 美发师, 张三's type
        // std::nullopt means no commission could be worked out, as with an unknown base or rule.
        std::optional<Money> zhang, li, wang;
    } cases[] = {
        {"goods commission 1", ByGoods, Uniform, 10, "按个人提成", yuan("11.5"), yuan("1.5"), yuan("5")},
        {"uniform share of sales", BySales, Uniform, 10, "按个人提成", yuan("22"), yuan("2"), yuan("10")},
        {"uniform share of margin", ByMargin, Uniform, 10, "按个人提成", yuan("11"), yuan("-3"), yuan("7")},
        {"uniform rounds to cents", BySales, Uniform, 3.333, "按个人提成", yuan("7.33"), yuan("0.67"), yuan("3.33")},
        // By type: 美发师 own 10 %, 收银员 department 01 at 2 % (240 / margin 80), 店长 shop 1 % (340 / 150).
        {"types on sales", BySales, ByStaffType, 0, "按个人提成", yuan("22"), yuan("4.8"), yuan("3.4")},
        {"types on margin", ByMargin, ByStaffType, 0, "按个人提成", yuan("11"), yuan("1.6"), yuan("1.5")},
        {"type by goods commission 1", BySales, ByStaffType, 0, "按商品信息[员工提成1]提成", yuan("11.5"), yuan("4.8"), yuan("3.4")},
        // 洗护 takes 员工提成2 (2 × 7); 其他 names no commission column.
        {"type by service class", BySales, ByStaffType, 0, "按商品-消费类型提成", yuan("14"), yuan("4.8"), yuan("3.4")},
        {"type by voucher commission", ByMargin, ByStaffType, 0, "按单据输入的提成计算", yuan("9"), yuan("1.6"), yuan("1.5")},
        {"unknown base", 3, Uniform, 10, "按个人提成", std::nullopt, std::nullopt, std::nullopt},
        {"unknown rule", BySales, 2, 10, "按个人提成", std::nullopt, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        setRule(c.gztcjsff, c.tcff, c.tcbl);
        // Reset on every case so one case's type rule never leaks into the next.
        setType("美发师", QString::fromUtf8(c.hairdresserRule), 10);
        EXPECT_EQ(of("0001"), c.zhang) << c.what;
        EXPECT_EQ(of("0002"), c.li) << c.what;
        EXPECT_EQ(of("0003"), c.wang) << c.what;
    }
    // A type that does not exist earns nothing under the type rule.
    setRule(BySales, ByStaffType, 0);
    // 王五's type is set to one with no settings row.
    exec(db(), "update gsyg set yglb = '无此类' where ygid = '0003'");
    EXPECT_EQ(of("0003"), std::nullopt);
}

MC_ENGINES(Commission);

namespace {

class Wages : public WageShop {
protected:
    // Attendance rates 200, 100, 150, 50, 20 and 30; 张三 has 22 full days, 李四 21 days and one late
    // arrival, 王五 no attendance row; 李四's basic pay is 2499 and 王五 carries 1.5 in.
    void SetUp() override
    {
        WageShop::SetUp();
        // When the engine is unavailable the base fixture skips, and nothing may be written.
        if (IsSkipped())
            return;
        exec(db(), "insert into kqgz(qqjl, cqt, kgt, qjt, cdcs, ztcs) values(200, 100, 150, 50, 20, 30)");
        exec(db(), "insert into kqjg(syear, smon, ygid, ygname, cqts, kgt, qjt, cdcs, ztcs) values"
                   "('2026', '10', '0001', '张三', 22, 0, 0, 0, 0), ('2026', '10', '0002', '李四', 21, 0, 0, 1, 0)");
        exec(db(), "update gsyg set ygjbgz = 2499 where ygid = '0002'");
        exec(db(), "update gsyg set ljlsgz = 1.5 where ygid = '0003'");
        sellTheMonth();
    }
    // Every stored wage column and month flag as text, so comparing two snapshots shows whether a
    // refused or failing call changed anything.
    QStringList snapshot()
    {
        QStringList out;
        QSqlQuery q = exec(db(), "select ygid, scls, jbgz, tcgz, kqgz, hjgz, otjl, otkk, zxcls, sfgz from gzjsjg order by ygid");
        while (q.next()) {
            QStringList row;
            for (int i = 0; i < 10; ++i)
                row << q.value(i).toString();
            out << row.join(u' ');
        }
        QSqlQuery m = exec(db(), "select syear, smon, kqdr, isjs, isqr from gzjsmon order by syear, smon");
        while (m.next())
            out << m.value(0).toString() + m.value(1).toString() + m.value(2).toString() + m.value(3).toString() +
                       m.value(4).toString();
        return out;
    }
    double ljlsgz(const char* ygid)
    {
        return scalar(db(), "select ljlsgz from gsyg where ygid = ?", {QString::fromLatin1(ygid)}).toDouble();
    }
    const WageMonth october{2026, 10};
};

}  // namespace

TEST_P(Wages, CalculateAdjustAndConfirmCarryingTheRemainder)
{
    // Confirming before any calculation is refused.
    EXPECT_EQ(confirmWages(db(), october, session).message, "该月份工资尚未计算，无法确认");
    const auto done = calculateWages(db(), october, session);
    ASSERT_TRUE(done.ok) << done.message.toStdString();
    EXPECT_EQ(done.message, "生成完成");
    const QList<WageRow>& rows = done.value;
    ASSERT_EQ(rows.size(), 3);  // never the administrator
    // 张三: 3000 + 11.5 + (22 × 100 + 200) = 5411.5 → 5412 (the even yuan), −0.5 left.
    EXPECT_EQ(rows[0].ygid, "0001");
    EXPECT_EQ(rows[0].kqgz, yuan("2400"));
    EXPECT_EQ(rows[0].hjgz, yuan("5411.5"));
    EXPECT_EQ(rows[0].sfgz, yuan("5412"));
    // The remainder is the total less the pay: 5411.5 − 5412.
    EXPECT_EQ(rows[0].zxcls, yuan("-0.5"));
    // 李四: 2499 + 1.5 + (21 × 100 − 20, the late arrival costs the bonus) = 4580.5 → 4580.
    EXPECT_EQ(rows[1].kqgz, yuan("2080"));
    EXPECT_EQ(rows[1].sfgz, yuan("4580"));
    EXPECT_EQ(rows[1].zxcls, yuan("0.5"));
    // 王五: carried 1.5 → 2, no attendance row.
    EXPECT_EQ(rows[2].scls, 2);
    EXPECT_EQ(rows[2].kqgz, Money());
    EXPECT_EQ(rows[2].hjgz, yuan("5007"));
    EXPECT_EQ(wageRows(db(), october).size(), 3);
    EXPECT_EQ(monthState(db(), october).text(), "未确认，可修改");

    const auto adjusted = adjustWage(db(), october, "0002", yuan("100"), yuan("0.2"), session);
    ASSERT_TRUE(adjusted.ok);
    // The adjustment works from the unrounded total 4580.5, not from the paid 4580, so the 0.3
    // left over becomes the remainder.
    EXPECT_EQ(adjusted.value.sfgz, yuan("4680"));  // 4580.5 + 100 − 0.2 = 4680.3
    EXPECT_EQ(adjusted.value.zxcls, yuan("0.3"));
    EXPECT_EQ(adjustWage(db(), october, "0009", {}, {}, session).message, "该月份没有该员工的工资");

    // Calculating again starts the month afresh.
    ASSERT_TRUE(calculateWages(db(), october, session).ok);
    // Recalculating clears the bonus typed earlier, so it is entered again before confirming.
    EXPECT_EQ(wageRows(db(), october)[1].otjl, Money());
    ASSERT_TRUE(adjustWage(db(), october, "0002", yuan("100"), yuan("0.2"), session).ok);

    const auto confirmed = confirmWages(db(), october, session);
    ASSERT_TRUE(confirmed.ok) << confirmed.message.toStdString();
    EXPECT_EQ(monthState(db(), october).text(), "已确认");
    // Confirmation carries each October remainder into ljlsgz.
    EXPECT_DOUBLE_EQ(ljlsgz("0001"), -0.5);
    EXPECT_DOUBLE_EQ(ljlsgz("0002"), 0.3);
    EXPECT_DOUBLE_EQ(ljlsgz("0003"), -0.5);  // 1.5 carried in, 2 paid, nothing left of October

    const QStringList before = snapshot();
    // Once confirmed, confirming, recalculating and adjusting are all refused, and the snapshot
    // shows none of them wrote anything.
    EXPECT_EQ(confirmWages(db(), october, session).message, "该月份工资已经确认，无法确认");
    EXPECT_EQ(calculateWages(db(), october, session).message, "该月份的计算结果已经被确认，无法重新计算!");
    EXPECT_EQ(adjustWage(db(), october, "0001", yuan("1"), {}, session).message, "该月份工资已经确认，无法修改");
    EXPECT_EQ(snapshot(), before);
}

TEST_P(Wages, AMonthWithOnlyItsAttendanceCannotBeConfirmed)
{
    // A month whose attendance is imported but not calculated.
    exec(db(), "insert into gzjsmon(syear, smon, kqdr, isjs, isqr) values('2026', '9', ?, ?, ?)", {true, false, false});
    EXPECT_EQ(monthState(db(), {2026, 9}).text(), "考勤已导入，可修改");
    EXPECT_EQ(confirmWages(db(), {2026, 9}, session).message, "该月份工资尚未计算，无法确认");
    ASSERT_TRUE(calculateWages(db(), {2026, 9}, session).ok);
    EXPECT_TRUE(monthState(db(), {2026, 9}).kqdr);  // the import stays marked
    EXPECT_TRUE(confirmWages(db(), {2026, 9}, session).ok);
}

// The old results, including the 50 bonus, must survive a calculation that fails part-way.
TEST_P(Wages, ACalculationFailingHalfWayKeepsTheOldResults)
{
    ASSERT_TRUE(calculateWages(db(), october, session).ok);
    ASSERT_TRUE(adjustWage(db(), october, "0001", yuan("50"), {}, session).ok);
    const QStringList before = snapshot();
    // The last staff member's row cannot be written: the name is taken.
    staff("0004", "张三", "02", "店长", 1);
    // A second 张三 and a unique name index make writing the last staff member's row fail.
    exec(db(), "create unique index gzjsjg_one_name on gzjsjg(ygname)");
    // Changing every basic pay means any row written before the failure would show in the
    // snapshot.
    exec(db(), "update gsyg set ygjbgz = 9999");
    const auto failed = calculateWages(db(), october, session);
    EXPECT_FALSE(failed.ok);
    EXPECT_TRUE(failed.message.startsWith("出现错误，无法保存\n")) << failed.message.toStdString();
    EXPECT_EQ(snapshot(), before);
}

TEST_P(Wages, NoSettingsRowNoCalculation)
{
    // With no settings row the calculation is refused and writes no rows.
    exec(db(), "delete from sysset");
    EXPECT_EQ(calculateWages(db(), october, session).message, "请先设置工资计算方式");
    EXPECT_EQ(wageRows(db(), october).size(), 0);
}

MC_ENGINES(Wages);
