/*
 * Runs the member management window: a tree of card kinds and classes on the left, search boxes
 * and a photo above, the member grid in the middle and action buttons below. Typed fields, a tree
 * node and combined conditions each build a MemberSearch and pass it to run(). run() remembers the
 * search in last_, so rerun() can repeat it after an edit, a loss change or an operation and
 * reselect the same pid. rowChanged() enables the buttons from the selected grid row, while the
 * click handlers reread the member through current() and check again before acting. The operation
 * windows and the SMS window are looked up when clicked, and a missing one shows a not-built
 * notice.
 */
#include "frmmembergl.h"

#include "card_classes.h"
#include "database.h"
#include "dialog_layout.h"
#include "form_parts.h"
#include "frmmemberedit.h"
#include "frmmemberzhcx.h"
#include "frmpassword.h"
#include "frmreadcard.h"
#include "frmsfield.h"
#include "globals.h"
#include "member_status.h"
#include "pickers.h"
#include "query_kit.h"
#include "session.h"
#include "settings_cache.h"
#include "tavrik_card_reader.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QSqlRecord>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace mc::members;
using Kind = mc::ui::QueryColumn::Kind;

namespace mc::members {

namespace {

// The SMS opener is a function-local static, so registerSmsWindow and smsClick share one object
// that exists before any registration; it stays empty until something is registered.
SmsWindow& smsWindow()
{
    static SmsWindow window;
    return window;
}

}  // namespace

void registerSmsWindow(SmsWindow open)
{
    // A later registration replaces the earlier one. smsClick tests whether the function is set
    // before calling it.
    smsWindow() = std::move(open);
}

}  // namespace mc::members

namespace {

constexpr int memberManagementHelpContext = 24;
const QString notBuilt = QStringLiteral("此功能尚未提供");
const QString cancelledStatus = QStringLiteral("注销");

// The row colours by card status; the selected row is drawn in its own colour whatever its status.
QColor statusColour(const QSqlRecord& r)
{
    const QString status = r.value(QStringLiteral("cardstatus")).toString();
    if (status == QStringLiteral("挂失"))
        return QColor(0xFF, 0xC8, 0xFF);
    if (status == QStringLiteral("未缴年费"))
        return QColor(0xFB, 0x93, 0xB1);
    if (status == cancelledStatus)
        return QColor(0xFD, 0xE1, 0xDF);
    // Every status other than the three named above falls through to this colour.
    return QColor(0xE4, 0xED, 0xFC);
}

// Maps the field type names from the display settings to column kinds; an unknown type is shown as
// text.
Kind kindOf(const QString& type)
{
    if (type == QStringLiteral("日期"))
        return Kind::Date;
    if (type == QStringLiteral("小数"))
        return Kind::Money;
    if (type == QStringLiteral("整数"))
        return Kind::Count;
    return Kind::Text;
}

// 13 pixels per byte of the title as the shop's code page counts them (two for a Chinese character).
int titleWidth(const QString& title)
{
    int bytes = 0;
    for (QChar c : title)
        bytes += c.unicode() < 0x80 ? 1 : 2;
    return 13 * bytes;
}

bool neverExpires(const QVariantMap& m)
{
    // A card counts as never expiring when its due date equals its last annual-fee date. Both
    // values are compared after toDateTime.
    return mc::db::toDateTime(m.value(QStringLiteral("dqdate"))) == mc::db::toDateTime(m.value(QStringLiteral("lastnfdate")));
}

}  // namespace

Tfrmmembergl::Tfrmmembergl(QSqlDatabase db, QWidget* parent)
    : MdiChild("frmmembergl", QStringLiteral("会员管理"), memberManagementHelpContext, parent), db_(std::move(db))
{
    setOpensMaximised(true);
    tree_ = new QTreeWidget(this);
    tree_->setObjectName(QStringLiteral("classTree"));
    tree_->setHeaderLabel(QStringLiteral("会员卡分类"));
    tree_->setMaximumWidth(200);

    memberno_ = mc::ui::namedEdit(this, "memberno");
    memberno_->setMaxLength(10);
    truecard_ = mc::ui::namedEdit(this, "truecard");
    // The card number cannot be typed; only the read-card button fills it.
    truecard_->setReadOnly(true);
    name_ = mc::ui::namedEdit(this, "membername");
    pinyin_ = new QCheckBox(QStringLiteral("拼音全码"), this);
    pinyin_->setObjectName(QStringLiteral("pinyin"));
    auto* pickMember = mc::namedButton(this, QStringLiteral("..."), "pickMemberButton");
    pickMember->setMaximumWidth(32);
    auto* readCard = mc::namedButton(this, QStringLiteral("..."), "readCardButton");
    readCard->setMaximumWidth(32);
    auto* query = mc::namedButton(this, QStringLiteral("查询"), "queryButton");
    auto* combined = mc::namedButton(this, QStringLiteral("综合查询"), "combinedButton");
    auto* print = mc::namedButton(this, QStringLiteral("打印"), "printButton");
    auto* exportExcel = mc::namedButton(this, QStringLiteral("导出excel"), "exportButton");
    photo_ = new QLabel(this);
    photo_->setObjectName(QStringLiteral("photo"));
    photo_->setFixedSize(90, 110);
    photo_->setFrameShape(QFrame::Box);
    photo_->setAlignment(Qt::AlignCenter);

    auto* search = new QGridLayout;
    search->addWidget(new QLabel(QStringLiteral("会员编号"), this), 0, 0);
    search->addWidget(memberno_, 0, 1);
    search->addWidget(pickMember, 0, 2);
    search->addWidget(new QLabel(QStringLiteral("会员卡号"), this), 0, 3);
    search->addWidget(truecard_, 0, 4);
    search->addWidget(readCard, 0, 5);
    search->addWidget(new QLabel(QStringLiteral("会员姓名"), this), 1, 0);
    search->addWidget(name_, 1, 1);
    search->addWidget(pinyin_, 1, 2, 1, 2);
    auto* searchButtons = new QHBoxLayout;
    for (QPushButton* b : {query, combined, print, exportExcel})
        searchButtons->addWidget(b);
    search->addLayout(searchButtons, 2, 0, 1, 6);
    search->setColumnStretch(6, 1);
    auto* top = new QHBoxLayout;
    top->addLayout(search, 1);
    top->addWidget(photo_);

    auto* fields = mc::namedButton(this, QStringLiteral("字段管理"), "fieldsButton");
    edit_ = mc::namedButton(this, QStringLiteral("编辑"), "editButton");
    loss_ = mc::namedButton(this, QStringLiteral("挂失"), "lossButton");
    restore_ = mc::namedButton(this, QStringLiteral("取消挂失"), "restoreButton");
    cancel_ = mc::namedButton(this, QStringLiteral("注销"), "cancelButton");
    topUp_ = mc::namedButton(this, QStringLiteral("存款"), "topUpButton");
    withdraw_ = mc::namedButton(this, QStringLiteral("会员取款"), "withdrawButton");
    renew_ = mc::namedButton(this, QStringLiteral("续卡"), "renewButton");
    changeCard_ = mc::namedButton(this, QStringLiteral("换卡"), "changeCardButton");
    sms_ = mc::namedButton(this, QStringLiteral("发送短信"), "smsButton");
    auto* close = mc::namedButton(this, QStringLiteral("关闭"), "closeButton");
    auto* bar = new QHBoxLayout;
    for (QPushButton* b : {fields, edit_, loss_, restore_, cancel_, topUp_, withdraw_, renew_, changeCard_, sms_, close})
        bar->addWidget(b);
    bar->addStretch();

    listBox_ = new QVBoxLayout;
    auto* right = new QVBoxLayout;
    right->addLayout(top);
    right->addLayout(listBox_, 1);
    right->addLayout(bar);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(tree_);
    layout->addLayout(right, 1);

    // The tree and the empty grid are built before the signals are connected. buildList also calls
    // rowChanged, so with no row selected every action button starts disabled.
    buildTree();
    buildList();

    connect(tree_, &QTreeWidget::itemClicked, this, &Tfrmmembergl::treeClicked);
    connect(memberno_, &QLineEdit::returnPressed, this, &Tfrmmembergl::queryClick);
    connect(name_, &QLineEdit::returnPressed, this, &Tfrmmembergl::queryClick);
    connect(pickMember, &QPushButton::clicked, this, [this] {
        mc::pickedNumber.clear();
        mc::pickedName.clear();
        Tfrmhyxz picker(db_, this);
        picker.exec();
        if (picker.picked())
            memberno_->setText(picker.picked()->memberno);
    });
    connect(readCard, &QPushButton::clicked, this, [this] {
        // pickedNumber is cleared just before the dialog opens, so a value left from an earlier
        // read cannot be reused. The number is taken only when the dialog is accepted and has set
        // it.
        mc::pickedNumber.clear();
        Tfrmreadcard dialog(mc::devices::libraryReader(), this);
        if (dialog.exec() == QDialog::Accepted && !mc::pickedNumber.isEmpty())
            truecard_->setText(mc::pickedNumber);
    });
    connect(query, &QPushButton::clicked, this, &Tfrmmembergl::queryClick);
    connect(combined, &QPushButton::clicked, this, &Tfrmmembergl::combinedClick);
    connect(print, &QPushButton::clicked, this, [this] { list_->print(QStringLiteral("member")); });
    connect(exportExcel, &QPushButton::clicked, this,
            [this] { list_->exportAsk(QStringLiteral("会员信息"), QStringLiteral("会员信息"), mc::operatorName); });
    connect(fields, &QPushButton::clicked, this, &Tfrmmembergl::fieldsClick);
    connect(edit_, &QPushButton::clicked, this, &Tfrmmembergl::editClick);
    // Reporting and restoring a loss share lossClick, and the flag picks which one runs.
    connect(loss_, &QPushButton::clicked, this, [this] { lossClick(true); });
    connect(restore_, &QPushButton::clicked, this, [this] { lossClick(false); });
    connect(cancel_, &QPushButton::clicked, this, [this] { operationClick(MemberOperation::Cancel); });
    connect(topUp_, &QPushButton::clicked, this, [this] { operationClick(MemberOperation::TopUp); });
    connect(withdraw_, &QPushButton::clicked, this, [this] { operationClick(MemberOperation::Withdraw); });
    connect(renew_, &QPushButton::clicked, this, [this] { operationClick(MemberOperation::Renew); });
    connect(changeCard_, &QPushButton::clicked, this, [this] { operationClick(MemberOperation::ChangeCard); });
    connect(sms_, &QPushButton::clicked, this, &Tfrmmembergl::smsClick);
    connect(close, &QPushButton::clicked, this, &MdiChild::closeWindow);
}

void Tfrmmembergl::buildTree()
{
    tree_->clear();
    auto* root = new QTreeWidgetItem(tree_, {QStringLiteral("会员卡分类")});
    QList<QTreeWidgetItem*> kinds;
    // The three card kinds hang under one root and carry their kind in UserRole.
    for (const QString& kind : {countKind, storedValueKind, discountKind}) {
        auto* node = new QTreeWidgetItem(root, {kind});
        node->setData(0, Qt::UserRole, kind);
        kinds << node;
    }
    try {
        for (const CardClassEntry& c : listCardClasses(db_)) {
            // Each card class goes under the kind whose text equals its classname and carries its
            // cardno in UserRole + 1. A class with any other classname gets no node.
            for (QTreeWidgetItem* kind : kinds) {
                if (kind->text(0) != c.classname)
                    continue;
                auto* node = new QTreeWidgetItem(kind, {c.label()});
                node->setData(0, Qt::UserRole + 1, c.cardno);
            }
        }
    } catch (const mc::db::DbError& e) {
        QMessageBox::warning(this, windowTitle(), e.message());
    }
    tree_->expandAll();
}

// The grid's columns as the field display settings give them; the list starts empty.
void Tfrmmembergl::buildList()
{
    mc::ui::QueryColumns columns;
    QList<int> widths;
    try {
        for (const GridField& f : memberGridFields(db_)) {
            // The class code shows as the class name.
            const QString column = f.column.compare(QStringLiteral("cardno"), Qt::CaseInsensitive) == 0
                                       ? QStringLiteral("cardname")
                                       : f.column.toLower();
            columns << mc::ui::QueryColumn{column, f.title, kindOf(f.type)};
            // Each column uses its configured width when above zero, else 120 for dates, else
            // titleWidth of the title. For example, a title of 'ID' gets 26.
            widths << (f.width > 0 ? f.width : kindOf(f.type) == Kind::Date ? 120 : titleWidth(f.title));
        }
    } catch (const mc::db::DbError& e) {
        QMessageBox::warning(this, windowTitle(), e.message());
    }
    // A grid left from an earlier call is scheduled for deletion, and the new one takes its place
    // in listBox_. This is how the rebuild after fieldsClick swaps the columns.
    if (list_)
        list_->deleteLater();
    list_ = new mc::ui::QueryView("memberGrid", columns, this);
    list_->model()->setRowColour(statusColour);
    QPalette selected = list_->grid()->palette();
    selected.setColor(QPalette::Highlight, QColor(0xFC, 0xF5, 0xC5));
    selected.setColor(QPalette::HighlightedText, Qt::black);
    list_->grid()->setPalette(selected);
    for (int c = 0; c < widths.size(); ++c)
        list_->grid()->setColumnWidth(c, widths[c]);
    list_->grid()->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    listBox_->addWidget(list_);
    // The connections go to the new grid's selection model because every rebuild replaces the
    // grid. Both a selection change and a fresh load refresh the buttons and the photo.
    connect(list_->grid()->selectionModel(), &QItemSelectionModel::selectionChanged, this, &Tfrmmembergl::rowChanged);
    connect(list_, &mc::ui::QueryView::loaded, this, &Tfrmmembergl::rowChanged);
    // last_ is cleared, so rerun() does nothing until a new search runs. rowChanged then sees no
    // row and disables the actions.
    last_.reset();
    rowChanged();
}

void Tfrmmembergl::queryClick()
{
    MemberSearch s;
    // The typed number is normalised with searchedMemberNo and the member number width setting,
    // then written back so the box shows what was actually searched.
    memberno_->setText(searchedMemberNo(memberno_->text(), mc::settings.memberws));
    s.memberno = memberno_->text();
    s.truecard = truecard_->text();
    s.name = name_->text();
    s.pinyin = pinyin_->isChecked();
    run(s);
}

void Tfrmmembergl::treeClicked(QTreeWidgetItem* node)
{
    MemberSearch s;
    // A kind node carries only UserRole and a class node only UserRole + 1. The role a node lacks,
    // and both roles on the root, read as empty strings.
    s.kind = node->data(0, Qt::UserRole).toString();
    s.cardno = node->data(0, Qt::UserRole + 1).toString();
    run(s);
}

void Tfrmmembergl::combinedClick()
{
    // ask returns nothing when the conditions dialog is cancelled, and then no search runs.
    if (const auto conditions = Tfrmmemberzhcx::ask(db_, this))
        showCombined(*conditions);
}

void Tfrmmembergl::showCombined(const MemberConditions& conditions)
{
    MemberSearch s;
    s.combined = conditions;
    run(s);
}

void Tfrmmembergl::run(const MemberSearch& search, qint64 keepPid)
{
    try {
        auto rows = memberList(db_, mc::settings.memberws, search);
        // A failed search keeps the previous rows and the previous last_; only a successful search
        // is remembered.
        if (!rows.ok) {
            QMessageBox::warning(this, windowTitle(), rows.message);
            return;
        }
        last_ = search;
        list_->load(std::move(*rows.value));
        // The row with keepPid is reselected. If keepPid is 0, or that pid is no longer listed,
        // the first row is selected instead.
        if (keepPid == 0 || !list_->select(QStringLiteral("pid"), keepPid))
            list_->grid()->selectRow(0);
    } catch (const mc::db::DbError& e) {
        QMessageBox::warning(this, windowTitle(), e.message());
    }
}

// The last search again, on the same member where it is still listed.
void Tfrmmembergl::rerun()
{
    // The pid is read before run() reloads the grid, because loading replaces the selection.
    const qint64 pid = list_->selected(QStringLiteral("pid")).toLongLong();
    if (last_)
        run(*last_, pid);
}

std::optional<QVariantMap> Tfrmmembergl::current() const
{
    // The member is read again from the database, so the actions check the current status and
    // password rather than the grid's copy. classname is added from the grid row, and a database
    // error counts as no selection.
    const QVariant pid = list_->selected(QStringLiteral("pid"));
    if (!pid.isValid())
        return std::nullopt;
    try {
        auto row = findMember(db_, MemberKey{pid.toLongLong(), {}, {}});
        if (row)
            row->insert(QStringLiteral("classname"), list_->selected(QStringLiteral("classname")));
        return row;
    } catch (const mc::db::DbError&) {
        return std::nullopt;
    }
}

void Tfrmmembergl::rowChanged()
{
    const QVariant pid = list_->selected(QStringLiteral("pid"));
    const bool row = pid.isValid();
    const QString status = list_->selected(QStringLiteral("cardstatus")).toString();
    const QString kind = list_->selected(QStringLiteral("classname")).toString();
    const bool cancelled = status == cancelledStatus;
    const bool storedValue = kind == storedValueKind;
    // The grid's two dates are put into a map so that neverExpires can judge the selected row
    // without reading the database.
    QVariantMap dates;
    dates.insert(QStringLiteral("dqdate"), list_->selected(QStringLiteral("dqdate")));
    dates.insert(QStringLiteral("lastnfdate"), list_->selected(QStringLiteral("lastnfdate")));
    edit_->setEnabled(row);
    loss_->setEnabled(row && status == QStringLiteral("正常"));
    restore_->setEnabled(row && status == QStringLiteral("挂失"));
    cancel_->setEnabled(row && !cancelled);
    // Withdrawal stays enabled for a cancelled stored-value card, but top-up does not. Renewal is
    // open to count cards, and to other kinds only when the due date differs from the last
    // annual-fee date.
    topUp_->setEnabled(row && storedValue && !cancelled);
    withdraw_->setEnabled(row && storedValue);
    renew_->setEnabled(row && !cancelled && (kind == countKind || !neverExpires(dates)));
    changeCard_->setEnabled(row && !cancelled);
    showPhoto(list_->selected(QStringLiteral("memberphoto")).toString());
}

void Tfrmmembergl::showPhoto(const QString& file)
{
    QString shown = file;
    if (file.isEmpty() || !QFileInfo::exists(file))
        shown = mc::appPath + (file.isEmpty() ? QStringLiteral("nophoto.jpg") : QStringLiteral("nopath.jpg"));
    const QPixmap picture(shown);
    photo_->setPixmap(picture.isNull() ? QPixmap()
                                       : picture.scaled(photo_->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void Tfrmmembergl::editClick()
{
    const QVariant pid = list_->selected(QStringLiteral("pid"));
    if (!pid.isValid())
        return;
    Tfrmmemberedit dialog(db_, pid.toLongLong(), this);
    // Only an accepted edit searches again, so the grid shows the saved values on the same member.
    if (dialog.exec() == QDialog::Accepted)
        rerun();
}

void Tfrmmembergl::lossClick(bool report)
{
    const auto member = current();
    if (!member)
        return;
    const QString status = member->value(QStringLiteral("cardstatus")).toString();
    // lossRefusal and restoreRefusal return an empty string when the status allows the change. Any
    // other text is shown, and the click ends there.
    if (const QString refused = report ? lossRefusal(status) : restoreRefusal(status); !refused.isEmpty()) {
        QMessageBox::warning(this, windowTitle(), refused);
        return;
    }
    const QString question = report ? QStringLiteral("确认将挂失该卡吗?") : QStringLiteral("确认将取消挂失该卡吗?");
    if (QMessageBox::question(this, windowTitle(), question, QMessageBox::Ok | QMessageBox::Cancel) != QMessageBox::Ok)
        return;
    // The password before the transaction: three tries, and a cancelled prompt ends it quietly.
    StatusInput in{MemberKey{member->value(QStringLiteral("pid")).toLongLong(), {}, {}}, {}};
    // A member without a stored password skips the prompt, and in.password stays empty. Each try
    // clears typedPassword first; three wrong entries end the click with no message.
    if (!member->value(QStringLiteral("memberpwd")).toString().isEmpty()) {
        bool matched = false;
        for (int attempt = 0; attempt < 3 && !matched; ++attempt) {
            mc::typedPassword.clear();
            Tfrmpassword prompt(this);
            if (prompt.exec() != QDialog::Accepted)
                return;
            matched = passwordMatches(*member, mc::typedPassword);
        }
        if (!matched)
            return;
        in.password = mc::typedPassword;
    }
    const auto done = report ? reportLoss(db_, mc::Session::current(), in) : restoreLoss(db_, mc::Session::current(), in);
    if (!done.ok) {
        QMessageBox::warning(this, windowTitle(), done.message);
        return;
    }
    rerun();
}

void Tfrmmembergl::operationClick(MemberOperation operation)
{
    const auto member = current();
    if (!member)
        return;
    QString refused;
    const QString kind = member->value(QStringLiteral("classname")).toString();
    // The checks run in this order, so a cancelled card is refused with that message whatever the
    // operation. The renewal check follows the same rule as rowChanged.
    if (member->value(QStringLiteral("cardstatus")).toString() == cancelledStatus)
        refused = QStringLiteral("该会员已经注销!");
    else if (operation == MemberOperation::TopUp && kind != storedValueKind)
        refused = QStringLiteral("该卡不是储值卡，无法储值");
    else if (operation == MemberOperation::Withdraw && kind != storedValueKind)
        refused = QStringLiteral("该卡不是储值卡，无法取款");
    else if (operation == MemberOperation::Renew && kind != countKind && neverExpires(*member))
        refused = QStringLiteral("该会员卡无使用期限,无需续卡!");
    if (!refused.isEmpty()) {
        QMessageBox::warning(this, windowTitle(), refused);
        return;
    }
    // An operation with no entry in the map, or with an empty function, shows the not-built
    // notice. The window's return value decides whether the grid is searched again.
    const auto& windows = memberOperationWindows();
    const auto window = windows.find(operation);
    if (window == windows.end() || !window->second) {
        QMessageBox::information(this, windowTitle(), notBuilt);
        return;
    }
    if (window->second(this, member->value(QStringLiteral("pid")).toLongLong()))
        rerun();
}

void Tfrmmembergl::smsClick()
{
    if (list_->rowCount() == 0) {
        QMessageBox::warning(this, windowTitle(), QStringLiteral("请先查询到要发送的会员"));
        return;
    }
    if (!smsWindow()) {
        QMessageBox::information(this, windowTitle(), notBuilt);
        return;
    }
    QStringList members;
    // The SMS list is every row shown in the grid, taken in grid order by member number.
    for (int r = 0; r < list_->rowCount(); ++r)
        members << list_->shownValue(r, QStringLiteral("memberno")).toString();
    smsWindow()(this, members);
}

// 字段设置 over this window; the grid takes the new columns when it closes and is queried again.
void Tfrmmembergl::fieldsClick()
{
    // The settings window is shown rather than run modally, so this method returns at once.
    // buildList runs later, when destroyed fires after WA_DeleteOnClose frees the window.
    auto* settings = new Tfrmsfield(db_, this);
    settings->setWindowFlag(Qt::Window);
    settings->setWindowModality(Qt::ApplicationModal);
    settings->setAttribute(Qt::WA_DeleteOnClose);
    connect(settings, &QObject::destroyed, this, &Tfrmmembergl::buildList);
    settings->show();
}
