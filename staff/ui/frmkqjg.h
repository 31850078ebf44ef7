/*
 * Declares the attendance import window: a month bar, the workbook path, seven column-position
 * edits and a by-name switch over the month's attendance grid.
 */
#pragma once
// 考勤结果导入: a month's attendance counts from a workbook.

#include "attendance_import.h"
#include "query_kit.h"
#include "wage_month_bar.h"
#include "window_kit.h"

#include <QSqlDatabase>

class QCheckBox;
class QLabel;
class QLineEdit;

class Tfrmkqjg : public mc::ui::MdiChild {
    Q_OBJECT
public:
    explicit Tfrmkqjg(QSqlDatabase db, QWidget* parent = nullptr);

    mc::staff::ui::WageMonthBar* monthBar() const { return bar_; }
    mc::ui::QueryView* list() const { return list_; }
    void setFile(const QString& file);
    void importClick();

private:
    mc::staff::AttendanceLayout layout() const;
    void reload();

    QSqlDatabase db_;
    // Stays null when no wage settings exist, which disables importing.
    mc::staff::ui::WageMonthBar* bar_ = nullptr;
    QLineEdit* file_;
    QLineEdit* fields_[7];
    QLabel* keyCaption_;
    QCheckBox* usename_;
    mc::ui::QueryView* list_;
};
