/*
 * Three dialogs that manage account sets through the catalogue connection. `Tfrmztgl` lists one
 * read-only row per set, with column 0 holding the set's `ztmc`. Delete and migrate read that name
 * back from the current row, and the list is reloaded through `FormShow` after each child dialog
 * or deletion. `Tfrmztlr` creates a file set or a server set. When the server database already
 * belongs to a set, it can join that set instead. `Tfrmztqy` copies one set onto a server through
 * `migrateToServer`, and that call's callback drives the progress bar.
 */
#include "frmztgl.h"

#include "account_sets.h"
#include "database.h"
#include "dialog_layout.h"
#include "globals.h"
#include "server_fields.h"
#include "server_sets.h"
#include "set_migration.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>
#include <QDateTime>
#include <QFormLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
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
    // Rows are never edited in place: every change goes through the buttons and the `mc::login`
    // catalogue calls.
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->horizontalHeader()->setStretchLastSection(true);

    auto* add = mc::namedButton(this, QStringLiteral("增加"), "btnAdd");
    auto* remove = mc::namedButton(this, QStringLiteral("删除"), "btnDelete");
    auto* migrate = mc::namedButton(this, QStringLiteral("迁移到服务器"), "btnMigrate");
    auto* close = mc::namedButton(this, QStringLiteral("关闭"), "btnClose");
    mc::layoutWithButtons(this, grid_, {add, remove, migrate, close});
    resize(640, 360);

    connect(add, &QPushButton::clicked, this, &Tfrmztgl::addClick);
    connect(remove, &QPushButton::clicked, this, &Tfrmztgl::deleteClick);
    connect(migrate, &QPushButton::clicked, this, &Tfrmztgl::migrateClick);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    FormShow();
}

void Tfrmztgl::FormShow()
{
    // `clear()` also drops the header labels, which is why they are set again straight after.
    model_->clear();
    model_->setHorizontalHeaderLabels({QStringLiteral("帐套名称"), QStringLiteral("描述"), QStringLiteral("最后登陆时间"),
                                       QStringLiteral("登录员工"), QStringLiteral("登录ip")});
    const auto sets = mc::login::readAccountSets(catalogue());
    if (!sets) {
        QMessageBox::warning(this, windowTitle(), sets.message);
        // On a read failure the grid is left empty with its headers.
        return;
    }
    for (const mc::login::AccountSet& set : sets.value) {
        // A set with no recorded login time shows an empty cell instead of an invalid date.
        const QString loaded = set.lastloadtime.isValid() ? mc::db::canonical(set.lastloadtime) : QString();
        QList<QStandardItem*> row;
        // The order of these texts must match the header labels above. `ztmc` must stay first
        // because delete and migrate read column 0.
        for (const QString& text : {set.ztmc, set.memo, loaded, set.lastyg, set.loadip})
            row << new QStandardItem(text);
        model_->appendRow(row);
    }
    // Selecting the first row means a reload never leaves the grid without a selection when sets
    // exist.
    if (model_->rowCount() > 0)
        grid_->selectRow(0);
}

void Tfrmztgl::addClick()
{
    Tfrmztlr entry(this);
    entry.exec();
    // The list is reloaded even when the entry dialog was closed without adding anything.
    FormShow();
}

void Tfrmztgl::migrateClick()
{
    const QModelIndex current = grid_->currentIndex();
    if (!current.isValid())
        return;
    // Only the set name from column 0 is passed on; the migration dialog takes its server details
    // from its own fields.
    Tfrmztqy move(model_->index(current.row(), 0).data().toString(), this);
    move.exec();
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
    // The name read from column 0 is the key the catalogue deletes by.
    const mc::Done removed = mc::login::deleteAccountSet(catalogue(), name);
    if (!removed)
        QMessageBox::warning(this, windowTitle(), removed.message);
    // The reload also runs after a failed delete, so the grid always mirrors the catalogue.
    FormShow();
}

Tfrmztlr::Tfrmztlr(QWidget* parent) : QDialog(parent), server_(new ServerFields(this))
{
    setObjectName(QStringLiteral("frmztlr"));
    setWindowTitle(QStringLiteral("帐套管理"));
    // These edits and the combo are not stored as members. `okClick` and `kindChanged` find them
    // by object name, so `DBEdit1`, `DBEdit2` and `cbKind` must stay unique in this dialog.
    auto* name = new QLineEdit(this);
    name->setObjectName(QStringLiteral("DBEdit1"));
    name->setMaxLength(50);
    auto* memo = new QLineEdit(this);
    memo->setObjectName(QStringLiteral("DBEdit2"));
    memo->setMaxLength(50);
    auto* kind = new QComboBox(this);
    kind->setObjectName(QStringLiteral("cbKind"));
    // Index 0 is a file set and index 1 a server set; `kindChanged` and `okClick` both test for
    // index 1.
    kind->addItems({QStringLiteral("文件"), QStringLiteral("服务器")});

    auto* ok = mc::namedButton(this, QStringLiteral("确定(&O)"), "BitBtn1");
    auto* close = mc::namedButton(this, QStringLiteral("关闭(&C)"), "BitBtn2");
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("帐套名称"), name);
    form->addRow(QStringLiteral("描述"), memo);
    form->addRow(QStringLiteral("类型"), kind);
    form->addRow(server_);
    mc::layoutWithButtons(this, form, {ok, close});
    connect(ok, &QPushButton::clicked, this, &Tfrmztlr::okClick);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(kind, &QComboBox::currentIndexChanged, this, &Tfrmztlr::kindChanged);
    setMinimumWidth(380);
    // Called once here so the server fields start hidden for the default file kind.
    kindChanged();
}

void Tfrmztlr::kindChanged()
{
    server_->setVisible(findChild<QComboBox*>(QStringLiteral("cbKind"))->currentIndex() == 1);
    // The dialog resizes to its contents as the server fields appear or disappear.
    adjustSize();
}

void Tfrmztlr::okClick()
{
    auto* name = findChild<QLineEdit*>(QStringLiteral("DBEdit1"));
    auto* memo = findChild<QLineEdit*>(QStringLiteral("DBEdit2"));
    const bool server = findChild<QComboBox*>(QStringLiteral("cbKind"))->currentIndex() == 1;
    const QDateTime now = QDateTime::currentDateTime();
    // `typed` is built for both kinds but is only passed to the server calls.
    const mc::login::NewServerSet typed{name->text(), memo->text(), server_->settings()};
    // A file set is created under the application path from the name and description alone.
    mc::Done o = server ? mc::login::createServerSet(catalogue(), typed, now)
                        : mc::login::createAccountSet(catalogue(), mc::appPath, name->text(), memo->text(), now);
    // Another till made the set already: this till only lists it.
    if (server && o.message == mc::login::databaseTaken
        && QMessageBox::question(this, windowTitle(),
                                 QStringLiteral("该数据库中已经有帐套（其他收银机已经建立）。\n要在本机的帐套列表中加入这个帐套吗？"))
               == QMessageBox::Yes)
        o = mc::login::joinServerSet(catalogue(), typed, now);
    if (!o.ok) {
        QMessageBox::warning(this, windowTitle(), o.message);
        return;
    }
    // The window stays open for the next set.
    QMessageBox::information(this, windowTitle(), o.message.isEmpty() ? QStringLiteral("帐套创建成功") : o.message);
    // Only the name and description are cleared here, plus whatever `clearPassword` clears; the
    // kind and other server fields stay for the next entry.
    name->clear();
    memo->clear();
    server_->clearPassword();
    name->setFocus();
}

Tfrmztqy::Tfrmztqy(const QString& setName, QWidget* parent)
    : QDialog(parent), setName_(setName), server_(new ServerFields(this)), bar_(new QProgressBar(this))
{
    setObjectName(QStringLiteral("frmztqy"));
    setWindowTitle(QStringLiteral("迁移到服务器"));
    bar_->setObjectName(QStringLiteral("ProgressBar1"));
    // The bar counts percent, 0 to 100, as computed in the progress callback.
    bar_->setRange(0, 100);
    bar_->setValue(0);
    auto* note = new QLabel(QStringLiteral("帐套 %1 的全部数据将复制到服务器上的空数据库；迁移前请关闭其他工作站上的本程序。\n"
                                           "复制完成并核对无误后帐套改用服务器，原文件改名保留为迁移前备份。")
                                .arg(setName),
                            this);
    note->setWordWrap(true);
    auto* body = new QVBoxLayout;
    body->addWidget(note);
    body->addWidget(server_);
    body->addWidget(bar_);
    auto* start = mc::namedButton(this, QStringLiteral("开始迁移"), "btnStart");
    auto* close = mc::namedButton(this, QStringLiteral("关闭(&C)"), "btnClose");
    mc::layoutWithButtons(this, body, {start, close});
    connect(start, &QPushButton::clicked, this, &Tfrmztqy::startClick);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    setMinimumWidth(420);
}

void Tfrmztqy::startClick()
{
    if (QMessageBox::question(this, windowTitle(), QStringLiteral("确认将帐套 %1 迁移到服务器").arg(setName_))
        != QMessageBox::Yes)
        return;
    // `migrateToServer` runs on this thread until the copy is done, so the dialog's controls are
    // disabled for that whole time.
    setEnabled(false);
    const auto moved = mc::login::migrateToServer(
        catalogue(), mc::appPath, setName_, server_->settings(), QDateTime::currentDateTime(),
        [this](qint64 done, qint64 total) {
            // Percent is computed in 64-bit before narrowing: 250 of 1000 rows gives 25. A total
            // of 0 shows 100.
            bar_->setValue(total > 0 ? int(done * 100 / total) : 100);
            // Processing events lets the bar repaint during the blocking copy. User input is
            // excluded, so no click reaches the dialog mid-copy.
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        });
    setEnabled(true);
    if (!moved.ok) {
        // After a failure the bar goes back to 0 and the dialog stays open, so the user can
        // correct the server and start again.
        bar_->setValue(0);
        QMessageBox::warning(this, windowTitle(), moved.message);
        return;
    }
    QMessageBox::information(this, windowTitle(),
                             QStringLiteral("迁移完成: %1 张表 %2 行\n服务器: %3\n原文件保留为: %4")
                                 .arg(moved.value.tables.size()).arg(moved.value.rows)
                                 .arg(moved.value.server, moved.value.backupFile));
    // Accepting closes the dialog, and `Tfrmztgl::migrateClick` then reloads the list with the
    // set's new state.
    accept();
}
