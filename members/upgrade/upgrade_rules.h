#pragma once
// The automatic upgrade rules (autosj): a member of class `cardno` who collects `sjjf` points
// moves to class `sjhcardno`, the points cleared or reduced by `sjjf`. Consumption applies them.

#include "result.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>

#include <optional>

namespace mc::members {

struct UpgradeRuleInput {
    QString cardno;     // 卡类别
    QString sjhcardno;  // 升级为
    int sjjf = 0;       // 升级积分
    bool clearjf = false;
};

// Every rule with the names and kinds of both classes: pid, cardno, cardname, classname,
// sjhcardno, sjhcardname, sjhclassname, sjjf, clearjf; in the order they were made.
QSqlQuery upgradeRuleList(const QSqlDatabase& db);

// Adds a rule (`pid` empty) or changes one. Refused, in this order: "必须选择卡类型",
// "必须选择升级后卡类型" (also for a class that does not exist), "计次卡不能使用升级",
// "不是同一大类的卡类型不能使用升级", "升级积分不能小于等于0"; a rule that is gone: "请选择记录".
// The value is the rule's pid. Database errors: "出现错误，无法保存\n…".
mc::Result<qint64> saveUpgradeRule(const QSqlDatabase& db, const UpgradeRuleInput& input,
                                   std::optional<qint64> pid = std::nullopt);

// Deletes a rule; "请选择记录" when there is none with this pid.
mc::Done deleteUpgradeRule(const QSqlDatabase& db, qint64 pid);

}  // namespace mc::members
