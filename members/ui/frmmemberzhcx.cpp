/*
 * Builds member query conditions from two tabs. On 基本资料, each row pairs a check box with its
 * inputs and a closure that appends the row's conditions; collected runs the closures of the
 * ticked rows in row order. On 自定义字段, the operator picks a custom field, an operator and a value,
 * and conditionSql checks each triple before it joins the table. 确定 checks the combined list once
 * more and stores it in conditions_, which is all that ask() returns. Closing the dialog any other
 * way leaves conditions_ empty.
 */
#include "frmmemberzhcx.h"

#include "card_classes.h"
#include "custom_fields.h"
#include "database.h"
#include "dialog_layout.h"
#include "frmreadcard.h"
#include "globals.h"
#include "key_filters.h"
#include "pickers.h"
#include "tavrik_card_reader.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace mc::members;

namespace {

constexpr int combinedQueryHelpContext = 60;
// The blank first entry stands for no comparison. compared rows add nothing while it is chosen,
// and the custom page drops it with mid(1).
const QStringList comparisons = {QString(), QStringLiteral(">"), QStringLiteral(">="), QStringLiteral("<"),
                                 QStringLiteral("<="), QStringLiteral("=")};

// Column order of the custom condition table. addCustomClick fills the cells in this order, and
// collected reads the operator, value and real field name back by these indexes.
enum CustomColumn { FieldColumn, OpColumn, ValueColumn, TypeColumn, NameColumn };

QComboBox* comboOf(QWidget* parent, const QStringList& items, const char* name)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(QLatin1String(name));
    box->addItems(items);
    return box;
}

}  // namespace

Tfrmmemberzhcx::Tfrmmemberzhcx(QSqlDatabase db, QWidget* parent)
    : EntryDialog("frmmemberzhcx", QStringLiteral("会员综合查询"), combinedQueryHelpContext, parent), db_(std::move(db))
{
    auto* pages = new QTabWidget(this);
    pages->setObjectName(QStringLiteral("pages"));
    pages->addTab(basicPage(), QStringLiteral("基本资料"));
    pages->addTab(customPage(), QStringLiteral("自定义字段"));
    auto* ok = mc::namedButton(this, QStringLiteral("确定"), "okButton");
    auto* close = mc::namedButton(this, QStringLiteral("关闭"), "closeButton");
    mc::layoutWithButtons(this, pages, {ok, close});
    connect(ok, &QPushButton::clicked, this, &Tfrmmemberzhcx::okClick);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
}

// The exec result is not needed, because conditions_ is set only when okClick accepts.
std::optional<MemberConditions> Tfrmmemberzhcx::ask(QSqlDatabase db, QWidget* parent)
{
    Tfrmmemberzhcx dialog(std::move(db), parent);
    dialog.exec();
    return dialog.conditions();
}

QWidget* Tfrmmemberzhcx::basicPage()
{
    auto* page = new QWidget(this);
    auto* grid = new QGridLayout(page);
    int n = 0;
    auto row = [&](const char* caption, const char* name, QLayout* inputs,
                   std::function<void(MemberConditions&)> add) {
        auto* tick = new QCheckBox(QString::fromUtf8(caption), page);
        tick->setObjectName(QLatin1String(name));
        grid->addWidget(tick, n / 2, (n % 2) * 2);
        grid->addLayout(inputs, n / 2, (n % 2) * 2 + 1);
        rows_ << Row{tick, std::move(add)};
        ++n;
    };
    // Null widgets are skipped, and a stretch keeps the inputs left-aligned.
    auto line = [](QWidget* a, QWidget* b = nullptr, QWidget* c = nullptr) {
        auto* l = new QHBoxLayout;
        for (QWidget* w : {a, b, c})
            if (w)
                l->addWidget(w);
        l->addStretch();
        return l;
    };
    auto text = [&](const char* name) {
        auto* e = new QLineEdit(page);
        e->setObjectName(QLatin1String(name));
        return e;
    };
    // These closures read their widget when the conditions are collected, not now. They add
    // nothing for an empty entry, even when the row is ticked.
    auto same = [](const QString& column, QLineEdit* e) {
        return [column, e](MemberConditions& c) {
            if (!e->text().isEmpty())
                c << MemberCondition{column, QStringLiteral("="), e->text()};
        };
    };
    // Sends the text as typed, with the like operator.
    auto startsWith = [](const QString& column, QLineEdit* e) {
        return [column, e](MemberConditions& c) {
            if (!e->text().isEmpty())
                c << MemberCondition{column, QStringLiteral("like"), e->text()};
        };
    };
    auto chosen = [](const QString& column, QComboBox* box) {
        return [column, box](MemberConditions& c) {
            if (!box->currentText().isEmpty())
                c << MemberCondition{column, QStringLiteral("="), box->currentText()};
        };
    };
    // An operator and a value; the value as typed, checked when 确定 builds the conditions.
    auto compared = [&](const char* caption, const char* name, const QString& column, const char* unit, bool decimal) {
        // Object names derive from name; for example, curmoney gives curmoneyOp and curmoneyTick.
        auto* op = comboOf(page, comparisons, (QByteArray(name) + "Op").constData());
        auto* value = text(name);
        // Only digits are accepted, plus the decimal point for amounts.
        mc::acceptOnly(value, decimal ? mc::digitKeys + u'.' : mc::digitKeys);
        row(caption, (QByteArray(name) + "Tick").constData(), line(op, value, new QLabel(QString::fromUtf8(unit), page)),
            [column, op, value](MemberConditions& c) {
                // Both an operator and a value are needed; if either is blank, the row adds no
                // condition.
                if (!op->currentText().isEmpty() && !value->text().isEmpty())
                    c << MemberCondition{column, op->currentText(), value->text()};
            });
    };

    auto* memberno = text("memberno");
    auto* pickMember = mc::namedButton(page, QStringLiteral("..."), "pickMemberButton");
    pickMember->setMaximumWidth(32);
    // Fills the number from the member picker; a cancelled pick leaves the edit as it was.
    connect(pickMember, &QPushButton::clicked, this, [this, memberno] {
        Tfrmhyxz picker(db_, this);
        picker.exec();
        if (picker.picked())
            memberno->setText(picker.picked()->memberno);
    });
    row("会员号", "membernoTick", line(memberno, pickMember), same(QStringLiteral("memberno"), memberno));
    auto* truecard = text("truecard");
    auto* readCard = mc::namedButton(page, QStringLiteral("..."), "readCardButton");
    readCard->setMaximumWidth(32);
    connect(readCard, &QPushButton::clicked, this, [this, truecard] {
        // The shared pickedNumber is cleared first so that a number left by an earlier read is not
        // taken. It is copied only when the read dialog is accepted with a number.
        mc::pickedNumber.clear();
        Tfrmreadcard dialog(mc::devices::libraryReader(), this);
        if (dialog.exec() == QDialog::Accepted && !mc::pickedNumber.isEmpty())
            truecard->setText(mc::pickedNumber);
    });
    row("卡号", "truecardTick", line(truecard, readCard), same(QStringLiteral("truecard"), truecard));
    auto* name = text("membername");
    row("姓名", "membernameTick", line(name), same(QStringLiteral("membername"), name));
    auto* cardClass = new QComboBox(page);
    cardClass->setObjectName(QStringLiteral("cardno"));
    try {
        // Each entry shows name[code] but carries the class code, which the condition uses.
        for (const CardClassEntry& c : listCardClasses(db_))
            cardClass->addItem(c.cardname + u'[' + c.cardno + u']', c.cardno);
    } catch (const mc::db::DbError& e) {
        QMessageBox::warning(this, windowTitle(), e.message());
    }
    // Starts with no class selected. The condition needs a selection, not just the tick.
    cardClass->setCurrentIndex(-1);
    row("卡类型", "cardnoTick", line(cardClass), [cardClass](MemberConditions& c) {
        if (cardClass->currentIndex() >= 0)
            c << MemberCondition{QStringLiteral("cardno"), QStringLiteral("="), cardClass->currentData().toString()};
    });
    auto* from = new QDateEdit(QDate::currentDate(), page);
    auto* to = new QDateEdit(QDate::currentDate(), page);
    from->setObjectName(QStringLiteral("khdateFrom"));
    to->setObjectName(QStringLiteral("khdateTo"));
    for (QDateEdit* d : {from, to}) {
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        d->setCalendarPopup(true);
    }
    // A ticked date range always adds both bounds, inclusive, in ISO yyyy-MM-dd form.
    row("开户日期", "khdateTick", line(from, new QLabel(QStringLiteral("至"), page), to), [from, to](MemberConditions& c) {
        c << MemberCondition{QStringLiteral("khdate"), QStringLiteral(">="), from->date().toString(Qt::ISODate)}
          << MemberCondition{QStringLiteral("khdate"), QStringLiteral("<="), to->date().toString(Qt::ISODate)};
    });
    // Leading blanks let the month and day be left out independently. A ticked 生日 with both blank
    // adds nothing.
    QStringList months = {QString()}, days = {QString()};
    for (int i = 1; i <= 12; ++i)
        months << QString::number(i);
    for (int i = 1; i <= 31; ++i)
        days << QString::number(i);
    auto* month = comboOf(page, months, "birthMonth");
    auto* day = comboOf(page, days, "birthDay");
    row("生日", "birthdayTick",
        line(month, new QLabel(QStringLiteral("月"), page), day),
        [month, day](MemberConditions& c) {
            if (!month->currentText().isEmpty())
                c << MemberCondition{birthMonthColumn, QStringLiteral("="), month->currentText()};
            if (!day->currentText().isEmpty())
                c << MemberCondition{birthDayColumn, QStringLiteral("="), day->currentText()};
        });
    auto* dqdate = new QDateEdit(QDate::currentDate(), page);
    dqdate->setObjectName(QStringLiteral("dqdate"));
    dqdate->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    dqdate->setCalendarPopup(true);
    // Matches members whose expiry is on or after the chosen date.
    row("到期日期", "dqdateTick", line(dqdate), [dqdate](MemberConditions& c) {
        c << MemberCondition{QStringLiteral("dqdate"), QStringLiteral(">="), dqdate->date().toString(Qt::ISODate)};
    });
    compared("余额", "curmoney", QStringLiteral("curmoney"), "元", true);
    compared("剩余次数", "curcs", QStringLiteral("curcs"), "次", false);
    compared("累计存款", "ljczje", QStringLiteral("ljczje"), "元", true);
    auto* status = comboOf(page, {QString(), QStringLiteral("正常"), QStringLiteral("挂失"), QStringLiteral("注销"),
                                  QStringLiteral("未缴年费")},
                           "cardstatus");
    row("卡状态", "cardstatusTick", line(status), chosen(QStringLiteral("cardstatus"), status));
    compared("积分", "xfjf", QStringLiteral("xfjf"), "分", false);
    compared("累计消费", "xfze", QStringLiteral("xfze"), "", true);
    compared("消费次数", "xfcs", QStringLiteral("xfcs"), "", false);
    auto* sex = comboOf(page, {QString(), QStringLiteral("男"), QStringLiteral("女")}, "sex");
    row("性别", "sexTick", line(sex), chosen(QStringLiteral("sex"), sex));
    auto* gzdw = text("gzdw");
    row("工作单位", "gzdwTick", line(gzdw), startsWith(QStringLiteral("gzdw"), gzdw));
    auto* txdz = text("txdz");
    row("通信地址", "txdzTick", line(txdz), startsWith(QStringLiteral("txdz"), txdz));
    compared("年龄", "memberage", QStringLiteral("memberage"), "岁", false);
    // Years run from sixty before the current year up to the current year: 61 entries after the
    // blank.
    QStringList years = {QString()};
    for (int y = QDate::currentDate().year() - 60; y <= QDate::currentDate().year(); ++y)
        years << QString::number(y);
    auto* yearOp = comboOf(page, comparisons, "birthyearOp");
    auto* year = comboOf(page, years, "birthyear");
    // Compares the birth year with the chosen year; both the operator and the year are needed.
    row("出生年份", "birthyearTick", line(yearOp, year, new QLabel(QStringLiteral("年"), page)),
        [yearOp, year](MemberConditions& c) {
            if (!yearOp->currentText().isEmpty() && !year->currentText().isEmpty())
                c << MemberCondition{birthYearColumn, yearOp->currentText(), year->currentText()};
        });
    return page;
}

QWidget* Tfrmmemberzhcx::customPage()
{
    auto* page = new QWidget(this);
    field_ = comboOf(page, {}, "field");
    try {
        for (const CustomField& f : customFields(db_))
            field_->addItem(f.caption(), QStringList{f.name, f.type});
    } catch (const mc::db::DbError& e) {
        QMessageBox::warning(this, windowTitle(), e.message());
    }
    // No field is preselected, so 添加 refuses until one is chosen.
    field_->setCurrentIndex(-1);
    op_ = comboOf(page, {}, "op");
    value_ = comboOf(page, {}, "value");
    // Editable, so a value missing from the list of recorded values can still be typed.
    value_->setEditable(true);
    auto* add = mc::namedButton(page, QStringLiteral("添加(&A)"), "addButton");
    auto* remove = mc::namedButton(page, QStringLiteral("删除(&D)"), "removeButton");
    list_ = new QTableWidget(0, 5, page);
    list_->setObjectName(QStringLiteral("conditionList"));
    list_->setHorizontalHeaderLabels({QStringLiteral("字段"), QStringLiteral("比较"), QStringLiteral("值"),
                                      QStringLiteral("字段类型"), QStringLiteral("真实字段名")});
    // Rows are read back as added. Only single whole-row selection is allowed, for 删除.
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->verticalHeader()->hide();

    auto* inputs = new QHBoxLayout;
    for (auto [caption, w] : {std::pair{"字段", static_cast<QWidget*>(field_)}, std::pair{"比较", static_cast<QWidget*>(op_)},
                              std::pair{"值", static_cast<QWidget*>(value_)}}) {
        inputs->addWidget(new QLabel(QString::fromUtf8(caption), page));
        inputs->addWidget(w, 1);
    }
    inputs->addWidget(add);
    inputs->addWidget(remove);
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(inputs);
    layout->addWidget(list_, 1);
    connect(field_, &QComboBox::activated, this, &Tfrmmemberzhcx::fieldChosen);
    connect(add, &QPushButton::clicked, this, &Tfrmmemberzhcx::addCustomClick);
    connect(remove, &QPushButton::clicked, this, &Tfrmmemberzhcx::removeCustomClick);
    return page;
}

void Tfrmmemberzhcx::fieldChosen()
{
    const QStringList field = field_->currentData().toStringList();
    // Only a field of type 文本 also offers like.
    const bool text = field.value(1) == QStringLiteral("文本");
    const QString op = op_->currentText();
    op_->clear();
    op_->addItems(comparisons.mid(1));
    if (text)
        op_->addItem(QStringLiteral("like"));
    // A chosen comparison stays while the new field offers it.
    op_->setCurrentIndex(op_->findText(op));
    // The value list is reloaded with the values on record for the new field. If that fails, the
    // list stays empty and a value can still be typed.
    value_->clear();
    try {
        value_->addItems(customFieldValues(db_, field.value(0)));
    } catch (const mc::db::DbError& e) {
        QMessageBox::warning(this, windowTitle(), e.message());
    }
    // Nothing is preselected, so a value from the previous field cannot carry over.
    value_->setCurrentIndex(-1);
    value_->clearEditText();
}

void Tfrmmemberzhcx::addCustomClick()
{
    QString refused;
    // Read before the index check; with no field chosen it is an empty list and goes unused.
    const QStringList field = field_->currentData().toStringList();
    // The checks stop at the first failure, in this order. The last one runs conditionSql on the
    // single new condition, so a bad value is refused here rather than at 确定.
    if (field_->currentIndex() < 0)
        refused = QStringLiteral("字段必须选择");
    else if (op_->currentText().isEmpty())
        refused = QStringLiteral("比较必须选择");
    else if (value_->currentText().isEmpty())
        refused = QStringLiteral("必须录入值");
    else if (const auto checked = conditionSql(db_, {{field.value(0), op_->currentText(), value_->currentText()}});
             !checked.ok)
        refused = checked.message;
    if (!refused.isEmpty()) {
        QMessageBox::warning(this, windowTitle(), refused);
        return;
    }
    const int r = list_->rowCount();
    list_->insertRow(r);
    // Cells follow CustomColumn order: caption, operator, value, type, real field name.
    const QStringList cells = {field_->currentText(), op_->currentText(), value_->currentText(), field.value(1),
                               field.value(0)};
    for (int c = 0; c < cells.size(); ++c)
        list_->setItem(r, c, new QTableWidgetItem(cells[c]));
    // Clears the inputs for the next condition; the operator list refills when a field is chosen.
    field_->setCurrentIndex(-1);
    op_->clear();
    value_->clear();
    value_->clearEditText();
}

void Tfrmmemberzhcx::removeCustomClick()
{
    const int r = list_->currentRow();
    // currentRow can stay set after the selection is cleared, so a selected item is required as
    // well.
    if (r < 0 || list_->selectedItems().isEmpty()) {
        QMessageBox::warning(this, windowTitle(), QStringLiteral("请先选择要删除的查询条件"));
        return;
    }
    // The row index is taken now and used once the operator confirms.
    confirmThen(QStringLiteral("确认删除当前的查询条件吗?"), [this, r] { list_->removeRow(r); });
}

MemberConditions Tfrmmemberzhcx::collected() const
{
    MemberConditions out;
    // Ticked basic rows come first, in layout order, then the custom rows in table order. Custom
    // rows are keyed by their real field name, not their caption.
    for (const Row& r : rows_)
        if (r.tick->isChecked())
            r.add(out);
    for (int r = 0; r < list_->rowCount(); ++r)
        out << MemberCondition{list_->item(r, NameColumn)->text(), list_->item(r, OpColumn)->text(),
                               list_->item(r, ValueColumn)->text()};
    return out;
}

void Tfrmmemberzhcx::okClick()
{
    const MemberConditions conditions = collected();
    try {
        // The whole list is checked together. On a failed check or a database error the dialog
        // stays open and conditions_ keeps its earlier value.
        if (const auto checked = conditionSql(db_, conditions); !checked.ok) {
            QMessageBox::warning(this, windowTitle(), checked.message);
            return;
        }
    } catch (const mc::db::DbError& e) {
        QMessageBox::warning(this, windowTitle(), e.message());
        return;
    }
    conditions_ = conditions;
    accept();
}
