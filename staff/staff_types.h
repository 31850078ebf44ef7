#pragma once
// Staff types (`ygclass`) with their commission rule and percentage.

#include "result.h"
#include "session.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace mc::staff {

// The six commission rules a staff type may follow, exactly as stored in `ygclass.tcdx`.
inline const QString byOwnSales = QStringLiteral("按个人提成");
inline const QString byDepartment = QStringLiteral("按所在部门提成");
inline const QString byShopSales = QStringLiteral("按销售总额提成");
inline const QString byGoodsCommission = QStringLiteral("按商品信息[员工提成1]提成");
inline const QString byServiceClass = QStringLiteral("按商品-消费类型提成");
inline const QString byVoucherCommission = QStringLiteral("按单据输入的提成计算");
QStringList commissionRules();

struct StaffType {
    int pid = 0;  // 0: a new type
    QString yglbcode;
    QString yglb;
    QString tcdx = byOwnSales;
    double xstc = 0;  // percentage
};

QList<StaffType> staffTypes(const QSqlDatabase& db);
// Stores a new type (pid 0) or changes one; refused with "必须录入类别代码" or
// "必须录入类别名称". Done with the row's pid.
Result<int> saveStaffType(const QSqlDatabase& db, const StaffType& type, const Session& session);
Done deleteStaffType(const QSqlDatabase& db, int pid, const Session& session);

}  // namespace mc::staff
