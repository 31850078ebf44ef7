// The member account and member information queries on both engines: on the demonstration set
// made through the services (with a voucher voided through its service), and on journal rows of
// every kind and members with chosen ages and consumptions written straight into a scratch set.

#include "demo_set_fixture.h"
#include "member_account_query.h"
#include "member_info_query.h"
#include "voucher_void.h"

#include <QSet>

#include <algorithm>

using mc::Money;
using namespace mc::queries;
using mctest::DemoSetTest;

namespace {

// The month tests open on is the one holding the moment the demonstration set was made, so
// monthOf(demoDay) spans every row the set wrote.
const QDate demoDay = mctest::demoMade.date();

// Reads one field of every record as text, keeping row order, so tests can compare both the order
// of a list and which values it holds.
QStringList column(const QList<QSqlRecord>& rows, const char* name)
{
    QStringList out;
    for (const QSqlRecord& r : rows)
        out << r.value(QLatin1String(name)).toString();
    return out;
}

// Converts each row's double to Money before adding, so a total compares exactly with another
// Money total instead of carrying the rounding of summed doubles.
Money sum(const QList<QSqlRecord>& rows, const char* name)
{
    Money total;
    for (const QSqlRecord& r : rows)
        total += Money::fromDouble(r.value(QLatin1String(name)).toDouble());
    return total;
}

// The groups as "label=count".
QStringList groups(const QList<QSqlRecord>& rows)
{
    // Each group becomes e.g. "2026年=2", the label and the row count joined by '=', in the order
    // the query returned them.
    QStringList out;
    for (const QSqlRecord& r : rows)
        out << r.value("grp").toString() + u'=' + r.value("rs").toString();
    return out;
}

// Runs on the demonstration set made by fill(); the queries here take 8 as the member number
// width, the width under which "1" pads to 00000001.
class AccountOnDemo : public DemoSetTest {};

// Journal rows and members written straight into the set, for kinds and values no single
// operation makes. Queries only read, so the set needs not balance.
class QueryRows : public mctest::EngineTest {
protected:
    // Without a scratch set the setup stops after the engine's own setup and adds no base rows.
    void SetUp() override
    {
        EngineTest::SetUp();
        if (!scratch)
            return;
        // The settings go back to a default cache before the base rows are written and again at
        // teardown, so no test's settings carry over into the next.
        mc::settings = mc::SettingsCache{};
        mc::addDemoBaseRows(db());
    }
    void TearDown() override { mc::settings = mc::SettingsCache{}; }

    // Tests fill this in field order (number, name, class, age, uses, total, status, sex, joined);
    // unset fields give a normal male member aged 30 of class 0001, with no consumptions, who
    // joined on 1 December 2026.
    struct Member {
        QString memberno;
        QString name;
        QString cardno = QStringLiteral("0001");
        QVariant age = 30;
        int xfcs = 0;
        double xfze = 0;
        QString status = QStringLiteral("正常");
        QString sex = QStringLiteral("男");
        QDate joined = QDate(2026, 12, 1);
    };
    // Every member gets truecard "T" plus the number, the name upper-cased as its pym, 09:00 on
    // the joined day, a balance of 10.5 and 2 uses; the pid is then read back by member number, so
    // numbers must be distinct.
    qint64 addMember(const Member& m)
    {
        mc::db::exec(db(),
                     "insert into membercurlist(memberno, truecard, membername, memberpym, cardno, cardstatus, khdate, "
                     "sex, memberage, xfcs, xfze, curmoney, curcs) values(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                     {m.memberno, QStringLiteral("T") + m.memberno, m.name, m.name.toUpper(), m.cardno, m.status,
                      QDateTime(m.joined, QTime(9, 0)), m.sex, m.age, m.xfcs, m.xfze, 10.5, 2});
        return mc::db::scalar(db(), "select pid from membercurlist where memberno = ?", {m.memberno}).toLongLong();
    }
    // Every row is collected (issk true) in cash with ckje 2 and xfje defaulting to 1, both dates
    // set to at and an empty voucher number; e.g. four unvoided rows sum to ckje 8 and xfje 4.
    void journal(qint64 pid, const QString& memberno, const QString& zmfs, const QDateTime& at, double xfje = 1,
                 bool voided = false)
    {
        mc::db::exec(db(),
                     "insert into memberxx(memberid, memberno, zmfs, jkfs, ckje, xfje, curye, issk, iszf, skdate, bcdate, "
                     "xfdh) values(?, ?, ?, ?, ?, ?, 0, ?, ?, ?, ?, ?)",
                     {pid, memberno, zmfs, QStringLiteral("现金"), 2.0, xfje, true, voided, at, at, QString()});
    }
};

// 10 December 2026 at 10:00, inside the month monthOf gives for its own date.
const QDateTime december(QDate(2026, 12, 10), QTime(10, 0));

}  // namespace

// monthOf runs from the first of today's month to its last day and leaves the dialog's conditions
// unset.
TEST(MemberAccountQuery, OpensOnTheWholeMonthOfToday)
{
    struct Case {
        QDate today, from, to;
    };
    // 2028 is a leap year so February ends on the 29th, while February 2026 ends on the 28th; a
    // today on the first or last day still yields the whole month.
    const Case cases[] = {
        {{2027, 1, 31}, {2027, 1, 1}, {2027, 1, 31}},
        {{2028, 2, 10}, {2028, 2, 1}, {2028, 2, 29}},  // a leap year
        {{2026, 2, 1}, {2026, 2, 1}, {2026, 2, 28}},
        {{2026, 12, 31}, {2026, 12, 1}, {2026, 12, 31}},
    };
    for (const Case& c : cases) {
        const AccountFilter f = monthOf(c.today);
        EXPECT_EQ(f.from, c.from) << c.today.toString().toStdString();
        EXPECT_EQ(f.to, c.to) << c.today.toString().toStdString();
        EXPECT_FALSE(f.conditions.has_value());
    }
}

TEST_P(AccountOnDemo, ListsTheMonthShowsVoidedRowsOnlyWhenAskedAndNeverCountsThem)
{
    fill();
    const AccountFilter month = monthOf(demoDay);
    // Before any voiding the month's list holds every collected journal row and its consumptions
    // add up to the whole journal's, sorted by member number.
    const auto before = accountRows(db(), 8, month);
    ASSERT_TRUE(before.ok) << before.message.toStdString();
    ASSERT_EQ(before.value.size(), value("select count(*) from memberxx where issk = true").toInt());
    EXPECT_EQ(sum(before.value, "xfje"), money("select sum(xfje) from memberxx"));
    const QStringList numbers = column(before.value, "memberno");
    EXPECT_TRUE(std::is_sorted(numbers.begin(), numbers.end()));

    // A consumption row shows its voucher's goods; an opening row has none.
    const QString xfdh = value("select min(xfdh) from memberxx where zmfs = '消费'").toString();
    EXPECT_EQ(voucherLines(db(), xfdh).size(), value("select count(*) from xfsp where xfno = ?", {xfdh}).toInt());
    EXPECT_FALSE(voucherLines(db(), xfdh).first().value("classname").toString().isEmpty());
    EXPECT_TRUE(voucherLines(db(), QString()).isEmpty());

    // The journal row stays after voiding, so its xfje can still be read below as the voided
    // amount.
    const auto voided = mc::sales::voidVoucher(db(), {xfdh, 1, {}}, mctest::admin(mctest::demoMade));
    ASSERT_TRUE(voided.ok) << voided.message.toStdString();
    const Money voidedAmount = money("select xfje from memberxx where xfdh = ?", {xfdh});

    // Without the dialog's conditions the voided row is gone.
    const auto hidden = accountRows(db(), 8, month);
    EXPECT_EQ(hidden.value.size(), before.value.size() - 1);
    EXPECT_FALSE(column(hidden.value, "xfdh").contains(xfdh));

    // The dialog with 显示作废单据 lists it, marked voided.
    AccountFilter shown = month;
    // An empty condition set with only showVoided set lists the voided row again, and setting it
    // false hides it as without the dialog.
    shown.conditions = AccountConditions{};
    shown.conditions->showVoided = true;
    const auto listed = accountRows(db(), 8, shown);
    ASSERT_EQ(listed.value.size(), before.value.size());
    const qsizetype at = column(listed.value, "xfdh").indexOf(xfdh);
    ASSERT_GE(at, 0);
    EXPECT_TRUE(isVoided(listed.value[at]));
    // The dialog without it hides it again.
    shown.conditions->showVoided = false;
    EXPECT_EQ(accountRows(db(), 8, shown).value.size(), hidden.value.size());

    // Every grouping counts the same unvoided rows, even with voided rows asked for.
    shown.conditions->showVoided = true;
    for (int g = 0; g < accountGroupingNames().size(); ++g) {
        const auto stats = accountStatistics(db(), 8, shown, AccountGrouping(g));
        ASSERT_TRUE(stats.ok) << g;
        EXPECT_EQ(sum(stats.value, "rs"), Money::fromDouble(double(hidden.value.size()))) << accountGroupingNames()[g].toStdString();
        EXPECT_EQ(sum(stats.value, "xfje"), sum(before.value, "xfje") - voidedAmount) << g;
        EXPECT_EQ(sum(stats.value, "ckje"), sum(hidden.value, "ckje")) << g;
    }
    // Day groups are labelled like 2026-12-06 and month groups like 2026年12月; by member there is
    // one group per distinct memberid in the journal.
    const auto days = accountStatistics(db(), 8, month, AccountGrouping::Day);
    EXPECT_TRUE(column(days.value, "grp").contains("2026-12-06"));
    const auto months = accountStatistics(db(), 8, month, AccountGrouping::Month);
    EXPECT_EQ(column(months.value, "grp"), QStringList{"2026年12月"});
    const auto byMember = accountStatistics(db(), 8, month, AccountGrouping::Member);
    EXPECT_EQ(byMember.value.size(), value("select count(distinct memberid) from memberxx").toInt());
    EXPECT_FALSE(byMember.value.first().value("memberno").toString().isEmpty());
}

TEST_P(AccountOnDemo, PadsTheMemberNumberAndFollowsTheDialogsClassAndKind)
{
    fill();
    AccountFilter f = monthOf(demoDay);
    // A short number is left-padded with zeros to the width, so "1" finds only member 00000001.
    f.memberno = "1";  // 00000001 with eight digits
    const auto one = accountRows(db(), 8, f);
    ASSERT_FALSE(one.value.isEmpty());
    const QStringList oneNumbers = column(one.value, "memberno");
    EXPECT_EQ(QSet<QString>(oneNumbers.begin(), oneNumbers.end()), QSet<QString>{"00000001"});

    AccountFilter kind = monthOf(demoDay);
    kind.conditions = AccountConditions{};
    // The test expects kind 计次卡 and class 0003 to select the same rows in the demonstration set.
    kind.conditions->kind = "计次卡";
    const auto counted = accountRows(db(), 8, kind);
    ASSERT_FALSE(counted.value.isEmpty());
    for (const QString& k : column(counted.value, "classname"))
        EXPECT_EQ(k, "计次卡");
    kind.conditions->kind.clear();
    kind.conditions->cardno = "0003";
    EXPECT_EQ(accountRows(db(), 8, kind).value.size(), counted.value.size());

    // The combined member query's conditions narrow the list too, and a bad one is refused.
    kind.conditions->cardno.clear();
    // Combined conditions are field, operator, value triples; a non-numeric amount for curmoney
    // makes both the list and the statistics fail with the same message instead of running.
    kind.conditions->combined = {{"memberno", "=", "00000002"}};
    const QStringList second = column(accountRows(db(), 8, kind).value, "memberno");
    ASSERT_FALSE(second.isEmpty());
    EXPECT_EQ(QSet<QString>(second.begin(), second.end()), QSet<QString>{"00000002"});
    kind.conditions->combined = {{"curmoney", ">", "many"}};
    const auto refused = accountRows(db(), 8, kind);
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.message, "查询余额输入不正确");
    EXPECT_EQ(accountStatistics(db(), 8, kind, AccountGrouping::Kind).message, "查询余额输入不正确");
}

TEST_P(QueryRows, EachKindBoxReachesItsWrittenKindsAndTogetherTheyReachEveryRow)
{
    // Every kind the program writes to the member journal, and the older spelling of a withdrawal.
    const QStringList written = {"开户", "计次开户", "存款", "消费", "注销", "会员取款", "计次续卡", "计次消费", "取款"};
    // One member gets one row of each kind, all at the same moment, so a kind condition is the
    // only thing that tells them apart.
    const qint64 pid = addMember({"00000001", "张三"});
    for (const QString& kind : written)
        journal(pid, "00000001", kind, december);

    // Returns the sorted journal kinds a set of ticked boxes reaches, so cases compare without
    // depending on row order.
    const auto kindsOf = [&](const QStringList& boxes) {
        AccountFilter f = monthOf(december.date());
        f.conditions = AccountConditions{};
        f.conditions->boxes = boxes;
        const auto rows = accountRows(db(), 8, f);
        EXPECT_TRUE(rows.ok);
        QStringList kinds = column(rows.value, "zmfs");
        kinds.sort();
        return kinds;
    };
    struct Case {
        QStringList boxes;
        QStringList kinds;
    };
    // The 取款 box reaches both 会员取款 and the older 取款; several boxes reach the union of their kinds,
    // and no box ticked leaves the kind unconstrained.
    const QList<Case> cases = {
        {{"开户"}, {"开户"}},
        {{"计次开户"}, {"计次开户"}},
        {{"存款"}, {"存款"}},
        {{"消费"}, {"消费"}},
        {{"注销"}, {"注销"}},
        {{"取款"}, {"会员取款", "取款"}},
        {{"计次续卡"}, {"计次续卡"}},
        {{"计次消费"}, {"计次消费"}},
        {{"开户", "计次消费"}, {"开户", "计次消费"}},
        {{}, written},  // no box ticked: no kind condition
    };
    // Each case is copied so its expected kinds can be sorted, since the list itself is const.
    for (Case c : cases) {
        c.kinds.sort();
        EXPECT_EQ(kindsOf(c.boxes), c.kinds) << c.boxes.join(u',').toStdString();
    }
    // Ticking every box the dialog offers reaches exactly the kinds written, no more and no fewer.
    QStringList every;
    for (const KindBox& box : kindBoxes())
        every << box.caption;
    QStringList all = written;
    all.sort();
    EXPECT_EQ(kindsOf(every), all);  // the dialog as it opens: every box ticked
}

TEST_P(QueryRows, PagesMakeUpTheWholeListAndTheTotalsAreItsFooter)
{
    // Rows that tie on member number and time, members added out of number order, amounts whose
    // doubles do not add up exactly, and voided rows.
    const qint64 second = addMember({"00000002", "李四"});
    const qint64 first = addMember({"00000001", "张三"});
    const qint64 third = addMember({"00000003", "张五"});
    const double amounts[] = {0.1, 0.2, 0.7, 12.3456, 1.0005, 99.99, 0.3};
    const std::pair<qint64, const char*> members[] = {{second, "00000002"}, {first, "00000001"}, {third, "00000003"}};
    // n steps through members and times together, so each member gets rows at both 10:00 and 10:01
    // and several rows share member number and time; the paging must break those ties the same way
    // on every page.
    int n = 0;
    for (const double xfje : amounts)
        for (const auto& [pid, no] : members)
            journal(pid, no, "消费", n++ % 2 ? december : december.addSecs(60), xfje);
    // Two voided rows: a consumption of 50 and a deposit row whose xfje is 0.05, which together
    // make the 50.05 difference checked below.
    journal(first, "00000001", "消费", december, 50, true);
    journal(third, "00000003", "存款", december, 0.05, true);

    const auto pidsOf = [](const QList<QSqlRecord>& rows) {
        QList<qint64> pids;
        for (const QSqlRecord& r : rows)
            pids << r.value("pid").toLongLong();
        return pids;
    };
    struct Case {
        const char* what;
        bool showVoided;
        QString name;  // the name condition reads the member within the page's statement
    };
    // By name "张" reaches 张三 and 张五: 14 unvoided rows plus both voided ones, 16 in all.
    const Case cases[] = {{"voided hidden", false, {}}, {"voided shown", true, {}}, {"by name", true, "张"}};
    for (const Case& c : cases) {
        AccountFilter f = monthOf(december.date());
        f.name = c.name;
        if (c.showVoided) {
            f.conditions = AccountConditions{};
            f.conditions->showVoided = true;
        }
        const auto full = accountRows(db(), 8, f);
        ASSERT_TRUE(full.ok) << c.what;
        // 21 unvoided rows, 23 with the voided ones, 16 by name, so every page size below gives
        // more than one page.
        ASSERT_GT(full.value.size(), 10) << c.what;
        // The loop stops at the first page shorter than the size, so a size that divides the count
        // exactly, as 7 does 21 or 4 does 16, ends on an empty page, and 1000 gives one short
        // page.
        for (const int size : {1, 2, 4, 7, 1000}) {
            QList<QSqlRecord> pages;
            for (int offset = 0;; offset += size) {
                const auto page = accountPage(db(), 8, f, offset, size);
                ASSERT_TRUE(page.ok) << c.what;
                pages += page.value;
                if (page.value.size() < size)
                    break;
            }
            EXPECT_EQ(pidsOf(pages), pidsOf(full.value)) << c.what << " pages of " << size;
            EXPECT_EQ(column(pages, "xfje"), column(full.value, "xfje")) << c.what << " pages of " << size;
        }
        // The totals are the footer of the same list: its row count and its per-row Money sums of
        // both amounts.
        const auto totals = accountTotals(db(), 8, f);
        ASSERT_TRUE(totals.ok) << c.what;
        EXPECT_EQ(totals.value.rows, full.value.size()) << c.what;
        EXPECT_EQ(totals.value.sums.value("xfje"), sum(full.value, "xfje")) << c.what;
        EXPECT_EQ(totals.value.sums.value("ckje"), sum(full.value, "ckje")) << c.what;
    }
    // The voided rows count exactly when they are shown.
    AccountFilter shown = monthOf(december.date());
    shown.conditions = AccountConditions{};
    shown.conditions->showVoided = true;
    const auto withVoided = accountTotals(db(), 8, shown).value;
    const auto without = accountTotals(db(), 8, monthOf(december.date())).value;
    // 21 against 23 rows; the unvoided consumptions are three members times 0.1 + 0.2 + 0.7 +
    // 12.3456 + 1.0005 + 99.99 + 0.3 = 114.6361, that is 343.9083.
    EXPECT_EQ(withVoided.rows, without.rows + 2);
    EXPECT_EQ(withVoided.sums.value("xfje") - without.sums.value("xfje"), Money::fromDouble(50.05));
    EXPECT_EQ(without.sums.value("xfje"), Money::fromDouble(3 * 114.6361));

    // A condition the combined query refuses is refused by the page and the totals alike.
    shown.conditions->combined = {{"curmoney", ">", "many"}};
    EXPECT_EQ(accountPage(db(), 8, shown, 0, 10).message, "查询余额输入不正确");
    EXPECT_EQ(accountTotals(db(), 8, shown).message, "查询余额输入不正确");
}

TEST_P(QueryRows, HostileValuesMatchOnlyTheirOwnRows)
{
    // Names with a quote, a percent sign, an underscore and SQL text; 50元 and axb are there so a
    // percent or underscore taken as a wildcard would pull in an extra row.
    const QStringList names = {"O'Brien", "50%折", "50元", "a_b", "axb", "' or 1=1 --", "张三"};
    for (int i = 0; i < names.size(); ++i) {
        // Member numbers run 00000010 to 00000016, one per name.
        const QString no = QStringLiteral("0000001%1").arg(i);
        journal(addMember({no, names[i]}), no, "存款", december);
    }
    struct Case {
        const char* what;
        QString name;
        QString memberno;
        mc::members::MemberConditions combined;
        QStringList found;
    };
    // Each value matches only its own member: "a_" finds a_b but not axb, "50%" finds 50%折 but not
    // 50元, and the SQL text typed as a member number finds nothing.
    const QList<Case> cases = {
        {"quote", "O'", {}, {}, {"O'Brien"}},
        {"percent", "50%", {}, {}, {"50%折"}},
        {"underscore", "a_", {}, {}, {"a_b"}},
        {"injection by name", "' or 1=1 --", {}, {}, {"' or 1=1 --"}},
        {"injection by number", {}, "' or 1=1 --", {}, {}},
        {"injection in the combined query", {}, {}, {{"membername", "=", "' or 1=1 --"}}, {"' or 1=1 --"}},
        {"like in the combined query", {}, {}, {{"membername", "like", "50%"}}, {"50%折"}},
    };
    for (const Case& c : cases) {
        AccountFilter f = monthOf(december.date());
        f.name = c.name;
        f.memberno = c.memberno;
        if (!c.combined.isEmpty()) {
            f.conditions = AccountConditions{};
            f.conditions->combined = c.combined;
        }
        const auto rows = accountRows(db(), 8, f);
        ASSERT_TRUE(rows.ok) << c.what;
        EXPECT_EQ(column(rows.value, "membername"), c.found) << c.what;
        // Grouped by member the labels are the member names, so they must equal the names the list
        // found.
        const auto stats = accountStatistics(db(), 8, f, AccountGrouping::Member);
        EXPECT_EQ(column(stats.value, "grp"), c.found) << c.what;
        if (!c.combined.isEmpty()) {
            // The member information query is given the same combined conditions and must find the
            // same members.
            InfoFilter info;
            info.combined = c.combined;
            EXPECT_EQ(column(memberInfoRows(db(), info).value, "membername"), c.found) << c.what;
        }
    }
    // The branch is a bound value as well.
    AccountFilter branch = monthOf(december.date());
    branch.branch = "' or 1=1 --";
    EXPECT_TRUE(accountRows(db(), 8, branch).value.isEmpty());
}

TEST_P(QueryRows, TheDateRangeHoldsBothDaysWhole)
{
    const qint64 pid = addMember({"00000001", "张三"});
    // Rows just before, at the start of, at the end of and just after December test both bounds of
    // the range.
    journal(pid, "00000001", "存款", QDateTime(QDate(2026, 11, 30), QTime(23, 59, 59)));
    journal(pid, "00000001", "存款", QDateTime(QDate(2026, 12, 1), QTime(0, 0)));
    journal(pid, "00000001", "存款", QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59)));
    journal(pid, "00000001", "存款", QDateTime(QDate(2027, 1, 1), QTime(0, 0)));
    journal(pid, "00000001", "存款", december, 5, true);  // voided
    const auto rows = accountRows(db(), 8, monthOf(december.date()));
    // Only 1 December 00:00 and 31 December 23:59:59 count; the voided row inside the month does
    // not.
    EXPECT_EQ(rows.value.size(), 2);
    AccountFilter oneDay = monthOf(december.date());
    oneDay.from = oneDay.to = QDate(2026, 12, 31);
    EXPECT_EQ(accountRows(db(), 8, oneDay).value.size(), 1);
    const auto years = accountStatistics(db(), 8, monthOf(december.date()), AccountGrouping::Year);
    EXPECT_EQ(groups(years.value), QStringList{"2026年=2"});

    // Over three months the days fold into months and years, sums and all.
    AccountFilter wide = monthOf(december.date());
    wide.from = QDate(2026, 11, 1);
    wide.to = QDate(2027, 1, 31);
    const auto months = accountStatistics(db(), 8, wide, AccountGrouping::Month);
    EXPECT_EQ(groups(months.value), (QStringList{"2026年11月=1", "2026年12月=2", "2027年01月=1"}));
    EXPECT_EQ(sum(months.value, "ckje"), Money::fromDouble(8));
    EXPECT_EQ(sum(months.value, "xfje"), Money::fromDouble(4));
    EXPECT_EQ(groups(accountStatistics(db(), 8, wide, AccountGrouping::Year).value), (QStringList{"2026年=3", "2027年=1"}));
}

TEST_P(QueryRows, MemberInfoLeavesOutCancelledMembersUnlessTheCombinedQueryAsks)
{
    // Fields in order: number, name, class, age, uses, total, status, sex, joined; the third
    // member is cancelled (注销).
    addMember({"00000001", "张三", "0001", 30, 0, 0, "正常", "男", {2026, 11, 5}});
    addMember({"00000002", "李四", "0003", 40, 0, 0, "正常", "女", {2026, 12, 5}});
    addMember({"00000003a1", "王五", "0001", 50, 0, 0, "注销", "男", {2026, 12, 6}});
    struct Case {
        const char* what;
        InfoFilter filter;
        QStringList found;
    };
    // A combined condition on sex 男 lists the cancelled member too, while every other filter
    // leaves it out.
    InfoFilter combined;
    combined.combined = mc::members::MemberConditions{{"sex", "=", "男"}};
    // InfoFilter is filled in order: kind, class, joined from, joined to, combined conditions; the
    // joined bounds hold both days.
    const QList<Case> cases = {
        {"all", {}, {"00000001", "00000002"}},
        {"kind", {"计次卡", {}, {}, {}, {}}, {"00000002"}},
        {"class", {{}, "0001", {}, {}, {}}, {"00000001"}},
        {"joined from", {{}, {}, {2026, 12, 1}, {}, {}}, {"00000002"}},
        {"joined to", {{}, {}, {}, {2026, 11, 5}, {}}, {"00000001"}},
        {"combined", combined, {"00000001", "00000003a1"}},
    };
    for (const Case& c : cases) {
        const auto rows = memberInfoRows(db(), c.filter);
        ASSERT_TRUE(rows.ok) << c.what;
        EXPECT_EQ(column(rows.value, "memberno"), c.found) << c.what;
    }
    // The statistics of a kept kind count through the class join in every grouping.
    InfoFilter kind;
    kind.kind = "计次卡";
    // Every grouping but the last (the average) counts the single member of kind 计次卡 through the
    // class join.
    for (int g = 0; g < infoGroupingNames().size() - 1; ++g) {  // the average needs consumptions
        const auto stats = infoStatistics(db(), kind, InfoGrouping(g));
        ASSERT_TRUE(stats.ok) << infoGroupingNames()[g].toStdString();
        EXPECT_EQ(sum(stats.value, "rs"), Money::fromDouble(1)) << infoGroupingNames()[g].toStdString();
    }
    // Before any list every member but the cash customer counts, cancelled ones too.
    QStringList bySex = groups(infoStatistics(db(), std::nullopt, InfoGrouping::Sex).value);
    bySex.sort();
    EXPECT_EQ(bySex, (QStringList{"女=1", "男=2"}));
}

TEST_P(QueryRows, BandsAreLabelledFromLowerToUpperBoundAndTheAverageNeedsConsumptions)
{
    struct M {
        QVariant age;
        int xfcs;
        double xfze;
    };
    const QList<M> members = {{37, 0, 0}, {35, 19, 499.99}, {39, 20, 500}, {40, 3, 1499.6}, {0, 40, 250}, {4, 1, 99.99}};
    // Numbers 00000001 to 00000006, all of class 0001.
    for (int i = 0; i < members.size(); ++i)
        addMember({QStringLiteral("0000000%1").arg(i + 1), QStringLiteral("会员%1").arg(i + 1), "0001", members[i].age,
                   members[i].xfcs, members[i].xfze});
    struct Case {
        InfoGrouping grouping;
        QStringList groups;
    };
    // Bands run from lower to upper bound with a space before each number: ages 0 and 4 fall in
    // 0至4, 35, 37 and 39 in 35至39; uses 0, 1, 3, 19 in 0至19; totals 0, 99.99, 250, 499.99 in 0至499
    // and 1499.6 in 1000至1499.
    const Case cases[] = {
        {InfoGrouping::Age, {" 0至 4年龄=2", " 35至 39年龄=3", " 40至 44年龄=1"}},
        {InfoGrouping::Uses, {" 0至 19次=4", " 20至 39次=1", " 40至 59次=1"}},
        {InfoGrouping::Total, {" 0至 499元=4", " 500至 999元=1", " 1000至 1499元=1"}},
        // 499.99/19, 500/20, 1499.6/3 = 499.87, 250/40, 99.99/1; the member without consumptions is left out.
        {InfoGrouping::Average, {" 0至 99元=4", " 400至 499元=1"}},
    };
    for (const Case& c : cases) {
        // An empty filter here, unlike std::nullopt, is the filter of a list queried with no
        // conditions.
        const auto stats = infoStatistics(db(), InfoFilter{}, c.grouping);
        ASSERT_TRUE(stats.ok);
        EXPECT_EQ(groups(stats.value), c.groups) << infoGroupingNames()[int(c.grouping)].toStdString();
    }
}

// Runs each test of both fixtures on both engines.
MC_ENGINES(AccountOnDemo);
MC_ENGINES(QueryRows);
