// points-settings: the points settings row (xfjf), the points rules per goods class (`rules`) and
// the rebate grades (`grades`). Without input it reads them; with an object it saves the settings
// keys given (the others keep their values) and replaces the lists given, then reads them back.

#include "command.h"
#include "database.h"
#include "points_settings.h"
#include "transaction.h"

namespace mc::cli {

namespace {

using sales::PointsSettingsRow;

// ksdate is written with seconds when it is valid, and as an empty string when it was never set.
QJsonObject settingsJson(const PointsSettingsRow& s)
{
    return {{QStringLiteral("jfzt"), s.jfzt},
            {QStringLiteral("ksdate"), s.ksdate.isValid() ? s.ksdate.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")) : QString()},
            {QStringLiteral("jffs"), s.jffs},       {QStringLiteral("mxfje"), s.mxfje},
            {QStringLiteral("usejsr"), s.usejsr},   {QStringLiteral("jsrjf"), s.jsrjf},
            {QStringLiteral("usetjjf"), s.usetjjf}, {QStringLiteral("tjjf"), s.tjjf},
            {QStringLiteral("ksjfje"), s.ksjfje},   {QStringLiteral("usenfjf"), s.usenfjf},
            {QStringLiteral("nfjf"), s.nfjf},       {QStringLiteral("tjspbjf"), s.tjspbjf},
            {QStringLiteral("jfdhfs"), s.jfdhfs}};
}

// This is the one reply shape for both reading and saving: the settings row plus rules and grades,
// with classname and cardname filled from the database although the input never supplies them.
QJsonObject readAll(const QSqlDatabase& db)
{
    QJsonObject out = settingsJson(sales::openPointsSettings(db));
    QJsonArray rules;
    for (const sales::ClassRule& r : sales::classRules(db))
        rules.append(QJsonObject{{QStringLiteral("spclass"), r.spclass}, {QStringLiteral("classname"), r.classname},
                                 {QStringLiteral("meixf"), r.meixf}, {QStringLiteral("xfjf"), r.xfjf},
                                 {QStringLiteral("isjf"), r.isjf}});
    QJsonArray grades;
    for (const sales::RebateGrade& g : sales::rebateGrades(db))
        grades.append(QJsonObject{{QStringLiteral("cardno"), g.cardno}, {QStringLiteral("cardname"), g.cardname},
                                  {QStringLiteral("minjf"), g.minjf}, {QStringLiteral("maxjf"), g.maxjf},
                                  {QStringLiteral("perflje"), g.perflje}});
    out.insert(QStringLiteral("rules"), rules);
    out.insert(QStringLiteral("grades"), grades);
    return out;
}

// Works on a copy of the stored row and overwrites only the keys present; jfzt and ksdate are left
// alone here because the caller handles jfzt through switchPoints.
PointsSettingsRow withInput(PointsSettingsRow s, const Input& in)
{
    // The three helpers differ only in how they read the value; whole narrows the 64-bit integer
    // to int.
    auto flag = [&](const char* key, bool& to) { if (in.has(QLatin1String(key))) to = in.flag(QLatin1String(key)); };
    auto number = [&](const char* key, double& to) { if (in.has(QLatin1String(key))) to = in.number(QLatin1String(key)); };
    auto whole = [&](const char* key, int& to) { if (in.has(QLatin1String(key))) to = int(in.integer(QLatin1String(key))); };
    if (in.has(QStringLiteral("jffs")))
        s.jffs = in.text(QStringLiteral("jffs"));
    number("mxfje", s.mxfje);
    flag("usejsr", s.usejsr);
    number("jsrjf", s.jsrjf);
    flag("usetjjf", s.usetjjf);
    whole("tjjf", s.tjjf);
    number("ksjfje", s.ksjfje);
    flag("usenfjf", s.usenfjf);
    number("nfjf", s.nfjf);
    flag("tjspbjf", s.tjspbjf);
    whole("jfdhfs", s.jfdhfs);
    return s;
}

Output pointsSettingsCommand(const Input& input, const Session& session, const QSqlDatabase& db)
{
    // Only an empty object is a read; any key at all, even just rules, takes the save path.
    if (input.keys().isEmpty())
        return Output::success(readAll(db));
    try {
        // Settings and lists are saved together or not at all.
        db::Transaction transaction(db);
        // s keeps the stored jfzt because withInput does not touch it, which is what the switching
        // test below compares against.
        PointsSettingsRow s = withInput(sales::openPointsSettings(db), input);
        // For example, stored off with input jfzt true means switching; input jfzt false means a
        // plain save, and so does leaving jfzt out.
        const bool switching = input.has(QStringLiteral("jfzt")) && input.flag(QStringLiteral("jfzt")) != s.jfzt;
        Done saved;
        if (switching) {
            const auto switched = sales::switchPoints(db, s, session);
            // The switch result's value is dropped and only its success or failure, with the
            // failure's message, is kept.
            saved = switched ? Done::success() : Done::failure(switched);
        } else {
            saved = sales::savePointsSettings(db, s, session);
        }
        // This and the later early returns leave the try block without reaching commit, so no
        // rules or grades are attempted after a failed settings save.
        if (!saved)
            return Output::failure(saved);
        // A list is replaced only when its key is given; a given empty list is passed on to the
        // replace call as an empty list.
        if (input.has(QStringLiteral("rules"))) {
            QList<sales::ClassRule> rules;
            for (const QJsonValue& v : input.list(QStringLiteral("rules"))) {
                const QJsonObject o = v.toObject();
                sales::ClassRule r;
                r.spclass = o.value(QStringLiteral("spclass")).toString();
                // A missing or non-integer meixf or xfjf becomes 1, and a missing or non-boolean
                // isjf becomes true, through the toInt and toBool defaults.
                r.meixf = o.value(QStringLiteral("meixf")).toInt(1);
                r.xfjf = o.value(QStringLiteral("xfjf")).toInt(1);
                r.isjf = o.value(QStringLiteral("isjf")).toBool(true);
                rules << r;
            }
            if (const Done replaced = sales::replaceClassRules(db, rules); !replaced)
                return Output::failure(replaced);
        }
        if (input.has(QStringLiteral("grades"))) {
            QList<sales::RebateGrade> grades;
            for (const QJsonValue& v : input.list(QStringLiteral("grades"))) {
                const QJsonObject o = v.toObject();
                sales::RebateGrade g;
                g.cardno = o.value(QStringLiteral("cardno")).toString();
                // minjf and maxjf default to 0 and perflje to 0.0; no ordering of minjf against
                // maxjf is checked here.
                g.minjf = o.value(QStringLiteral("minjf")).toInt();
                g.maxjf = o.value(QStringLiteral("maxjf")).toInt();
                g.perflje = o.value(QStringLiteral("perflje")).toDouble();
                grades << g;
            }
            if (const Done replaced = sales::replaceRebateGrades(db, grades); !replaced)
                return Output::failure(replaced);
        }
        // Commit comes only after the settings and every list given have succeeded.
        transaction.commit();
    } catch (const db::DbError& e) {
        // A DbError thrown by any step inside the try is reported with its saveMessage, without
        // reaching commit.
        return Output::failure(e.saveMessage());
    }
    // The reply is read again after the commit, so it shows what the database holds rather than
    // echoing the input.
    return Output::success(readAll(db), QStringLiteral("保存完成"));
}

// Every top-level key is optional; inside each list item only spclass or cardno is required.
const Registration registration{{
    QStringLiteral("points-settings"),
    QStringLiteral("G5"),  // 积分规则设置
    {{QStringLiteral("jfzt"), KeyType::Bool},
     {QStringLiteral("jffs"), KeyType::Text},
     {QStringLiteral("mxfje"), KeyType::Number},
     {QStringLiteral("usejsr"), KeyType::Bool},
     {QStringLiteral("jsrjf"), KeyType::Number},
     {QStringLiteral("usetjjf"), KeyType::Bool},
     {QStringLiteral("tjjf"), KeyType::Integer},
     {QStringLiteral("ksjfje"), KeyType::Number},
     {QStringLiteral("usenfjf"), KeyType::Bool},
     {QStringLiteral("nfjf"), KeyType::Number},
     {QStringLiteral("tjspbjf"), KeyType::Bool},
     {QStringLiteral("jfdhfs"), KeyType::Integer},
     {QStringLiteral("rules"), KeyType::List, false,
      {{QStringLiteral("spclass"), KeyType::Text, true},
       {QStringLiteral("meixf"), KeyType::Integer},
       {QStringLiteral("xfjf"), KeyType::Integer},
       {QStringLiteral("isjf"), KeyType::Bool}}},
     {QStringLiteral("grades"), KeyType::List, false,
      {{QStringLiteral("cardno"), KeyType::Text, true},
       {QStringLiteral("minjf"), KeyType::Integer},
       {QStringLiteral("maxjf"), KeyType::Integer},
       {QStringLiteral("perflje"), KeyType::Number}}}},
    {},
    pointsSettingsCommand,
}};

}  // namespace

}  // namespace mc::cli
