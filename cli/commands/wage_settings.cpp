// wage-settings: the wage settings window's values. Without keys it gives them; with any it
// stores them all in one transaction, each key not given keeping its stored value: the base
// `gztcjsff` (0 goods, 1 sales, 2 margin) and rule `tcff` (0 uniform, 1 by staff type), the
// uniform percentage `tcbl`, the first day `gzqsr`, the attendance rates `qqjl`, `cqt`, `kgt`,
// `qjt`, `cdcs`, `ztcs`, and `types`: a list of `{"yglb", "tcdx", "xstc"}` for the staff types.

#include "command.h"
#include "wage_settings.h"

namespace mc::cli {

namespace {

using staff::AttendanceRates;

// Pairs each attendance-rate key with a pointer to its Money member of AttendanceRates. current,
// wageSettingsCommand and keys all walk this table, so a rate listed here is reported, stored and
// accepted as a key together.
const struct {
    const char* key;
    Money AttendanceRates::* field;
} rateKeys[] = {
    {"qqjl", &AttendanceRates::qqjl}, {"cqt", &AttendanceRates::cqt},   {"kgt", &AttendanceRates::kgt},
    {"qjt", &AttendanceRates::qjt},   {"cdcs", &AttendanceRates::cdcs}, {"ztcs", &AttendanceRates::ztcs},
};

// When a settings or rates read gives nothing, the defaults of a freshly constructed struct are
// reported. Each type also reports yglbcode, which the input never takes.
QJsonObject current(const QSqlDatabase& db)
{
    const staff::WageSettings s = staff::wageSettings(db).value_or(staff::WageSettings{});
    const AttendanceRates r = staff::attendanceRates(db).value_or(AttendanceRates{});
    QJsonObject out{{QStringLiteral("gztcjsff"), s.gztcjsff},
                    {QStringLiteral("tcff"), s.tcff},
                    {QStringLiteral("tcbl"), s.tcbl},
                    {QStringLiteral("gzqsr"), s.gzqsr}};
    for (const auto& k : rateKeys)
        out.insert(QString::fromLatin1(k.key), (r.*k.field).toDouble());
    QJsonArray types;
    for (const staff::StaffType& t : staff::staffTypes(db))
        types.append(QJsonObject{{QStringLiteral("yglbcode"), t.yglbcode},
                                 {QStringLiteral("yglb"), t.yglb},
                                 {QStringLiteral("tcdx"), t.tcdx},
                                 {QStringLiteral("xstc"), t.xstc}});
    out.insert(QStringLiteral("types"), types);
    return out;
}

Output wageSettingsCommand(const Input& input, const Session& session, const QSqlDatabase& db)
{
    // Only input with no keys at all is a plain read; any key, even just types, leads to a full
    // save.
    if (input.keys().isEmpty())
        return Output::success(current(db));
    // Every scalar not given keeps its stored value. For example, input {"tcbl": 12.5} keeps
    // gztcjsff, tcff and gzqsr as stored and sends tcbl as the text "12.5".
    const staff::WageSettings s = staff::wageSettings(db).value_or(staff::WageSettings{});
    staff::WageSettingsInput in;
    in.gztcjsff = input.has(QStringLiteral("gztcjsff")) ? int(input.integer(QStringLiteral("gztcjsff"))) : s.gztcjsff;
    in.tcff = input.has(QStringLiteral("tcff")) ? int(input.integer(QStringLiteral("tcff"))) : s.tcff;
    in.tcbl = QString::number(input.has(QStringLiteral("tcbl")) ? input.number(QStringLiteral("tcbl")) : s.tcbl);
    in.gzqsr = QString::number(input.has(QStringLiteral("gzqsr")) ? input.integer(QStringLiteral("gzqsr")) : s.gzqsr);
    // The rates start from the stored ones, so only the given keys replace a value, each read as
    // Money.
    in.rates = staff::attendanceRates(db).value_or(AttendanceRates{});
    for (const auto& k : rateKeys)
        if (input.has(QString::fromLatin1(k.key)))
            in.rates.*k.field = input.money(QString::fromLatin1(k.key));
    // Types are matched by their yglb text. An unknown name refuses the whole command before the
    // save is reached, so nothing is stored. A matched type is copied and only the fields present
    // in the item are overwritten.
    const QList<staff::StaffType> types = staff::staffTypes(db);
    for (const QJsonValue& v : input.list(QStringLiteral("types"))) {
        const QJsonObject o = v.toObject();
        const QString name = o.value(QStringLiteral("yglb")).toString();
        const auto it = std::find_if(types.begin(), types.end(), [&](const staff::StaffType& t) { return t.yglb == name; });
        if (it == types.end())
            return Output::failure(QStringLiteral("没有该员工类别：") + name);
        staff::StaffType t = *it;
        if (o.contains(QStringLiteral("tcdx")))
            t.tcdx = o.value(QStringLiteral("tcdx")).toString();
        if (o.contains(QStringLiteral("xstc")))
            t.xstc = o.value(QStringLiteral("xstc")).toDouble();
        in.types << t;
    }
    // There is a single save, after every input has been checked; on success the reply re-reads
    // the stored values and carries the save's message.
    const Done saved = staff::saveWageSettings(db, in, session);
    if (!saved)
        return Output::failure(saved);
    return Output::success(current(db), saved.message);
}

QList<Key> keys()
{
    QList<Key> list{{QStringLiteral("gztcjsff"), KeyType::Integer},
                    {QStringLiteral("tcff"), KeyType::Integer},
                    {QStringLiteral("tcbl"), KeyType::Number},
                    {QStringLiteral("gzqsr"), KeyType::Integer},
                    {QStringLiteral("types"),
                     KeyType::List,
                     false,
                     {{QStringLiteral("yglb"), KeyType::Text, true},
                      {QStringLiteral("tcdx"), KeyType::Text},
                      {QStringLiteral("xstc"), KeyType::Number}}}};
    // The rate keys are declared as Number, while wageSettingsCommand reads them with input.money.
    for (const auto& k : rateKeys)
        list << Key{QString::fromLatin1(k.key), KeyType::Number};
    return list;
}

const Registration registration{{
    QStringLiteral("wage-settings"),
    QStringLiteral("T3"),  // 工资计算设置
    keys(),
    {},
    wageSettingsCommand,
}};

}  // namespace

}  // namespace mc::cli
