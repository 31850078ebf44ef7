#pragma once
// The shop's points set-up: the one row of points settings (xfjf), the points rules per goods
// class (spxfjf), the consumption categories (xfclass) and the rebate grades (jffltable). The
// windows and the commands edit them through these functions.

#include "result.h"
#include "session.h"

#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace mc::sales {

struct PointsSettingsRow {
    bool jfzt = false;            // points are being earned
    QDateTime ksdate;             // when earning last started
    QString jffs = QStringLiteral("消费时积分");  // 续卡时积分 or 消费时积分
    double mxfje = 1;             // yuan per point
    bool usejsr = false;
    double jsrjf = 0;
    bool usetjjf = false;
    int tjjf = 10;
    double ksjfje = 0;
    bool usenfjf = false;
    double nfjf = 1;
    bool tjspbjf = true;
    int jfdhfs = 3;               // 1 rebate only, 2 goods only, 3 either
};

inline const QStringList pointsWays = {QStringLiteral("续卡时积分"), QStringLiteral("消费时积分")};

// The settings row; an empty table gets its one row with the defaults first.
PointsSettingsRow openPointsSettings(const QSqlDatabase& db);
// Saves the row and logs "积分设置保存". Refused on values out of range.
Done savePointsSettings(const QSqlDatabase& db, const PointsSettingsRow& s, const Session& session);
// 开始积分 / 停止积分: flips jfzt (starting stamps ksdate; stopping keeps it), saves the row with
// the other values of `s` and logs which it was. Gives the row as saved.
Result<PointsSettingsRow> switchPoints(const QSqlDatabase& db, PointsSettingsRow s, const Session& session);

// A points rule for one goods class.
struct ClassRule {
    int pid = 0;  // 0: new
    QString spclass;
    QString classname;  // looked up, for the grid
    int meixf = 1;      // yuan per …
    int xfjf = 1;       // … points
    bool isjf = true;
};

QList<ClassRule> classRules(const QSqlDatabase& db);
// Saves a new rule or the rule of `pid`. Refused without a class ("商品分类必须选择"), with a
// class that does not exist, a class another rule has already, or an amount of 0 or less.
Result<ClassRule> saveClassRule(const QSqlDatabase& db, const ClassRule& rule);
void deleteClassRule(const QSqlDatabase& db, int pid);

// A consumption category: a service type of consumption lines and the commission field the wage
// calculation takes for it.
struct Category {
    int pid = 0;
    QString xfclass;
    QString jsgzuse = QStringLiteral("员工提成1");
};

inline const QStringList commissionFields = {QStringLiteral("员工提成1"), QStringLiteral("员工提成2"),
                                             QStringLiteral("员工提成3"), QStringLiteral("员工提成4")};

QList<Category> categories(const QSqlDatabase& db);
// Refused with "必须录入类别代码" for an empty name, a commission field not in the list, or a name
// another category has.
Result<Category> saveCategory(const QSqlDatabase& db, const Category& c);
void deleteCategory(const QSqlDatabase& db, int pid);

// A rebate grade: for members of class `cardno` with minjf … maxjf points, perflje yuan per point.
struct RebateGrade {
    int pid = 0;
    QString cardno;
    QString cardname;  // looked up, for the grid
    int minjf = 0;
    int maxjf = 0;
    double perflje = 0;
};

QList<RebateGrade> rebateGrades(const QSqlDatabase& db);
// Refused without a card class ("卡类型必须选择"), with a class that does not exist, or with
// points or a rebate below 0.
Result<RebateGrade> saveRebateGrade(const QSqlDatabase& db, const RebateGrade& g);
void deleteRebateGrade(const QSqlDatabase& db, int pid);

// Replaces the whole list in one transaction, as a shop scripts its set-up; the first refusal
// names the item and changes nothing.
Done replaceClassRules(const QSqlDatabase& db, const QList<ClassRule>& rules);
Done replaceCategories(const QSqlDatabase& db, const QList<Category>& list);
Done replaceRebateGrades(const QSqlDatabase& db, const QList<RebateGrade>& grades);

}  // namespace mc::sales
