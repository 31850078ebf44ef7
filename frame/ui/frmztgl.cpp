#include "frmztgl.h"

#include "account_sets.h"
#include "database.h"
#include "dialog_layout.h"
#include "globals.h"
#include "server_sets.h"

#include <QComboBox>
#include <QDateTime>
#include <QFormLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTableView>

namespace {

QSqlDatabase catalogue()
{
    return QSqlDatabase::database(mc::db::catalogueConnection, false);
}

}  // namespace

Tfrmztgl::Tfrmztgl(QWidget* parent) : QDialog(parent), model_(new QStandardItemModel(this)), grid_(new QTableView(this))
{
    setObjectName(QStringLiteral("frmztgl"));
    setWindowTitle(QStringLiteral("帐套管理"));
    grid_->setObjectName(QStringLiteral("DBGrid1"));
    grid_->setModel(model_);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->horizontalHeader()->setStretchLastSection(true);

    auto* add = mc::namedButton(this, QStringLiteral("增加"), "btnAdd");
    auto* remove = mc::namedButton(this, QStringLiteral("删除"), "btnDelete");
    auto* close = mc::namedButton(this, QStringLiteral("关闭"), "btnClose");
    mc::layoutWithButtons(this, grid_, {add, remove, close});
    resize(640, 360);

    connect(add, &QPushButton::clicked, this, &Tfrmztgl::addClick);
    connect(remove, &QPushButton::clicked, this, &Tfrmztgl::deleteClick);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    FormShow();
}

void Tfrmztgl::FormShow()
{
    model_->clear();
    model_->setHorizontalHeaderLabels({QStringLiteral("帐套名称"), QStringLiteral("描述"), QStringLiteral("最后登陆时间"),
                                       QStringLiteral("登录员工"), QStringLiteral("登录ip")});
    const auto sets = mc::login::readAccountSets(catalogue());
    if (!sets) {
        QMessageBox::warning(this, windowTitle(), sets.message);
        return;
    }
    for (const mc::login::AccountSet& set : sets.value) {
        const QString loaded = set.lastloadtime.isValid() ? mc::db::canonical(set.lastloadtime) : QString();
        QList<QStandardItem*> row;
        for (const QString& text : {set.ztmc, set.memo, loaded, set.lastyg, set.loadip})
            row << new QStandardItem(text);
        model_->appendRow(row);
    }
    if (model_->rowCount() > 0)
        grid_->selectRow(0);
}

void Tfrmztgl::addClick()
{
    Tfrmztlr entry(this);
    entry.exec();
    FormShow();
}

void Tfrmztgl::deleteClick()
{
    const QModelIndex current = grid_->currentIndex();
    if (!current.isValid())
        return;
    if (QMessageBox::question(this, windowTitle(), QStringLiteral("确认删除当前记录")) != QMessageBox::Yes)
        return;
    const QString name = model_->index(current.row(), 0).data().toString();
    const mc::Done removed = mc::login::deleteAccountSet(catalogue(), name);
    if (!removed)
        QMessageBox::warning(this, windowTitle(), removed.message);
    FormShow();
}

Tfrmztlr::Tfrmztlr(QWidget* parent) : QDialog(parent), serverBox_(new QWidget(this))
{
    setObjectName(QStringLiteral("frmztlr"));
    setWindowTitle(QStringLiteral("帐套管理"));
    auto* name = new QLineEdit(this);
    name->setObjectName(QStringLiteral("DBEdit1"));
    name->setMaxLength(50);
    auto* memo = new QLineEdit(this);
    memo->setObjectName(QStringLiteral("DBEdit2"));
    memo->setMaxLength(50);
    auto* kind = new QComboBox(this);
    kind->setObjectName(QStringLiteral("cbKind"));
    kind->addItems({QStringLiteral("文件"), QStringLiteral("服务器")});

    auto* host = new QLineEdit(serverBox_);
    host->setObjectName(QStringLiteral("edHost"));
    auto* port = new QSpinBox(serverBox_);
    port->setObjectName(QStringLiteral("edPort"));
    port->setRange(1, 65535);
    port->setValue(5432);
    auto* database = new QLineEdit(serverBox_);
    database->setObjectName(QStringLiteral("edDatabase"));
    auto* user = new QLineEdit(serverBox_);
    user->setObjectName(QStringLiteral("edUser"));
    user->setPlaceholderText(QStringLiteral("空: 使用操作系统登录"));
    auto* password = new QLineEdit(serverBox_);
    password->setObjectName(QStringLiteral("edPassword"));
    password->setEchoMode(QLineEdit::Password);
    password->setPlaceholderText(QStringLiteral("保存在本机用户的口令文件中"));
    auto* test = mc::namedButton(serverBox_, QStringLiteral("测试连接"), "btnTest");
    auto* serverForm = new QFormLayout(serverBox_);
    serverForm->setContentsMargins(0, 0, 0, 0);
    serverForm->addRow(QStringLiteral("服务器"), host);
    serverForm->addRow(QStringLiteral("端口"), port);
    serverForm->addRow(QStringLiteral("数据库"), database);
    serverForm->addRow(QStringLiteral("用户"), user);
    serverForm->addRow(QStringLiteral("口令"), password);
    serverForm->addRow(QString(), test);

    auto* ok = mc::namedButton(this, QStringLiteral("确定(&O)"), "BitBtn1");
    auto* close = mc::namedButton(this, QStringLiteral("关闭(&C)"), "BitBtn2");
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("帐套名称"), name);
    form->addRow(QStringLiteral("描述"), memo);
    form->addRow(QStringLiteral("类型"), kind);
    form->addRow(serverBox_);
    mc::layoutWithButtons(this, form, {ok, close});
    connect(ok, &QPushButton::clicked, this, &Tfrmztlr::okClick);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(test, &QPushButton::clicked, this, &Tfrmztlr::testClick);
    connect(kind, &QComboBox::currentIndexChanged, this, &Tfrmztlr::kindChanged);
    setMinimumWidth(380);
    kindChanged();
}

void Tfrmztlr::kindChanged()
{
    serverBox_->setVisible(findChild<QComboBox*>(QStringLiteral("cbKind"))->currentIndex() == 1);
    adjustSize();
}

mc::db::ServerSettings Tfrmztlr::typedServer() const
{
    mc::db::ServerSettings s;
    s.host = findChild<QLineEdit*>(QStringLiteral("edHost"))->text().trimmed();
    s.port = findChild<QSpinBox*>(QStringLiteral("edPort"))->value();
    s.database = findChild<QLineEdit*>(QStringLiteral("edDatabase"))->text().trimmed();
    s.user = findChild<QLineEdit*>(QStringLiteral("edUser"))->text().trimmed();
    s.password = findChild<QLineEdit*>(QStringLiteral("edPassword"))->text();
    return s;
}

void Tfrmztlr::testClick()
{
    const mc::Done o = mc::login::testServerConnection(typedServer());
    if (o.ok)
        QMessageBox::information(this, windowTitle(), o.message);
    else
        QMessageBox::warning(this, windowTitle(), o.message);
}

void Tfrmztlr::okClick()
{
    auto* name = findChild<QLineEdit*>(QStringLiteral("DBEdit1"));
    auto* memo = findChild<QLineEdit*>(QStringLiteral("DBEdit2"));
    const bool server = findChild<QComboBox*>(QStringLiteral("cbKind"))->currentIndex() == 1;
    const QDateTime now = QDateTime::currentDateTime();
    const mc::Done o = server
        ? mc::login::createServerSet(catalogue(), {name->text(), memo->text(), typedServer()}, now)
        : mc::login::createAccountSet(catalogue(), mc::appPath, name->text(), memo->text(), now);
    if (!o.ok) {
        QMessageBox::warning(this, windowTitle(), o.message);
        return;
    }
    // The window stays open for the next set.
    QMessageBox::information(this, windowTitle(), QStringLiteral("帐套创建成功"));
    name->clear();
    memo->clear();
    findChild<QLineEdit*>(QStringLiteral("edPassword"))->clear();
    name->setFocus();
}
