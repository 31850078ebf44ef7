// A stored-value member of the demonstration set taken through its card's life by commands:
// registered, topped up, refused a withdrawal at the class's 1.1 multiplier, renewed, given a new
// card and cancelled, with the books checked after every step.

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Result of one CLI run; exit starts at -1 so a default-made Outcome never reads as a successful
// run.
struct Outcome {
    int exit = -1;
    QJsonObject json;
};

class MemberOperationCommands : public testing::Test {
protected:
    // A fresh temporary directory per test, whose "data" subfolder is passed as --data, so every
    // command in one test works on the same data and nothing carries over between tests.
    QTemporaryDir dir;

    Outcome run(const QString& command, const QString& input = {})
    {
        QProcess p;
        // Every run logs in as operator 735146 with password 1; the JSON input becomes one
        // argument after the command name, and an empty input adds no argument at all.
        QStringList args{"--data", dir.filePath("data"), "--operator", "735146", "--password", "1", command};
        if (!input.isEmpty())
            args << input;
        p.start(QStringLiteral(MEMBERCARD_CLI), args);
        // On a timeout the expectation fails but the run still goes on to read whatever exit code
        // and output exist.
        EXPECT_TRUE(p.waitForFinished(60000));
        // Output that is not a JSON object gives an empty object, so a later message lookup yields
        // an empty string rather than crashing.
        return {p.exitCode(), QJsonDocument::fromJson(p.readAllStandardOutput()).object()};
    }
    // Runs a step that must succeed, then the books check.
    QJsonObject step(const QString& command, const QString& input)
    {
        const Outcome r = run(command, input);
        EXPECT_EQ(r.exit, 0) << command.toStdString() << ": " << r.json["message"].toString().toStdString();
        // The books are checked after every step, so an inconsistency fails at the command that
        // caused it, with the check's whole JSON printed.
        const Outcome books = run("check-books");
        EXPECT_EQ(books.exit, 0) << command.toStdString() << ": " << QJsonDocument(books.json).toJson().toStdString();
        return r.json;
    }
};

TEST_F(MemberOperationCommands, AYearOfAStoredValueCard)
{
    step("register", R"({"memberno": "501", "truecard": "A501", "membername": "赵六", "cardno": "0001", "deposit": 100, "khjkfs": "现金"})");

    QJsonObject r = step("topup", R"({"card": "A501", "money": 50, "jkfs": "银行卡"})");
    EXPECT_EQ(r["message"].toString(), "存款完成");
    // The balance of 165 is the opening deposit of 100 credited as 110 plus these 55.
    EXPECT_DOUBLE_EQ(r["ckje"].toDouble(), 55);  // at the class's 1.1
    EXPECT_DOUBLE_EQ(r["curmoney"].toDouble(), 165);
    EXPECT_TRUE(r["bcxfjf"].isDouble());

    // The member number 501 is looked up in its eight-digit padded form; this goes through run,
    // not step, because the command is expected to fail.
    const Outcome refused = run("withdraw", R"({"memberno": "00000501", "money": 10})");
    EXPECT_EQ(refused.exit, 1);
    EXPECT_EQ(refused.json["message"].toString(), "该卡的存款比例不是1：1，不能取款");

    r = step("renew", R"({"memberno": "00000501", "period": "半年", "nf": 10, "yhje": 2})");
    EXPECT_EQ(r["message"].toString(), "续卡完成");
    // The 8 charged is nf 10 less the discount yhje 2.
    EXPECT_DOUBLE_EQ(r["ssje"].toDouble(), 8);
    EXPECT_EQ(r["cardno"].toString(), "0001");

    r = step("change-card", R"({"card": "A501", "newcard": "B501"})");
    EXPECT_EQ(r["truecard"].toString(), "B501");
    EXPECT_DOUBLE_EQ(r["ssje"].toDouble(), 5);  // the class's 换卡费用

    // Cancelling renames both keys with suffixes, a1 on the member number and b1 on the card, as
    // the expectations below show, and the balance is paid back at the class multiplier.
    r = step("cancel", R"({"card": "B501", "refundbalance": true})");
    EXPECT_EQ(r["message"].toString(), "注销完成");
    EXPECT_EQ(r["memberno"].toString(), "00000501a1");
    EXPECT_EQ(r["truecard"].toString(), "B501b1");
    EXPECT_DOUBLE_EQ(r["refund"].toDouble(), 150);  // 165 / 1.1
    EXPECT_DOUBLE_EQ(r["curmoney"].toDouble(), 0);
    EXPECT_FALSE(r.contains("memberpwd"));

    // After cancellation the renamed member number is still found but refused as cancelled, while
    // the old card number no longer matches anyone.
    EXPECT_EQ(run("topup", R"({"memberno": "00000501a1", "money": 1})").json["message"].toString(), "该会员已经注销!");
    EXPECT_EQ(run("topup", R"({"card": "B501", "money": 1})").json["message"].toString(), "无法找到该会员");
    // Giving both card and memberno to cancel is a usage error, exit 2.
    EXPECT_EQ(run("cancel", R"({"card": "B501b1", "memberno": "x"})").exit, 2);
}

}  // namespace
