// membercard-cli as a process: exit status, exactly one JSON object on standard output, the login
// and permission refusals, usage errors that change nothing, and a failing database.

#include "database.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Both codes log in with password "1", as `as` passes it. The cashier's class has no permission
// rows, so its permission checks refuse.
const QString admin = QStringLiteral("735146");
const QString cashier = QStringLiteral("00000001");  // 张三, class 收银员 without permission rows

// What one run of the program gave: its exit status and its single JSON object.
struct Outcome {
    int exit = -1;
    QJsonObject json;
};

// Each test gets a new temporary directory. The data folder inside it is created only by the first
// command that gets past argument checking.
class Cli : public testing::Test {
protected:
    QTemporaryDir dir;
    QString data() const { return dir.filePath(QStringLiteral("data")); }
    // The demonstration account set's file inside the prepared data folder.
    QString setFile() const { return data() + QStringLiteral("/test/test.mdb"); }

    // Runs the built program, whose path comes from MEMBERCARD_CLI. Standard input is written and
    // then closed, so an input of "-" sees end of file. The run gets up to 60 seconds.
    Outcome run(const QStringList& args, const QByteArray& standardInput = {})
    {
        QProcess p;
        p.start(QStringLiteral(MEMBERCARD_CLI), args);
        p.write(standardInput);
        p.closeWriteChannel();
        EXPECT_TRUE(p.waitForFinished(60000));
        const QByteArray out = p.readAllStandardOutput();
        // Exactly one JSON object and a line break, whatever the outcome.
        EXPECT_EQ(out.count('\n'), 1) << out.toStdString();
        EXPECT_TRUE(out.endsWith('\n')) << out.toStdString();
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(out, &error);
        EXPECT_EQ(error.error, QJsonParseError::NoError) << out.toStdString();
        EXPECT_TRUE(doc.isObject()) << out.toStdString();
        // If the output was not JSON, the checks above have already failed and the object is
        // empty.
        return {p.exitCode(), doc.object()};
    }
    // Prefixes every call with the data folder, the operator and password "1".
    Outcome as(const QString& code, const QStringList& rest, const QByteArray& standardInput = {})
    {
        return run(QStringList{"--data", data(), "--operator", code, "--password", "1"} + rest, standardInput);
    }
    // Changes the account set behind the program's back, as a fault or a hand edit would.
    void tamper(const QString& sql)
    {
        // The tamper connection has its own name and is closed before the next run, so the program
        // opens the changed file afresh.
        const QSqlDatabase db = mc::db::openSqlite(QStringLiteral("tamper"), setFile());
        mc::db::exec(db, sql);
        mc::db::closeConnection(QStringLiteral("tamper"));
    }
    qint64 openShifts()
    {
        const QSqlDatabase db = mc::db::openSqlite(QStringLiteral("shifts"), setFile());
        // An open shift is an `actorjs` row whose `isjs` is false.
        const qint64 n = mc::db::scalar(db, QStringLiteral("select count(*) from actorjs where isjs = false")).toLongLong();
        mc::db::closeConnection(QStringLiteral("shifts"));
        return n;
    }
};

TEST_F(Cli, ChecksTheBooksOfAFreshlyPreparedDataFolder)
{
    const Outcome r = as(admin, {"check-books"});
    EXPECT_EQ(r.exit, 0);
    EXPECT_TRUE(r.json["ok"].toBool());
    EXPECT_EQ(r.json["broken"].toArray().size(), 0);
    // One cash customer plus eight demonstration members, as the registrations counted below also
    // show.
    EXPECT_EQ(r.json["checked"]["members"].toInt(), 1 + 8);  // the cash customer 0000 and the demonstration members
    EXPECT_EQ(r.json["checked"]["goods"].toInt(), 2);
    for (const char* file : {"dbconnect.cdd", "modal/modal.cdd", "test/test.mdb", "report/memberzc.fr3"})
        EXPECT_TRUE(QFile::exists(data() + "/" + file)) << file;
    // A shift is opened when none is open, and only then.
    EXPECT_EQ(openShifts(), 1);
    // The second login finds a shift already open, so the count stays 1.
    EXPECT_EQ(as(admin, {"check-books"}).exit, 0);
    EXPECT_EQ(openShifts(), 1);
}

TEST_F(Cli, TheDemonstrationSetHasMembersOfEachKindAndVouchersBeforeToday)
{
    ASSERT_EQ(as(admin, {"check-books"}).exit, 0);
    const QSqlDatabase db = mc::db::openSqlite(QStringLiteral("demo"), setFile());
    // Groups the members other than the cash customer by card class, reading each class's member
    // count and latest join date.
    QSqlQuery kinds = mc::db::exec(db, QStringLiteral("select c.classname, count(*), max(m.khdate) from membercurlist m "
                                                      "join cardclass c on c.cardno = m.cardno where m.memberno <> '0000' "
                                                      "group by c.classname order by c.classname"));
    QStringList seen;
    while (kinds.next()) {
        seen << kinds.value(0).toString();
        EXPECT_GE(kinds.value(1).toInt(), 2) << kinds.value(0).toString().toStdString();
        // Every class's latest join date is before today, so the demonstration data is dated in
        // the past.
        EXPECT_LT(mc::db::toDateTime(kinds.value(2)).date(), QDate::currentDate());
    }
    EXPECT_EQ(seen, (QStringList{"储值卡", "折扣卡", "计次卡"}));
    // Every registration went through the service: its journal row and its operation log entry.
    EXPECT_EQ(mc::db::scalar(db, QStringLiteral("select count(*) from memberxx where zmfs in ('开户', '计次开户')")).toInt(), 8);
    // And a few days of vouchers through the checkout, each with its lines, all before today.
    EXPECT_EQ(mc::db::scalar(db, QStringLiteral("select count(distinct substr(xfdh, 1, 9)) from memberxx where zmfs = '消费'")).toInt(), 3);
    EXPECT_EQ(mc::db::scalar(db, QStringLiteral("select count(*) from memberxx where zmfs = '消费' and skdate >= ?"),
                             {QDateTime(QDate::currentDate(), QTime(0, 0))}).toInt(), 0);
    // There are more sale lines than sale vouchers, so at least one voucher has several lines.
    EXPECT_GT(mc::db::scalar(db, QStringLiteral("select count(*) from xfsp")).toInt(),
              mc::db::scalar(db, QStringLiteral("select count(*) from memberxx where zmfs = '消费'")).toInt());
    // Releases the query before closing the connection it runs on.
    kinds = QSqlQuery();
    mc::db::closeConnection(QStringLiteral("demo"));
}

TEST_F(Cli, ABrokenRuleExitsWithOneAndNamesTheRow)
{
    ASSERT_EQ(as(admin, {"check-books"}).exit, 0);
    // Sets the stock to 99 directly while the stock movements still sum to 100, so check-books
    // finds exactly one mismatch.
    tamper("update xssp set kcsl = 99 where spno = '001001'");
    const Outcome r = as(admin, {"check-books"});
    EXPECT_EQ(r.exit, 1);
    EXPECT_FALSE(r.json["ok"].toBool());
    EXPECT_EQ(r.json["message"].toString(), "账务核对发现 1 处不符");
    EXPECT_EQ(r.json["broken"].toArray(), QJsonArray{"商品 001001 矿泉水：库存数量为 99，库存出入合计为 100"});
}

TEST_F(Cli, LooksUpAMemberFromInlineFileOrStandardInput)
{
    // The input given inline. Below, "@path" reads it from a file and "-" reads it from standard
    // input.
    const Outcome inline_ = as(admin, {"lookup", R"({"card": "0000"})"});
    EXPECT_EQ(inline_.exit, 0);
    EXPECT_TRUE(inline_.json["ok"].toBool());
    EXPECT_EQ(inline_.json["memberno"].toString(), "0000");
    EXPECT_EQ(inline_.json["classname"].toString(), "折扣卡");
    EXPECT_EQ(inline_.json["cardname"].toString(), "散客");
    EXPECT_TRUE(inline_.json["curmoney"].isDouble());
    EXPECT_TRUE(QDateTime::fromString(inline_.json["khdate"].toString(), "yyyy-MM-dd hh:mm:ss").isValid());

    QFile file(dir.filePath("input.json"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(R"({"memberno": "0000"})");
    file.close();
    EXPECT_EQ(as(admin, {"lookup", "@" + file.fileName()}).json["truecard"].toString(), "0000");
    EXPECT_EQ(as(admin, {"lookup", "-"}, R"({"card": "0000"})").json["memberno"].toString(), "0000");
}

TEST_F(Cli, RegistersAStoredValueMemberWhoseBooksBalance)
{
    // --now fixes the registration time, so the expiry `dqdate` is exactly one year later.
    const Outcome r = as(admin, {"--now", "2026-12-01 10:00:00", "register",
                                 R"({"memberno": "101", "truecard": "A001", "membername": "李四", "sex": "女",
                                     "cardno": "0001", "deposit": 100, "khyhje": 5, "khjkfs": "银行卡",
                                     "sfzh": "110101199003071234", "movetel": "13800000000", "password": "8"})"});
    EXPECT_EQ(r.exit, 0) << r.json["message"].toString().toStdString();
    EXPECT_EQ(r.json["message"].toString(), "保存完成");
    EXPECT_EQ(r.json["memberno"].toString(), "00000101");  // padded to the member-number width
    EXPECT_EQ(r.json["truecard"].toString(), "A001");
    EXPECT_GT(r.json["pid"].toInt(), 0);
    EXPECT_EQ(r.json["curmoney"].toDouble(), 110.0);  // 100 deposited at the class's 1.1
    EXPECT_EQ(r.json["curcs"].toInt(), 0);
    EXPECT_EQ(r.json["khhjys"].toDouble(), 120.0);  // card price 20 + deposit 100
    EXPECT_EQ(r.json["khssje"].toDouble(), 115.0);  // less the discount 5
    EXPECT_EQ(r.json["dqdate"].toString(), "2027-12-01 10:00:00");
    EXPECT_TRUE(r.json["xfjf"].isDouble());

    const Outcome found = as(admin, {"lookup", R"({"card": "A001"})"});
    EXPECT_EQ(found.json["membername"].toString(), "李四");
    EXPECT_EQ(found.json["birthday"].toString().left(10), "1990-03-07");  // from the identity number
    EXPECT_EQ(found.json["curmoney"].toDouble(), 110.0);
    const Outcome books = as(admin, {"check-books"});
    EXPECT_EQ(books.exit, 0) << QJsonDocument(books.json).toJson().toStdString();
}

TEST_F(Cli, ARefusedRegistrationExitsWithOneAndAddsNoMember)
{
    const QString first = R"({"memberno": "107", "truecard": "B7", "membername": "王五", "cardno": "0002", "khjkfs": "银行卡"})";
    ASSERT_EQ(as(admin, {"register", first}).exit, 0);
    // Counts members by the `members` figure that check-books reports.
    const auto members = [&] { return as(admin, {"check-books"}).json["checked"].toObject()["members"].toInt(); };
    const int before = members();
    const struct {
        const char* name;
        QString input;
        const char* message;
    } cases[] = {
        {"same member number", R"({"memberno": "00000107", "truecard": "B8", "membername": "赵六", "cardno": "0002", "khjkfs": "银行卡"})",
         "错误，会员编号重复,可能存在同号注销人员"},
        {"no card number in card mode 1", R"({"memberno": "108", "membername": "赵六", "cardno": "0002", "khjkfs": "银行卡"})",
         "卡号必须录入"},
        {"bad identity number", R"({"memberno": "108", "truecard": "B8", "membername": "赵六", "cardno": "0002", "khjkfs": "银行卡", "sfzh": "12345"})",
         "身份证号输入错误"},
        {"custom field that does not exist",
         R"({"memberno": "108", "truecard": "B8", "membername": "赵六", "cardno": "0002", "khjkfs": "银行卡", "nosuch": "x"})",
         "自定义字段nosuch不存在"},
    };
    // Each case must be refused with exit 1 and exactly the window's message. After all of them
    // the member count is unchanged.
    for (const auto& c : cases) {
        const Outcome r = as(admin, {"register", c.input});
        EXPECT_EQ(r.exit, 1) << c.name;
        EXPECT_EQ(r.json["message"].toString(), QString::fromUtf8(c.message)) << c.name;
    }
    EXPECT_EQ(members(), before);
    // A custom field's value is text or a number; anything else is a usage error.
    EXPECT_EQ(as(admin, {"register", R"({"memberno": "109", "truecard": "B9", "membername": "钱七", "cardno": "0002", "khjkfs": "银行卡", "zdy1": true})"}).exit, 2);
}

TEST_F(Cli, ChecksOutTwoGoodsAgainstAStoredValueCard)
{
    // 陈静 of the demonstration set, on a gold card: 9 折 on goods.
    const double before = as(admin, {"lookup", R"({"card": "100001"})"}).json["curmoney"].toDouble();
    // With --now on 2026-12-11, the voucher number starts "xfd261211": "xfd" followed by the date
    // as yyMMdd.
    const Outcome r = as(admin, {"--now", "2026-12-11 10:00:00", "checkout",
                                 R"({"card": "100001", "lines": [{"spno": "001001", "spnum": 2}, {"spno": "001002"}]})"});
    EXPECT_EQ(r.exit, 0) << r.json["message"].toString().toStdString();
    EXPECT_EQ(r.json["message"].toString(), "消费完成");
    EXPECT_TRUE(r.json["xfdh"].toString().startsWith("xfd261211")) << r.json["xfdh"].toString().toStdString();
    EXPECT_EQ(r.json["sjxfje"].toDouble(), 7.5);  // 2 × 2.00 + 3.50
    // 7.5 × 0.9 = 6.75 is kept as 6.7, and the discount 0.8 is the difference 7.5 − 6.7.
    EXPECT_EQ(r.json["xfje"].toDouble(), 6.7);    // at 9 折, to the one decimal of the settings
    EXPECT_EQ(r.json["zkhje"].toDouble(), 0.8);
    EXPECT_DOUBLE_EQ(r.json["curmoney"].toDouble(), before - 6.7);
    for (const char* key : {"bcdkje", "bcxfjf", "xfjf", "syyhje"})
        EXPECT_TRUE(r.json[key].isDouble()) << key;
    // `upgraded` appears only when the card class changes, which this sale does not cause.
    EXPECT_FALSE(r.json.contains("upgraded"));
    EXPECT_DOUBLE_EQ(as(admin, {"lookup", R"({"card": "100001"})"}).json["curmoney"].toDouble(), before - 6.7);
    EXPECT_EQ(as(admin, {"check-books"}).exit, 0);

    // More than the balance: refused with the window's message, and nothing moves.
    const double left = as(admin, {"lookup", R"({"card": "100002"})"}).json["curmoney"].toDouble();
    // Nine of this item cost more than the card holds, so the whole checkout is refused.
    const Outcome refused = as(admin, {"checkout", R"({"card": "100002", "lines": [{"spno": "002002", "spnum": 9}]})"});
    EXPECT_EQ(refused.exit, 1);
    EXPECT_EQ(refused.json["message"].toString(), "当前余额不足，无法消费");
    EXPECT_EQ(as(admin, {"lookup", R"({"card": "100002"})"}).json["curmoney"].toDouble(), left);
    // A line key the command does not know is a usage error.
    EXPECT_EQ(as(admin, {"checkout", R"({"card": "100002", "lines": [{"spno": "001001", "price": 1}]})"}).exit, 2);
    EXPECT_EQ(as(admin, {"check-books"}).exit, 0);
}

TEST_F(Cli, RefusalsExitWithOneAndTheWindowsMessage)
{
    const struct {
        const char* name;
        QStringList args;
        const char* message;
    } cases[] = {
        {"card not on file", {"--data", data(), "--operator", admin, "--password", "1", "lookup", R"({"card": "x"})"},
         "无法找到该卡号"},
        {"wrong password", {"--data", data(), "--operator", admin, "--password", "2", "check-books"}, "登录口令错误"},
        {"unknown staff code", {"--data", data(), "--operator", "99", "--password", "1", "check-books"},
         "登录员工编码错误,找不到该编号"},
        {"class without the menu item", {"--data", data(), "--operator", cashier, "--password", "1", "check-books"},
         "没有使用该功能的权限"},
        {"--now by a cashier",
         {"--data", data(), "--operator", cashier, "--password", "1", "--now", "2026-12-01 10:00:00", "check-books"},
         "只有管理员可以指定操作时间"},
    };
    // Every case runs without `as`, because each needs its own password, operator or option.
    for (const auto& c : cases) {
        const Outcome r = run(c.args);
        EXPECT_EQ(r.exit, 1) << c.name;
        EXPECT_FALSE(r.json["ok"].toBool()) << c.name;
        EXPECT_EQ(r.json["message"].toString(), QString::fromUtf8(c.message)) << c.name;
    }
    // The administrator may set --now.
    EXPECT_EQ(as(admin, {"--now", "2026-12-01 10:00:00", "check-books"}).exit, 0);
}

TEST_F(Cli, UsageErrorsExitWithTwoAndTouchNothing)
{
    // The data folder does not exist yet, because no earlier run in this test prepared it.
    const QString d = data();
    const struct {
        const char* name;
        QStringList args;
    } cases[] = {
        {"unknown command", {"--data", d, "--operator", admin, "--password", "1", "frobnicate"}},
        {"unknown key", {"--data", d, "--operator", admin, "--password", "1", "lookup", R"({"card": "0000", "x": 1})"}},
        {"wrong type", {"--data", d, "--operator", admin, "--password", "1", "lookup", R"({"card": 0})"}},
        {"input to a command without keys", {"--data", d, "--operator", admin, "--password", "1", "check-books", R"({"a": 1})"}},
        {"neither card nor member", {"--data", d, "--operator", admin, "--password", "1", "lookup", "{}"}},
        {"both card and member",
         {"--data", d, "--operator", admin, "--password", "1", "lookup", R"({"card": "0000", "memberno": "0000"})"}},
        {"bad JSON", {"--data", d, "--operator", admin, "--password", "1", "lookup", R"({"card": )"}},
        {"not an object", {"--data", d, "--operator", admin, "--password", "1", "lookup", "[1]"}},
        {"missing file", {"--data", d, "--operator", admin, "--password", "1", "lookup", "@/nonexistent/input.json"}},
        {"bad option", {"--data", d, "--bogus", "x", "--operator", admin, "--password", "1", "check-books"}},
        {"option without value", {"--data", d, "--operator", admin, "--password"}},
        {"missing password", {"--data", d, "--operator", admin, "check-books"}},
        {"bad --now", {"--data", d, "--operator", admin, "--password", "1", "--now", "yesterday", "check-books"}},
        {"extra argument", {"--data", d, "--operator", admin, "--password", "1", "lookup", "{}", "more"}},
    };
    for (const auto& c : cases) {
        const Outcome r = run(c.args);
        EXPECT_EQ(r.exit, 2) << c.name;
        EXPECT_FALSE(r.json["ok"].toBool()) << c.name;
        EXPECT_FALSE(r.json["message"].toString().isEmpty()) << c.name;
    }
    // None of the cases above got as far as preparing the data folder.
    EXPECT_FALSE(QDir(d).exists()) << "a usage error prepared the data folder";

    // An unknown account-set name is a usage error, exit 2. This run does prepare the folder
    // first.
    const Outcome noSet = as(admin, {"--set", "nosuch", "check-books"});
    EXPECT_EQ(noSet.exit, 2);
    EXPECT_EQ(noSet.json["message"].toString(), "没有名为 nosuch 的帐套");
}

TEST_F(Cli, ABrokenDatabaseExitsWithThree)
{
    ASSERT_EQ(as(admin, {"check-books"}).exit, 0);
    // Removes the database with its WAL and SHM files so nothing can recover it, then writes 8192
    // bytes of 'x' in its place.
    for (const char* suffix : {"", "-wal", "-shm"})
        QFile::remove(setFile() + suffix);
    QFile broken(setFile());
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write(QByteArray(8192, 'x'));
    broken.close();
    const Outcome r = as(admin, {"lookup", R"({"card": "0000"})"});
    EXPECT_EQ(r.exit, 3);
    EXPECT_FALSE(r.json["ok"].toBool());
    // The message carries the save-failed text and a line break before the database's own text.
    EXPECT_TRUE(r.json["message"].toString().startsWith("出现错误，无法保存\n")) << r.json["message"].toString().toStdString();
}

TEST_F(Cli, FindsCorrectsAndVoidsAVoucher)
{
    // 陈静's sale on a day after the demonstration vouchers, found by her number typed short,
    // corrected and voided.
    const QString day = QDate::currentDate().addDays(30).toString("yyyy-MM-dd");
    const QString days = R"("from": ")" + day + R"(", "to": ")" + day + R"(")";
    const Outcome sold = as(admin, {"--now", day + " 10:00:00", "checkout",
                                    R"({"card": "100001", "lines": [{"spno": "001001", "spnum": 2}]})"});
    ASSERT_EQ(sold.exit, 0) << sold.json["message"].toString().toStdString();
    const QString xfdh = sold.json["xfdh"].toString();
    // "memberno": "1" is typed short and padded to the member-number width before it is matched.
    const Outcome found = as(admin, {"vouchers", "{" + days + R"(, "memberno": "1"})"});
    ASSERT_EQ(found.exit, 0);
    const QJsonArray vouchers = found.json["vouchers"].toArray();
    ASSERT_EQ(vouchers.size(), 1);
    EXPECT_EQ(vouchers[0]["xfdh"].toString(), xfdh);
    const QJsonArray lines = vouchers[0]["lines"].toArray();
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines[0]["spnum"].toInt(), 2);

    const QString line = QString::number(lines[0]["pid"].toInt());
    EXPECT_EQ(as(admin, {"correct-voucher", R"({"xfdh": ")" + xfdh + R"(", "lines": [{"pid": )" + line +
                                                R"(, "ygtc": 1.5}]})"}).exit, 0);
    // `spnum` at the top level is not a key of correct-voucher, so this is a usage error.
    const Outcome wrongKey = as(admin, {"correct-voucher", R"({"xfdh": ")" + xfdh + R"(", "spnum": 3})"});
    EXPECT_EQ(wrongKey.exit, 2);

    const Outcome voided = as(admin, {"void", R"({"xfdh": ")" + xfdh + R"("})"});
    ASSERT_EQ(voided.exit, 0) << voided.json["message"].toString().toStdString();
    // Voiding returns the charged amount `xfje` to the balance.
    EXPECT_DOUBLE_EQ(voided.json["curmoney"].toDouble(), sold.json["curmoney"].toDouble() + sold.json["xfje"].toDouble());
    const Outcome again = as(admin, {"void", R"({"xfdh": ")" + xfdh + R"("})"});
    EXPECT_EQ(again.exit, 1);
    EXPECT_EQ(again.json["message"].toString(), "该单据已经作废，无法再次作废");
    // A voided voucher no longer appears in the day's search.
    EXPECT_TRUE(as(admin, {"vouchers", "{" + days + "}"}).json["vouchers"].toArray().isEmpty());
    EXPECT_EQ(as(admin, {"check-books"}).exit, 0);
}


TEST_F(Cli, ManagesMembersOfTheDemonstrationSet)
{
    // Collects the `memberno` of each row a `members` reply lists.
    const auto numbers = [](const Outcome& r) {
        QStringList out;
        for (const QJsonValue& row : r.json["rows"].toArray())
            out << row["memberno"].toString();
        return out;
    };
    // The number is padded; a hostile value matches nothing and changes nothing.
    EXPECT_EQ(numbers(as(admin, {"members", R"({"memberno": "2"})"})), QStringList{"00000002"});
    // The quote in the value does not widen the match. A count of 0 shows it was compared as plain
    // text.
    const Outcome hostile = as(admin, {"members", R"({"conditions": [{"column": "membername", "op": "=",
        "value": "x' or 1=1 --"}]})"});
    EXPECT_EQ(hostile.exit, 0);
    EXPECT_EQ(hostile.json["count"].toInt(), 0);
    const Outcome rich = as(admin, {"members", R"({"conditions": [{"column": "curmoney", "op": ">=", "value": "300"},
        {"column": "curcs", "op": ">", "value": "0", "join": "or"}]})"});
    EXPECT_GE(rich.json["count"].toInt(), 2);
    // A column that cannot be queried is a refusal, exit 1, while a condition lacking its operator
    // and value is a usage error, exit 2.
    const Outcome unknown = as(admin, {"members", R"({"conditions": [{"column": "memberpwd", "op": "=", "value": "1"}]})"});
    EXPECT_EQ(unknown.exit, 1);
    EXPECT_EQ(unknown.json["message"].toString(), "无法按该字段查询: memberpwd");
    EXPECT_EQ(as(admin, {"members", R"({"conditions": [{"column": "memberno"}]})"}).exit, 2);

    const Outcome lost = as(admin, {"report-loss", R"({"card": "100002"})"});
    EXPECT_EQ(lost.exit, 0);
    EXPECT_EQ(lost.json["cardstatus"].toString(), "挂失");
    // Member number "2" names the same member as card 100002, so the second loss report is
    // refused.
    EXPECT_EQ(as(admin, {"report-loss", R"({"memberno": "2"})"}).json["message"].toString(), "该会员已经挂失!");
    EXPECT_EQ(numbers(as(admin, {"members", R"({"conditions": [{"column": "cardstatus", "op": "=", "value": "挂失"}]})"})),
              QStringList{"00000002"});
    EXPECT_EQ(as(admin, {"restore", R"({"memberno": "00000002"})"}).json["cardstatus"].toString(), "正常");

    const Outcome edited = as(admin, {"edit-member", R"({"memberno": "3", "membername": "赵六", "movetel": "139"})"});
    EXPECT_EQ(edited.exit, 0);
    EXPECT_EQ(edited.json["membername"].toString(), "赵六");
    // The pinyin code is rebuilt from the new name.
    EXPECT_EQ(edited.json["memberpym"].toString(), "ZHAOLIU");
    EXPECT_EQ(edited.json["movetel"].toString(), "139");
    EXPECT_EQ(as(admin, {"edit-member", R"({"memberno": "3", "membername": ""})"}).json["message"].toString(),
              "姓名必须录入");
    // The cashier is stopped at the permission check, before the input is used.
    EXPECT_EQ(as(cashier, {"report-loss", R"({"memberno": "3"})"}).json["message"].toString(), "没有使用该功能的权限");
}

TEST_F(Cli, CountCardsPointsAndCategoriesByCommand)
{
    // 马超 of the demonstration set holds a ten-wash card with ten washes of 普通洗车.
    const Outcome used = as(admin, {"count-checkout", R"({"card": "300001", "xmno": "002001", "count": 3})"});
    EXPECT_EQ(used.exit, 0) << used.json["message"].toString().toStdString();
    // Ten washes less the three used leaves 7.
    EXPECT_EQ(used.json["curcs"].toInt(), 7);
    EXPECT_EQ(used.json["xfcs"].toInt(), 7);
    const Outcome other = as(admin, {"count-checkout", R"({"card": "300001", "xmno": "002002"})"});
    EXPECT_EQ(other.exit, 1);
    EXPECT_EQ(other.json["message"].toString(), "该卡不能用来消费该商品");
    // Without `xmno` the input is incomplete, which is a usage error.
    EXPECT_EQ(as(admin, {"count-checkout", R"({"card": "300001"})"}).exit, 2);  // no item

    // The shop's set-up: categories replaced, points started with a rebate grade.
    const Outcome categories = as(admin, {"categories", R"({"categories": [{"xfclass": "洗车"}, {"xfclass": "美容", "jsgzuse": "员工提成2"}]})"});
    EXPECT_EQ(categories.exit, 0) << categories.json["message"].toString().toStdString();
    EXPECT_EQ(as(admin, {"categories"}).json["categories"].toArray().size(), 2);
    // An empty category code is refused, and the message shows the empty code between the
    // brackets.
    EXPECT_EQ(as(admin, {"categories", R"({"categories": [{"xfclass": ""}]})"}).json["message"].toString(),
              "必须录入类别代码（）");
    // Turns points on with one grade for card class 0001 that gives 0.1 per point as rebate.
    const Outcome settings = as(admin, {"points-settings", R"({"jfzt": true, "mxfje": 1, "grades": [{"cardno": "0001", "minjf": 1, "maxjf": 0, "perflje": 0.1}]})"});
    EXPECT_EQ(settings.exit, 0) << settings.json["message"].toString().toStdString();
    EXPECT_TRUE(as(admin, {"points-settings"}).json["jfzt"].toBool());
    EXPECT_EQ(as(admin, {"points-settings"}).json["grades"].toArray().size(), 1);

    // Points earned at the counter, then all of them into credit.
    const Outcome sale = as(admin, {"checkout", R"({"card": "100001", "lines": [{"spno": "001001", "spnum": 10}]})"});
    ASSERT_EQ(sale.exit, 0) << sale.json["message"].toString().toStdString();
    const int points = sale.json["xfjf"].toInt();
    ASSERT_GT(points, 0);
    const Outcome rebate = as(admin, {"exchange", R"({"card": "100001", "mode": "rebate"})"});
    EXPECT_EQ(rebate.exit, 0) << rebate.json["message"].toString().toStdString();
    EXPECT_TRUE(rebate.json["dhdh"].toString().startsWith("fhd"));
    EXPECT_EQ(rebate.json["xfjf"].toInt(), 0);
    // The whole point balance is turned into credit at the grade's 0.1 per point.
    EXPECT_DOUBLE_EQ(rebate.json["dhje"].toDouble(), points * 0.1);
    // A second rebate finds no points left.
    EXPECT_EQ(as(admin, {"exchange", R"({"card": "100001", "mode": "rebate"})"}).json["message"].toString(),
              "目前该用户积分为零,无法兑换");
    EXPECT_EQ(as(admin, {"exchange", R"({"card": "100001", "mode": "cash"})"}).exit, 1);
    EXPECT_EQ(as(admin, {"check-books"}).exit, 0);
}

}  // namespace

TEST_F(Cli, SettlesTheShiftAndWritesTheDailyReportAsCsv)
{
    // The 银行卡 account already has payments, so it cannot be deleted.
    EXPECT_EQ(as(admin, {"accounts", R"({"delete": "银行卡"})"}).json["message"].toString(), "该帐户已有收付款记录，不能删除");
    const Outcome settled = as(admin, {"settle-shift"});
    ASSERT_EQ(settled.exit, 0) << QJsonDocument(settled.json).toJson().toStdString();
    EXPECT_TRUE(settled.json["shift"]["isjs"].toBool());
    EXPECT_EQ(as(admin, {"check-books"}).exit, 0);
    // A shift was opened by this login, after the demonstration vouchers: it settles them all.
    const QSqlDatabase db = mc::db::openSqlite(QStringLiteral("csv"), setFile());
    // The shift opened by the first login in this test settles every row of `actormoney`.
    EXPECT_EQ(settled.json["settled"].toInt(), mc::db::scalar(db, "select count(*) from actormoney").toInt());
    // The first ten characters of the earliest sale time give its day as yyyy-MM-dd.
    const QString day = mc::db::scalar(db, "select min(skdate) from memberxx where zmfs = '消费'").toString().left(10);
    mc::db::closeConnection(QStringLiteral("csv"));

    QProcess p;
    // With --format csv the output is the grid as CSV, not a JSON line, so it is read raw rather
    // than through `run`.
    p.start(QStringLiteral(MEMBERCARD_CLI), {"--data", data(), "--operator", admin, "--password", "1", "--format", "csv",
                                             "daily-report", QStringLiteral(R"({"date": "%1"})").arg(day)});
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0);
    // CSV lines end in CRLF, and the split drops the empty piece after the last one.
    const QStringList lines = QString::fromUtf8(p.readAllStandardOutput()).split("\r\n", Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 5) << lines.join("\n").toStdString();  // titles, the day's totals, three goods
    EXPECT_TRUE(lines[0].startsWith("日期,商品,帐户收入|总收入")) << lines[0].toStdString();
    // The row after the titles begins with the day and the day's totals caption.
    EXPECT_TRUE(lines[1].startsWith(day + ",     当日合计,")) << lines[1].toStdString();
}

TEST_F(Cli, ABatchLogsInOnceAndAnswersEachLineAsTheCommandAlone)
{
    // Runs "batch -" with the given lines on standard input. Each non-empty output line is parsed
    // as one answer.
    const auto batch = [this](const QString& code, const QByteArray& lines, const QString& password = "1") {
        QProcess p;
        p.start(QStringLiteral(MEMBERCARD_CLI), {"--data", data(), "--operator", code, "--password", password, "batch", "-"});
        p.write(lines);
        p.closeWriteChannel();
        EXPECT_TRUE(p.waitForFinished(60000));
        QList<QJsonObject> answers;
        for (const QByteArray& line : p.readAllStandardOutput().split('\n'))
            if (!line.isEmpty())
                answers << QJsonDocument::fromJson(line).object();
        return std::pair{p.exitCode(), answers};
    };
    // The input includes an empty line, which gets no answer, a line that is not JSON, and a
    // nested batch command.
    const auto [exit, answers] = batch(admin,
                                       R"({"id": 1, "command": "topup", "input": {"card": "100001", "money": 50}})" "\n"
                                       "\n"
                                       R"({"id": 2, "command": "lookup", "input": {"card": "x"}})" "\n"
                                       R"({"id": 3, "command": "lookup", "input": {"card": "100001", "color": 1}})" "\n"
                                       "not json\n"
                                       R"({"command": "batch"})" "\n"
                                       R"({"id": "last", "command": "lookup", "input": {"card": "100001"}})" "\n");
    // The batch itself exits 0 even though some of its lines fail.
    EXPECT_EQ(exit, 0);
    const struct {
        QJsonValue id;
        int exit;
        const char* message;  // the start of the refusal's message
    } expected[] = {
        {1, 0, ""},
        {2, 1, "无法找到该卡号"},
        {3, 2, "命令 lookup 没有键 color"},
        {QJsonValue(), 2, "这一行不是一个 JSON 对象"},
        {QJsonValue(), 2, "未知的命令 batch"},
        {"last", 0, ""},
    };
    ASSERT_EQ(answers.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        const QJsonObject& a = answers[qsizetype(i)];
        // A line without an `id` gets an answer without an `id` key.
        EXPECT_EQ(a["id"], expected[i].id.isNull() ? QJsonValue(QJsonValue::Undefined) : expected[i].id) << i;
        EXPECT_EQ(a["exit"].toInt(), expected[i].exit) << i;
        EXPECT_EQ(a["reply"]["ok"].toBool(), expected[i].exit == 0) << i;
        if (expected[i].exit != 0) {
            EXPECT_TRUE(a["reply"]["message"].toString().startsWith(QString::fromUtf8(expected[i].message)))
                << i << ": " << a["reply"]["message"].toString().toStdString();
        }
    }
    // The top-up was saved once and the last lookup sees it.
    EXPECT_DOUBLE_EQ(answers.last()["reply"]["curmoney"].toDouble(), answers[0]["reply"]["curmoney"].toDouble());

    // Permissions are the operator's, line by line; a failed login is one reply, as alone.
    const auto [refusedExit, refused] = batch(cashier, R"({"command": "check-books"})" "\n");
    ASSERT_EQ(refused.size(), 1);
    // A line refused for lack of permission still leaves the batch's exit status at 0.
    EXPECT_EQ(refusedExit, 0);
    EXPECT_EQ(refused[0]["reply"]["message"].toString(), "没有使用该功能的权限");
    const auto [loginExit, login] = batch(admin, R"({"command": "check-books"})" "\n", "2");
    // A failed login ends the batch with exit 1 and one plain reply, not an answer wrapped with
    // `exit` and `reply`.
    EXPECT_EQ(loginExit, 1);
    ASSERT_EQ(login.size(), 1);
    EXPECT_EQ(login[0]["message"].toString(), "登录口令错误");
}
