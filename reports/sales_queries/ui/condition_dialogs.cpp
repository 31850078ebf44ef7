/*
 * Builds the conditions dialog that the goods sales and points queries share. It shows one check
 * box per kind, three to a row, and a disabled line with the member conditions picked through
 * Tfrmmemberzhcx. clearClick ticks every box and drops the members, and the constructor calls it,
 * so a new dialog starts with no condition. queryClick turns the boxes and the stored members into
 * a KindConditions value, keeps it and accepts, so conditions() stays empty until 查询 is pressed.
 * ask runs a dialog modally and returns that value. Tfrmspcxzh and Tfrmjfzhcx only choose the
 * object name, caption, help context and kind list.
 */
#include "condition_dialogs.h"

#include "dialog_layout.h"
#include "form_parts.h"
#include "frmmemberzhcx.h"
#include "goods_movements.h"
#include "points_log.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int goodsConditionsHelpContext = 65;
constexpr int pointsConditionsHelpContext = 66;

// Joins the conditions in order, putting 或 or 且 before each one after the first according to that
// condition's own join, so the first condition's join never shows. For cardno = 0002 followed by
// an Or condition membername like 张, the text is "cardno = 0002 或 membername like 张".
QString membersText(const mc::members::MemberConditions& members)
{
    QString text;
    for (const mc::members::MemberCondition& c : members) {
        if (!text.isEmpty())
            text += c.join == mc::members::MemberCondition::Join::Or ? QStringLiteral(" 或 ") : QStringLiteral(" 且 ");
        text += c.column + u' ' + c.op + u' ' + c.value;
    }
    return text;
}

}  // namespace

// Members come before kinds and the two parts are split by "; ". With neither part the text is
// empty, and that is what the window's box shows after a condition is cleared. Kinds alone give,
// for example, "类别: 销售".
QString KindConditions::text() const
{
    QStringList parts;
    if (!members.isEmpty())
        parts << QStringLiteral("会员: ") + membersText(members);
    if (!kinds.isEmpty())
        parts << QStringLiteral("类别: ") + kinds.join(QStringLiteral(", "));
    return parts.join(QStringLiteral("; "));
}

KindConditionsDialog::KindConditionsDialog(const char* objectName, const QString& caption, int helpContext,
                                           const QStringList& kinds, QSqlDatabase db, QWidget* parent)
    : EntryDialog(objectName, caption, helpContext, parent), db_(std::move(db)),
      membersText_(mc::ui::namedEdit(this, "members"))
{
    auto* group = new QGroupBox(QStringLiteral("类别"), this);
    group->setObjectName(QStringLiteral("kinds"));
    auto* grid = new QGridLayout(group);
    for (const QString& kind : kinds) {
        auto* box = new QCheckBox(kind, group);
        // Each box's object name is the kind itself, so findChild can reach a box by its kind.
        box->setObjectName(kind);
        // Three boxes to a row, by count so far: the fifth box, index 4, goes to row 1, column 1.
        grid->addWidget(box, int(boxes_.size()) / 3, int(boxes_.size()) % 3);
        boxes_ << box;
    }
    // The members line is filled only by setMembers and is never typed into.
    membersText_->setEnabled(false);
    auto* pickMembers = mc::namedButton(this, QStringLiteral("..."), "btnMembers");
    auto* query = mc::namedButton(this, QStringLiteral("查询"), "btnQuery");
    auto* clear = mc::namedButton(this, QStringLiteral("清空"), "btnClear");
    auto* close = mc::namedButton(this, QStringLiteral("关闭"), "btnClose");
    auto* body = new QVBoxLayout;
    body->addWidget(group);
    auto* memberRow = new QHBoxLayout;
    memberRow->addWidget(new QLabel(QStringLiteral("会员综合条件"), this));
    memberRow->addWidget(membersText_, 1);
    memberRow->addWidget(pickMembers);
    body->addLayout(memberRow);
    mc::layoutWithButtons(this, body, {query, clear, close});
    // Sets the width to 460 at the height the layout asks for.
    resize(460, sizeHint().height());

    connect(pickMembers, &QPushButton::clicked, this, [this] {
        // Closing the member dialog without a result leaves the members as they were.
        if (const auto members = Tfrmmemberzhcx::ask(db_, this))
            setMembers(*members);
    });
    connect(query, &QPushButton::clicked, this, &KindConditionsDialog::queryClick);
    connect(clear, &QPushButton::clicked, this, &KindConditionsDialog::clearClick);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    // Runs after the boxes exist, so a new dialog starts with every kind ticked and no members.
    clearClick();
}

void KindConditionsDialog::clearClick()
{
    for (QCheckBox* box : boxes_)
        box->setChecked(true);
    setMembers({});
}

void KindConditionsDialog::setMembers(const mc::members::MemberConditions& members)
{
    members_ = members;
    membersText_->setText(membersText(members));
}

void KindConditionsDialog::setTicked(const QString& kind, bool ticked)
{
    // Matches by box text, so a kind that no box has changes nothing.
    for (QCheckBox* box : boxes_)
        if (box->text() == kind)
            box->setChecked(ticked);
}

void KindConditionsDialog::queryClick()
{
    KindConditions c;
    for (QCheckBox* box : boxes_)
        if (box->isChecked())
            c.kinds << box->text();
    // Every kind ticked is no condition at all, so a row of a kind no box names still shows.
    if (c.kinds.size() == boxes_.size())
        c.kinds.clear();
    // Members are handed back even when no kind condition is left.
    c.members = members_;
    conditions_ = c;
    accept();
}

Tfrmspcxzh::Tfrmspcxzh(QSqlDatabase db, QWidget* parent)
    : KindConditionsDialog("frmspcxzh", QStringLiteral("商品销售综合查询"), goodsConditionsHelpContext,
                           mc::reports::goodsMovementKinds, std::move(db), parent)
{
}

std::optional<KindConditions> Tfrmspcxzh::ask(QSqlDatabase db, QWidget* parent)
{
    Tfrmspcxzh dialog(std::move(db), parent);
    // 关闭 only rejects and never sets conditions(), so ask returns nothing when the dialog is
    // closed that way.
    dialog.exec();
    return dialog.conditions();
}

Tfrmjfzhcx::Tfrmjfzhcx(QSqlDatabase db, QWidget* parent)
    : KindConditionsDialog("frmjfzhcx", QStringLiteral("积分综合查询"), pointsConditionsHelpContext,
                           mc::reports::pointsKinds, std::move(db), parent)
{
}

std::optional<KindConditions> Tfrmjfzhcx::ask(QSqlDatabase db, QWidget* parent)
{
    Tfrmjfzhcx dialog(std::move(db), parent);
    dialog.exec();
    return dialog.conditions();
}
