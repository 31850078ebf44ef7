#pragma once
// 营业日报表 and 营业月报表: the business figures of a day or of each day of a business month,
// computed for this window only, printed and exported.

#include "business_reports.h"
#include "window_kit.h"

#include <QSqlDatabase>

class QComboBox;
class QDateEdit;
class QLabel;
class QHBoxLayout;
namespace mc::ui {
class QueryView;
}

// What both windows share: the branch list, the buttons, the grid, print and export.
class BusinessReportWindow : public mc::ui::MdiChild {
    Q_OBJECT
public:
    mc::ui::QueryView* grid() const { return grid_; }
    virtual void countClick() = 0;

protected:
    BusinessReportWindow(const char* objectName, const QString& caption, int helpContext, bool monthly, QSqlDatabase db,
                         QWidget* parent);
    void showRows(const QList<mc::business::ReportRow>& rows);
    QString branch() const;
    QHBoxLayout* filters() const { return filters_; }

    QSqlDatabase db_;

private:
    void print();
    void exportGrid();

    bool monthly_;
    QHBoxLayout* filters_;
    QComboBox* branch_;
    mc::ui::QueryView* grid_;
    QList<mc::business::ReportRow> rows_;
    bool counted_ = false;
};

class Tfrmyybb : public BusinessReportWindow {
    Q_OBJECT
public:
    explicit Tfrmyybb(QSqlDatabase db, QWidget* parent = nullptr);
    void countClick() override;

private:
    QDateEdit* day_;
};

class Tfrmmonthcount : public BusinessReportWindow {
    Q_OBJECT
public:
    // `today` decides the business month the window opens on.
    Tfrmmonthcount(QSqlDatabase db, const QDate& today, QWidget* parent = nullptr);
    void countClick() override;
    mc::business::Period period() const { return period_; }

private:
    void pickMonth();

    int gzqsr_;
    QComboBox* year_;
    QComboBox* month_;
    QLabel* from_;
    QLabel* to_;
    mc::business::Period period_;
};
