/*
 * Edits the points settings row and the per-goods-class points rules. The constructor reads the
 * row with openPointsSettings and loads the rules into the grid. fromControls builds the row that
 * the save and the on/off switch send. Tfrmspxfjf adds or edits one class rule. After a dialog
 * that saved, the rule grid reloads from the database.
 */
#include "frmxfjf.h"

#include "database.h"
#include "dialog_layout.h"
#include "form_parts.h"
#include "globals.h"
#include "goods_pickers.h"
#include "strip_editor.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleValidator>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace mc::sales;

namespace {

constexpr int pointsHelpContext = 12;

// An amount edit that accepts 0 to 99999999 with up to two decimals.
QLineEdit* numberEdit(QWidget* parent, const char* name)
{
    auto* e = mc::ui::namedEdit(parent, name);
    e->setValidator(new QDoubleValidator(0, 99999999, 2, e));
    e->setMaximumWidth(80);
    return e;
}

}  // namespace

Tfrmxfjf::Tfrmxfjf(QSqlDatabase db, QWidget* parent)
    : EntryDialog("frmxfjf", QStringLiteral("消费积分设置"), pointsHelpContext, parent),
      db_(std::move(db)),
      jffs_(new QComboBox(this)),
      mxfje_(numberEdit(this, "mxfje")),
      usejsr_(new QCheckBox(QStringLiteral("每当会员积分"), this)),
      jsrjf_(numberEdit(this, "jsrjf")),
      usetjjf_(new QCheckBox(QStringLiteral("每当推荐1名会员积"), this)),
      tjjf_(numberEdit(this, "tjjf")),
      ksjfje_(numberEdit(this, "ksjfje")),
      usenfjf_(new QCheckBox(QStringLiteral("会员交纳年费时每交"), this)),
      nfjf_(numberEdit(this, "nfjf")),
      tjspbjf_(new QCheckBox(QStringLiteral("特价商品不参与积分"), this)),
      jfdhfs_(new QButtonGroup(this)),
      state_(new QLabel(this)),
      switch_(mc::namedButton(this, QString(), "btnSwitch")),
      grid_(new QTableWidget(0, 4, this))
{
    jffs_->setObjectName(QStringLiteral("jffs"));
    jffs_->addItems(pointsWays);
    usejsr_->setObjectName(QStringLiteral("usejsr"));
    usetjjf_->setObjectName(QStringLiteral("usetjjf"));
    usenfjf_->setObjectName(QStringLiteral("usenfjf"));
    tjspbjf_->setObjectName(QStringLiteral("tjspbjf"));
    state_->setObjectName(QStringLiteral("state"));
    grid_->setObjectName(QStringLiteral("rules"));

    auto* form = new QGridLayout;
    auto label = [this](const char* text) { return new QLabel(QString::fromUtf8(text), this); };
    form->addWidget(label("积分方式"), 0, 0);
    form->addWidget(jffs_, 0, 1);
    form->addLayout(mc::leftRow({label("每消费"), mxfje_, label("元积1分")}), 1, 0, 1, 2);
    form->addLayout(mc::leftRow({usejsr_, jsrjf_, label("分时介绍人积1分")}), 2, 0, 1, 2);
    form->addLayout(mc::leftRow({usetjjf_, tjjf_, label("分")}), 3, 0, 1, 2);
    form->addLayout(mc::leftRow({label("会员消费累计"), ksjfje_, label("元开始积分")}), 4, 0, 1, 2);
    form->addLayout(mc::leftRow({usenfjf_, nfjf_, label("元积1分")}), 5, 0, 1, 2);
    form->addWidget(tjspbjf_, 6, 0, 1, 2);
    auto* ways = new QGroupBox(QStringLiteral("积分兑换方式"), this);
    auto* waysRow = new QHBoxLayout(ways);
    // The three exchange ways get ids 1 to 3, which are the jfdhfs values stored in the settings
    // row.
    int id = 1;
    for (const char* text : {"仅返利", "仅兑换商品", "两者任选"}) {
        auto* b = new QRadioButton(QString::fromUtf8(text), ways);
        b->setObjectName(QStringLiteral("jfdhfs%1").arg(id));
        jfdhfs_->addButton(b, id++);
        waysRow->addWidget(b);
    }
    form->addWidget(ways, 7, 0, 1, 2);
    form->addLayout(mc::leftRow({label("系统积分状态:"), state_, switch_}), 8, 0, 1, 2);

    auto* rulesBox = new QGroupBox(QStringLiteral("指定商品类别积分(仅在消费时积分状态下有用)"), this);
    grid_->setHorizontalHeaderLabels({QStringLiteral("商品类别"), QStringLiteral("每消费金额"), QStringLiteral("积分"),
                                      QStringLiteral("是否参与积分")});
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->verticalHeader()->hide();
    auto* add = mc::namedButton(rulesBox, QStringLiteral("增加"), "btnRuleAdd");
    auto* edit = mc::namedButton(rulesBox, QStringLiteral("编辑"), "btnRuleEdit");
    auto* remove = mc::namedButton(rulesBox, QStringLiteral("删除"), "btnRuleDelete");
    auto* rulesLayout = new QVBoxLayout(rulesBox);
    rulesLayout->addWidget(grid_);
    rulesLayout->addLayout(mc::leftRow({add, edit, remove}));

    auto* body = new QVBoxLayout;
    body->addLayout(form);
    body->addWidget(rulesBox, 1);
    auto* save = mc::namedButton(this, QStringLiteral("保存(&S)"), "btnSave");
    auto* close = mc::namedButton(this, QStringLiteral("关闭(&C)"), "btnClose");
    mc::layoutWithButtons(this, body, {save, close}, 1);
    resize(560, 640);

    connect(switch_, &QPushButton::clicked, this, &Tfrmxfjf::switchClick);
    connect(save, &QPushButton::clicked, this, &Tfrmxfjf::saveClick);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(add, &QPushButton::clicked, this, &Tfrmxfjf::addRule);
    connect(edit, &QPushButton::clicked, this, &Tfrmxfjf::editRule);
    connect(remove, &QPushButton::clicked, this, &Tfrmxfjf::deleteRule);

    // If the read fails, the error is shown and the controls stay unfilled; the rule grid loads
    // either way.
    try {
        showSettings(openPointsSettings(db_));
    } catch (const mc::db::DbError& e) {
        showResult(mc::Done::failure(e.saveMessage()));
    }
    loadRules();
}

void Tfrmxfjf::showSettings(const PointsSettingsRow& s)
{
    // settings_ keeps the whole row so that fromControls can carry over fields that have no
    // control, such as jfzt.
    settings_ = s;
    jffs_->setCurrentText(s.jffs);
    mxfje_->setText(QString::number(s.mxfje));
    usejsr_->setChecked(s.usejsr);
    jsrjf_->setText(QString::number(s.jsrjf));
    usetjjf_->setChecked(s.usetjjf);
    tjjf_->setText(QString::number(s.tjjf));
    ksjfje_->setText(QString::number(s.ksjfje));
    usenfjf_->setChecked(s.usenfjf);
    nfjf_->setText(QString::number(s.nfjf));
    tjspbjf_->setChecked(s.tjspbjf);
    // A jfdhfs value outside 1 to 3 leaves no button checked.
    if (QAbstractButton* b = jfdhfs_->button(s.jfdhfs))
        b->setChecked(true);
    state_->setText(s.jfzt ? QStringLiteral("积分中") : QStringLiteral("未开始"));
    switch_->setText(s.jfzt ? QStringLiteral("停止积分") : QStringLiteral("开始积分"));
}

PointsSettingsRow Tfrmxfjf::fromControls() const
{
    // Starts from settings_ so fields without controls go out unchanged. Text that is not a number
    // reads as 0, and no checked way gives jfdhfs -1.
    PointsSettingsRow s = settings_;
    s.jffs = jffs_->currentText();
    s.mxfje = mxfje_->text().toDouble();
    s.usejsr = usejsr_->isChecked();
    s.jsrjf = jsrjf_->text().toDouble();
    s.usetjjf = usetjjf_->isChecked();
    s.tjjf = tjjf_->text().toInt();
    s.ksjfje = ksjfje_->text().toDouble();
    s.usenfjf = usenfjf_->isChecked();
    s.nfjf = nfjf_->text().toDouble();
    s.tjspbjf = tjspbjf_->isChecked();
    s.jfdhfs = jfdhfs_->checkedId();
    return s;
}

void Tfrmxfjf::loadRules()
{
    rules_ = classRules(db_);
    QList<QStringList> rows;
    for (const ClassRule& r : rules_)
        rows << QStringList{r.classname.isEmpty() ? r.spclass : r.classname, QString::number(r.meixf),
                            QString::number(r.xfjf), r.isjf ? QStringLiteral("√") : QString()};
    showRows(grid_, rows);
}

void Tfrmxfjf::switchClick()
{
    // The switch sends the current control values with it and redraws from the row that
    // switchPoints returns.
    const auto switched = switchPoints(db_, fromControls(), mc::Session::current());
    if (showResult(switched))
        showSettings(switched.value);
}

void Tfrmxfjf::saveClick()
{
    const PointsSettingsRow s = fromControls();
    // settings_ takes the saved values only when the save succeeds.
    if (showResult(savePointsSettings(db_, s, mc::Session::current())))
        settings_ = s;
}

void Tfrmxfjf::addRule()
{
    Tfrmspxfjf dialog(db_, ClassRule{}, this);
    dialog.exec();
    // The grid reloads only if the dialog saved at least once, which also covers several saves
    // through 保存增加.
    if (dialog.saved())
        loadRules();
}

void Tfrmxfjf::editRule()
{
    const int row = grid_->currentRow();
    // Needs a selected row inside rules_.
    if (row < 0 || row >= rules_.size()) {
        showResult(mc::Done::failure(QStringLiteral("请选择要编辑的项目")));
        return;
    }
    Tfrmspxfjf dialog(db_, rules_.at(row), this);
    dialog.exec();
    if (dialog.saved())
        loadRules();
}

void Tfrmxfjf::deleteRule()
{
    const int row = grid_->currentRow();
    if (row < 0 || row >= rules_.size()) {
        showResult(mc::Done::failure(QStringLiteral("请选择要删除的项目")));
        return;
    }
    confirmThen(QStringLiteral("确认删除该商品,是否继续?"), [&] {
        deleteClassRule(db_, rules_.at(row).pid);
        loadRules();
    });
}

// ---- the class rule dialog ----------------------------------------------------------------------

Tfrmspxfjf::Tfrmspxfjf(QSqlDatabase db, const ClassRule& rule, QWidget* parent)
    : EntryDialog("frmspxfjf", QStringLiteral("指定商品类别积分"), pointsHelpContext, parent),
      db_(std::move(db)),
      rule_(rule),
      className_(mc::ui::namedEdit(this, "spclass")),
      meixf_(mc::ui::namedEdit(this, "meixf")),
      xfjf_(mc::ui::namedEdit(this, "xfjf")),
      isjf_(new QCheckBox(QStringLiteral("参与积分"), this))
{
    // The class can only be set through the picker, so its box is read-only.
    className_->setReadOnly(true);
    // Both numbers take whole values from 0 to 99999999.
    meixf_->setValidator(new QIntValidator(0, 99999999, meixf_));
    xfjf_->setValidator(new QIntValidator(0, 99999999, xfjf_));
    isjf_->setObjectName(QStringLiteral("isjf"));
    auto* pick = mc::namedButton(this, QStringLiteral("..."), "btnPick");
    pick->setMaximumWidth(30);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("商品类别"), mc::leftRow({className_, pick}));
    form->addRow(QStringLiteral("每消费"), meixf_);
    form->addRow(QStringLiteral("元积"), xfjf_);
    form->addRow(isjf_);
    auto* saveNext = mc::namedButton(this, QStringLiteral("保存增加"), "btnSaveNext");
    auto* saveClose = mc::namedButton(this, QStringLiteral("保存退出"), "btnSaveClose");
    auto* close = mc::namedButton(this, QStringLiteral("退出"), "btnClose");
    mc::layoutWithButtons(this, form, {saveNext, saveClose, close});
    mc::ui::enterMovesFocus(this);

    connect(pick, &QPushButton::clicked, this, &Tfrmspxfjf::pickClass);
    connect(saveNext, &QPushButton::clicked, this, [this] {
        if (!save())
            return;
        // After a save the dialog starts a fresh rule, so the next save adds a rule instead of
        // repeating the last one; the defaults are 1, 1 and checked.
        rule_ = ClassRule{};
        className_->clear();
        meixf_->setText(QStringLiteral("1"));
        xfjf_->setText(QStringLiteral("1"));
        isjf_->setChecked(true);
    });
    connect(saveClose, &QPushButton::clicked, this, [this] {
        if (save())
            accept();
    });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

    // An existing rule shows its class name, or its spclass code when it has no name.
    className_->setText(rule_.classname.isEmpty() ? rule_.spclass : rule_.classname);
    meixf_->setText(QString::number(rule_.meixf));
    xfjf_->setText(QString::number(rule_.xfjf));
    isjf_->setChecked(rule_.isjf);
}

void Tfrmspxfjf::pickClass()
{
    // The picker returns through the globals; they are cleared first, so an empty pickedNumber
    // afterwards means nothing was picked.
    mc::pickedNumber.clear();
    mc::pickedName.clear();
    Tfrmsplbxz picker(db_, this);
    picker.exec();
    if (mc::pickedNumber.isEmpty())
        return;
    rule_.spclass = mc::pickedNumber;
    // The name is shown when the picker gave one, and the code otherwise.
    className_->setText(mc::pickedName.isEmpty() ? mc::pickedNumber : mc::pickedName);
}

bool Tfrmspxfjf::save()
{
    rule_.meixf = meixf_->text().toInt();
    rule_.xfjf = xfjf_->text().toInt();
    rule_.isjf = isjf_->isChecked();
    const auto done = saveClassRule(db_, rule_);
    if (!done.ok)
        return showResult(done);
    // saved_ stays true once any save succeeds, so the caller reloads its grid even when the
    // dialog is later closed with 退出.
    saved_ = true;
    return true;
}
