#pragma once
// The commission of one staff member over a wage period, by the base and rule of the wage
// settings and, under the staff-type rule, by the rule of the member's type.
//
// Valid consumption: vouchers neither voided nor unsettled, settled within the period. A staff
// member's own sales are the consumption vouchers carrying their code; their own lines the
// voucher lines carrying it.

#include "utils/money.h"
#include "wage_month.h"
#include "wage_settings.h"

#include <QHash>
#include <QSqlDatabase>
#include <QString>

#include <optional>

namespace mc::staff {

struct CommissionStaff {
    QString ygid;
    QString dep_id;
    QString yglb;
};

class Commissions {
public:
    // Reads the staff types and service classes once for a whole calculation.
    Commissions(const QSqlDatabase& db, const WageSettings& settings, const WagePeriod& period);
    // Nothing when no rule applies (no type of that name, an unknown rule or base).
    std::optional<Money> of(const CommissionStaff& staff) const;

private:
    enum class Scope { Own, Department, Shop };
    // The percentage of the sales (base 1) or the margin (base 2) of a scope, to two decimals.
    std::optional<Money> percentage(Scope scope, const CommissionStaff& staff, double percent) const;
    // Σ quantity × the goods' commission column `column` over the own lines.
    Money goodsCommission(const QString& ygid) const;
    Money serviceClassCommission(const QString& ygid) const;
    Money voucherCommission(const QString& ygid) const;
    QString valid(const QString& journal) const;

    QSqlDatabase db_;
    WageSettings settings_;
    QVariantList periodParams_;
    QString skdate_;
    QHash<QString, StaffType> types_;       // by yglb
    QHash<QString, QString> classColumns_;  // xfclass → xssp column of its 员工提成n
};

}  // namespace mc::staff
