/*
 * A row holding the year spin box, the month combo box, and the period and status labels. Changing
 * either control refreshes the period and the gzjsmon status and then emits monthChanged. setMonth
 * blocks both controls' signals, so setting year and month together refreshes once and emits once.
 * state() returns the MonthState cached by the last refresh.
 */
#include "wage_month_bar.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>

namespace mc::staff::ui {

WageMonthBar::WageMonthBar(QSqlDatabase db, int gzqsr, const QString& yearCaption, QWidget* parent)
    : QWidget(parent), db_(std::move(db)), gzqsr_(gzqsr), year_(new QSpinBox(this)), month_(new QComboBox(this)),
      period_(new QLabel(this)), status_(new QLabel(this))
{
    year_->setObjectName(QStringLiteral("syear"));
    // A year outside 2000–2100 given to setMonth is clamped by the spin box.
    year_->setRange(2000, 2100);
    month_->setObjectName(QStringLiteral("smon"));
    // Index i holds month i+1, which month() and setMonth both rely on.
    for (int m = 1; m <= 12; ++m)
        month_->addItem(QString::number(m));
    period_->setObjectName(QStringLiteral("period"));
    status_->setObjectName(QStringLiteral("status"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(new QLabel(yearCaption, this));
    row->addWidget(year_);
    row->addWidget(new QLabel(QStringLiteral("月份"), this));
    row->addWidget(month_);
    row->addWidget(new QLabel(QStringLiteral("时间段"), this));
    row->addWidget(period_);
    row->addSpacing(20);
    row->addWidget(status_);
    row->addStretch(1);
    // Runs before the connections below, so this first emit reaches no receiver.
    setMonth(defaultWageMonth(QDate::currentDate(), gzqsr_));
    connect(year_, &QSpinBox::valueChanged, this, [this] {
        refresh();
        emit monthChanged();
    });
    connect(month_, &QComboBox::currentIndexChanged, this, [this] {
        refresh();
        emit monthChanged();
    });
}

WageMonth WageMonthBar::month() const
{
    return {year_->value(), month_->currentIndex() + 1};
}

void WageMonthBar::setMonth(const WageMonth& m)
{
    const QSignalBlocker blockYear(year_);
    const QSignalBlocker blockMonth(month_);
    year_->setValue(m.year);
    month_->setCurrentIndex(m.month - 1);
    refresh();
    emit monthChanged();
}

void WageMonthBar::refresh()
{
    const WagePeriod p = wagePeriod(month(), gzqsr_);
    period_->setText(p.first.toString(Qt::ISODate) + QStringLiteral(" 至 ") + p.last.toString(Qt::ISODate));
    state_ = monthState(db_, month());
    status_->setText(state_.text());
    // Red marks a confirmed month and green every other state.
    status_->setStyleSheet(state_.isqr ? QStringLiteral("color: red") : QStringLiteral("color: green"));
}

}  // namespace mc::staff::ui
