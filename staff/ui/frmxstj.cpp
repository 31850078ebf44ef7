/*
 * Queries what staff members sold and shows the lines either as details or as totals with a chart.
 * The conditions are staff, department, goods class, goods, date range, branch and service type.
 * filter() reads them afresh each time a query runs, so the details page and the totals page share
 * one set of conditions. Picker buttons fill a code field and the read-only name beside it.
 * Database errors from either query are caught and reported as bad conditions.
 */
#include "frmxstj.h"

#include "checkout_pickers.h"
#include "database.h"
#include "dialog_layout.h"
#include "form_parts.h"
#include "frmdepart.h"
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

using namespace mc::staff;
using Kind = mc::ui::QueryColumn::Kind;

namespace {

constexpr int staffSalesHelpContext = 30;

const mc::ui::QueryColumns detailColumns = {
    {QStringLiteral("classname"), QStringLiteral("商品类别")},
    {QStringLiteral("jsdate"), QStringLiteral("日期"), Kind::Date},
    {QStringLiteral("ygid"), QStringLiteral("员工编号"), Kind::Text, false, true},
    {QStringLiteral("ygname"), QStringLiteral("员工姓名")},
    {QStringLiteral("spno"), QStringLiteral("商品代码"), Kind::Text, false, true},
    {QStringLiteral("spname"), QStringLiteral("商品名称")},
    {QStringLiteral("spdj"), QStringLiteral("零售价"), Kind::Money},
    {QStringLiteral("spjsjg"), QStringLiteral("折扣后单价"), Kind::Money},
    {QStringLiteral("cbdj"), QStringLiteral("成本单价"), Kind::Money},
    {QStringLiteral("spnum"), QStringLiteral("数量"), Kind::Count, true},
    {QStringLiteral("spzj"), QStringLiteral("结算总额"), Kind::Money, true},
    {QStringLiteral("fwclass"), QStringLiteral("服务类型")},
    {QStringLiteral("xfno"), QStringLiteral("消费单号")},
};

const QStringList totalsKinds = {QStringLiteral("按员工统计"), QStringLiteral("按员工-商品类别统计"),
                                 QStringLiteral("按员工-商品统计")};

// Always starts with staff code and name and ends with the 总额, 毛利 and 数量 columns. ByStaffAndClass
// adds the class name and ByStaffAndGoods adds the goods code and name, giving six and seven
// columns against five for ByStaff.
mc::ui::QueryColumns totalsColumns(StaffSalesTotals kind)
{
    mc::ui::QueryColumns columns = {{QStringLiteral("ygid"), QStringLiteral("员工编号")},
                                    {QStringLiteral("ygname"), QStringLiteral("员工姓名")}};
    if (kind == StaffSalesTotals::ByStaffAndClass)
        columns << mc::ui::QueryColumn{QStringLiteral("classname"), QStringLiteral("商品分类")};
    if (kind == StaffSalesTotals::ByStaffAndGoods)
        columns << mc::ui::QueryColumn{QStringLiteral("spno"), QStringLiteral("商品代码")}
                << mc::ui::QueryColumn{QStringLiteral("spname"), QStringLiteral("商品名")};
    columns << mc::ui::QueryColumn{QStringLiteral("zje"), QStringLiteral("总额"), Kind::Money, true}
            << mc::ui::QueryColumn{QStringLiteral("ml"), QStringLiteral("毛利"), Kind::Money, true}
            << mc::ui::QueryColumn{QStringLiteral("sl"), QStringLiteral("数量"), Kind::Count, true};
    return columns;
}

// The name fields beside each code are read-only; only the pickers fill them and clearClick
// empties them.
QLineEdit* readOnly(QWidget* parent, const char* name)
{
    QLineEdit* edit = mc::ui::namedEdit(parent, name);
    edit->setReadOnly(true);
    return edit;
}

}  // namespace

Tfrmxstj::Tfrmxstj(QSqlDatabase db, QWidget* parent)
    : MdiChild("frmxstj", QStringLiteral("员工销售查询"), staffSalesHelpContext, parent), db_(std::move(db)),
      ygid_(mc::ui::namedEdit(this, "ygid")), depId_(mc::ui::namedEdit(this, "dep_id")),
      spclass_(mc::ui::namedEdit(this, "spclass")), spno_(mc::ui::namedEdit(this, "spno")), ygname_(readOnly(this, "ygname")),
      depName_(readOnly(this, "dep_name")), className_(readOnly(this, "classname")), spname_(readOnly(this, "spname")),
      from_(new QDateEdit(this)), to_(new QDateEdit(this)), branch_(new QComboBox(this)), fwclass_(new QComboBox(this)),
      pages_(new QTabWidget(this)),
      details_(new mc::ui::QueryView("detailGrid", detailColumns, this))
{
    setOpensMaximised(true);
    for (QDateEdit* d : {from_, to_}) {
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        d->setCalendarPopup(true);
    }
    from_->setObjectName(QStringLiteral("from"));
    to_->setObjectName(QStringLiteral("to"));
    branch_->setObjectName(QStringLiteral("fdh"));
    fwclass_->setObjectName(QStringLiteral("fwclass"));
    const auto pickButton = [this](const char* name) { return mc::namedButton(this, QStringLiteral("..."), name); };
    auto* pickStaff = pickButton("btnPickStaff");
    auto* pickDepartment = pickButton("btnPickDepartment");
    auto* pickClass = pickButton("btnPickClass");
    auto* pickGoods = pickButton("btnPickGoods");
    auto* clear = mc::namedButton(this, QStringLiteral("清除条件"), "btnClear");
    auto* conditions = new QGridLayout;
    // Each condition group takes four grid columns from col * 4: the caption, the first widget,
    // then the optional second and third. place(0, 2, ...) therefore fills columns 8 to 11, and
    // the clear button in row 2 sits at column 2.
    const auto place = [&](int row, int col, const QString& caption, QWidget* a, QWidget* b = nullptr, QWidget* c = nullptr) {
        conditions->addWidget(new QLabel(caption, this), row, col * 4);
        conditions->addWidget(a, row, col * 4 + 1);
        if (b)
            conditions->addWidget(b, row, col * 4 + 2);
        if (c)
            conditions->addWidget(c, row, col * 4 + 3);
    };
    place(0, 0, QStringLiteral("员工"), ygid_, pickStaff, ygname_);
    place(0, 1, QStringLiteral("部门"), depId_, pickDepartment, depName_);
    place(0, 2, QStringLiteral("查询日期"), from_, new QLabel(QStringLiteral("至"), this), to_);
    place(1, 0, QStringLiteral("商品类别"), spclass_, pickClass, className_);
    place(1, 1, QStringLiteral("商品"), spno_, pickGoods, spname_);
    place(1, 2, QStringLiteral("分店"), branch_);
    place(2, 0, QStringLiteral("服务类型"), fwclass_, clear);

    pages_->addTab(detailsPage(), QStringLiteral("明细"));
    pages_->addTab(totalsPage(), QStringLiteral("商品统计"));
    auto* close = mc::namedButton(this, QStringLiteral("关闭"), "btnClose");
    auto* body = new QVBoxLayout;
    body->addLayout(conditions);
    body->addWidget(pages_, 1);
    mc::layoutWithButtons(this, body, {close}, 1);

    connect(close, &QPushButton::clicked, this, &Tfrmxstj::closeWindow);
    connect(clear, &QPushButton::clicked, this, &Tfrmxstj::clearClick);
    // Both pickers return an optional, so an empty result leaves the code and name fields as they
    // were.
    connect(pickStaff, &QPushButton::clicked, this, [this] {
        if (const auto s = Tfrmygxz::pick(db_, this)) {
            ygid_->setText(s->ygid);
            ygname_->setText(s->ygname);
        }
    });
    connect(pickDepartment, &QPushButton::clicked, this, [this] {
        if (const auto d = Tfrmdepart::pick(db_, this)) {
            depId_->setText(d->code);
            depName_->setText(d->name);
        }
    });
    // These pickers report through the shared pickedNumber and pickedName globals. Clearing them
    // first means that, when the picker sets nothing, the fields it overwrites after exec get
    // nothing left over from an earlier pick. The picker is deleted as soon as it closes.
    const auto pickShared = [this](QDialog* picker, QLineEdit* code, QLineEdit* name) {
        mc::pickedNumber.clear();
        mc::pickedName.clear();
        picker->exec();
        delete picker;
        code->setText(mc::pickedNumber);
        name->setText(mc::pickedName);
    };
    connect(pickClass, &QPushButton::clicked, this,
            [this, pickShared] { pickShared(new Tfrmsplbxz(db_, this), spclass_, className_); });
    connect(pickGoods, &QPushButton::clicked, this,
            [this, pickShared] { pickShared(new Tfrmspxz(db_, this), spno_, spname_); });

    // The empty first item in each list is what clearClick selects, and its empty text then goes
    // into the filter.
    branch_->addItem(QString());
    branch_->addItems(mc::db::firstColumn(db_, QStringLiteral("select fdname from gsfd order by pid")));
    fwclass_->addItem(QString());
    fwclass_->addItems(mc::db::firstColumn(db_, QStringLiteral("select xfclass from xfclass order by pid")));
    // Starts from the default conditions rather than whatever the widgets were created with.
    clearClick();
}

QWidget* Tfrmxstj::detailsPage()
{
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    // The list buttons run queryClick to fill the details grid.
    layout->addLayout(mc::ui::listButtons(page, details_, QStringLiteral("ygxstj"), QStringLiteral("员工销售明细"),
                                          [this] { queryClick(); }));
    layout->addWidget(details_, 1);
    return page;
}

QWidget* Tfrmxstj::totalsPage()
{
    // The page starts with the per-staff columns; countTotals swaps in the columns of whichever
    // kind is chosen.
    statistics_ = new mc::ui::StatisticsPage(QStringLiteral("统计条件"), totalsKinds, totalsColumns(StaffSalesTotals::ByStaff),
                                             QStringLiteral("ygname"), {QStringLiteral("ml"), QStringLiteral("sl")},
                                             QStringLiteral("员工销售统计"), this);
    // The page's integer choice is cast straight to StaffSalesTotals.
    statistics_->setCount([this](int kind) { countTotals(StaffSalesTotals(kind)); });
    return statistics_;
}

StaffSalesFilter Tfrmxstj::filter() const
{
    // Codes are trimmed, but the branch and service type are passed exactly as shown in their
    // lists, and are empty for the blank first item.
    return {from_->date(),         to_->date(),          ygid_->text().trimmed(),  depId_->text().trimmed(),
            branch_->currentText(), spclass_->text().trimmed(), spno_->text().trimmed(), fwclass_->currentText()};
}

void Tfrmxstj::setDates(const QDate& from, const QDate& to)
{
    from_->setDate(from);
    to_->setDate(to);
}

void Tfrmxstj::setCode(const char* field, const QString& code)
{
    // Looks the edit up by object name, such as "ygid" or "spno". An unknown name changes nothing,
    // and the read-only name beside the code is left as it is.
    if (auto* edit = findChild<QLineEdit*>(QString::fromLatin1(field)))
        edit->setText(code);
}

void Tfrmxstj::clearClick()
{
    for (QLineEdit* e : {ygid_, depId_, spclass_, spno_, ygname_, depName_, className_, spname_})
        e->clear();
    const QDate today = QDate::currentDate();
    // Resets to the whole current month, from day 1 to the month's last day, for example 1 to 28
    // in a 28-day month.
    setDates(QDate(today.year(), today.month(), 1), QDate(today.year(), today.month(), today.daysInMonth()));
    branch_->setCurrentIndex(0);
    fwclass_->setCurrentIndex(0);
    // Returns to the details tab.
    pages_->setCurrentIndex(0);
}

void Tfrmxstj::queryClick()
{
    try {
        // A DbError is reported as faulty conditions instead of escaping the slot.
        details_->load(staffSalesDetails(db_, filter()));
    } catch (const mc::db::DbError&) {
        QMessageBox::warning(this, windowTitle(), QStringLiteral("查询条件错误"));
    }
}

void Tfrmxstj::chooseTotals(int index)
{
    statistics_->choose(index);
}

bool Tfrmxstj::totalsClick()
{
    return statistics_->countClick();
}

void Tfrmxstj::countTotals(StaffSalesTotals kind)
{
    // The chart names each row by the finest thing it totals.
    statistics_->chart()->setLabelColumn(kind == StaffSalesTotals::ByStaff           ? QStringLiteral("ygname")
                                         : kind == StaffSalesTotals::ByStaffAndClass ? QStringLiteral("classname")
                                                                                     : QStringLiteral("spname"));
    try {
        statistics_->showCounted(totalsColumns(kind), staffSalesTotals(db_, filter(), kind));
    } catch (const mc::db::DbError&) {
        QMessageBox::warning(this, windowTitle(), QStringLiteral("查询条件错误"));
        // After the warning the statistics page is cleared, so no earlier totals stay on show.
        statistics_->clear();
    }
}
