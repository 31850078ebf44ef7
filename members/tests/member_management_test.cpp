// Member management's services against real databases on both engines: the combined query with
// hostile values, dates and the never-expiring rule; the member list's search; editing; and
// reporting a card lost and undoing it, each with its refusals and a failed write undone.

#include "books_check.h"
#include "custom_fields.h"
#include "database.h"
#include "member_edit.h"
#include "member_query.h"
#include "member_status.h"
#include "registration.h"
#include "scratch_database.h"
#include "utils/password.h"

#include <QSqlRecord>

using mc::db::exec;
using mc::db::scalar;
using namespace mc::members;
using mctest::EngineTest;

namespace {

// A fixed clock makes dates predictable: class 0001's 12 months expire a member registered now on
// 2027-03-01.
const QDateTime registeredAt(QDate(2026, 3, 1), QTime(9, 0));

class MemberManagement : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // Without an available engine the test is skipped before any table is touched.
        if (IsSkipped())
            return;
        session = {"0001", "王收银", "管理员", {}, {}, registeredAt};
        // The cash account exists because add pays with it.
        exec(db(), "insert into gszh(zhname, curye) values('现金', 0)");
        // 0001 expires after a year; 0002 never expires.
        exec(db(), "insert into cardclass(cardno, cardname, classname, czqs, cardyf, cardts, cardcs) "
                   "values('0000', '散客', '折扣卡', 1, 0, 0, 0), ('0001', '金卡', '储值卡', 1, 12, 0, 0), "
                   "('0002', '永久卡', '折扣卡', 1, 0, 0, 0)");
        // The cash customer exists, so the tests can show it left out of lists and lookups.
        exec(db(), "insert into membercurlist(memberno, truecard, membername, cardno, cardstatus, curmoney) "
                   "values('0000', '0000', '散客', '0000', '正常', 0)");
    }
    void TearDown() override
    {
        // Only with a scratch database are the books checked after every test; failures list each
        // broken line.
        if (scratch) {
            const mc::books::BooksReport books = mc::books::checkBooks(db());
            EXPECT_TRUE(books.balanced()) << books.broken.join(u'\n').toStdString();
        }
    }

    // Each member gets card number "C" plus the number given and pays in cash. Registered numbers
    // come back padded to eight digits, so "1" is stored as 00000001.
    void add(const QString& memberno, const QString& name, const QString& cardno = "0001", const QString& deposit = {},
             const QString& password = {})
    {
        RegistrationInput in;
        in.memberno = memberno;
        in.truecard = "C" + memberno;
        in.membername = name;
        in.sex = "男";
        in.cardno = cardno;
        in.khjkfs = "现金";
        in.deposit = deposit;
        in.password = password;
        const auto done = registerMember(db(), session, RegistrationSettings{8, 2}, in);
        // A failed registration aborts only this helper; the calling test goes on.
        ASSERT_TRUE(done.ok) << done.message.toStdString();
    }
    QStringList numbers(mc::Result<std::optional<QSqlQuery>> list)
    {
        // A failed list is recorded as a test failure; an empty optional yields an empty list.
        EXPECT_TRUE(list.ok) << list.message.toStdString();
        QStringList out;
        if (!list.value)
            return out;
        QSqlQuery q = std::move(*list.value);
        while (q.next())
            out << q.record().value("memberno").toString();
        return out;
    }
    // Only the combined conditions are set, so the list search's other fields stay empty.
    QStringList matching(const MemberConditions& conditions)
    {
        MemberSearch s;
        s.combined = conditions;
        return numbers(memberList(db(), 8, s));
    }
    QStringList searched(const MemberSearch& s) { return numbers(memberList(db(), 8, s)); }
    // Reads a single column of the member with that number.
    QVariant member(const QString& memberno, const QString& column)
    {
        return scalar(db(), "select " + column + " from membercurlist where memberno = ?", {memberno});
    }
    // Everything edit, loss and restore may write.
    QStringList snapshot()
    {
        // Holds every column of every membercurlist row in pid order, plus the czrz row count.
        // Equal snapshots therefore show that no member row and no log entry changed.
        QStringList out;
        QSqlQuery q = exec(db(), "select * from membercurlist order by pid");
        while (q.next())
            for (int i = 0; i < q.record().count(); ++i)
                out << q.value(i).toString();
        out << scalar(db(), "select count(*) from czrz").toString();
        return out;
    }
    void refuseMemberUpdates()
    {
        // Installs a trigger that aborts any update of membercurlist, making the operation's write
        // fail. SQLite raises inside the trigger; PostgreSQL needs a plpgsql function for it.
        if (GetParam() == mctest::Engine::Sqlite) {
            exec(db(), "create trigger refuse before update on membercurlist begin select raise(abort, 'refused'); end");
        } else {
            exec(db(), "create function refuse() returns trigger as $$ begin raise exception 'refused'; end $$ "
                       "language plpgsql");
            exec(db(), "create trigger refuse before update on membercurlist for each row execute function refuse()");
        }
    }

    mc::Session session;
};

TEST_P(MemberManagement, HostileValuesMatchLiterally)
{
    const QStringList names = {"O'Brien", "100%", "1000", "a_b", "axb", "' or 1=1 --", "x\\y"};
    // The seven names are stored as members 00000001 to 00000007.
    for (int i = 0; i < names.size(); ++i)
        add(QString::number(i + 1), names[i]);
    // Quotes, "%", "_" and backslashes match literally. "a_" finds only "a_b", not "axb", "100%"
    // does not find "1000", and "%" alone finds no one.
    const struct {
        const char* op;
        QString value;
        QStringList expected;
    } cases[] = {
        {"=", "O'Brien", {"00000001"}},
        {"like", "O'", {"00000001"}},
        {"like", "100%", {"00000002"}},
        {"like", "a_", {"00000004"}},
        {"=", "' or 1=1 --", {"00000006"}},
        {"like", "' or 1=1 --", {"00000006"}},
        {"like", "x\\", {"00000007"}},
        {"=", "nobody' or 'a'='a", {}},
        {"like", "%", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(matching({{"membername", QString::fromLatin1(c.op), c.value}}), c.expected)
            << c.op << " " << c.value.toStdString();
    // A value with SQL words in a number column is refused, not run.
    EXPECT_EQ(conditionSql(db(), {{"curmoney", ">", "0 or 1=1"}}).message, "查询余额输入不正确");
}

// Member 1 is credited 100, member 2 20, and member 3 has class 0002 and no money.
TEST_P(MemberManagement, ConditionsJoinAndCompareByType)
{
    add("1", "甲", "0001", "100");
    add("2", "乙", "0001", "20");
    add("3", "丙", "0002");
    // Member 2 alone gets a birthday and the lost status, so it is the only one the birthday and
    // status conditions can select.
    exec(db(), "update membercurlist set birthday = ?, cardstatus = '挂失' where memberno = '00000002'",
         {QDateTime(QDate(1990, 5, 20), QTime(0, 0))});
    EXPECT_EQ(matching({{"curmoney", ">=", "50"}}), QStringList{"00000001"});
    // Both conditions must hold: member 2's 20 is above 10, but its status is not normal.
    EXPECT_EQ(matching({{"curmoney", ">", "10"}, {"cardstatus", "=", "正常"}}), QStringList{"00000001"});
    // The second condition's Or join lets member 2 in on its status alone.
    EXPECT_EQ(matching({{"curmoney", ">=", "50"}, {"cardstatus", "=", "挂失", MemberCondition::Join::Or}}),
              (QStringList{"00000001", "00000002"}));
    EXPECT_EQ(matching({{birthMonthColumn, "=", "5"}, {birthDayColumn, "=", "20"}}), QStringList{"00000002"});
    EXPECT_EQ(matching({{birthYearColumn, "<", "1991"}}), QStringList{"00000002"});
    // Stored with a 09:00 time, khdate still equals its day.
    EXPECT_EQ(matching({{"khdate", "=", "2026-03-01"}}).size(), 3);
    EXPECT_TRUE(matching({}).size() == 3);  // no condition: every member, the cash customer left out
}

TEST_P(MemberManagement, CustomDateFieldsCompareAsDates)
{
    FieldDefinition visit;
    visit.name = "lastvisit";
    visit.type = "日期";
    visit.required = false;
    ASSERT_TRUE(addCustomField(db(), visit, registeredAt.date()).ok);
    FieldDefinition level;
    level.name = "level";
    level.type = "整数";
    level.required = false;
    ASSERT_TRUE(addCustomField(db(), level, registeredAt.date()).ok);
    // Both custom fields are switched off in selffields while members are added without custom
    // values.
    exec(db(), "update selffields set iszero = ?", {false});
    add("1", "甲");
    add("2", "乙");
    // A time of day on the stored value does not keep it from equalling its day.
    exec(db(), "update membercurlist set lastvisit = ?, level = 3 where memberno = '00000001'",
         {QDateTime(QDate(2026, 2, 10), QTime(15, 30))});
    exec(db(), "update membercurlist set lastvisit = ?, level = 12 where memberno = '00000002'",
         {QDateTime(QDate(2026, 11, 2), QTime(0, 0))});
    EXPECT_EQ(matching({{"lastvisit", "=", "2026-02-10"}}), QStringList{"00000001"});
    EXPECT_EQ(matching({{"lastvisit", ">", "2026-09-01"}}), QStringList{"00000002"});
    // As numbers, not as text: 12 > 5 although "12" < "5".
    EXPECT_EQ(matching({{"level", ">", "5"}}), QStringList{"00000002"});
    // Each malformed value gets a refusal naming the field's type. 2026-02-30 counts as not a
    // date.
    EXPECT_EQ(conditionSql(db(), {{"level", "=", "3.5"}}).message, "选择的字段是整数类型,输入的值不是一个整数类型");
    EXPECT_EQ(conditionSql(db(), {{"lastvisit", "=", "2026-02-30"}}).message,
              "选择的字段是日期类型,输入的值不是一个日期类型");
    // The stored values come back as day text without their time of day.
    EXPECT_EQ(customFieldValues(db(), "lastvisit"), (QStringList{"2026-02-10", "2026-11-02"}));
}

TEST_P(MemberManagement, NeverExpiringCardsAreValidPastAnyDay)
{
    add("1", "一年卡", "0001");  // expires 2027-03-01
    add("2", "永久卡", "0002");  // never expires
    // The never-expiring class is matched as later than any day, and is never earlier than one.
    EXPECT_EQ(matching({{"dqdate", ">=", "2030-01-01"}}), QStringList{"00000002"});
    // >= includes the expiry day itself.
    EXPECT_EQ(matching({{"dqdate", ">=", "2027-03-01"}}), (QStringList{"00000001", "00000002"}));
    EXPECT_EQ(matching({{"dqdate", "<", "2030-01-01"}}), QStringList{"00000001"});
}

TEST_P(MemberManagement, RefusesWhatIsNotOnTheWhitelist)
{
    // Refused are columns off the list, an operator the column's type does not allow, and a value
    // the column cannot read. Each has its own message.
    const struct {
        MemberCondition condition;
        const char* message;
    } cases[] = {
        {{"memberpwd", "=", "x"}, "无法按该字段查询: memberpwd"},
        {{"1=1 or memberno", "=", "x"}, "无法按该字段查询: 1=1 or memberno"},
        {{"membername", "<>", "x"}, "无法按该比较查询: <>"},
        {{"curmoney", "like", "1"}, "无法按该比较查询: like"},
        {{"ljczje", ">", "abc"}, "累计存款的金额输入不正确"},
        {{"curcs", ">", "1.5"}, "查询剩余次数输入不正确"},
        {{"xfjf", ">", "x"}, "消费积分输入不正确"},
        {{"xfze", ">", "x"}, "消费总额输入不正确"},
        {{"xfcs", ">", "x"}, "消费次数输入不正确"},
        {{"memberage", ">", "x"}, "年龄输入不正确"},
        {{birthYearColumn, ">", "x"}, "出生年份输入不正确"},
    };
    for (const auto& c : cases) {
        MemberSearch s;
        s.combined = MemberConditions{c.condition};
        const auto list = memberList(db(), 8, s);
        EXPECT_FALSE(list.ok);
        EXPECT_EQ(list.message, QString::fromUtf8(c.message));
    }
}

TEST_P(MemberManagement, SearchPadsTheNumberAndLeavesCancelledMembersOut)
{
    add("12", "张三");
    add("13", "张四");
    add("14", "李四", "0002");
    exec(db(), "update membercurlist set cardstatus = '注销' where memberno = '00000013'");
    // A width of 0 leaves the number as typed.
    EXPECT_EQ(searchedMemberNo("12", 8), "00000012");
    EXPECT_EQ(searchedMemberNo("12", 0), "12");
    MemberSearch s;
    s.memberno = "12";
    EXPECT_EQ(searched(s), QStringList{"00000012"});
    s.name = "李";  // both: nothing has that number and name
    EXPECT_TRUE(searched(s).isEmpty());
    MemberSearch name;
    name.name = "张";
    // Member 00000013, 张四, is cancelled, so only 张三 is found.
    EXPECT_EQ(searched(name), QStringList{"00000012"});
    name.name = "ZHANG";
    name.pinyin = true;
    // With pinyin on, the name is matched against the name code, so "ZHANG" finds 张三.
    EXPECT_EQ(searched(name), QStringList{"00000012"});
    EXPECT_EQ(searched({}), (QStringList{"00000012", "00000014"}));
    MemberSearch kind;
    kind.kind = "储值卡";
    // kind searches by class name, cls by class code.
    EXPECT_EQ(searched(kind), QStringList{"00000012"});
    MemberSearch cls;
    cls.cardno = "0001";
    EXPECT_EQ(searched(cls), QStringList{"00000012"});
    // The combined query lists what its condition selects, cancelled members included.
    EXPECT_EQ(matching({{"cardstatus", "=", "注销"}}), QStringList{"00000013"});
}

TEST_P(MemberManagement, LossAndRestoreWithTheirRefusals)
{
    // Member 1 has password 1234; member 2 has none.
    add("1", "张三", "0001", "", "1234");
    add("2", "李四");
    const int logs = scalar(db(), "select count(*) from czrz").toInt();

    // A wrong password is refused and the status stays as it was.
    EXPECT_EQ(reportLoss(db(), session, {{0, "00000001", {}}, "9"}).message, "密码录入错误");
    EXPECT_EQ(member("00000001", "cardstatus").toString(), "正常");
    // The member can be named by number or, as here, by card number.
    const auto lost = reportLoss(db(), session, {{0, {}, "C1"}, "1234"});
    ASSERT_TRUE(lost.ok) << lost.message.toStdString();
    EXPECT_EQ(lost.value.value("cardstatus").toString(), "挂失");
    EXPECT_EQ(member("00000001", "cardstatus").toString(), "挂失");
    EXPECT_EQ(scalar(db(), "select cznr from czrz order by pid desc").toString(), "00000001张三挂失卡");
    // A card already lost cannot be reported again.
    EXPECT_EQ(reportLoss(db(), session, {{0, "00000001", {}}, "1234"}).message, "该会员已经挂失!");

    const auto restored = restoreLoss(db(), session, {{0, "00000001", {}}, "1234"});
    ASSERT_TRUE(restored.ok) << restored.message.toStdString();
    EXPECT_EQ(member("00000001", "cardstatus").toString(), "正常");
    EXPECT_EQ(scalar(db(), "select cznr from czrz order by pid desc").toString(), "00000001张三取消挂失");
    // Each successful loss or restore writes exactly one log row.
    EXPECT_EQ(scalar(db(), "select count(*) from czrz").toInt(), logs + 2);

    // Without a password none is asked for.
    EXPECT_TRUE(reportLoss(db(), session, {{0, "00000002", {}}, {}}).ok);

    const struct {
        const char* status;
        const char* loss;
        const char* restore;
    } refusals[] = {
        {"正常", nullptr, "该会员未挂失!"},
        {"注销", "该会员已经注销!", "该会员已经注销!"},
        {"未缴年费", "该会员未缴年费,已处于不能使用的状态，无法挂失!", "该会员未缴年费,已处于不能使用的状态，无法挂失!"},
    };
    // Each status is set before its snapshot. The normal status is not tried for a loss, since one
    // succeeded above.
    for (const auto& r : refusals) {
        exec(db(), "update membercurlist set cardstatus = ? where memberno = '00000002'", {QString::fromUtf8(r.status)});
        const QStringList before = snapshot();
        if (r.loss) {
            EXPECT_EQ(reportLoss(db(), session, {{0, "00000002", {}}, {}}).message, QString::fromUtf8(r.loss));
        }
        EXPECT_EQ(restoreLoss(db(), session, {{0, "00000002", {}}, {}}).message, QString::fromUtf8(r.restore));
        // Every refusal leaves every table, including the log, exactly as it was.
        EXPECT_EQ(snapshot(), before);
    }
    // The cash customer is not found, just like a number no one has.
    EXPECT_EQ(reportLoss(db(), session, {{0, "0000", {}}, {}}).message, "无法找到该会员");
    EXPECT_EQ(reportLoss(db(), session, {{0, "99", {}}, {}}).message, "无法找到该会员");
}

TEST_P(MemberManagement, FailedWriteLeavesEveryTableAsItWas)
{
    add("1", "张三");
    const auto values = editValues(db(), {0, "00000001", {}});
    ASSERT_TRUE(values);
    MemberEditInput edit = *values;
    edit.membername = "张三丰";
    // Any update of membercurlist now fails, so the edit and the loss both fail at their write.
    refuseMemberUpdates();
    const QStringList before = snapshot();
    const auto edited = editMember(db(), session, edit);
    EXPECT_TRUE(edited.message.startsWith("出现错误，无法保存\n")) << edited.message.toStdString();
    // The failed edit leaves no member change and no log row behind.
    EXPECT_EQ(snapshot(), before);
    EXPECT_TRUE(reportLoss(db(), session, {{0, "00000001", {}}, {}}).message.startsWith("出现错误，无法保存\n"));
    EXPECT_EQ(snapshot(), before);
}

TEST_P(MemberManagement, EditKeepsThePasswordUnlessOneIsTyped)
{
    FieldDefinition note;
    note.name = "note";
    note.type = "文本";
    note.required = false;
    ASSERT_TRUE(addCustomField(db(), note, registeredAt.date()).ok);
    // The note field is off while the members register and turned back on afterwards, so an edit
    // must then give it a value.
    exec(db(), "update selffields set iszero = ? where fieldname = 'note'", {false});
    add("1", "张三", "0001", "50", "1234");
    add("2", "李四");
    exec(db(), "update selffields set iszero = ? where fieldname = 'note'", {true});
    const QString stored = member("00000001", "memberpwd").toString();
    const auto values = editValues(db(), {0, "00000001", {}});
    ASSERT_TRUE(values);
    // The stored password is never handed back to the form.
    EXPECT_TRUE(values->password.isEmpty());

    MemberEditInput in = *values;
    in.membername = "王五";
    // This identity number makes the edit derive the birthday 1990-03-07.
    in.sfzh = "110101199003074514";
    in.rhjsr = "00000002";
    in.custom["note"] = "常客";
    // The clock moves three days forward, so xgdate shows the edit's own time.
    session.now = registeredAt.addDays(3);
    const auto done = editMember(db(), session, in);
    ASSERT_TRUE(done.ok) << done.message.toStdString();
    // A blank password in the input keeps the stored one unchanged.
    EXPECT_EQ(member("00000001", "memberpwd").toString(), stored);
    EXPECT_EQ(member("00000001", "memberpym").toString(), "WANGWU");
    EXPECT_EQ(member("00000001", "jsrname").toString(), "李四");
    EXPECT_EQ(member("00000001", "note").toString(), "常客");
    EXPECT_EQ(mc::db::toDateTime(member("00000001", "birthday")).date(), QDate(1990, 3, 7));
    EXPECT_EQ(mc::db::toDateTime(member("00000001", "xgdate")), session.now);
    EXPECT_EQ(done.value.value("curmoney").toDouble(), 50);  // the money is not the edit's
    EXPECT_EQ(scalar(db(), "select cznr from czrz order by pid desc").toString(), "00000001王五修改会员信息");

    in.password = "777";
    ASSERT_TRUE(editMember(db(), session, in).ok);
    // A typed password is stored encoded, as encodepwd encodes it.
    EXPECT_EQ(member("00000001", "memberpwd").toString(), mc::encodepwd("777"));

    const QStringList before = snapshot();
    const struct {
        void (*change)(MemberEditInput&);
        const char* message;
    } refusals[] = {
        {[](MemberEditInput& e) { e.sfzh = "12345"; }, "身份证号输入错误"},
        {[](MemberEditInput& e) { e.membername = " "; }, "姓名必须录入"},
        {[](MemberEditInput& e) { e.custom["note"] = ""; }, "自定义字段note不能为空"},
        {[](MemberEditInput& e) { e.custom["nosuch"] = "1"; }, "自定义字段nosuch不存在"},
    };
    // Each refusal is tried on its own copy of the valid input.
    for (const auto& r : refusals) {
        MemberEditInput bad = in;
        r.change(bad);
        EXPECT_EQ(editMember(db(), session, bad).message, QString::fromUtf8(r.message));
    }
    // None of the refused edits changed any table.
    EXPECT_EQ(snapshot(), before);
}

}  // namespace

// Each test runs once on each database engine.
MC_ENGINES(MemberManagement);
