/*
 * Seeds selffields with one row per built-in member column from the builtIns table, all inside one
 * transaction. The existing system rows are read first and matched by column name, ignoring case.
 * So a second run adds nothing twice and leaves a shop's edited titles, order and widths alone.
 */
#include "member_display_fields.h"

#include "database.h"
#include "transaction.h"

namespace mc::db {

namespace {

// One built-in member column: its database name, the title and type text stored into selffields,
// and whether the grids show it at first.
struct BuiltIn {
    const char* column;
    const char* title;
    const char* type;
    bool shown;
};

// In the order the grids show them at first.
const BuiltIn builtIns[] = {
    {"memberno", "会员编号", "文本", true},   {"truecard", "会员卡号", "文本", true},
    {"membername", "姓名", "文本", true},     {"sex", "性别", "文本", true},
    {"cardno", "卡类型", "文本", true},       {"cardstatus", "卡状态", "文本", true},
    {"curmoney", "余额", "小数", true},       {"curcs", "剩余次数", "整数", true},
    {"xfjf", "积分", "整数", true},           {"syyhje", "可抵扣金额", "小数", true},
    {"xfze", "累计消费", "小数", true},       {"xfcs", "消费次数", "整数", true},
    {"ljczje", "累计存款", "小数", true},     {"khdate", "开户日期", "日期", true},
    {"dqdate", "到期日期", "日期", true},     {"birthday", "生日", "日期", true},
    {"movetel", "手机号码", "文本", true},    {"sfzh", "身份证号", "文本", false},
    {"gzdw", "工作单位", "文本", false},      {"txdz", "通信地址", "文本", false},
    {"yzbm", "邮政编码", "文本", false},      {"jttel", "家庭电话", "文本", false},
    {"worktel", "单位电话", "文本", false},   {"workcz", "传真", "文本", false},
    {"rhjsr", "介绍人编号", "文本", false},   {"jsrname", "介绍人", "文本", false},
    {"memberpym", "拼音码", "文本", false},
};

}  // namespace

void addBuiltInMemberFields(const QSqlDatabase& db)
{
    Transaction t(db);
    const QStringList present = firstColumn(db, QStringLiteral("select fieldname from selffields where sysfield = ?"), {true});
    // order counts every built-in, present or skipped, so xssx keeps each column's position in
    // builtIns: the third entry gets 3 even when the first two already had rows.
    int order = 0;
    for (const BuiltIn& b : builtIns) {
        ++order;
        const QString column = QString::fromLatin1(b.column);
        if (present.contains(column, Qt::CaseInsensitive))
            continue;
        // New rows get width 0 and false for iszero, isbx, useime and usezj; sysfield true marks
        // them as built-in, which is the same filter the lookup above uses.
        exec(db,
             QStringLiteral("insert into selffields(fieldname, display, fieldclass, isxs, xssx, xswidth, sysfield, iszero, "
                            "isbx, useime, usezj) values(?, ?, ?, ?, ?, 0, ?, ?, ?, ?, ?)"),
             {column, QString::fromUtf8(b.title), QString::fromUtf8(b.type), b.shown, order, true, false, false, false,
              false});
    }
    t.commit();
}

}  // namespace mc::db
