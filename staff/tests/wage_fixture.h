/*
 * Builds a small shop on each engine for the wage and staff-sales tests. It seeds the settings, a
 * walk-in card and member, a cash account, two goods with price and cost, two service classes,
 * three departments, three staff types and three staff members. Sales go through the checkout
 * service, with a copy of the session whose clock is moved to the sale time, so each voucher
 * carries the given moment. SetUp also fills the global settings cache; TearDown checks that the
 * books balance and then clears the cache again. setRule and setType rewrite the commission rules
 * before a test calculates.
 */
#pragma once
// A small shop for the wage tests: three staff of different types in two departments, goods
// with commissions, and vouchers made through the checkout service.

#include "books_check.h"
#include "checkout.h"
#include "database.h"
#include "scratch_database.h"
#include "settings_cache.h"
#include "voucher_void.h"

#include <gtest/gtest.h>

namespace stafftest {

using mc::Money;
using mc::db::exec;

// Dereferences the parse result without a check, so only well-formed amounts may be passed.
inline Money yuan(const char* text)
{
    return *Money::parse(QString::fromLatin1(text));
}

class WageShop : public mctest::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        if (IsSkipped())
            return;
        // The global cache is reset first and then given the same ygws and jeblxs as the sysset
        // row. Code under test that reads the cache then agrees with code that reads the table.
        mc::settings = mc::SettingsCache{};
        mc::settings.jeblxs = 2;
        mc::settings.ygws = 4;
        session = {"735146", "系统管理员", "管理员", {}, {}, at(2026, 11, 1)};
        exec(db(), "insert into sysset(memberws, ygws, jeblxs, gzqsr, gztcjsff, tcff, tcbl) values(8, 4, 2, 26, 0, 0, 0)");
        exec(db(), "insert into cardclass(cardno, cardname, classname, zkbl, zkxffs) values('0000', '散客', '折扣卡', 10, 1)");
        exec(db(), "insert into membercurlist(memberno, truecard, membername, cardno, cardstatus, curmoney, xfjf, xfze, xfcs, "
                   "syyhje, khdate, dqdate, lastnfdate) values('0000', '0000', '散客', '0000', '正常', 0, 0, 0, 0, 0, ?, ?, ?)",
             {at(2026, 1, 1), at(2026, 1, 1), at(2026, 1, 1)});
        exec(db(), "insert into gszh(zhname, curye) values('现金', 0)");
        exec(db(), "insert into spclass(classno, classname, isfwxsp) values('01', '护理', ?)", {false});
        // H1 sells at 100 and costs 30; H2 sells at 20 and costs 50.
        exec(db(), "insert into xssp(spclass, spno, spname, xsjg, jhdj, kcsl, ygtc, ygtc2, ygtc3, ygtc4) "
                   "values('01', 'H1', '精洗', 100, 30, 0, 5, 7, 0, 0), ('01', 'H2', '护发', 20, 50, 0, 1.5, 2, 0, 0)");
        // Stock is raised both in xssp.kcsl and by a matching kccl purchase row. The book check in
        // TearDown compares them, and a stock of 100 leaves room for every line sold here.
        for (const char* spno : {"H1", "H2"}) {
            exec(db(), "update xssp set kcsl = 100 where spno = ?", {QString::fromLatin1(spno)});
            exec(db(), "insert into kccl(czsm, spno, jhsl, curkc) values('进货', ?, 100, 100)", {QString::fromLatin1(spno)});
        }
        exec(db(), "insert into xfclass(xfclass, jsgzuse) values('洗护', '员工提成2'), ('其他', '不提成')");
        exec(db(), "insert into zl_dep(dep_id, dep_name, dep_sid) values('01', '美发部', ''), ('0101', '一组', '01'), "
                   "('02', '前台', '')");
        exec(db(), "insert into ygclass(yglbcode, yglb, tcdx, xstc) values('A', '美发师', '按个人提成', 10), "
                   "('B', '收银员', '按所在部门提成', 2), ('C', '店长', '按销售总额提成', 1)");
        exec(db(), "insert into gsyg(ygid, ygname, yglb) values('735146', '系统管理员', '管理员')");
        // 张三 sits in 0101, which is below 李四's 01. The sales filters rely on this to show that a
        // department does not take in its sub-departments.
        staff("0001", "张三", "0101", "美发师", 3000);
        staff("0002", "李四", "01", "收银员", 2500);
        staff("0003", "王五", "02", "店长", 5000);
    }
    void TearDown() override
    {
        // scratch is empty when the engine was skipped, so the books are only checked where a
        // database exists. Every test on this fixture must leave them balanced.
        if (scratch) {
            const mc::books::BooksReport books = mc::books::checkBooks(db());
            EXPECT_TRUE(books.balanced()) << books.broken.join(u'\n').toStdString();
        }
        // Clears the cache again so that no other test sees this shop's settings.
        mc::settings = mc::SettingsCache{};
    }

    // Uses a fixed hour so that every sale falls well inside its day, away from date boundaries.
    static QDateTime at(int y, int m, int d) { return QDateTime(QDate(y, m, d), QTime(10, 0)); }
    void staff(const QString& ygid, const QString& name, const QString& dep, const QString& type, double wage)
    {
        exec(db(), "insert into gsyg(ygid, ygname, dep_id, yglb, ygjbgz) values(?, ?, ?, ?, ?)", {ygid, name, dep, type, wage});
    }
    // A cash sale on `day` by `ygid`: each line goods, quantity and service class.
    QString sell(const QDateTime& when, const QString& ygid, QList<mc::sales::CheckoutLine> lines)
    {
        mc::sales::CheckoutInput in;
        in.cash = true;
        in.ygid = ygid;
        in.lines = std::move(lines);
        // Only the copy's clock moves, so `session` keeps its own time for any later call.
        mc::Session s = session;
        s.now = when;
        const auto done = mc::sales::checkout(db(), in, s);
        // A failed sale is reported here, and the empty voucher number is still returned, so later
        // steps run on.
        EXPECT_TRUE(done.ok) << done.message.toStdString();
        return done.value.xfdh;
    }
    static mc::sales::CheckoutLine line(const QString& spno, int spnum, const QString& fwclass = {},
                                       std::optional<Money> yggz = {})
    {
        // The line's fwclass and yggz stay empty or unset unless the caller gives them.
        mc::sales::CheckoutLine l;
        l.spno = spno;
        l.spnum = spnum;
        l.fwclass = fwclass;
        l.yggz = yggz;
        return l;
    }
    // The sales of the period 2026-10-26 … 2026-11-25 and some that must not count.
    void sellTheMonth()
    {
        // 张三: 2 × H1 洗护 (200, cost 60) and 1 × H2 其他 (20, cost 50), voucher commission 8 + 1.
        sell(at(2026, 10, 26), "0001", {line("H1", 2, "洗护", yuan("8")), line("H2", 1, "其他", yuan("1"))});
        // 李四: 1 × H2 (20, cost 50).
        sell(at(2026, 11, 25), "0002", {line("H2", 1)});
        // 王五: 1 × H1 (100, cost 30).
        sell(at(2026, 11, 10), "0003", {line("H1", 1)});
        // None of these count: voided, unsettled, a day before and a day after the period.
        const QString voided = sell(at(2026, 11, 2), "0001", {line("H1", 5)});
        // This voucher is sold and then voided through the service, so it exists but must be left
        // out of every total.
        mc::sales::VoidInput cancel;
        cancel.xfdh = voided;
        const auto undone = mc::sales::voidVoucher(db(), cancel, session);
        EXPECT_TRUE(undone.ok) << undone.message.toStdString();
        const QString unsettled = sell(at(2026, 11, 3), "0001", {line("H1", 7)});
        // Clearing issk after checkout turns this into a voucher that is not settled.
        exec(db(), "update memberxx set issk = ? where xfdh = ?", {false, unsettled});
        // These two sales fall one day before and one day after the range the tests query, so the
        // date checks at both edges are covered.
        sell(at(2026, 10, 25), "0001", {line("H1", 9)});
        sell(at(2026, 11, 26), "0002", {line("H1", 9)});
    }
    // Rewrites the single sysset row; tests call this before the wage calculation that should use
    // the new rule.
    void setRule(int gztcjsff, int tcff, double tcbl)
    {
        exec(db(), "update sysset set gztcjsff = ?, tcff = ?, tcbl = ?", {gztcjsff, tcff, tcbl});
    }
    // Matches the type by its name yglb, not by its code.
    void setType(const QString& yglb, const QString& tcdx, double xstc)
    {
        exec(db(), "update ygclass set tcdx = ?, xstc = ? where yglb = ?", {tcdx, xstc, yglb});
    }

    mc::Session session;
};

}  // namespace stafftest
