/*
 * Imports one wage month's attendance counts from a workbook and lists what is stored for that
 * month. The month bar exists only when wage settings are found; without it the import button
 * stays disabled and nothing is loaded. The seven column-position fields and the by-name checkbox
 * start from the saved attendance layout. layout() reads them back, and they are saved again
 * whenever an import passes the month checks. importClick then asks for confirmation, runs
 * importAttendance and reloads the grid.
 */
#include "frmkqjg.h"

#include "dialog_layout.h"
#include "form_parts.h"
#include "globals.h"
#include "grid_print.h"
#include "wage_settings.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

using namespace mc::staff;
using Kind = mc::ui::QueryColumn::Kind;

namespace {

constexpr int attendanceHelpContext = 40;

const mc::ui::QueryColumns attendanceColumns = {
    {QStringLiteral("syear"), QStringLiteral("年份")},
    {QStringLiteral("smon"), QStringLiteral("月度")},
    {QStringLiteral("ygid"), QStringLiteral("员工编号")},
    {QStringLiteral("ygname"), QStringLiteral("员工姓名")},
    {QStringLiteral("cqts"), QStringLiteral("出勤天数"), Kind::Count},
    {QStringLiteral("kgt"), QStringLiteral("旷工天数"), Kind::Count},
    {QStringLiteral("qjt"), QStringLiteral("请假"), Kind::Count},
    {QStringLiteral("cdcs"), QStringLiteral("迟到次数"), Kind::Count},
    {QStringLiteral("ztcs"), QStringLiteral("早退次数"), Kind::Count},
};

// Ties each edit's object name and caption to the AttendanceLayout member it fills, so the
// constructor and layout() walk the same table through a pointer to member.
struct LayoutField {
    const char* name;
    const char* caption;
    QString AttendanceLayout::* field;
};
// Order matters: entry 1 is the key column whose caption the constructor swaps between staff code
// and staff name.
const LayoutField layoutFields[7] = {
    {"beginnum", "文件从第 … 行导入", &AttendanceLayout::beginnum},
    {"ygnonum", "员工编号在 … 列", &AttendanceLayout::ygnonum},
    {"cqnum", "出勤天数在 … 列", &AttendanceLayout::cqnum},
    {"kgnum", "旷工天数在 … 列", &AttendanceLayout::kgnum},
    {"qjnum", "请假天数在 … 列", &AttendanceLayout::qjnum},
    {"cdnum", "迟到次数在 … 列", &AttendanceLayout::cdnum},
    {"ztnum", "早退次数在 … 列", &AttendanceLayout::ztnum},
};

}  // namespace

Tfrmkqjg::Tfrmkqjg(QSqlDatabase db, QWidget* parent)
    : MdiChild("frmkqjg", QStringLiteral("考勤结果导入"), attendanceHelpContext, parent), db_(std::move(db)),
      file_(mc::ui::namedEdit(this, "file")), keyCaption_(new QLabel(this)),
      usename_(new QCheckBox(QStringLiteral("按员工姓名导入"), this)),
      list_(new mc::ui::QueryView("attendanceGrid", attendanceColumns, this))
{
    usename_->setObjectName(QStringLiteral("usename"));
    auto* body = new QVBoxLayout;
    const auto settings = wageSettings(db_);
    if (settings) {
        // The bar is given the settings' gzqsr, and its monthChanged signal drives reload.
        bar_ = new mc::staff::ui::WageMonthBar(db_, settings->gzqsr, QStringLiteral("考勤导入年度"), this);
        body->addWidget(bar_);
    } else {
        body->addWidget(new QLabel(noWageSettings, this));
    }
    auto* browse = mc::namedButton(this, QStringLiteral("..."), "btnBrowse");
    body->addLayout(mc::leftRow({new QLabel(QStringLiteral("导入的考勤文件(xls)"), this), file_, browse}));
    file_->setMinimumWidth(360);
    auto* grid = new QGridLayout;
    const AttendanceLayout saved = loadAttendanceLayout();
    // Lays the seven fields out four per row as caption and edit pairs: i = 5 lands in row 1,
    // columns 2 and 3, and i = 3 in row 0, columns 6 and 7, leaving row 1, columns 6 and 7 for the
    // checkbox placed below.
    for (int i = 0; i < 7; ++i) {
        fields_[i] = mc::ui::namedEdit(this, layoutFields[i].name);
        fields_[i]->setText(saved.*layoutFields[i].field);
        QLabel* caption = i == 1 ? keyCaption_ : new QLabel(QString::fromUtf8(layoutFields[i].caption), this);
        grid->addWidget(caption, i / 4, (i % 4) * 2);
        grid->addWidget(fields_[i], i / 4, (i % 4) * 2 + 1);
    }
    grid->addWidget(usename_, 1, 6, 1, 2);
    body->addLayout(grid);
    body->addWidget(list_, 1);
    const auto showKeyCaption = [this](bool byName) {
        keyCaption_->setText(byName ? QStringLiteral("员工姓名在 … 列") : QStringLiteral("员工编号在 … 列"));
    };
    usename_->setChecked(saved.usename);
    // Called once by hand because the toggled connection is made only afterwards; otherwise the
    // key caption label would stay empty.
    showKeyCaption(saved.usename);
    connect(usename_, &QCheckBox::toggled, this, showKeyCaption);

    auto* start = mc::namedButton(this, QStringLiteral("开始导入"), "btnImport");
    auto* print = mc::namedButton(this, QStringLiteral("打印"), "btnPrint");
    auto* close = mc::namedButton(this, QStringLiteral("关闭"), "btnClose");
    mc::layoutWithButtons(this, body, {start, print, close}, 1);
    // reload and the import both need bar_, so without wage settings importing is blocked here and
    // again in importClick.
    start->setEnabled(bar_ != nullptr);
    connect(browse, &QPushButton::clicked, this, [this] {
        const QString chosen = QFileDialog::getOpenFileName(this, QStringLiteral("导入的考勤文件"), mc::appPath,
                                                            QStringLiteral("Excel (*.xls *.xlsx)"));
        // An empty result means the dialog was cancelled, and the current path is kept.
        if (!chosen.isEmpty())
            setFile(chosen);
    });
    connect(start, &QPushButton::clicked, this, &Tfrmkqjg::importClick);
    connect(print, &QPushButton::clicked, this, [this] { mc::staff::ui::printGrid(list_, QStringLiteral("考勤结果")); });
    connect(close, &QPushButton::clicked, this, &Tfrmkqjg::closeWindow);
    if (bar_) {
        connect(bar_, &mc::staff::ui::WageMonthBar::monthChanged, this, &Tfrmkqjg::reload);
        reload();
    }
}

void Tfrmkqjg::setFile(const QString& file)
{
    file_->setText(file);
}

AttendanceLayout Tfrmkqjg::layout() const
{
    AttendanceLayout l;
    for (int i = 0; i < 7; ++i)
        l.*layoutFields[i].field = fields_[i]->text().trimmed();
    l.usename = usename_->isChecked();
    return l;
}

void Tfrmkqjg::reload()
{
    // Refreshes the bar before reading its month; bar_ must exist, which the constructor ensures
    // by connecting and calling this only when it does.
    bar_->refresh();
    list_->load(attendanceRows(db_, bar_->month()));
}

void Tfrmkqjg::importClick()
{
    if (!bar_)
        return;
    const MonthState state = bar_->state();
    // A confirmed month cannot be re-imported; one that is already calculated asks before it is
    // overwritten.
    if (state.isqr) {
        QMessageBox::warning(this, windowTitle(), QStringLiteral("该月份的计算结果已经被确认，无法重新计算!"));
        return;
    }
    if (state.isjs && QMessageBox::question(this, windowTitle(), QStringLiteral("该月份存在计算结果，是否重新计算?")) != QMessageBox::Yes)
        return;
    // The layout is saved before the file check, so typed column positions persist even when the
    // import is then refused for a missing file.
    saveAttendanceLayout(layout());
    const WageMonth m = bar_->month();
    if (file_->text().trimmed().isEmpty()) {
        showResult(mc::Done::failure(QStringLiteral("请先选择要导入的文件"), QStringLiteral("file")));
        return;
    }
    confirmThen(QStringLiteral("确认导入考勤文件作为%1年%2月的考勤记录?").arg(m.year).arg(m.month), [this, m] {
        // layout() and the file name are read again when the confirmation is accepted, and the
        // grid is reloaded whatever the import reports.
        showResult(importAttendance(db_, {m, file_->text().trimmed(), layout()}, mc::Session::current()));
        reload();
    });
}
