/*
 * The goods sales query window. A filter bar (dates, goods class, goods, branch, conditions) sits
 * above two tabs: a movements grid and a statistics page with a grid and a chart. Both tabs call
 * filter() when they query, so they use whatever the bar shows at that moment. The goodsMovements
 * and goodsTotals services run the statements, and each handler turns an mc::db::DbError into a
 * warning. The goods pickers return their choice through the mc::pickedNumber and mc::pickedName
 * globals, and the constructor ends in clearClick so the window opens with a reset bar.
 */
#include "frmspxs.h"

#include "database.h"
#include "dialog_layout.h"
#include "form_parts.h"
#include "globals.h"
#include "goods_pickers.h"
#include "query_pages.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <functional>

using namespace mc::reports;

namespace {

constexpr int goodsSalesHelpContext = 31;

// Picks the money groupings out of the quantity ones for the chart's value title: AmountByClass
// gives 金额 and QuantityByGoods gives 数量.
bool amounts(GoodsTotals g)
{
    return g == GoodsTotals::AmountByGoods || g == GoodsTotals::AmountByClass;
}

// A named edit with input disabled. It only shows what a picker or the conditions dialog put
// there: the class name, the goods name or the conditions text.
QLineEdit* shownOnly(QWidget* parent, const char* name)
{
    QLineEdit* edit = mc::ui::namedEdit(parent, name);
    edit->setEnabled(false);
    return edit;
}

}  // namespace

Tfrmspxs::Tfrmspxs(QSqlDatabase db, QWidget* parent)
    : MdiChild("frmspxs", QStringLiteral("商品进销查询"), goodsSalesHelpContext, parent), db_(std::move(db)),
      from_(new QDateEdit(this)), to_(new QDateEdit(this)), spclass_(mc::ui::namedEdit(this, "spclass")),
      className_(shownOnly(this, "classname")), spno_(mc::ui::namedEdit(this, "spno")),
      spname_(shownOnly(this, "spname")), branch_(new QComboBox(this)),
      conditionsText_(shownOnly(this, "conditions")), pages_(new QTabWidget(this)),
      movements_(new mc::ui::QueryView("movementGrid", goodsMovementColumns(), this))
{
    setOpensMaximised(true);
    for (QDateEdit* d : {from_, to_}) {
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        d->setCalendarPopup(true);
    }
    from_->setObjectName(QStringLiteral("from"));
    to_->setObjectName(QStringLiteral("to"));
    branch_->setObjectName(QStringLiteral("fdh"));
    // The empty first item stands for no branch. clearClick selects it, filter() passes its empty
    // text as fdh, and printTitle then falls back to the bare title.
    branch_->addItem(QString());
    branch_->addItems(mc::db::firstColumn(db_, QStringLiteral("select fdname from gsfd order by pid")));
    auto* pickClass = mc::namedButton(this, QStringLiteral("..."), "btnPickClass");
    auto* pickGoods = mc::namedButton(this, QStringLiteral("..."), "btnPickGoods");
    auto* pickConditions = mc::namedButton(this, QStringLiteral("..."), "btnConditions");
    for (QPushButton* b : {pickClass, pickGoods, pickConditions})
        b->setFixedWidth(32);
    auto* clear = mc::namedButton(this, QStringLiteral("清除条件"), "btnClear");
    auto* bar = new QGridLayout;
    // Each logical column takes four grid columns: a caption, then up to three widgets. For
    // example, col 2 puts 商品 at grid column 8, spno_ at 9, the picker at 10 and spname_ at 11. The
    // clear button at (1, 8) sits in the third group's caption column.
    const auto place = [&](int row, int col, const QString& caption, QWidget* a, QWidget* b = nullptr, QWidget* c = nullptr) {
        bar->addWidget(new QLabel(caption, this), row, col * 4);
        bar->addWidget(a, row, col * 4 + 1);
        if (b)
            bar->addWidget(b, row, col * 4 + 2);
        if (c)
            bar->addWidget(c, row, col * 4 + 3);
    };
    place(0, 0, QStringLiteral("查询日期"), from_, new QLabel(QStringLiteral("至"), this), to_);
    place(0, 1, QStringLiteral("商品类别"), spclass_, pickClass, className_);
    place(0, 2, QStringLiteral("商品"), spno_, pickGoods, spname_);
    place(1, 0, QStringLiteral("分店"), branch_);
    place(1, 1, QStringLiteral("综合查询条件"), conditionsText_, pickConditions);
    bar->addWidget(clear, 1, 8);

    pages_->addTab(movementsPage(), QStringLiteral("明细"));
    pages_->addTab(totalsPage(), QStringLiteral("商品统计"));
    auto* close = mc::namedButton(this, QStringLiteral("关闭"), "btnClose");
    auto* body = new QVBoxLayout;
    body->addLayout(bar);
    body->addWidget(pages_, 1);
    mc::layoutWithButtons(this, body, {close}, 1);

    connect(close, &QPushButton::clicked, this, &Tfrmspxs::closeWindow);
    connect(clear, &QPushButton::clicked, this, &Tfrmspxs::clearClick);
    // The goods pickers hand their choice back in the shared pick results; closed without one,
    // they leave both boxes empty.
    const auto pickShared = [this](QDialog* picker, const std::function<void(const QString&, const QString&)>& put) {
        mc::pickedNumber.clear();
        mc::pickedName.clear();
        picker->exec();
        // The dialog is deleted before put runs, so put can read the choice only from the shared
        // globals.
        delete picker;
        put(mc::pickedNumber, mc::pickedName);
    };
    connect(pickClass, &QPushButton::clicked, this, [this, pickShared] {
        pickShared(new Tfrmsplbxz(db_, this), [this](const QString& c, const QString& n) { setGoodsClass(c, n); });
    });
    connect(pickGoods, &QPushButton::clicked, this, [this, pickShared] {
        pickShared(new Tfrmspxz(db_, this), [this](const QString& c, const QString& n) { setGoods(c, n); });
    });
    connect(pickConditions, &QPushButton::clicked, this, [this] {
        // A cancelled conditions dialog yields nothing and the old conditions stay. A cancelled
        // goods picker, by contrast, empties its boxes.
        if (const auto c = Tfrmspcxzh::ask(db_, this))
            setConditions(*c);
    });
    clearClick();
}

QWidget* Tfrmspxs::movementsPage()
{
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    // The list's query callback is queryClick, so each query reads the bar afresh.
    layout->addLayout(mc::ui::listButtons(page, movements_, QStringLiteral("spxs"), QStringLiteral("商品进出库"),
                                          [this] { queryClick(); }));
    layout->addWidget(movements_, 1);
    return page;
}

QWidget* Tfrmspxs::totalsPage()
{
    // The page starts with the QuantityByGoods columns; countTotals replaces them for the grouping
    // actually counted. statistics_ is set only here, and totals(), chart(), chooseTotals and
    // totalsClick all use it.
    statistics_ = new mc::ui::StatisticsPage(
        QStringLiteral("统计条件"), goodsTotalsCaptions, goodsTotalsColumns(GoodsTotals::QuantityByGoods), QStringLiteral("name"),
        {QStringLiteral("jhsl"), QStringLiteral("xssl"), QStringLiteral("thsl"), QStringLiteral("xsthsl")},
        QStringLiteral("商品统计"), this);
    // The page passes the chosen grouping back as an int. chooseTotals casts the other way, so
    // both rely on the GoodsTotals values.
    statistics_->setCount([this](int grouping) { countTotals(GoodsTotals(grouping)); });
    statistics_->setPrintTitle([this] { return printTitle(); });
    return statistics_;
}

QString Tfrmspxs::printTitle() const
{
    // The branch names what was totalled; without one the page still needs a title.
    return branch_->currentText().isEmpty() ? QStringLiteral("商品统计")
                                            : QStringLiteral("商品统计 ") + branch_->currentText();
}

GoodsMovementFilter Tfrmspxs::filter() const
{
    // Kinds and members come from the stored conditions_, not from conditionsText_, which only
    // displays their text. Class and goods numbers are trimmed; the branch text is taken as is.
    GoodsMovementFilter f{from_->date(), to_->date()};
    f.spclass = spclass_->text().trimmed();
    f.spno = spno_->text().trimmed();
    f.fdh = branch_->currentText();
    f.kinds = conditions_.kinds;
    f.members = conditions_.members;
    return f;
}

void Tfrmspxs::setDates(const QDate& from, const QDate& to)
{
    from_->setDate(from);
    to_->setDate(to);
}

void Tfrmspxs::setGoods(const QString& spno, const QString& spname)
{
    spno_->setText(spno);
    spname_->setText(spname);
}

void Tfrmspxs::setGoodsClass(const QString& classno, const QString& classname)
{
    spclass_->setText(classno);
    className_->setText(classname);
}

void Tfrmspxs::setConditions(const KindConditions& conditions)
{
    conditions_ = conditions;
    conditionsText_->setText(conditions.text());
    conditionsText_->setToolTip(conditions.text());
}

void Tfrmspxs::clearClick()
{
    setGoods({}, {});
    setGoodsClass({}, {});
    setConditions({});
    branch_->setCurrentIndex(0);
    // monthAround returns the first and last dates of the range around today.
    const auto [first, last] = monthAround(QDate::currentDate());
    setDates(first, last);
}

void Tfrmspxs::queryClick()
{
    try {
        // When showResult refuses the result, the grid keeps its previous rows. A DbError also
        // leaves the grid unchanged and shows the service's own message.
        auto rows = goodsMovements(db_, filter());
        if (showResult(rows))
            movements_->load(std::move(rows.value.rows));
    } catch (const mc::db::DbError& e) {
        QMessageBox::warning(this, windowTitle(), e.message());
    }
}

void Tfrmspxs::chooseTotals(GoodsTotals grouping)
{
    statistics_->choose(int(grouping));
}

bool Tfrmspxs::totalsClick()
{
    return statistics_->countClick();
}

void Tfrmspxs::countTotals(GoodsTotals grouping)
{
    try {
        auto rows = goodsTotals(db_, filter(), grouping);
        // Unlike the movements grid, a refused result clears the page, so no totals from an
        // earlier grouping stay on screen.
        if (!showResult(rows)) {
            statistics_->clear();
            return;
        }
        statistics_->chart()->setValueTitle(amounts(grouping) ? QStringLiteral("金额") : QStringLiteral("数量"));
        // Columns and rows are replaced together, so the grid's columns always match the grouping
        // counted.
        statistics_->showCounted(goodsTotalsColumns(grouping), std::move(rows.value.rows));
    } catch (const mc::db::DbError&) {
        // The service's message is dropped here; a generic condition error is shown and the page
        // is cleared.
        QMessageBox::warning(this, windowTitle(), QStringLiteral("查询条件错误"));
        statistics_->clear();
    }
}
