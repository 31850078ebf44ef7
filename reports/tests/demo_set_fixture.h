#pragma once
// A scratch account set on either engine with the demonstration set's classes, goods, accounts
// and staff, and (on request) its members and three days of vouchers, all made through the
// registration and checkout services.

#include "books_check.h"
#include "checkout.h"
#include "counters.h"
#include "data_files.h"
#include "database.h"
#include "demo_data.h"
#include "scratch_database.h"
#include "transaction.h"
#include "settings_cache.h"

namespace mctest {

// The demonstration set as made on 9 December 2026: members registered on the 5th from 09:30,
// vouchers on the 6th, 7th and 8th from 10:00.
inline const QDateTime demoMade(QDate(2026, 12, 9), QTime(8, 0));

inline mc::Session admin(const QDateTime& at)
{
    return {QStringLiteral("735146"), QStringLiteral("系统管理员"), QStringLiteral("管理员"), {}, {}, at};
}

class DemoSetTest : public EngineTest {
protected:
    // With `sales` false only the base rows are there: no member, no money.
    void fill(bool sales = true)
    {
        mc::settings = mc::SettingsCache{};
        mc::addDemoBaseRows(db());
        if (!sales)
            return;
        // The shift the vouchers are taken in opened before the first registration.
        mc::db::openShiftIfNone(db(), QStringLiteral("735146"), QStringLiteral("系统管理员"), demoMade.addDays(-5));
        mc::demo::fillDemoSet(db(), demoMade);
    }
    void TearDown() override
    {
        if (scratch) {
            const mc::books::BooksReport books = mc::books::checkBooks(db());
            EXPECT_TRUE(books.balanced()) << books.broken.join(u'\n').toStdString();
        }
        mc::settings = mc::SettingsCache{};
    }
    // One voucher through the checkout service.
    mc::Result<mc::sales::CheckoutDone> sell(const QSqlDatabase& on, const QString& card, const QString& spno, int spnum,
                                             const QDateTime& at, const QString& jkfs = {})
    {
        mc::sales::CheckoutInput in;
        in.card = card;
        mc::sales::CheckoutLine line;
        line.spno = spno;
        line.spnum = spnum;
        in.lines.append(line);
        if (!jkfs.isEmpty())
            in.jkfs = jkfs;
        return mc::sales::checkout(on, in, admin(at));
    }
    QVariant value(const QString& sql, const QVariantList& params = {}) const { return mc::db::scalar(db(), sql, params); }
    mc::Money money(const QString& sql, const QVariantList& params = {}) const
    {
        return mc::Money::fromDouble(value(sql, params).toDouble());
    }
};

}  // namespace mctest
