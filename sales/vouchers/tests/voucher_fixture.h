/*
 * Seeds a scratch database for voucher tests and restores the global settings around each test.
 * SetUp inserts one points-settings row, five card classes, five members each with an opening 开户
 * movement, two accounts, two goods classes, three goods, two staff and two service types.
 * TearDown runs checkBooks whenever a scratch database exists. The helpers render whole tables as
 * text rows in pid order, so a test can compare snapshots taken before and after.
 */
#pragma once
// A small account set for the voucher tests: a class of each kind and discount mode, two
// accounts, goods with stock and a service, staff and service types; sales go through the real
// checkout, and each test ends with the books check.

#include "books_check.h"
#include "checkout.h"
#include "database.h"
#include "scratch_database.h"
#include "settings_cache.h"

#include <QSqlRecord>

namespace vouchertest {

using mc::Money;
using mc::db::exec;
using mc::db::scalar;

// The text must parse, because the result is dereferenced without a check.
inline Money yuan(const char* text)
{
    return *Money::parse(QString::fromLatin1(text));
}

// Only code and count are set; every other CheckoutLine field keeps its default.
inline mc::sales::CheckoutLine item(const QString& spno, int spnum)
{
    mc::sales::CheckoutLine l;
    l.spno = spno;
    l.spnum = spnum;
    return l;
}

class VoucherTest : public mctest::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // When the base SetUp skipped the test, nothing is seeded.
        if (IsSkipped())
            return;
        // The global settings are reset and then set to match the sysset row inserted below
        // (memberws 8, jeblxs 2).
        mc::settings = mc::SettingsCache{};
        mc::settings.jeblxs = 2;
        mc::settings.memberws = 8;
        // The sale session is dated the 11th and the void session the 13th; the reprint test
        // expects the void session's time on the receipt.
        saleSession = {"00000001", "收银员", "管理员", {}, {}, QDateTime(QDate(2026, 12, 11), QTime(10, 0))};
        voidSession = {"00000002", "店长", "管理员", {}, {}, QDateTime(QDate(2026, 12, 13), QTime(16, 30))};
        exec(db(), "insert into sysset(memberws, jeblxs, jdms) values(8, 2, ?)", {false});
        exec(db(), "insert into xfjf(jfzt, jffs, mxfje, ksjfje) values(?, '消费时积分', 10, 0)", {true});
        const QString classSql = "insert into cardclass(cardno, cardname, classname, zkbl, zkxffs) values(?, ?, ?, ?, ?)";
        exec(db(), classSql, {"0000", "散客", "折扣卡", 10.0, 1});
        exec(db(), classSql, {"0001", "金卡", "储值卡", 9.0, 1});
        exec(db(), classSql, {"0002", "银卡", "折扣卡", 9.5, 3});
        exec(db(), classSql, {"0003", "十次卡", "计次卡", 10.0, 1});
        exec(db(), classSql, {"0004", "铜卡", "折扣卡", 9.0, 2});
        exec(db(), "insert into gszh(zhname, curye) values('现金', 0), ('银行', 0)");
        // Member 0000 gets its own number as truecard and an expiry equal to its start date; every
        // other member's expiry is a year later.
        member("0000", "0000", 0);
        member("00000001", "0001", 500, "张三", "ZS");
        member("00000002", "0002", 0, "李四", "LS");
        member("00000003", "0003", 0, "王五", "WW");
        member("00000004", "0004", 0, "赵六", "ZL");
        exec(db(), "insert into spclass(classno, classname, isfwxsp) values('001', '饮料', ?), ('002', '洗车', ?)",
             {false, true});
        goods("A1", "001", 50, 10);
        goods("A2", "001", 8, 20);
        // S1 is in class 002, inserted with isfwxsp true, and has 0 stock, so goods() writes no
        // kccl row for it.
        goods("S1", "002", 20, 0);
        exec(db(), "insert into gsyg(ygid, ygname, dep_id) values('01', '李师傅', '01'), ('02', '王师傅', '02')");
        exec(db(), "insert into xfclass(xfclass) values('洗车'), ('美容')");
    }
    void TearDown() override
    {
        // The books are checked only when a scratch database was made; a failure prints each
        // broken item on its own line.
        if (scratch) {
            const mc::books::BooksReport books = mc::books::checkBooks(db());
            EXPECT_TRUE(books.balanced()) << books.broken.join(u'\n').toStdString();
        }
        mc::settings = mc::SettingsCache{};
    }

    void member(const QString& no, const QString& cardno, double curmoney, const QString& name = {},
                const QString& pym = {})
    {
        const QDateTime start(QDate(2026, 1, 1), QTime(0, 0));
        // truecard is C plus the number's last character, so 00000001 gets C1. A name left empty
        // becomes 散客, and all counters start at 0.
        exec(db(),
             "insert into membercurlist(memberno, truecard, membername, memberpym, cardno, cardstatus, khdate, dqdate, "
             "lastnfdate, curmoney, xfjf, xfze, xfcs, syyhje) values(?, ?, ?, ?, ?, '正常', ?, ?, ?, ?, 0, 0, 0, 0)",
             {no, no == "0000" ? no : "C" + no.right(1), name.isEmpty() ? "散客" : name, pym, cardno, start,
              no == "0000" ? start : start.addYears(1), start, curmoney});
        // Inserts a paid, not voided 开户 cash movement for the opening balance, selected on
        // memberno to pick up the pid just given.
        exec(db(),
             "insert into memberxx(memberid, memberno, zmfs, jkfs, ckje, issk, iszf) "
             "select pid, memberno, '开户', '现金', ?, ?, ? from membercurlist where memberno = ?",
             {curmoney, true, false, no});
    }
    void goods(const QString& spno, const QString& spclass, double xsjg, double kcsl)
    {
        exec(db(), "insert into xssp(spclass, spno, spname, xsjg, jhdj, kcsl) values(?, ?, ?, ?, 6, ?)",
             {spclass, spno, "商品" + spno, xsjg, kcsl});
        // The stock row is written only for non-zero stock: one 进货 entry of kcsl that leaves curkc
        // at kcsl, so A1 gets 10 in and 10 on hand.
        if (kcsl != 0)
            exec(db(), "insert into kccl(czsm, spno, jhsl, curkc) values('进货', ?, ?, ?)", {spno, kcsl, kcsl});
    }

    QVariant value(const QString& sql, const QVariantList& params = {}) { return scalar(db(), sql, params); }

    // Every row of a table as text, in key order, without the columns named.
    QStringList rows(const QString& table, const QStringList& without = {})
    {
        QStringList out;
        // pid order keeps two snapshots of the same table comparable line by line.
        QSqlQuery q = exec(db(), "select * from " + table + " order by pid");
        while (q.next()) {
            QStringList row;
            const QSqlRecord r = q.record();
            for (int i = 0; i < r.count(); ++i)
                if (!without.contains(r.fieldName(i)))
                    row << r.fieldName(i) + "=" + r.value(i).toString();
            out << row.join(u' ');
        }
        return out;
    }
    // What a sale moves and its void must put back: members (but the date of their last change),
    // goods and accounts, row by row.
    QStringList standing()
    {
        return rows("membercurlist", {"xgdate"}) + rows("xssp") + rows("gszh");
    }
    // Every table a void may write, to show that a refusal changes nothing.
    QStringList everything()
    {
        // standing() leaves xgdate out, so the full membercurlist rows are added here to catch a
        // changed xgdate too.
        QStringList all = standing() + rows("membercurlist");
        for (const char* table : {"memberxx", "xfsp", "kccl", "memberjf", "actormoney", "czrz"})
            all << rows(QString::fromLatin1(table));
        return all;
    }

    static mc::sales::CheckoutInput sale(const QString& memberno, QList<mc::sales::CheckoutLine> lines)
    {
        mc::sales::CheckoutInput in;
        in.memberno = memberno;
        in.lines = std::move(lines);
        return in;
    }
    QString sell(const mc::sales::CheckoutInput& in)
    {
        const auto done = mc::sales::checkout(db(), in, saleSession);
        // A refused checkout fails the test but still returns whatever xfdh the result holds.
        EXPECT_TRUE(done.ok) << done.message.toStdString();
        return done.value.xfdh;
    }

    mc::Session saleSession;
    mc::Session voidSession;
};

}  // namespace vouchertest
