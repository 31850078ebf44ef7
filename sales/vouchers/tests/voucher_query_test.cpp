// The voucher list, the correction of who served and the reprint, on both engines.

#include "voucher_correction.h"
#include "voucher_fixture.h"
#include "voucher_query.h"
#include "voucher_receipt.h"
#include "voucher_void.h"

#include "receipt.h"

using namespace mc::sales;
using namespace vouchertest;

namespace {

// Adds to VoucherTest helpers for listing vouchers and for writing headers directly.
class Vouchers : public VoucherTest {
protected:
    // Voucher numbers in the order voucherList returns them, so each expected list also checks the
    // ordering.
    QStringList listed(const VoucherFilter& f)
    {
        QStringList out;
        QSqlQuery q = voucherList(db(), f);
        while (q.next())
            out << q.value("xfdh").toString();
        return out;
    }
    VoucherFilter days(QDate from, QDate to)
    {
        VoucherFilter f;
        f.from = from;
        f.to = to;
        return f;
    }
    // A voucher of a member named as the case needs, written as the checkout writes its header.
    void voucherOf(const QString& xfdh, const QString& name, const QString& pym, const QDateTime& skdate,
                   const QString& fdh = {})
    {
        // Each voucher gets its own member, M plus the number's last three characters: v003 gives
        // M003 with truecard T003, in class 0002.
        exec(db(), "insert into membercurlist(memberno, truecard, membername, memberpym, cardno, cardstatus) "
                   "values(?, ?, ?, ?, '0002', '正常')",
             {"M" + xfdh.right(3), "T" + xfdh.right(3), name, pym});
        // Writes a 计次消费 header with amount 0, paid and not voided, with fdh holding the branch
        // that the branch cases filter on.
        exec(db(), "insert into memberxx(memberid, memberno, membername, zmfs, jkfs, xfje, xfdh, issk, skdate, iszf, fdh) "
                   "select pid, memberno, membername, '计次消费', '', 0, ?, ?, ?, ?, ? from membercurlist where memberno = ?",
             {xfdh, true, skdate, false, fdh, "M" + xfdh.right(3)});
    }
    void TearDown() override
    {
        // The headers written here have no kind the books know of.
        if (scratch)
            exec(db(), "delete from memberxx where zmfs = '计次消费'");
        // The direct headers are removed before the base TearDown, so the books check sees only
        // rows written by checkout.
        VoucherTest::TearDown();
    }
};

}  // namespace

TEST_P(Vouchers, FiltersMatchExactlyAndTakeTextAsText)
{
    // The base time is 09:00 on the 11th; v005 lands two days later, on the 13th.
    const QDateTime day(QDate(2026, 12, 11), QTime(9, 0));
    voucherOf("v001", "100%纯", "BFC", day);
    voucherOf("v002", "1000纯", "B_C", day);
    voucherOf("v003", "a_b", "AB", day, "东区");
    voucherOf("v004", "aXb", "AXB", day.addDays(1).addSecs(14 * 3600 + 59 * 60));  // 23:59 of the 12th
    voucherOf("v005", "O'Brien", "OB", day.addDays(2), "西区");
    const QString sold = sell(sale("00000001", {item("A1", 1)}));   // 张三, ZS, on the 11th
    const QString gone = sell(sale("00000002", {item("A2", 1)}));   // 李四, voided
    // The voided sale has to drop out of every listing, including the default one-day case.
    ASSERT_TRUE(voidVoucher(db(), {gone, 1, std::nullopt}, voidSession).ok);

    const QDate d11(2026, 12, 11), d12(2026, 12, 12), d13(2026, 12, 13);
    struct Case {
        const char* name;
        std::function<void(VoucherFilter&)> set;
        QStringList expected;
    };
    // Each case starts from a filter for the 11th only and changes what it needs. Percent,
    // underscore and quote are matched literally. Names match from their start, so 纯 finds
    // nothing, and text shaped like SQL is only a name that matches nothing.
    const QList<Case> cases = {
        {"one day, ends included, voided left out", [](VoucherFilter&) {}, {"v001", "v002", "v003", sold}},
        {"a range of days", [&](VoucherFilter& f) { f.to = d13; }, {"v001", "v002", "v003", sold, "v004", "v005"}},
        {"the last minute of the last day", [&](VoucherFilter& f) { f.from = d12; f.to = d12; }, {"v004"}},
        {"percent is a percent", [](VoucherFilter& f) { f.name = "100%"; }, {"v001"}},
        {"underscore is an underscore", [](VoucherFilter& f) { f.name = "a_"; }, {"v003"}},
        {"a quote is a quote", [&](VoucherFilter& f) { f.to = d13; f.name = "O'"; }, {"v005"}},
        {"statement text is a name", [](VoucherFilter& f) { f.name = "' or '1'='1"; }, {}},
        {"name from its start", [](VoucherFilter& f) { f.name = "纯"; }, {}},
        {"pinyin of the member", [](VoucherFilter& f) { f.byPinyin = true; f.name = "b_"; }, {"v002"}},
        {"pinyin ignores case", [](VoucherFilter& f) { f.byPinyin = true; f.name = "zs"; }, {sold}},
        {"member number padded", [](VoucherFilter& f) { f.memberno = "1"; }, {sold}},
        {"branch once", [&](VoucherFilter& f) { f.to = d13; f.branch = "东区"; }, {"v003"}},
        {"branch as text", [&](VoucherFilter& f) { f.to = d13; f.branch = "东区' or ''='"; }, {}},
    };
    for (const Case& c : cases) {
        // Labels any failure with the case's name.
        SCOPED_TRACE(c.name);
        VoucherFilter f = days(d11, d11);
        c.set(f);
        EXPECT_EQ(listed(f), c.expected);
    }
    // A short member number is zero-padded to eight digits.
    EXPECT_EQ(searchedMemberNo("12"), "00000012");
}

TEST_P(Vouchers, CorrectionChangesWhoServedAndNothingElse)
{
    // One goods line and one service line, so the correction has two xfsp rows to touch.
    const QString xfdh = sell(sale("00000001", {item("A1", 1), item("S1", 1)}));
    // Snapshots taken without the five staff and service columns, to show that only those columns
    // move.
    const QStringList lines = rows("xfsp", {"ygid", "ygname", "dep_id", "fwclass", "ygtc"});
    const QStringList others = standing() + rows("kccl") + rows("memberjf");
    QList<int> pids;
    QSqlQuery q = voucherLines(db(), xfdh);
    while (q.next())
        pids << q.value("pid").toInt();
    ASSERT_EQ(pids.size(), 2);

    VoucherCorrection c;
    c.xfdh = xfdh;
    c.ygid = "02";
    // The first line gets staff 01, service 美容 and commission 3.5. The second keeps its staff and
    // commission (nullopt) and gets service 洗车.
    c.lines = {{pids[0], QString("01"), QString("美容"), yuan("3.5")}, {pids[1], std::nullopt, QString("洗车"), std::nullopt}};
    const mc::Done done = correctVoucher(db(), c, voidSession);
    ASSERT_TRUE(done.ok) << done.message.toStdString();
    QSqlQuery v = exec(db(), "select ygid, ygname, dep_id from memberxx where xfdh = ?", {xfdh});
    ASSERT_TRUE(v.next());
    // The header's staff becomes 02, with name and department taken from gsyg.
    EXPECT_EQ(v.value(1).toString(), "王师傅");
    EXPECT_EQ(v.value(2).toString(), "02");
    QSqlQuery l = exec(db(), "select ygid, ygname, dep_id, fwclass, ygtc from xfsp where xfno = ? order by pid", {xfdh});
    ASSERT_TRUE(l.next());
    EXPECT_EQ(l.value(1).toString(), "李师傅");
    EXPECT_EQ(l.value(3).toString(), "美容");
    EXPECT_DOUBLE_EQ(l.value(4).toDouble(), 3.5);
    ASSERT_TRUE(l.next());
    // The second line's ygid stays empty: nullopt leaves it untouched, and the header's staff does
    // not carry over to the lines.
    EXPECT_EQ(l.value(0).toString(), "");
    EXPECT_EQ(l.value(3).toString(), "洗车");
    EXPECT_EQ(rows("xfsp", {"ygid", "ygname", "dep_id", "fwclass", "ygtc"}), lines);
    // Members, goods, accounts, stock and points rows are exactly as before the correction.
    EXPECT_EQ(standing() + rows("kccl") + rows("memberjf"), others);

    // Refusals, each with nothing changed.
    const QString other = sell(sale("00000001", {item("A2", 1)}));
    const QString voided = sell(sale("00000001", {item("A2", 1)}));
    ASSERT_TRUE(voidVoucher(db(), {voided, 1, std::nullopt}, voidSession).ok);
    // Builds a one-line correction of xfdh; pid defaults to the first line.
    const auto line = [&](std::optional<QString> ygid, std::optional<QString> fwclass, std::optional<Money> ygtc,
                          int pid = 0) {
        VoucherCorrection r;
        r.xfdh = xfdh;
        r.lines = {{pid ? pid : pids[0], ygid, fwclass, ygtc}};
        return r;
    };
    // A line belonging to another voucher, to check that lines are tied to the voucher named.
    const int otherLine = value("select pid from xfsp where xfno = ?", {other}).toInt();
    VoucherCorrection unknownStaff;
    unknownStaff.xfdh = xfdh;
    unknownStaff.ygid = "99";
    struct Case {
        VoucherCorrection correction;
        QString message;
    };
    const QList<Case> cases = {
        {VoucherCorrection{}, "请先选择单据"},
        {VoucherCorrection{"xfd000", std::nullopt, {}}, "找不到消费单据xfd000"},
        {VoucherCorrection{voided, QString("01"), {}}, "该单据已经作废，无法修改"},
        {unknownStaff, "找不到员工99"},
        {line(QString("98"), std::nullopt, std::nullopt), "找不到员工98"},
        {line(std::nullopt, QString("洗车'--"), std::nullopt), "找不到服务类型洗车'--"},
        {line(std::nullopt, std::nullopt, yuan("-1")), "员工提成不能小于0"},
        {line(QString("01"), std::nullopt, std::nullopt, otherLine), "单据" + xfdh + "中没有这一行商品"},
    };
    // The snapshot is taken after the extra sales and the void, so any write by a refused
    // correction shows in the final comparison.
    const QStringList before = everything();
    for (const Case& refusal : cases) {
        const mc::Done refused = correctVoucher(db(), refusal.correction, voidSession);
        EXPECT_FALSE(refused.ok);
        // Each refusal carries its exact message; the quote and dashes in the service type are
        // looked up as plain text.
        EXPECT_EQ(refused.message, refusal.message);
    }
    EXPECT_EQ(everything(), before);
}

TEST_P(Vouchers, ReprintListsEachLineOnOneRowInPiecesOfFifty)
{
    // The name is long enough to push A2's row past fifty printer columns.
    exec(db(), "update xssp set spname = '特别长的商品名称一二三四五六七八九十' where spno = 'A2'");
    const QString xfdh = sell(sale("00000001", {item("A1", 2), item("A2", 1)}));
    const auto body = voucherReceiptBody(db(), xfdh, voidSession);
    ASSERT_TRUE(body.ok) << body.message.toStdString();
    const QStringList& b = body.value;
    // The line rows follow directly after this heading.
    const qsizetype heading = b.indexOf("商品代码      商品名称      数量   单价   总额");
    ASSERT_GE(heading, 0);
    // 2 × 50.00 is 100.00 but the total is 90.00, and A2's 8.00 totals 7.20 further down: both are
    // 0.9 of the list amount for member 00000001.
    EXPECT_EQ(b.at(heading + 1), "        A1          商品A1  2.00 50.00 90.00");
    // 10 + 36 + 18 printer columns: the long name carries the row over to a second one, and no
    // character is cut in two.
    EXPECT_EQ(mc::receipts::printWidth(b.at(heading + 2)), 50);
    EXPECT_EQ(b.at(heading + 2) + b.at(heading + 3),
              "        A2特别长的商品名称一二三四五六七八九十  1.00  8.00  7.20");
    // The points line shows the member's current xfjf as read back from the table.
    EXPECT_TRUE(b.contains("消费积分:" + value("select xfjf from membercurlist where memberno = '00000001'").toString()));
    // The printed date is the void session's time passed to voucherReceiptBody, not the sale's
    // time on the 11th.
    EXPECT_TRUE(b.contains("日期:2026-12-13 16:30"));
    // An unknown voucher is refused with the same message the correction gives.
    EXPECT_EQ(voucherReceiptBody(db(), "xfd000", voidSession).message, "找不到消费单据xfd000");
}

// Runs each Vouchers test on both database engines.
MC_ENGINES(Vouchers);
