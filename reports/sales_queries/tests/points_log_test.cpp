// The points query on both engines: a small points log with a row of every kind the operations
// write, read back through each kind, member, name and condition filter.

#include "points_log.h"
#include "scratch_database.h"

#include <QJsonDocument>

using namespace mc::reports;
using mc::db::exec;

namespace {

// Builds a December 2026 timestamp on the given day, at 10:00 unless another hour is given. Day 31
// is valid for December, and the 00000012 row relies on that.
QDateTime at(int day, int hour = 10)
{
    return QDateTime(QDate(2026, 12, day), QTime(hour, 0));
}

class PointsLog : public mctest::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // When the base setup has skipped this engine, no rows are written.
        if (IsSkipped())
            return;
        exec(db(), "insert into cardclass(cardno, cardname, classname) values('0001', '金卡', '储值卡'), ('0002', '银卡', '折扣卡')");
        // The members carry LIKE wildcards and a quote in their names and pinyin (张%, a_b beside
        // axb, O'Brien), so the filter tests can tell literal matching from pattern matching.
        // Cards 0001 and 0002 split the members between the two card classes.
        const struct {
            const char* memberno;
            const char* name;
            const char* pym;
            const char* cardno;
        } members[] = {
            {"00000001", "张三", "ZHANGSAN", "0001"}, {"00000002", "张%", "ZHANG%", "0002"},
            {"00000003", "a_b", "A_B", "0002"},       {"00000004", "axb", "AXB", "0001"},
            {"00000005", "O'Brien", "OBRIEN", "0001"}, {"00000012", "李四", "LISI", "0002"},
        };
        for (const auto& m : members)
            exec(db(), "insert into membercurlist(memberno, membername, memberpym, cardno, cardstatus) values(?, ?, ?, ?, '正常')",
                 {QString::fromUtf8(m.memberno), QString::fromUtf8(m.name), QString::fromUtf8(m.pym),
                  QString::fromUtf8(m.cardno)});
        // One row of each kind the operations write, spread over the members and days.
        const struct {
            const char* memberno;
            int day;
            const char* jffs;
            int hdjf, kcjf, curjf;
        } rows[] = {
            {"00000001", 1, "存款积分", 10, 0, 10},   {"00000001", 2, "消费积分", 5, 0, 15},
            {"00000001", 3, "消费作废", -5, 0, 10},   {"00000002", 4, "推荐积分", 10, 0, 10},
            {"00000003", 5, "介绍人积分", 3, 0, 3},   {"00000004", 6, "续卡积分", 8, 0, 8},
            {"00000005", 7, "取款减积分", 0, 4, 6},   {"00000012", 31, "消费积分", 0, 20, 30},
        };
        // Every row is written with an empty fdh, which the branch cases rely on: a % branch must
        // match none of them.
        for (const auto& r : rows)
            exec(db(), "insert into memberjf(memberno, pdatetime, jffs, hdjf, kcjf, curjf, actor, fdh, issc) "
                       "values(?, ?, ?, ?, ?, ?, '系统管理员', '', ?)",
                 {QString::fromUtf8(r.memberno), at(r.day), QString::fromUtf8(r.jffs), r.hdjf, r.kcjf, r.curjf, false});
    }

    // Covers the whole month, so every row above, from day 1 to day 31, falls inside it.
    static PointsFilter december() { return {QDate(2026, 12, 1), QDate(2026, 12, 31)}; }

    // "memberno jffs" of each row, in the list's order.
    QStringList listed(const PointsFilter& f, int memberws = 8)
    {
        // memberws defaults to 8 to match the eight-digit member numbers above.
        const auto rows = pointsLog(db(), memberws, f);
        // Uses EXPECT rather than ASSERT because gtest's fatal assertions need a function that
        // returns void. A failed query is still reported, and the caller's comparison then fails
        // on its own.
        EXPECT_TRUE(rows.ok) << rows.message.toStdString();
        QStringList out;
        for (const QSqlRecord& r : rows.value.rows)
            out << r.value("memberno").toString() + u' ' + r.value("jffs").toString();
        return out;
    }
};

TEST_P(PointsLog, EveryKindIsReachedByItsOwnBox)
{
    // Each case sets only the kinds. An empty list means no kind condition and brings back all
    // eight rows. 开户积分 and 兑换积分 are kinds no row here has, so they must come back empty rather
    // than unfiltered. The expected lists follow the day of each row, which here is also member
    // order.
    const struct {
        QStringList kinds;
        QStringList rows;
    } cases[] = {
        {{"开户积分"}, {}},
        {{"兑换积分"}, {}},
        {{"消费积分"}, {"00000001 消费积分", "00000012 消费积分"}},
        {{"推荐积分"}, {"00000002 推荐积分"}},
        {{"存款积分"}, {"00000001 存款积分"}},
        {{"续卡积分"}, {"00000004 续卡积分"}},
        {{"介绍人积分"}, {"00000003 介绍人积分"}},
        {{"取款减积分"}, {"00000005 取款减积分"}},
        {{"消费作废"}, {"00000001 消费作废"}},
        {{"消费积分", "消费作废"}, {"00000001 消费积分", "00000001 消费作废", "00000012 消费积分"}},
        {{}, {"00000001 存款积分", "00000001 消费积分", "00000001 消费作废", "00000002 推荐积分",
              "00000003 介绍人积分", "00000004 续卡积分", "00000005 取款减积分", "00000012 消费积分"}},
    };
    for (const auto& c : cases) {
        PointsFilter f = december();
        f.kinds = c.kinds;
        // The message names the kinds of a failing case, since the loop gives no other clue which
        // case broke.
        EXPECT_EQ(listed(f), c.rows) << c.kinds.join(',').toStdString();
    }
    // Every kind written above is offered.
    for (const char* kind : {"存款积分", "消费积分", "消费作废", "推荐积分", "介绍人积分", "续卡积分", "取款减积分"})
        EXPECT_TRUE(pointsKinds.contains(QString::fromUtf8(kind))) << kind;
}

TEST_P(PointsLog, HostileNamesNumbersAndBranchesMatchExactlyWhatTheySay)
{
    // Names match from their start, with % and _ taken literally. 张 reaches 张三 and 张%, but % alone
    // or _ alone matches nothing because no name begins with it, and a_b misses axb. With pinyin
    // on, zhang% reaches ZHANG% despite the case. The quoted strings find nothing in member
    // number, name or branch, and a % branch matches none of the rows' empty branches.
    const struct {
        const char* memberno;
        const char* name;
        bool pinyin;
        const char* fdh;
        QStringList rows;
    } cases[] = {
        {"", "张", false, "", {"00000001 存款积分", "00000001 消费积分", "00000001 消费作废", "00000002 推荐积分"}},
        {"", "张%", false, "", {"00000002 推荐积分"}},
        {"", "%", false, "", {}},
        {"", "a_b", false, "", {"00000003 介绍人积分"}},
        {"", "_", false, "", {}},
        {"", "O'", false, "", {"00000005 取款减积分"}},
        {"", "' or 1=1 --", false, "", {}},
        {"", "zhang%", true, "", {"00000002 推荐积分"}},
        {"", "a_", true, "", {"00000003 介绍人积分"}},
        {"' or 1=1 --", "", false, "", {}},
        {"", "", false, "' or 1=1 --", {}},
        {"", "", false, "%", {}},
    };
    for (const auto& c : cases) {
        PointsFilter f = december();
        f.memberno = QString::fromUtf8(c.memberno);
        f.name = QString::fromUtf8(c.name);
        f.pinyin = c.pinyin;
        f.fdh = QString::fromUtf8(c.fdh);
        EXPECT_EQ(listed(f), c.rows) << c.memberno << " / " << c.name << " / " << c.fdh;
    }
}

TEST_P(PointsLog, MemberNumbersArePaddedAndAMemberWithoutPointsHasNoRows)
{
    PointsFilter f = december();
    // "12" is widened to the eight-digit width before matching, giving 00000012.
    f.memberno = "12";
    EXPECT_EQ(listed(f), (QStringList{"00000012 消费积分"}));
    EXPECT_TRUE(listed(f, 4).isEmpty());  // padded to 0012, a member nobody has
    // 00000099 is a member but has no memberjf rows, so the list stays empty: the member table
    // alone brings in no row.
    exec(db(), "insert into membercurlist(memberno, membername, cardno) values('00000099', '王五', '0001')");
    f.memberno = "00000099";
    EXPECT_TRUE(listed(f).isEmpty());
}

TEST_P(PointsLog, TheMemberConditionTheCardClassAndTheSums)
{
    PointsFilter f = december();
    // The card condition keeps the three members on card 0002: 00000002, 00000003 and 00000012.
    // Their sums are hdjf 10 + 3 + 0 = 13, kcjf 0 + 0 + 20 = 20 and curjf 10 + 3 + 30 = 43.
    f.members = {{"cardno", "=", "0002"}};
    const auto rows = pointsLog(db(), 8, f);
    ASSERT_TRUE(rows.ok);
    ASSERT_EQ(rows.value.rows.size(), 3);
    // The first row is 00000002's, the earliest of the three on day 4, and it carries its card's
    // name and class from cardclass.
    EXPECT_EQ(rows.value.rows[0].value("membername").toString(), "张%");
    EXPECT_EQ(rows.value.rows[0].value("cardname").toString(), "银卡");
    EXPECT_EQ(rows.value.rows[0].value("classname").toString(), "折扣卡");
    EXPECT_EQ(rows.value.sum("hdjf"), mc::Money::fromDouble(13));
    EXPECT_EQ(rows.value.sum("kcjf"), mc::Money::fromDouble(20));
    EXPECT_EQ(rows.value.sum("curjf"), mc::Money::fromDouble(43));

    // A value full of quotes in a member condition finds nothing instead of widening the query.
    f.members = {{"membername", "like", "' or 1=1 --"}};
    EXPECT_TRUE(listed(f).isEmpty());
    // A non-numeric value for a numeric column is refused with a message that names the column as
    // 消费积分.
    f.members = {{"xfjf", ">", "not a number"}};
    EXPECT_EQ(pointsLog(db(), 8, f).message, "消费积分输入不正确");
}

TEST_P(PointsLog, DatesIncludeBothEndsAndDefaultToTheMonth)
{
    // The range 2 to 3 takes the 10:00 rows of both days, so the end date counts as a whole day.
    PointsFilter f{QDate(2026, 12, 2), QDate(2026, 12, 3)};
    EXPECT_EQ(listed(f), (QStringList{"00000001 消费积分", "00000001 消费作废"}));
    // With no dates in the keys, the range becomes the month of the reference date: 31 December
    // gives 1 to 31 December. Kinds may come as a single string. memberno "1" pads to 00000001,
    // which leaves only that member's 消费积分 row.
    const auto keys = pointsFilter(QJsonDocument::fromJson(R"({"memberno": "1", "kinds": "消费积分"})").object(),
                                   QDate(2026, 12, 31));
    ASSERT_TRUE(keys.ok);
    EXPECT_EQ(keys.value.from, QDate(2026, 12, 1));
    EXPECT_EQ(keys.value.to, QDate(2026, 12, 31));
    EXPECT_EQ(listed(keys.value), (QStringList{"00000001 消费积分"}));
    // memberpym fills the name filter in its pinyin form and matches as in the list tests; the
    // reference date of 1 December also gives the whole month.
    const auto byPinyin = pointsFilter(QJsonDocument::fromJson(R"({"memberpym": "zhang%"})").object(), QDate(2026, 12, 1));
    ASSERT_TRUE(byPinyin.ok);
    EXPECT_EQ(listed(byPinyin.value), (QStringList{"00000002 推荐积分"}));
    // A name and a pinyin given together are refused with this message; an invalid reference date
    // is passed where the call must fail anyway.
    EXPECT_EQ(pointsFilter(QJsonDocument::fromJson(R"({"memberpym": "Z", "membername": "张"})").object(), QDate()).message,
              "membername 与 memberpym 只能给一个");
    // An array naming 开户, which is not one of the kinds, is refused.
    EXPECT_FALSE(pointsFilter(QJsonDocument::fromJson(R"({"kinds": ["开户"]})").object(), QDate()).ok);
}

MC_ENGINES(PointsLog);

}  // namespace
