// Voiding saved vouchers on both engines: every kind of voucher the checkout writes comes back to
// the rows as they were before the sale, the refusals change nothing, a failure at the last write
// undoes the whole void, and the IC card is read before and written last.

#include "voucher_fixture.h"
#include "voucher_void.h"

#include "run_together.h"
#include "transaction.h"

using namespace mc::sales;
using namespace vouchertest;

namespace {

// Each test builds vouchers through the checkout with sell and sale, then voids them through
// voidIt or voidVoucher against the fixture's database. Results are checked against row snapshots
// from standing() or everything(): the snapshot taken before the sale must come back after a void,
// and the snapshot taken before a refused or failed void must be unchanged after it. Cases in a
// list share one database and run in order, so what earlier cases sold stays behind as background
// for later ones. The two concurrency tests give each thread its own named connection from scratch
// and close it once the handle is gone.
class VoucherVoid : public VoucherTest {
protected:
    // The defaults take the plain path: an empty card writer, card mode 1 and no card read. The IC
    // card test shows that planVoid does not read a card in mode 1.
    mc::Result<VoidDone> voidIt(const QString& xfdh, const CardWriter& writer = {}, int cardMode = 1,
                                std::optional<CardRead> card = std::nullopt)
    {
        return voidVoucher(db(), VoidInput{xfdh, cardMode, card}, voidSession, writer);
    }
    // Sets jdms both in sysset and in mc::settings, so the stored row and the in-memory setting
    // agree for the checkout and for the void.
    void simpleMode(bool on)
    {
        exec(db(), "update sysset set jdms = ?", {on});
        mc::settings.jdms = on;
    }
};

}  // namespace

TEST_P(VoucherVoid, EachKindOfVoucherComesBackToTheRowsBeforeTheSale)
{
    // One kind of sale to void. before runs first, so its sales become part of the baseline that
    // the void must return to.
    struct Case {
        const char* name;
        std::function<void()> before;  // sales that stay, made before the voucher voided
        std::function<CheckoutInput()> sale;
    };
    // Takes a copy of the input, sets the paying account and whether the member's credit is used,
    // and returns the changed copy.
    const auto paidTo = [](CheckoutInput in, const QString& account, bool credit) {
        in.jkfs = account;
        in.usecredit = credit;
        return in;
    };
    // The cases share one database and run in this order. Rows left by earlier cases stay as
    // background for later ones.
    const QList<Case> cases = {
        {"stored value, goods and a service", {}, [] { return sale("00000001", {item("A1", 2), item("S1", 1)}); }},
        {"stored value, simple mode", [this] { simpleMode(true); },
         [] {
             CheckoutInput in;
             in.memberno = "00000001";
             in.sjxfje = yuan("40");
             in.otsk = yuan("2");
             return in;
         }},
        {"accumulating credit used, paid to an account", [this, paidTo] { sell(paidTo(sale("00000002", {item("A1", 1)}), "银行", false)); },
         [&] { return paidTo(sale("00000002", {item("A1", 1), item("A2", 3)}), "银行", true); }},
        // Single-use credit is replaced by each sale, whether it was used or not.
        {"single-use credit not used", [this, paidTo] { sell(paidTo(sale("00000004", {item("A1", 2)}), "现金", false)); },
         [&] { return paidTo(sale("00000004", {item("A2", 1)}), "现金", false); }},
        {"single-use credit used", [this, paidTo] { sell(paidTo(sale("00000004", {item("A1", 2)}), "现金", false)); },
         [&] { return paidTo(sale("00000004", {item("A2", 1)}), "现金", true); }},
        {"cash customer", {},
         [] {
             CheckoutInput in;
             in.cash = true;
             in.lines = {item("A1", 1), item("A2", 2)};
             return in;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.before)
            c.before();
        // Taken after before() and ahead of the sale, so only the rows of the voucher being voided
        // may differ.
        const QStringList before = standing();
        const QString xfdh = sell(c.sale());
        ASSERT_FALSE(xfdh.isEmpty());
        // Guards against a sale that wrote nothing, which would let the later equality pass
        // without a void doing anything.
        ASSERT_NE(standing(), before);

        const auto done = voidIt(xfdh);
        ASSERT_TRUE(done.ok) << done.message.toStdString();
        EXPECT_TRUE(done.message.isEmpty());
        EXPECT_EQ(standing(), before);
        // The void reports the member's figures as stored after it. Each one is checked against
        // membercurlist for the member on the voucher.
        const QString memberno = value("select memberno from memberxx where xfdh = ?", {xfdh}).toString();
        EXPECT_EQ(done.value.memberno, memberno);
        EXPECT_DOUBLE_EQ(done.value.curmoney.toDouble(),
                         value("select curmoney from membercurlist where memberno = ?", {memberno}).toDouble());
        EXPECT_DOUBLE_EQ(done.value.syyhje.toDouble(),
                         value("select syyhje from membercurlist where memberno = ?", {memberno}).toDouble());

        // The voucher is marked, and every reversing row carries the voucher's own time.
        QSqlQuery v = exec(db(), "select iszf, zfdate, zfactor, skdate from memberxx where xfdh = ?", {xfdh});
        ASSERT_TRUE(v.next());
        EXPECT_TRUE(v.value(0).toBool());
        EXPECT_EQ(mc::db::toDateTime(v.value(1)), saleSession.now);
        EXPECT_EQ(v.value(2).toString(), "店长");
        // Every reversing row of the three kinds is checked. A kind with no rows for this voucher,
        // such as stock for a service-only sale, checks nothing.
        for (const char* sql : {"select jthdate from kccl where czsm = '销售作废' and xfdh = ?",
                                "select pdate from actormoney where sfkxm = '消费作废' and memberno = ?",
                                "select pdatetime from memberjf where jffs = '消费作废' and xfdh = ?"}) {
            // actormoney rows are found by member and the other two tables by voucher number, so
            // the bound value is chosen from the SQL text.
            QSqlQuery q = exec(db(), sql, {QString::fromLatin1(sql).contains("actormoney") ? memberno : xfdh});
            while (q.next())
                EXPECT_EQ(mc::db::toDateTime(q.value(0)), saleSession.now) << sql;
        }
        // Each goods line went back with a negative sale; the service took no stock.
        EXPECT_EQ(value("select count(*) from kccl where czsm = '销售作废' and xfdh = ?", {xfdh}).toInt(),
                  value("select count(*) from kccl where czsm = '销售' and xfdh = ?", {xfdh}).toInt());
        // The sale rows and the void rows of this voucher must net to zero quantity. For a voucher
        // with no goods rows, coalesce makes the sum 0.
        EXPECT_DOUBLE_EQ(value("select coalesce(sum(xssl), 0) from kccl where xfdh = ?", {xfdh}).toDouble(), 0);
        // Turned off after every case, so only the simple-mode case runs with it.
        simpleMode(false);
    }
    // The account vouchers wrote the ledger back with negative amounts.
    QSqlQuery ledger = exec(db(), "select zhname, skje, ysje, actorid, actorname from actormoney "
                                  "where sfkxm = '消费作废' and memberno = '00000002'");
    // Only the void of member 00000002's voucher paid to 银行 is checked. It must show a negative
    // receipt, the member number as actorid and the voiding operator as actorname.
    ASSERT_TRUE(ledger.next());
    EXPECT_EQ(ledger.value(0).toString(), "银行");
    EXPECT_LT(ledger.value(1).toDouble(), 0);
    EXPECT_EQ(ledger.value(3).toString(), "00000002");
    EXPECT_EQ(ledger.value(4).toString(), "店长");
}

TEST_P(VoucherVoid, StoredValueVoucherOfThirtyYuan)
{
    simpleMode(true);
    exec(db(), "update cardclass set zkbl = 10 where cardno = '0001'");
    CheckoutInput in;
    in.memberno = "00000001";
    in.sjxfje = yuan("30");
    const QString xfdh = sell(in);
    const auto done = voidIt(xfdh);
    ASSERT_TRUE(done.ok) << done.message.toStdString();
    // The 30 paid from stored value is returned, so member 00000001 is back at 500. The member's
    // total, visit count and points all fall to zero.
    EXPECT_EQ(done.value.curmoney, yuan("500"));
    EXPECT_EQ(done.value.xfze, Money());
    EXPECT_EQ(done.value.xfcs, 0);
    EXPECT_EQ(done.value.xfjf, 0);
    QSqlQuery points = exec(db(), "select hdjf, curjf, actor from memberjf where jffs = '消费作废'");
    ASSERT_TRUE(points.next());
    // The 30-yuan sale earned 3 points. The void books -3, which leaves a current total of 0.
    EXPECT_EQ(points.value(0).toInt(), -3);
    EXPECT_EQ(points.value(1).toInt(), 0);
    EXPECT_EQ(points.value(2).toString(), "店长");
    // Exactly one operation-log row names the voided voucher.
    EXPECT_EQ(value("select count(*) from czrz where cznr = ?", {"消费单据作废" + xfdh}).toInt(), 1);
}

TEST_P(VoucherVoid, LaterSalesOfTheMemberStand)
{
    // Stored value: the later sale keeps its money, points and stock.
    const QString first = sell(sale("00000001", {item("A1", 1)}));
    const QString later = sell(sale("00000001", {item("A1", 2)}));
    ASSERT_TRUE(voidIt(first).ok);
    QSqlQuery m = exec(db(), "select curmoney, xfze, xfcs, xfjf from membercurlist where memberno = '00000001'");
    ASSERT_TRUE(m.next());
    // 500 less 90 for the later sale of two A1, with one visit and its 9 points. A1 stock was 10,
    // so those two leave 8.
    EXPECT_DOUBLE_EQ(m.value(0).toDouble(), 500 - 90);
    EXPECT_DOUBLE_EQ(m.value(1).toDouble(), 90);
    EXPECT_EQ(m.value(2).toInt(), 1);
    EXPECT_EQ(m.value(3).toInt(), 9);
    EXPECT_DOUBLE_EQ(value("select kcsl from xssp where spno = 'A1'").toDouble(), 8);

    // Single-use credit: the later sale replaced it, so voiding the earlier one leaves it alone.
    CheckoutInput in = sale("00000004", {item("A1", 1)});
    in.jkfs = "现金";
    const QString earlier = sell(in);
    in.lines = {item("A2", 5)};
    sell(in);
    ASSERT_TRUE(voidIt(earlier).ok);
    // The credit of 4 is what the later sale of five A2 left. Voiding the earlier voucher does not
    // restore the credit that voucher had set.
    EXPECT_DOUBLE_EQ(value("select syyhje from membercurlist where memberno = '00000004'").toDouble(), 4);
    EXPECT_FALSE(later.isEmpty());
}

TEST_P(VoucherVoid, RefusalsChangeNothing)
{
    // xfdh stays live for the refusals that need a standing voucher. voided is voided at once to
    // test a second void.
    const QString xfdh = sell(sale("00000001", {item("A1", 1)}));
    const QString voided = sell(sale("00000001", {item("A2", 1)}));
    ASSERT_TRUE(voidIt(voided).ok);
    // A count-card voucher as the count-card checkout writes it, and a member whose class is gone.
    exec(db(), "insert into memberxx(memberid, memberno, membername, zmfs, jkfs, xfje, xfdh, issk, skdate, iszf) "
               "select pid, memberno, membername, '计次消费', '', 1, 'xfd261211901', ?, ?, ? from membercurlist "
               "where memberno = '00000003'",
         {true, saleSession.now, false});
    // A cash voucher kept back for the end, to show it still voids after every refusal.
    CheckoutInput cash;
    cash.cash = true;
    cash.lines = {item("A2", 1)};
    const QString ofCash = sell(cash);
    // A voucher paid to the 银行 account, used by the case that renames that account away.
    const QString toBank = [&] {
        CheckoutInput in = sale("00000002", {item("A2", 1)});
        in.jkfs = "银行";
        return sell(in);
    }();

    struct Case {
        const char* name;
        std::function<void()> arrange;
        QString xfdh;
        QString message;
    };
    const QList<Case> cases = {
        {"no voucher", {}, "", "请先选择单据"},
        {"unknown number", {}, "xfd'; delete from memberxx; --", "找不到消费单据xfd'; delete from memberxx; --"},
        {"voided already", {}, voided, "该单据已经作废，无法再次作废"},
        {"count-card voucher", {}, "xfd261211901", "计次卡消费无法作废"},
        {"member now on a count card", [this] { exec(db(), "update membercurlist set cardno = '0003' where memberno = '00000001'"); },
         xfdh, "计次卡消费无法作废"},
        {"member's class gone", [this] { exec(db(), "update membercurlist set cardno = '0009' where memberno = '00000001'"); },
         xfdh, "卡类型为空，无法作废"},
        {"goods gone", [this] { exec(db(), "update xssp set spno = 'A1x' where spno = 'A1'"); }, xfdh,
         "找不到商品商品A1的信息"},
        {"account gone", [this] { exec(db(), "update gszh set zhname = '银行2' where zhname = '银行'"); }, toBank,
         "缴款帐户不存在"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // untouched is taken before arrange and arranged after it. The refusal is checked against
        // the arranged state, and the put-back is checked against the original.
        const QStringList untouched = everything();
        if (c.arrange)
            c.arrange();
        const QStringList arranged = everything();
        // The unknown number carries quotes and a delete statement. It is refused like any other
        // missing number, is echoed in the message, and leaves every table as arranged.
        const auto refused = voidIt(c.xfdh);
        EXPECT_FALSE(refused.ok);
        EXPECT_EQ(refused.message, c.message);
        EXPECT_EQ(everything(), arranged);
        // Put back what the case changed, so the books balance again.
        exec(db(), "update membercurlist set cardno = '0001' where memberno = '00000001'");
        exec(db(), "update xssp set spno = 'A1' where spno = 'A1x'");
        exec(db(), "update gszh set zhname = '银行' where zhname = '银行2'");
        EXPECT_EQ(everything(), untouched);
    }
    // Run after all the refusals: the cash voucher still voids.
    EXPECT_TRUE(voidIt(ofCash).ok);
    // The count-card voucher moved no balance the books know of; it goes for the books check.
    exec(db(), "delete from memberxx where xfdh = 'xfd261211901'");
}

TEST_P(VoucherVoid, FailureAtTheLastWriteLeavesEveryTableAsItWas)
{
    const QString xfdh = sell(sale("00000001", {item("A1", 2)}));
    // The points row is the void's last write.
    if (GetParam() == mctest::Engine::Sqlite) {
        exec(db(), "create trigger refuse before insert on memberjf when new.jffs = '消费作废' "
                   "begin select raise(abort, 'refused'); end");
    } else {
        exec(db(), "create function refuse() returns trigger as $$ begin raise exception 'refused'; end $$ language plpgsql");
        exec(db(), "create trigger refuse before insert on memberjf for each row when (new.jffs = '消费作废') "
                   "execute function refuse()");
    }
    const QStringList before = everything();
    const auto failed = voidIt(xfdh);
    EXPECT_FALSE(failed.ok);
    // The message opens with a fixed line followed by the engine's error text, so only that prefix
    // is compared.
    EXPECT_TRUE(failed.message.startsWith("出现错误，无法保存\n")) << failed.message.toStdString();
    EXPECT_EQ(everything(), before);
}

TEST_P(VoucherVoid, IcCardIsReadBeforeAndWrittenLast)
{
    const QString xfdh = sell(sale("00000001", {item("A1", 1)}));
    const QStringList before = everything();
    // Card mode 2 makes the plan read the card; mode 1 does not.
    EXPECT_TRUE(planVoid(db(), xfdh, 2).value.readsCard);
    EXPECT_FALSE(planVoid(db(), xfdh, 1).value.readsCard);

    // Counts write attempts. This writer fails every time, with an empty message.
    int writes = 0;
    const CardWriter refusing = [&](const CardWrite&) {
        ++writes;
        return mc::Done::failure({});
    };
    // With no card read, the void refuses before any write.
    EXPECT_EQ(voidIt(xfdh, refusing, 2).message, "没有读到会员卡，单据没有作废");
    // A card other than C1 is refused as well. Neither refusal reaches the writer, so writes stays
    // at 0.
    EXPECT_EQ(voidIt(xfdh, refusing, 2, CardRead{"C2", yuan("455")}).message, "该卡不是消费时所使用的会员卡");
    EXPECT_EQ(writes, 0);
    // The right card reaches the writer exactly once. Its failure undoes the whole void, leaving
    // every table as it was.
    EXPECT_EQ(voidIt(xfdh, refusing, 2, CardRead{"C1", yuan("455")}).message, "未完成写卡,无法保存");
    EXPECT_EQ(writes, 1);
    EXPECT_EQ(everything(), before);

    std::optional<CardWrite> written;
    const auto done = voidIt(xfdh, [&](const CardWrite& w) {
        written = w;
        return mc::Done::success();
    }, 2, CardRead{"C1", yuan("455")});
    ASSERT_TRUE(done.ok) << done.message.toStdString();
    ASSERT_TRUE(written);
    EXPECT_EQ(written->cardNumber, "C1");
    // The card read 455 and the voided sale of one A1 was 45. The card is therefore written back
    // with 500 and the member's class 0001.
    EXPECT_EQ(written->balance, yuan("500"));
    EXPECT_EQ(written->classCode, "0001");
}

TEST_P(VoucherVoid, TwoWorkstationsVoidingAtOnceTakeItBackOnce)
{
    const QString xfdh = sell(sale("00000001", {item("A1", 1)}));
    std::atomic<int> voided = 0;
    // The lambda runs concurrently, once for each index, and each call opens its own named
    // connection.
    mctest::runTogether([&](int i) {
        const QString name = QStringLiteral("station%1").arg(i);
        {
            // The handle lives only inside this block, so none is still held when the named
            // connection is closed after it.
            const QSqlDatabase own = scratch->connect(name);
            const auto done = voidVoucher(own, VoidInput{xfdh, 1, std::nullopt}, voidSession);
            // Exactly one void may succeed. Every other caller must see the voucher already
            // voided.
            if (done.ok)
                ++voided;
            else
                EXPECT_EQ(done.message, "该单据已经作废，无法再次作废");
        }
        mc::db::closeConnection(name);
    });
    EXPECT_EQ(voided, 1);
    // The balance of 500 and the A1 stock of 10 show that the sale was taken back only once.
    EXPECT_DOUBLE_EQ(value("select curmoney from membercurlist where memberno = '00000001'").toDouble(), 500);
    EXPECT_DOUBLE_EQ(value("select kcsl from xssp where spno = 'A1'").toDouble(), 10);
}

TEST_P(VoucherVoid, AVoidWaitsForASaleOfTheSameMemberBeingSavedOnAnotherTill)
{
    // Single-use credit: each sale replaces it, so a void works the credit out from the whole
    // journal. A third sale is being saved on another till when the second voucher is voided;
    // the void must read the journal after that sale, not before.
    CheckoutInput in = sale("00000004", {item("A1", 1)});
    in.jkfs = "现金";
    sell(in);
    in.lines = {item("A2", 5)};
    const QString second = sell(in);
    in.lines = {item("S1", 1)};
    // saved is set once the third sale is written but not yet committed. thirdCredit is read only
    // after runTogether returns.
    std::atomic<bool> saved = false;
    mc::Money thirdCredit;
    mctest::runTogether([&](int i) {
        const QString name = QStringLiteral("till%1").arg(i);
        {
            const QSqlDatabase own = scratch->connect(name);
            // Index 0 saves the third sale inside an open transaction and commits 400 ms after
            // signalling. The other index waits for saved and then voids second.
            if (i == 0) {
                mc::db::Transaction open(own);
                const auto third = checkout(own, in, saleSession);
                EXPECT_TRUE(third.ok) << third.message.toStdString();
                thirdCredit = third.value.syyhje;
                saved = true;
                // The other till voids meanwhile; this one commits a moment later.
                QThread::msleep(400);
                open.commit();
            } else {
                while (!saved)
                    QThread::msleep(5);
                const auto done = voidVoucher(own, VoidInput{second, 1, std::nullopt}, voidSession);
                EXPECT_TRUE(done.ok) << done.message.toStdString();
            }
        }
        mc::db::closeConnection(name);
    });
    // The two values match only if the void's journal read saw the third sale's committed rows.
    EXPECT_DOUBLE_EQ(value("select syyhje from membercurlist where memberno = '00000004'").toDouble(),
                     thirdCredit.toDouble());
}

TEST_P(VoucherVoid, BooksCheckFindsAVoidThatDidNotTakeEverythingBack)
{
    const QString stored = sell(sale("00000001", {item("A1", 2)}));
    CheckoutInput in = sale("00000002", {item("A2", 1)});
    in.jkfs = "银行";
    const QString toBank = sell(in);
    const QString standing = sell(sale("00000001", {item("A2", 1)}));
    ASSERT_TRUE(voidIt(stored).ok);
    ASSERT_TRUE(voidIt(toBank).ok);
    // After two voids and one standing sale, the books must balance before any fault is made.
    ASSERT_TRUE(mc::books::checkBooks(db()).balanced());

    // Each fault keeps the figures the older rules compare in agreement, so only the pairing of a
    // void with its voucher shows it.
    struct Case {
        const char* name;
        QStringList faults;
        QStringList sentences;
    };
    const QList<Case> cases = {
        {"stock returned under another voucher",
         {"update kccl set xfdh = '" + standing + "' where czsm = '销售作废' and xfdh = '" + stored + "'"},
         {"作废单据 " + stored + "：销售数量 2，作废冲回 0", "单据 " + standing + " 没有作废，却有销售数量的作废冲回 -2"}},
        {"points taken back twice, once put back by hand",
         {"insert into memberjf(memberno, jffs, hdjf, kcjf, xfdh) values('00000001', '消费作废', -9, 0, '" + stored + "')",
          "insert into memberjf(memberno, jffs, hdjf, kcjf, xfdh) values('00000001', '手工调整', 9, 0, '')"},
         {"作废单据 " + stored + "：获得积分 9，作废冲回 -18"}},
        {"ledger reversal booked as another item",
         {"update actormoney set sfkxm = '其他' where sfkxm = '消费作废'"},
         {"会员 00000002：作废单据的收款合计为 8.00，操作员账目冲回合计为 0.00"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // This transaction is never committed. Each case expects its faults to be gone before the
        // next one, which starts again from balanced books.
        mc::db::Transaction undo(db());
        for (const QString& fault : c.faults)
            exec(db(), fault);
        // Each case expects exactly its sentences, in order. Moving stored's two A1 reversal rows
        // onto standing leaves stored with a sale of 2 and a reversal of 0. It leaves standing,
        // which is not voided, with a reversal of -2. A second -9 points reversal plus a hand +9
        // keeps the member's total, but stored's reversals now sum to -18.
        const QStringList broken = mc::books::checkBooks(db()).broken;
        EXPECT_EQ(broken, c.sentences);
    }
}

// Instantiates the suite for each engine. The trigger test branches on GetParam because the
// trigger SQL differs between engines.
MC_ENGINES(VoucherVoid);
