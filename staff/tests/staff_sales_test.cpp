// Staff sales statistics on both engines: only settled, not voided lines count, every condition
// narrows, and the totals by staff member, goods class and goods with their margins.

#include "staff_sales.h"
#include "wage_fixture.h"

using namespace mc::staff;
using namespace stafftest;

namespace {

class StaffSales : public WageShop {
protected:
    void SetUp() override
    {
        WageShop::SetUp();
        if (IsSkipped())
            return;
        sellTheMonth();
        exec(db(), "insert into spclass(classno, classname, isfwxsp) values('02', '饮料', ?)", {false});
        exec(db(), "insert into xssp(spclass, spno, spname, xsjg, jhdj, kcsl) values('02', 'D1', '可乐', 3, 1, 10)");
        exec(db(), "insert into kccl(czsm, spno, jhsl, curkc) values('进货', 'D1', 10, 10)");
        sell(at(2026, 11, 5), "0001", {line("D1", 4)});
        // Service goods keep no stock and have no cost: all of their price is margin.
        exec(db(), "insert into spclass(classno, classname, isfwxsp) values('03', '服务', ?)", {true});
        exec(db(), "insert into xssp(spclass, spno, spname, xsjg, jhdj, kcsl) values('03', 'S1', '按摩', 25, 0, 0)");
        sell(at(2026, 11, 10), "0003", {line("S1", 1)});
    }
    StaffSalesFilter november() const { return {.from = QDate(2026, 11, 1), .to = QDate(2026, 11, 30)}; }
};

QStringList texts(QSqlQuery q, const QStringList& columns)
{
    QStringList out;
    while (q.next()) {
        QStringList row;
        for (const QString& c : columns) {
            const QVariant v = q.value(c);
            const bool text = v.metaType().id() == QMetaType::QString;
            row << (text ? v.toString() : Money::fromDouble(v.toDouble()).text(2));
        }
        out << row.join(u' ');
    }
    return out;
}

}  // namespace

TEST_P(StaffSales, OnlySettledAndValidLinesWithinTheDates)
{
    // November holds 李四's H2 (25th) and H1 (26th), 王五's H1 (10th), 张三's D1 (5th); the voided
    // (2nd) and unsettled (3rd) vouchers of 张三 never show.
    QStringList all = texts(staffSalesDetails(db(), november()), {"ygname", "spno", "spnum", "spzj"});
    all.sort();
    EXPECT_EQ(all, (QStringList{"张三 D1 4.00 12.00", "李四 H1 9.00 900.00", "李四 H2 1.00 20.00", "王五 H1 1.00 100.00",
                           "王五 S1 1.00 25.00"}));

    StaffSalesFilter f = november();
    f.ygid = "0002";
    f.to = QDate(2026, 11, 25);
    EXPECT_EQ(texts(staffSalesDetails(db(), f), {"ygname", "spno", "xfno"}).size(), 1);
    f = november();
    f.dep_id = "01";  // 李四's department only, not 0101 under it
    EXPECT_EQ(texts(staffSalesDetails(db(), f), {"ygid"}), (QStringList{"0002", "0002"}));
    f = november();
    f.spno = "H1";
    f.fwclass = "洗护";
    EXPECT_TRUE(texts(staffSalesDetails(db(), f), {"ygid"}).isEmpty());
    f.fwclass.clear();
    f.fdh = "没有的分店";
    EXPECT_TRUE(texts(staffSalesDetails(db(), f), {"ygid"}).isEmpty());
}

TEST_P(StaffSales, TotalsByStaffClassAndGoodsWithTheirMargins)
{
    StaffSalesFilter f = {.from = QDate(2026, 10, 26), .to = QDate(2026, 11, 25)};
    const QStringList byStaff = texts(staffSalesTotals(db(), f, StaffSalesTotals::ByStaff), {"ygid", "zje", "ml", "sl"});
    // 张三 220 + 12 (cost 110 + 4), 李四 20 at a cost of 50, 王五 100 at 30 and a service of 25.
    EXPECT_EQ(byStaff, (QStringList{"0001 232.00 118.00 7.00", "0002 20.00 -30.00 1.00", "0003 125.00 95.00 2.00"}));

    EXPECT_EQ(texts(staffSalesTotals(db(), f, StaffSalesTotals::ByStaffAndClass), {"ygid", "classname", "zje"}),
              (QStringList{"0001 护理 220.00", "0001 饮料 12.00", "0002 护理 20.00", "0003 护理 100.00", "0003 服务 25.00"}));
    EXPECT_EQ(texts(staffSalesTotals(db(), f, StaffSalesTotals::ByStaffAndGoods), {"ygid", "spno", "spname", "ml"}),
              (QStringList{"0001 D1 可乐 8.00", "0001 H1 精洗 140.00", "0001 H2 护发 -30.00", "0002 H2 护发 -30.00",
                           "0003 H1 精洗 70.00", "0003 S1 按摩 25.00"}));
    // A goods class narrows every kind of totals.
    f.spclass = "02";
    EXPECT_EQ(texts(staffSalesTotals(db(), f, StaffSalesTotals::ByStaff), {"ygid", "zje"}), (QStringList{"0001 12.00"}));
}

MC_ENGINES(StaffSales);
