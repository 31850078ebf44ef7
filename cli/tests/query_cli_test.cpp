// The query and statistics commands as a process on the demonstration set: rows and footer sums
// as JSON and CSV, groups, filters as bound values, and the usage errors of a named query.

#include "database.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// out keeps the raw output for CSV runs and failure messages; json stays empty when out is not a
// JSON object.
struct Outcome {
    int exit = -1;
    QByteArray out;
    QJsonObject json;
};

class QueryCli : public testing::Test {
protected:
    QTemporaryDir dir;
    QString data() const { return dir.filePath(QStringLiteral("data")); }

    // command may carry options before the command name, such as --format csv; the input is always
    // appended as JSON text, an empty object included.
    Outcome run(const QStringList& command, const QJsonObject& input = {})
    {
        QProcess p;
        p.start(QStringLiteral(MEMBERCARD_CLI), QStringList{"--data", data(), "--operator", "735146", "--password", "1"} +
                                                     command +
                                                     QStringList{QString::fromUtf8(QJsonDocument(input).toJson())});
        EXPECT_TRUE(p.waitForFinished(60000));
        Outcome o{p.exitCode(), p.readAllStandardOutput(), {}};
        o.json = QJsonDocument::fromJson(o.out).object();
        return o;
    }
    // A figure of the demonstration set as the program left it.
    QVariant scalar(const QString& sql)
    {
        // Reads test/test.mdb in the data folder directly over SQLite, opening and closing the
        // "look" connection per call so no connection stays open across CLI runs.
        const QSqlDatabase db = mc::db::openSqlite(QStringLiteral("look"), data() + QStringLiteral("/test/test.mdb"));
        const QVariant v = mc::db::scalar(db, sql);
        mc::db::closeConnection(QStringLiteral("look"));
        return v;
    }
};

// A date range wide enough that the date filter removes nothing, leaving the other keys to decide
// the rows.
const QJsonObject always = {{"name", "member-account"}, {"from", "2000-01-01"}, {"to", "2100-12-31"}};

// Copies the base object; keys in more replace same-named keys in it.
QJsonObject with(QJsonObject object, const QJsonObject& more)
{
    for (auto it = more.begin(); it != more.end(); ++it)
        object.insert(it.key(), it.value());
    return object;
}

}  // namespace

TEST_F(QueryCli, AccountRowsComeWithTheirFooterAsJsonAndCsv)
{
    const Outcome r = run({"query"}, always);
    ASSERT_EQ(r.exit, 0) << r.out.toStdString();
    // The rows expected are the issk-true, non-voided ones, while the footer sums below are
    // compared against the whole table without that filter.
    const int rows = scalar("select count(*) from memberxx where issk = true and iszf = false").toInt();
    EXPECT_EQ(r.json["count"].toInt(), rows);
    EXPECT_EQ(r.json["rows"].toArray().size(), rows);
    EXPECT_DOUBLE_EQ(r.json["footer"]["xfje"].toDouble(), scalar("select sum(xfje) from memberxx").toDouble());
    EXPECT_DOUBLE_EQ(r.json["footer"]["ckje"].toDouble(), scalar("select sum(ckje) from memberxx").toDouble());
    EXPECT_TRUE(r.json["titles"].toArray().contains(QJsonValue("会员编号")));
    EXPECT_EQ(r.json["rows"][0]["memberno"].toString(), "00000001");
    EXPECT_TRUE(r.json["rows"][0]["iszf"].isBool());

    const Outcome csv = run({"--format", "csv", "query"}, always);
    ASSERT_EQ(csv.exit, 0);
    // CSV lines end in CRLF: one title line, one line per row, then the 合计 footer line.
    const QStringList lines = QString::fromUtf8(csv.out).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 1 + rows + 1);
    EXPECT_TRUE(lines.first().startsWith(QStringLiteral("时间,会员编号,会员姓名")));
    EXPECT_TRUE(lines.last().startsWith(QStringLiteral("合计,")));
}

TEST_F(QueryCli, FiltersAreMatchedLiterallyAndKindsByTheirBoxes)
{
    struct Case {
        const char* what;
        QJsonObject keys;
        const char* countSql;
    };
    // Each case pairs filter keys with an SQL count of the rows they must match; "select 0" marks
    // filters that must match nothing because their text is taken literally.
    const Case cases[] = {
        {"padded member number", {{"memberno", "1"}},
         "select count(*) from memberxx where memberno = '00000001' and iszf = false"},
        {"injection by name", {{"membername", "' or 1=1 --"}}, "select 0"},
        {"percent by pinyin", {{"memberpym", "%"}}, "select 0"},
        {"the opening kinds", {{"kinds", "开户,计次开户"}},
         "select count(*) from memberxx where zmfs in ('开户', '计次开户') and iszf = false"},
        {"a class", {{"cardno", "0003"}},
         "select count(*) from memberxx x join membercurlist m on m.pid = x.memberid where m.cardno = '0003'"},
        {"the combined query", {{"conditions", QJsonArray{QJsonObject{{"column", "sex"}, {"op", "="}, {"value", "女"}}}}},
         "select count(*) from memberxx x join membercurlist m on m.pid = x.memberid where m.sex = '女'"},
    };
    // "1" must find the padded 00000001, the injection text and "%" must find no rows, kinds is a
    // comma-separated list, and the class and combined filters join memberxx to membercurlist.
    for (const Case& c : cases) {
        const Outcome r = run({"query"}, with(always, c.keys));
        ASSERT_EQ(r.exit, 0) << c.what << r.out.toStdString();
        EXPECT_EQ(r.json["count"].toInt(), scalar(QString::fromUtf8(c.countSql)).toInt()) << c.what;
    }
    // A kind that is not one of the query's boxes is refused with exit 1, naming the kind.
    const Outcome unknownBox = run({"query"}, with(always, {{"kinds", "开户,退货"}}));
    EXPECT_EQ(unknownBox.exit, 1);
    EXPECT_TRUE(unknownBox.json["message"].toString().startsWith("没有类别 退货")) << unknownBox.out.toStdString();
}

TEST_F(QueryCli, StatisticsGiveTheGroupsOfEachQuery)
{
    // Grouped by operation kind: one row per distinct zmfs, and the footer's rs counts every
    // non-voided row.
    const Outcome kinds = run({"statistics"}, with(always, {{"group", "按操作类别统计"}}));
    ASSERT_EQ(kinds.exit, 0) << kinds.out.toStdString();
    EXPECT_EQ(kinds.json["titles"][0].toString(), "操作类别");
    EXPECT_EQ(kinds.json["footer"]["rs"].toInt(), scalar("select count(*) from memberxx where iszf = false").toInt());
    EXPECT_EQ(kinds.json["rows"].toArray().size(), scalar("select count(distinct zmfs) from memberxx").toInt());

    // member-info counts members excluding the 0000 member number; classname narrows the count to
    // stored-value cards by joining cardclass.
    const Outcome sexes = run({"statistics"}, {{"name", "member-info"}, {"group", "按会员卡大类"}});
    ASSERT_EQ(sexes.exit, 0) << sexes.out.toStdString();
    EXPECT_EQ(sexes.json["footer"]["rs"].toInt(), scalar("select count(*) from membercurlist where memberno <> '0000'").toInt());
    const Outcome stored = run({"statistics"}, {{"name", "member-info"}, {"group", "按会员性别"}, {"classname", "储值卡"}});
    ASSERT_EQ(stored.exit, 0);
    EXPECT_EQ(stored.json["footer"]["rs"].toInt(),
              scalar("select count(*) from membercurlist m join cardclass c on c.cardno = m.cardno "
                     "where c.classname = '储值卡' and m.memberno <> '0000'")
                  .toInt());
    // The member-info CSV also ends with a 合计 footer line.
    const Outcome info = run({"--format", "csv", "query"}, {{"name", "member-info"}, {"classname", "储值卡"}});
    ASSERT_EQ(info.exit, 0);
    EXPECT_TRUE(QString::fromUtf8(info.out).contains(QStringLiteral("\r\n合计,")));
}

TEST_F(QueryCli, UsageErrorsNameTheQueryAndItsKeys)
{
    struct Case {
        QStringList command;
        QJsonObject input;
        int exit;
        const char* start;
    };
    // Missing or unknown keys, an unknown query name and a bad date are usage errors with exit 2;
    // a group the query does not have is exit 1 with a prompt to choose a statistic.
    const Case cases[] = {
        {{"query"}, {}, 2, "命令 query 缺少键 name"},
        {{"query"}, {{"name", "nothing"}}, 2, "未知的查询 nothing"},
        {{"query"}, {{"name", "member-info"}, {"kinds", "开户"}}, 2, "命令 query 没有键 kinds"},
        {{"query"}, {{"name", "member-account"}, {"from", "yesterday"}}, 2, "键 from 的值应为日期"},
        {{"statistics"}, {{"name", "member-account"}}, 2, "命令 statistics 缺少键 group"},
        {{"statistics"}, {{"name", "member-account"}, {"group", "按星期统计"}}, 1, "请选择统计类型"},
    };
    for (const Case& c : cases) {
        const Outcome r = run(c.command, c.input);
        EXPECT_EQ(r.exit, c.exit) << r.out.toStdString();
        EXPECT_TRUE(r.json["message"].toString().startsWith(QString::fromUtf8(c.start))) << r.out.toStdString();
    }
}

TEST_F(QueryCli, GoodsSalesListsEveryMovementAndTotalsThemByGoods)
{
    // goods-sales reads kccl, each stock movement one row; the xsze footer is the sum of quantity
    // times unit price.
    const QJsonObject goods = {{"name", "goods-sales"}, {"from", "2000-01-01"}, {"to", "2100-12-31"}};
    const Outcome all = run({"query"}, goods);
    ASSERT_EQ(all.exit, 0) << all.out.toStdString();
    EXPECT_EQ(all.json["count"].toInt(), scalar("select count(*) from kccl").toInt());
    EXPECT_DOUBLE_EQ(all.json["footer"]["xssl"].toDouble(), scalar("select sum(xssl) from kccl").toDouble());
    EXPECT_DOUBLE_EQ(all.json["footer"]["xsze"].toDouble(), scalar("select sum(xssl * dj) from kccl").toDouble());
    const struct {
        const char* what;
        QJsonObject keys;
        const char* countSql;
    } cases[] = {
        {"sales only", {{"kinds", "销售"}}, "select count(*) from kccl where czsm = '销售'"},
        {"injection by goods code", {{"spno", "' or 1=1 --"}}, "select 0"},
        {"a member's sales", {{"conditions", QJsonArray{QJsonObject{{"column", "memberno"}, {"op", "="}, {"value", "00000001"}}}}},
         "select count(*) from kccl k join memberxx x on x.xfdh = k.xfdh where x.memberno = '00000001'"},
    };
    for (const auto& c : cases) {
        const Outcome r = run({"query"}, with(goods, c.keys));
        ASSERT_EQ(r.exit, 0) << c.what << r.out.toStdString();
        EXPECT_EQ(r.json["count"].toInt(), scalar(QString::fromUtf8(c.countSql)).toInt()) << c.what;
    }
    // Grouped by goods: one row per distinct spno, with the footer's jhsl summed over all
    // movements.
    const Outcome byGoods = run({"statistics"}, with(goods, {{"group", "按商品统计数量"}}));
    ASSERT_EQ(byGoods.exit, 0) << byGoods.out.toStdString();
    EXPECT_EQ(byGoods.json["rows"].toArray().size(), scalar("select count(distinct spno) from kccl").toInt());
    EXPECT_DOUBLE_EQ(byGoods.json["footer"]["jhsl"].toDouble(), scalar("select sum(jhsl) from kccl").toDouble());
    // 兑换积分 is not one of goods-sales' kinds, so it is refused with exit 1, naming it.
    const Outcome badKind = run({"query"}, with(goods, {{"kinds", "销售,兑换积分"}}));
    EXPECT_EQ(badKind.exit, 1);
    EXPECT_TRUE(badKind.json["message"].toString().startsWith("没有类别 兑换积分")) << badKind.out.toStdString();
}

TEST_F(QueryCli, PointsListAMembersPointsRows)
{
    // Points are switched on before the checkout so the sale can award them.
    ASSERT_EQ(run({"points-settings"}, {{"jfzt", true}}).exit, 0);
    const Outcome sold = run({"checkout"}, {{"card", "100001"}, {"lines", QJsonArray{QJsonObject{{"spno", "001002"}, {"spnum", 2}}}}});
    ASSERT_EQ(sold.exit, 0) << sold.out.toStdString();
    const QJsonObject points = {{"name", "points"}, {"from", "2000-01-01"}, {"to", "2100-12-31"}, {"memberno", "1"}};
    const Outcome r = run({"query"}, points);
    ASSERT_EQ(r.exit, 0) << r.out.toStdString();
    // The padded member number must find that member's memberjf rows, at least one of them, the
    // first a 消费积分 row.
    EXPECT_EQ(r.json["count"].toInt(), scalar("select count(*) from memberjf where memberno = '00000001'").toInt());
    EXPECT_GT(r.json["count"].toInt(), 0);
    EXPECT_EQ(r.json["rows"][0]["jffs"].toString(), "消费积分");
    // The 消费作废 kind matches no points rows on this data.
    EXPECT_EQ(run({"query"}, with(points, {{"kinds", "消费作废"}})).json["count"].toInt(), 0);
    // The window has no statistics, so the command knows none for it.
    const Outcome none = run({"statistics"}, with(points, {{"group", "按商品统计数量"}}));
    // Only a nonzero exit is required, not a particular code.
    EXPECT_NE(none.exit, 0);
    EXPECT_TRUE(none.json["message"].toString().startsWith("未知的查询 points")) << none.out.toStdString();
}
