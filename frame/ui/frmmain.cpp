/*
 * Builds the program's main window: a multiple-document area for child windows, a menu bar, a tool
 * bar and a left navigation panel, all of which send their clicks to trigger as a menu-item name.
 * Menu actions are kept in actions_ by name, and tool-bar and panel buttons in standsFor_ with the
 * name they stand for, so FormShow can enable each one from the start state read for the operator.
 * FormShow loads the start state and settings, opens a shift if none is open, then starts two
 * chained single-shot timers that open the consumption window and then run the reminder checks.
 * Closing may first run the exit-backup dialog, then stops both timers.
 */
#include "frmmain.h"

#include "counters.h"
#include "database.h"
#include "frmchange.h"
#include "frmshow.h"
#include "glyph_icon.h"
#include "globals.h"
#include "help_ui.h"
#include "mdi_arrange.h"
#include "reminder_windows.h"
#include "server_backup.h"
#include "settings_cache.h"
#include "sqlite_file.h"
#include "start_reminders.h"
#include "utils/helptopics.h"
#include "utils/sysset.h"
#include "window_registry.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The help context of the main window and of its menu item 帮助(&H): the introduction page.
constexpr int kIntroductionTopic = 36;
// The window-arrangement items by `windowlist`: 0 cascade, 1 tile horizontally, 2 vertically.
const char* const kArrangements[] = {"N23", "N24", "N25"};

// Looks up the shared account connection by name; passing false means the lookup never opens a
// closed connection.
QSqlDatabase accountDb()
{
    return QSqlDatabase::database(mc::db::accountConnection, false);
}

// Tool-bar buttons by hint, the menu item each stands for and the character of its picture;
// empty names are separators.
struct ToolButton {
    QString hint;
    // The menu-item name handed to trigger and stored in standsFor_, so the button is enabled and
    // disabled along with the menu item of that name.
    QString name;
    // A single character that glyphIcon draws in the colour of the button's group.
    QString glyph;
};

// Built once, on the first call, as a function-local static. Each default-constructed entry has an
// empty name and starts a new colour group. The four such entries give groups 0 to 4, one for each
// of the five kGroupColours.
const QList<ToolButton>& toolBarButtons()
{
    static const QList<ToolButton> buttons = {
        {QStringLiteral("会员注册"), QStringLiteral("N8"), QStringLiteral("注")},
        {QStringLiteral("会员管理"), QStringLiteral("N9"), QStringLiteral("管")},
        {QStringLiteral("会员消费"), QStringLiteral("M1"), QStringLiteral("消")},
        {},
        {QStringLiteral("会员帐目"), QStringLiteral("N11"), QStringLiteral("帐")},
        {QStringLiteral("操作员账目"), QStringLiteral("M3"), QStringLiteral("操")},
        {QStringLiteral("商品进销查询"), QStringLiteral("N14"), QStringLiteral("商")},
        {QStringLiteral("积分兑换"), QStringLiteral("J3"), QStringLiteral("兑")},
        {},
        {QStringLiteral("公司员工"), QStringLiteral("R1"), QStringLiteral("员")},
        {},
        {QStringLiteral("考勤结果导入"), QStringLiteral("K1"), QStringLiteral("勤")},
        {QStringLiteral("工资计算"), QStringLiteral("G3"), QStringLiteral("资")},
        {},
        {QStringLiteral("交接班"), QStringLiteral("N30"), QStringLiteral("班")},
        {QStringLiteral("交接班查询"), QStringLiteral("C2"), QStringLiteral("查")},
    };
    return buttons;
}

// One tile colour per group of the tool bar.
const QColor kGroupColours[] = {QColor(0x2e, 0x7d, 0x32), QColor(0x15, 0x65, 0xc0), QColor(0x6a, 0x1b, 0x9a),
                                QColor(0xef, 0x6c, 0x00), QColor(0x00, 0x83, 0x8f)};

// headerName and pageName become the object names of the header button and of the page widget
// below it. Each pair in buttons holds a caption and the menu-item name that button triggers.
struct PanelPage {
    const char* headerName;
    QString header;
    const char* pageName;
    QList<QPair<QString, QString>> buttons;
};

// Built once, like toolBarButtons. A page's position in this list is the index its header passes
// to showPage.
const QList<PanelPage>& panelPages()
{
    static const QList<PanelPage> pages = {
        {"panhygl", QStringLiteral("会员管理"), "panhyglb",
         {{QStringLiteral("会员管理"), QStringLiteral("N9")}, {QStringLiteral("消费"), QStringLiteral("M1")},
          {QStringLiteral("积分兑换"), QStringLiteral("D1")}, {QStringLiteral("会员注册"), QStringLiteral("N8")}}},
        {"panjcsz", QStringLiteral("基础设置"), "panjsset",
         {{QStringLiteral("会员卡类型设置"), QStringLiteral("N3")}, {QStringLiteral("商品设置"), QStringLiteral("S1")},
          {QStringLiteral("员工录入"), QStringLiteral("R1")}}},
        {"pancxtj", QStringLiteral("查询与统计"), "pancxtjb",
         {{QStringLiteral("会员帐目"), QStringLiteral("N11")}, {QStringLiteral("操作员帐目"), QStringLiteral("M3")},
          {QStringLiteral("商品进销"), QStringLiteral("N14")}, {QStringLiteral("营业日报表"), QStringLiteral("B2")},
          {QStringLiteral("营业月报表"), QStringLiteral("O1")}}},
    };
    return pages;
}

}  // namespace

Tfrmmain::Tfrmmain(QWidget* parent)
    : QMainWindow(parent), mdi_(new QMdiArea(this)), consumptionTimer_(new QTimer(this)), reminderTimer_(new QTimer(this))
{
    setObjectName(QStringLiteral("frmmain"));
    mc::settings.jeblxs = 2;  // until the settings row is read
    // Both timers are single-shot at 100 ms, so each fires once per start. FormShow starts the
    // first and openConsumption starts the second, so that work runs later from the event loop
    // instead of inside FormShow.
    for (QTimer* t : {consumptionTimer_, reminderTimer_}) {
        t->setSingleShot(true);
        t->setInterval(100);
    }
    connect(consumptionTimer_, &QTimer::timeout, this, &Tfrmmain::openConsumption);
    connect(reminderTimer_, &QTimer::timeout, this, &Tfrmmain::runReminders);
    mdi_->setObjectName(QStringLiteral("mdi"));
    // The gradient fills the empty area behind the child windows.
    mc::setGradientBackground(mdi_, QColor(0x5d, 0x7f, 0xa3), QColor(0x2c, 0x3e, 0x55));
    // Children keep their minimum sizes when tiled; what then lies outside the area scrolls into view.
    mdi_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    mdi_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Every window from here on carries the program's icon, not the toolkit's.
    QApplication::setWindowIcon(mc::programIcon());
    setWindowIcon(mc::programIcon());
    // The caption already names the program; the platform would add the name a second time to
    // a caption that does not end with it, as "… - [商品信息设置]" of a maximised child.
    QGuiApplication::setApplicationDisplayName(QString());
    setCentralWidget(mdi_);
    // buildMenu fills actions_, and the other two fill standsFor_. FormShow later walks both maps,
    // so all three must run before it.
    buildMenu();
    buildToolBar();
    buildLeftPanel();
    // Adds six status-bar labels with these minimum widths. FormShow finds them as direct children
    // of the status bar and fills only the first three.
    for (int width : {200, 100, 100, 100, 100, 150}) {
        auto* panel = new QLabel(this);
        panel->setMinimumWidth(width);
        statusBar()->addWidget(panel);
    }
    // Ties the window to the introduction topic, the same topic that menu item N20 opens in
    // trigger.
    mc::setHelpContext(this, kIntroductionTopic);
    mc::installHelpKey(this);
}

void Tfrmmain::buildMenu()
{
    // Each top-level menu's own action goes into actions_ too, so FormShow can enable or disable a
    // whole menu by its name.
    for (const mc::MenuItem& top : mc::mainMenu()) {
        QMenu* menu = menuBar()->addMenu(top.caption);
        menu->setObjectName(top.name);
        actions_.insert(top.name, menu->menuAction());
        addItems(menu, top.children);
    }
    // Only the three arrangement items are checkable; checkArrangement keeps at most one of them
    // checked.
    for (const char* name : kArrangements)
        actions_.value(QLatin1String(name))->setCheckable(true);
}

// Recurses through the menu tree. An item with children becomes a submenu whose action is recorded
// but not connected. A leaf becomes an action that calls trigger with its name, with its shortcut
// only when one is given.
void Tfrmmain::addItems(QMenu* menu, const QList<mc::MenuItem>& items)
{
    for (const mc::MenuItem& item : items) {
        if (item.isSeparator()) {
            menu->addSeparator();
        } else if (!item.children.isEmpty()) {
            QMenu* sub = menu->addMenu(item.caption);
            sub->setObjectName(item.name);
            actions_.insert(item.name, sub->menuAction());
            addItems(sub, item.children);
        } else {
            QAction* a = menu->addAction(item.caption);
            a->setObjectName(item.name);
            if (!item.shortcut.isEmpty())
                a->setShortcut(QKeySequence(item.shortcut));
            // The name is copied into the lambda so the connection does not refer back to item,
            // which is a reference into the menu list.
            const QString name = item.name;
            connect(a, &QAction::triggered, this, [this, name] { trigger(name); });
            actions_.insert(item.name, a);
        }
    }
}

void Tfrmmain::buildToolBar()
{
    QToolBar* bar = addToolBar(QStringLiteral("工具栏"));
    bar->setObjectName(QStringLiteral("ToolBar1"));
    bar->setIconSize(QSize(32, 32));
    // Starts at 0 and goes up by one at each separator, which picks the colour for the buttons
    // that follow it.
    int group = 0;
    for (const ToolButton& button : toolBarButtons()) {
        if (button.name.isEmpty()) {
            bar->addSeparator();
            ++group;
            continue;
        }
        auto* b = new QToolButton(bar);
        b->setText(button.hint);
        b->setToolTip(button.hint);
        b->setIcon(mc::glyphIcon(button.glyph, kGroupColours[group]));
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        const QString target = button.name;
        connect(b, &QToolButton::clicked, this, [this, target] { trigger(target); });
        bar->addWidget(b);
        // Keys the button to its menu-item name, so FormShow enables it exactly as it enables that
        // menu item.
        standsFor_.insert(b, button.name);
    }
}

void Tfrmmain::buildLeftPanel()
{
    // A fixed tool bar docked on the left holds the panel: for each page, a header button followed
    // by its page of buttons.
    auto* dock = new QToolBar(QStringLiteral("导航"), this);
    dock->setObjectName(QStringLiteral("leftPanel"));
    dock->setMovable(false);
    auto* panel = new QWidget(dock);
    panel->setMinimumWidth(130);
    auto* layout = new QVBoxLayout(panel);
    for (int i = 0; i < panelPages().size(); ++i) {
        const PanelPage& p = panelPages()[i];
        auto* header = new QPushButton(p.header, panel);
        header->setObjectName(QLatin1String(p.headerName));
        // Headers are bars, set apart from the buttons of their page.
        header->setStyleSheet(QStringLiteral(
            "QPushButton { font-weight: bold; color: white; padding: 6px; border: 1px solid #2c3e55;"
            " border-radius: 3px; background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #5d7fa3, stop:1 #3f5a78); }"
            "QPushButton:hover { background: #6d8fb3; }"));
        // i is captured by value, so each header shows its own page index.
        connect(header, &QPushButton::clicked, this, [this, i] { showPage(i); });
        auto* page = new QWidget(panel);
        page->setObjectName(QLatin1String(p.pageName));
        auto* pageLayout = new QVBoxLayout(page);
        pageLayout->setContentsMargins(0, 4, 0, 4);  // buttons as wide as the headers
        for (const auto& [caption, name] : p.buttons) {
            auto* b = new QPushButton(caption, page);
            b->setMinimumHeight(40);
            const QString target = name;
            connect(b, &QPushButton::clicked, this, [this, target] { trigger(target); });
            pageLayout->addWidget(b);
            standsFor_.insert(b, name);
        }
        pageLayout->addStretch();
        layout->addWidget(header);
        // Stretch 1 gives the one visible page the spare height below its header.
        layout->addWidget(page, 1);
        headers_ << header;
        pages_ << page;
    }
    dock->addWidget(panel);
    addToolBar(Qt::LeftToolBarArea, dock);
    // The panel opens on the first page.
    showPage(0);
}

// Pages other than the given index are hidden, so an index outside the range hides every page.
void Tfrmmain::showPage(int page)
{
    // The shown page fills the space between the headers; the others are hidden.
    for (int i = 0; i < pages_.size(); ++i)
        pages_[i]->setVisible(i == page);
}

void Tfrmmain::FormShow()
{
    try {
        // On failure the error is shown and state_ keeps what it held, so the title, status bar
        // and enabling below still run.
        state_ = mc::loadStartState(accountDb(), mc::operatorClass);
    } catch (const mc::db::DbError& e) {
        QMessageBox::warning(this, windowTitle(), e.message());
    }
    mc::companyName = state_.companyName;
    setWindowTitle(mc::mainCaption(mc::companyName));

    const auto panels = statusBar()->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly);
    // Guards the three indexed panels; the constructor adds six.
    if (panels.size() >= 3) {
        panels[0]->setText(mc::appPath);
        panels[1]->setText(QStringLiteral("操作员:") + mc::operatorName);
        panels[2]->setText(QStringLiteral("权限:") + mc::operatorClass);
    }

    // A name that the start state does not list is disabled, both for menu actions here and for
    // buttons in the next loop.
    for (auto it = actions_.begin(); it != actions_.end(); ++it)
        it.value()->setEnabled(state_.enabled.value(it.key(), false));
    for (auto it = standsFor_.begin(); it != standsFor_.end(); ++it)
        it.key()->setEnabled(state_.enabled.value(it.value(), false));
    // Returns the panel to its first page after the buttons' states have changed.
    showPage(0);

    try {
        mc::loadSettingsCache(accountDb());
    } catch (const mc::db::DbError& e) {
        QMessageBox::warning(this, windowTitle(), e.message());
    }
    checkArrangement(mc::settings.windowlist);  // the arrangement itself waits for the user
    mc::cardMode = state_.cardMode;

    try {
        // Opens a shift for this operator at the current time unless one is already open; a
        // failure is reported with the error's save message.
        mc::db::openShiftIfNone(accountDb(), mc::operatorCode, mc::operatorName, QDateTime::currentDateTime());
    } catch (const mc::db::DbError& e) {
        QMessageBox::warning(this, windowTitle(), e.saveMessage());
    }
    // Starts the chain: the consumption window first, then the reminders.
    consumptionTimer_->start();
}

void Tfrmmain::openConsumption()
{
    // The consumption window opens by itself once it exists; the reminders follow it.
    if (const mc::WindowEntry* entry = mc::registeredWindow(QStringLiteral("M1")))
        openWindow(QStringLiteral("M1"), *entry);
    // The reminders start whether or not M1 is registered.
    reminderTimer_->start();
}

void Tfrmmain::runReminders()
{
    // Taken once, so every reminder check measures against the same moment.
    const QDateTime now = QDateTime::currentDateTime();
    // Reminders run in the order mc::reminderOrder gives, skipping any that the settings switch
    // off. Each one's dialog is shown modally and deleted once it closes, before the next check
    // runs.
    for (mc::Reminder r : mc::reminderOrder()) {
        if (!mc::reminderOn(r, mc::settings))
            continue;
        QStringList members;
        try {
            members = mc::reminderMembers(accountDb(), r, mc::settings, now);
        } catch (const mc::db::DbError& e) {
            // A failing check ends the remaining ones.
            QMessageBox::warning(this, windowTitle(), e.message());
            return;
        }
        const mc::ReminderWindowFactory* create = mc::reminderWindow(r);
        // A reminder with no matching members, or with no window factory, shows nothing.
        if (members.isEmpty() || !create)
            continue;
        QDialog* window = (*create)(this, members);
        window->exec();
        delete window;
    }
}

// The single dispatch point for menu actions, tool-bar buttons and panel buttons. It checks the
// arrangement names first, then a few built-in names, then any window registered under the name.
// For example, "N24" matches index 1 and tiles the children.
void Tfrmmain::trigger(const QString& name)
{
    for (int i = 0; i < 3; ++i) {
        if (name == QLatin1String(kArrangements[i])) {
            arrange(i);
            return;
        }
    }
    if (name == QLatin1String("E2")) {
        close();
    } else if (name == QLatin1String("P2")) {
        // Each click creates a new Tfrmchange, which is deleted when it is closed.
        auto* w = new Tfrmchange(this);
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->show();
    } else if (name == QLatin1String("B3")) {
        manualBackup();
    } else if (name == QLatin1String("N20")) {
        mc::showhelp(this, mc::helpTopic(kIntroductionTopic));
    } else if (const mc::WindowEntry* entry = mc::registeredWindow(name)) {
        openWindow(name, *entry);
    } else {
        // The window behind this item is not built yet; say so instead of doing nothing.
        QMessageBox::information(this, windowTitle(), QStringLiteral("此功能尚未提供"));
    }
}

// 0 cascades; 1 and 2 tile, with true passed only for 1. The choice is then checked in the menu
// and written through mc::writeint under sys and windowlist.
void Tfrmmain::arrange(int windowlist)
{
    if (windowlist == 0)
        mdi_->cascadeSubWindows();
    else
        mc::tileSubWindows(mdi_, windowlist == 1);
    checkArrangement(windowlist);
    mc::writeint(QStringLiteral("sys"), QStringLiteral("windowlist"), windowlist);
}

void Tfrmmain::checkArrangement(int windowlist)
{
    // Checks the item whose index equals windowlist and unchecks the others, so a value outside 0
    // to 2 leaves all three unchecked.
    for (int i = 0; i < 3; ++i)
        actions_.value(QLatin1String(kArrangements[i]))->setChecked(i == windowlist);
}

void Tfrmmain::openWindow(const QString& name, const mc::WindowEntry& entry)
{
    // Modal entries are created fresh each time, with this window as parent, and block the whole
    // application until closed. Every other entry becomes a child of the document area, with at
    // most one per name.
    if (entry.kind == mc::WindowEntry::Kind::Modal) {
        QWidget* w = entry.create(this);
        // A plain widget made for a modal entry becomes a dialog of its own, not part of this
        // window, placed over its middle as dialogs are.
        if (!w->isWindow()) {
            w->setWindowFlags(Qt::Dialog);
            w->adjustSize();
            w->move(geometry().center() - w->rect().center());
        }
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->setWindowModality(Qt::ApplicationModal);
        w->show();
        return;
    }
    // Children are matched by the menuName property set below, so triggering an open name raises
    // and restores that child instead of creating another.
    for (QMdiSubWindow* sub : mdi_->subWindowList()) {
        if (sub->property("menuName").toString() == name) {
            mdi_->setActiveSubWindow(sub);
            sub->showNormal();
            return;
        }
    }
    // Created without a parent; addSubWindow puts it inside the new subwindow frame.
    QWidget* w = entry.create(nullptr);
    w->setAttribute(Qt::WA_DeleteOnClose);
    QMdiSubWindow* sub = mdi_->addSubWindow(w);
    // Both the widget and its frame are deleted on close, so a later trigger builds the window
    // anew.
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->setProperty("menuName", name);
    sub->setWindowIcon(mc::programIcon());
    // Tiling never squeezes a child below the size its controls need.
    sub->setMinimumSize(sub->minimumSizeHint());
    sub->show();
}

void Tfrmmain::manualBackup()
{
    // The dialog starts at appPath followed by 备份 and offers only .bp files.
    QFileDialog dialog(this, QString(), mc::appPath + QStringLiteral("备份"), QStringLiteral("备份文件(*.bp)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    // Cancelling, or accepting with no file selected, does nothing.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString target = dialog.selectedFiles().constFirst();
    if (QFile::exists(target)) {
        // Yes replaces the file, but only once the new copy is complete.
        if (QMessageBox::question(this, windowTitle(), QStringLiteral("文件已存在，是否替换?")) != QMessageBox::Yes)
            return;
    }
    // Every child window is closed before the copy is taken.
    mdi_->closeAllSubWindows();
    // A copy taken through SQLite holds every committed change, the write-ahead log included;
    // a server set is dumped by PostgreSQL's own pg_dump.
    const QString error = mc::db::engineOf(accountDb()) == mc::db::Engine::Postgres
        ? mc::db::dumpServerDatabase(mc::db::serverSettingsOf(accountDb()), target, mc::db::findPgDump())
        : mc::db::replaceWithSqliteBackup(mc::dbFile, target);
    // An empty string from either backup call means success.
    if (!error.isEmpty()) {
        QMessageBox::warning(this, windowTitle(), QStringLiteral("备份失败: ") + error);
        return;
    }
    QMessageBox::information(this, windowTitle(), QStringLiteral("备份完成"));
}

void Tfrmmain::closeEvent(QCloseEvent* event)
{
    // The exit-backup dialog runs only when backupOnClose_ is set and an operator code is present.
    // Server settings and the pg_dump location are filled in only for a PostgreSQL account set.
    if (backupOnClose_ && !mc::operatorCode.isEmpty()) {
        mc::ExitBackupRequest r;
        r.dbFile = mc::dbFile;
        r.appPath = mc::appPath;
        r.accountSet = mc::accountSet;
        r.backupPath = mc::backupPath;
        r.serverSet = mc::db::engineOf(accountDb()) == mc::db::Engine::Postgres;
        if (r.serverSet) {
            r.server = mc::db::serverSettingsOf(accountDb());
            r.pgDump = mc::db::findPgDump();
        }
        Tfrmshow show(r, this);
        show.exec();
    }
    // Stopping the timers keeps a pending timeout from opening the consumption window or reminders
    // while the window closes. The close is always accepted.
    consumptionTimer_->stop();
    reminderTimer_->stop();
    event->accept();
}
