// The stored-value liability report on both engines: replayed from the journal, it agrees with the
// members' balances and its movement adds up over any period.

#include "demo_set_fixture.h"
#include "liability.h"

using mc::Money;
using namespace mc::liability;
using mctest::DemoSetTest;

namespace {

class Liability : public DemoSetTest {
protected:
    ClassLiability of(const QList<ClassLiability>& rows, const char* cardno)
    {
        for (const ClassLiability& l : rows)
            if (l.cardno == QLatin1String(cardno))
                return l;
        ADD_FAILURE() << cardno;
        return {};
    }
};

}  // namespace

TEST_P(Liability, OwesWhatTheCardsHoldAndTheMovementAddsUp)
{
    fill();
    const auto month = liabilityReport(db(), QDate(2026, 12, 1), QDate(2026, 12, 31));
    ASSERT_EQ(month.size(), 3);  // the cash customer's class is not a liability
    const ClassLiability gold = of(month, "0001");
    EXPECT_EQ(gold.members, 3);
    EXPECT_EQ(gold.balance, money("select sum(curmoney) from membercurlist where cardno = '0001'"));
    EXPECT_EQ(gold.opening, Money());
    EXPECT_EQ(gold.in, money("select sum(ckje) from memberxx where zmfs = '开户'"));
    EXPECT_EQ(gold.consumed, money("select sum(xfje) from memberxx where jkfs = '卡内扣除'"));
    EXPECT_EQ(gold.closing(), gold.balance);
    const ClassLiability counted = of(month, "0003");
    EXPECT_EQ(counted.uses, 20);
    EXPECT_EQ(counted.balance, Money());  // uses never become money
    EXPECT_EQ(of(month, "0002").credit, money("select sum(syyhje) from membercurlist where cardno = '0002'"));

    // Any period: its opening is the day before's closing, its closing the day's balance.
    const auto before = liabilityReport(db(), QDate(2026, 12, 6), QDate(2026, 12, 6));
    const auto day = liabilityReport(db(), QDate(2026, 12, 7), QDate(2026, 12, 7));
    const ClassLiability d = of(day, "0001");
    EXPECT_EQ(d.opening, of(before, "0001").balance);
    EXPECT_GT(d.consumed, Money());
    EXPECT_EQ(d.in, Money());
    EXPECT_EQ(d.closing(), d.balance);

    // Before anyone registered the shop owed nothing.
    const ClassLiability early = of(liabilityReport(db(), QDate(2026, 12, 1), QDate(2026, 12, 4)), "0001");
    EXPECT_EQ(early.members, 0);
    EXPECT_EQ(early.balance, Money());
}

MC_ENGINES(Liability);
