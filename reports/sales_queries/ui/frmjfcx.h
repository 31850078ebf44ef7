#pragma once
// 会员积分查询: the points log of a date range, narrowed by member, name, branch and the points
// conditions dialog. Thin: the statement is the points log service's.

#include "condition_dialogs.h"
#include "points_log.h"
#include "query_kit.h"
#include "window_kit.h"

#include <QSqlDatabase>

class QComboBox;
class QDateEdit;
class QLineEdit;
class QRadioButton;

class Tfrmjfcx : public mc::ui::MdiChild {
    Q_OBJECT
public:
    explicit Tfrmjfcx(QSqlDatabase db, QWidget* parent = nullptr);

    mc::reports::PointsFilter filter() const;
    void setDates(const QDate& from, const QDate& to);
    void setMemberNo(const QString& memberno);
    void setName(const QString& name, bool pinyin);
    void setConditions(const KindConditions& conditions);
    // Lists the rows; a typed member number is padded and shown padded.
    void queryClick();

    mc::ui::QueryView* rows() const { return rows_; }

private:
    QSqlDatabase db_;
    QLineEdit* memberno_;
    QLineEdit* name_;
    QRadioButton* byName_;
    QRadioButton* byPinyin_;
    QDateEdit* from_;
    QDateEdit* to_;
    QLineEdit* conditionsText_;
    KindConditions conditions_;
    QComboBox* branch_;
    mc::ui::QueryView* rows_;
};
