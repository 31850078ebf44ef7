/*
 * Shows and saves the system settings in a dialog of three tabs. Each control's object name is the
 * key of its setting in mc::settingsTable(), and that is how showForm and readForm copy values
 * between a SettingsForm and the widgets without code for each field. The constructor builds the
 * pages and then calls FormShow, which loads the form from the account database. saveClick reads
 * the widgets back, runs the checks, shows any defaults the checks filled in, and saves. The
 * message tab can probe serial ports for a modem, and the basic tab picks the folder for the
 * automatic backup on close.
 */
#include "frmsysset.h"

#include "database.h"
#include "dialog_layout.h"
#include "help_ui.h"
#include "gsm_modem.h"
#include "sms_channels.h"
#include "key_filters.h"
#include "settings_table.h"
#include "utils/serialports.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPrinterInfo>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

using mc::SettingsForm;

constexpr int kHelpContext = 23;
// The digit keys plus the decimal point, for fields that take amounts or counts with decimals.
const QString digitsAndPoint = mc::digitKeys + u'.';

QSqlDatabase accountDb()
{
    // Passing false means the lookup never opens a closed connection.
    return QSqlDatabase::database(mc::db::accountConnection, false);
}

// Only line edits, combo boxes and plain-text edits give text. Any other widget, or a null one
// since qobject_cast returns null for it, gives an empty string.
QString controlText(const QWidget* w)
{
    if (const auto* e = qobject_cast<const QLineEdit*>(w))
        return e->text();
    if (const auto* c = qobject_cast<const QComboBox*>(w))
        return c->currentText();
    if (const auto* t = qobject_cast<const QPlainTextEdit*>(w))
        return t->toPlainText();
    return {};
}

// Widgets of any other kind are left unchanged.
void setControlText(QWidget* w, const QString& text)
{
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
        e->setText(text);
    } else if (auto* c = qobject_cast<QComboBox*>(w)) {
        // A stored value the list no longer offers is kept, not dropped.
        if (!text.isEmpty() && c->findText(text) < 0)
            c->addItem(text);
        // Selects the matching entry. Example: a stored COM3 that is missing from the list is
        // added above, then selected here. An empty value usually matches no entry and gives index
        // -1, which clears the selection.
        c->setCurrentIndex(c->findText(text));
    } else if (auto* t = qobject_cast<QPlainTextEdit*>(w)) {
        t->setPlainText(text);
    }
}

QLabel* label(const QString& text, QWidget* parent)
{
    return new QLabel(text, parent);
}

}  // namespace

Tfrmsysset::Tfrmsysset(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmsysset"));
    setWindowTitle(QStringLiteral("系统设置"));
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint | Qt::WindowContextHelpButtonHint);
    mc::setHelpContext(this, kHelpContext);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->addTab(basicPage(), QStringLiteral("基本设置"));
    PageControl1->addTab(salesPage(), QStringLiteral("消费设置"));
    PageControl1->addTab(messagePage(), QStringLiteral("短信设置"));

    auto* save = mc::namedButton(this, QStringLiteral("保存设置(&S)"), "BitBtn1");
    auto* back = mc::namedButton(this, QStringLiteral("返回(&F)"), "BitBtn2");
    mc::layoutWithButtons(this, PageControl1, {save, back});

    // Runs after all three pages exist, so findChildren reaches every line edit, combo box, check
    // box and radio button.
    for (QWidget* w : findChildren<QWidget*>())
        if (qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w) || qobject_cast<QCheckBox*>(w)
            || qobject_cast<QRadioButton*>(w))
            mc::enterMovesFocus(w);
    connect(save, &QPushButton::clicked, this, &Tfrmsysset::saveClick);
    connect(back, &QPushButton::clicked, this, &QDialog::close);
    // Called from the constructor, so the dialog opens already filled from the database.
    FormShow();
}

QLineEdit* Tfrmsysset::edit(const char* name, const QString& accepted)
{
    auto* e = new QLineEdit(this);
    e->setObjectName(QLatin1String(name));
    // A non-empty accepted set restricts typing to those characters and fixes the field at 64
    // pixels; free-text fields keep the width their layout gives them.
    if (!accepted.isEmpty()) {
        mc::acceptOnly(e, accepted);
        e->setFixedWidth(64);
    }
    return e;
}

QCheckBox* Tfrmsysset::check(const char* name, const QString& caption)
{
    auto* c = new QCheckBox(caption, this);
    c->setObjectName(QLatin1String(name));
    return c;
}

QComboBox* Tfrmsysset::list(const char* name, const QStringList& items)
{
    auto* c = new QComboBox(this);
    c->setObjectName(QLatin1String(name));
    // Only the listed entries can be chosen; setControlText adds a stored value that the list
    // lacks.
    c->setEditable(false);  // typing does not change the choice
    c->addItems(items);
    c->setMinimumContentsLength(14);
    return c;
}

QWidget* Tfrmsysset::basicPage()
{
    auto* page = new QWidget(this);

    auto* reminders = new QGroupBox(QStringLiteral("提醒设置"), page);
    auto* r = new QVBoxLayout(reminders);
    r->addLayout(mc::leftRow({check("srtx", QStringLiteral("启用生日提醒")), label(QStringLiteral("提前"), page),
                       edit("txdays", mc::digitKeys), label(QStringLiteral("天提醒"), page)}));
    r->addLayout(mc::leftRow({check("dqtx", QStringLiteral("会员到期提醒")), label(QStringLiteral("提前"), page),
                       edit("dqtxday", mc::digitKeys), label(QStringLiteral("天提醒"), page)}));
    r->addLayout(mc::leftRow({check("yetx", QStringLiteral("会员卡余额不足提醒")), label(QStringLiteral("余额小于"), page),
                       edit("yetxje", digitsAndPoint), label(QStringLiteral("元提醒"), page),
                       label(QStringLiteral("(仅适用于储值卡)"), page)}));
    // Parented to the dialog and hidden rather than laid out, so findChild still finds it by name
    // although the user never sees it.
    QCheckBox* sjtx = check("sjtx", QStringLiteral("每日事情提醒"));
    sjtx->hide();
    r->addLayout(mc::leftRow({check("usejftx", QStringLiteral("会员积分在")), edit("jftx", mc::digitKeys),
                       label(QStringLiteral("分之上进行提醒"), page)}));

    auto* general = new QFormLayout;
    general->addRow(QStringLiteral("中文输入法采用"), list("useime", mc::inputMethods()));
    general->addRow(QStringLiteral("会员编号位数"), edit("memberws", mc::digitKeys));
    general->addRow(QStringLiteral("员工编号位数"), edit("ygws", mc::digitKeys));
    general->addRow(QStringLiteral("公司名称"), edit("dwname"));
    QLineEdit* folder = edit("autobppath");
    // Read-only, so only chooseBackupFolder changes the path.
    folder->setReadOnly(true);
    auto* choose = new QPushButton(QStringLiteral("..."), page);
    choose->setObjectName(QStringLiteral("autobpbutton"));
    // Not auto-default, so Enter in the dialog does not open the folder chooser when this button
    // has focus.
    choose->setAutoDefault(false);
    choose->setFixedWidth(32);
    connect(choose, &QPushButton::clicked, this, &Tfrmsysset::chooseBackupFolder);
    auto* folderLine = new QHBoxLayout;
    folderLine->addWidget(folder, 1);
    folderLine->addWidget(choose);
    general->addRow(QStringLiteral("软件关闭时自动备份到"), folderLine);

    auto* left = new QVBoxLayout;
    left->addWidget(reminders);
    left->addLayout(general);
    left->addStretch();

    auto* receipt = new QGroupBox(QStringLiteral("小票打印设置"), page);
    auto* p = new QFormLayout(receipt);
    p->addRow(QStringLiteral("打印方式"), list("xpprintmode", mc::printModes()));
    // Lists the printers installed when the dialog is built; a stored printer that is no longer
    // installed is still kept by setControlText.
    p->addRow(QStringLiteral("选择小票打印机"), list("xpprint", QPrinterInfo::availablePrinterNames()));
    p->addRow(QStringLiteral("小票标题1"), edit("receiptTitle1"));
    p->addRow(QStringLiteral("小票标题2"), edit("receiptTitle2"));
    p->addRow(QStringLiteral("小票脚注1"), edit("receiptFooter1"));
    p->addRow(QStringLiteral("小票脚注2"), edit("receiptFooter2"));
    p->addRow(mc::leftRow({label(QStringLiteral("小票同时打印"), page), edit("dyys", digitsAndPoint),
                    label(QStringLiteral("份"), page), label(QStringLiteral("(仅适用于普通打印机)"), page)}));
    p->addRow(mc::leftRow({label(QStringLiteral("小票前空"), page), edit("xfqkh", mc::digitKeys), label(QStringLiteral("行"), page),
                    label(QStringLiteral("小票后空"), page), edit("xfhkh", mc::digitKeys), label(QStringLiteral("行"), page)}));
    p->addRow(check("xfdyxp", QStringLiteral("消费时是否打印小票")));
    p->addRow(check("zcdyxp", QStringLiteral("会员注册时是否打印小票")));
    p->addRow(check("xkdyxp", QStringLiteral("续卡时是否打印小票")));
    p->addRow(check("autoprint", QStringLiteral("用普通打印机时直接打印小票,不预览")));

    // The reminder and general column and the receipt group share the width equally.
    auto* layout = new QHBoxLayout(page);
    layout->addLayout(left, 1);
    layout->addWidget(receipt, 1, Qt::AlignTop);
    return page;
}

QWidget* Tfrmsysset::salesPage()
{
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(mc::leftRow({label(QStringLiteral("消费金额保留"), page), edit("jeblxs", digitsAndPoint),
                            label(QStringLiteral("位小数"), page)}));
    QCheckBox* jfkfhck = check("jfkfhck", QStringLiteral("积分卡消费确定时显示收费找零窗口"));
    // Hidden and not laid out, like sjtx, but still found by name.
    jfkfhck->hide();
    layout->addLayout(mc::leftRow({check("jdms", QStringLiteral("消费时采用简单模式")), label(QStringLiteral("(即不使用商品信息)"), page)}));
    layout->addWidget(check("kcwlxf", QStringLiteral("库存为零时允许销售")));
    layout->addWidget(check("xfsuseyg", QStringLiteral("消费时必须选择服务员工")));
    layout->addWidget(check("yxxgzk", QStringLiteral("消费时允许修改会员折扣率")));
    layout->addWidget(check("xfbxxzclass", QStringLiteral("消费时必须选择服务类型")));
    layout->addWidget(check("xxxgspjg", QStringLiteral("消费时允许修改商品价格")));
    layout->addWidget(check("usetm", QStringLiteral("录入商品使用条码录入(不显示商品选择下拉框,回车即为录入)")));
    QStringList types;
    try {
        // A failed query leaves the list of service types empty.
        types = mc::serviceTypes(accountDb());
    } catch (const mc::db::DbError&) {
        // FormShow reports a database that cannot be read.
    }
    layout->addLayout(mc::leftRow({label(QStringLiteral("默认服务类型"), page), list("mrxfclass", types)}));
    layout->addStretch();
    return page;
}

QWidget* Tfrmsysset::messagePage()
{
    auto* page = new QWidget(this);
    auto* web = new QRadioButton(QStringLiteral("通过网站发送"), page);
    web->setObjectName(QStringLiteral("smswebfs"));
    auto* phone = new QRadioButton(QStringLiteral("通过手机发送"), page);
    phone->setObjectName(QStringLiteral("smsphone"));
    // Only web is connected. The two radio buttons share a parent and so exclude each other, which
    // means checking either one toggles web and updates both groups.
    connect(web, &QRadioButton::toggled, this, &Tfrmsysset::showSmsGroup);

    auto* phoneGroup = new QGroupBox(QStringLiteral("手机发送设置"), page);
    phoneGroup->setObjectName(QStringLiteral("phoneGroup"));
    auto* pf = new QFormLayout(phoneGroup);
    pf->addRow(QStringLiteral("短信发送设备连接在"), list("smsport", mc::modemPorts()));
    QLineEdit* speed = edit("smssv");
    speed->setReadOnly(true);
    pf->addRow(QStringLiteral("测试短信设备连接速率为"), speed);
    pf->addRow(QStringLiteral("小灵通短信前置号码"), edit("xltdx"));
    auto* test = new QPushButton(QStringLiteral("测试短信设备"), page);
    test->setObjectName(QStringLiteral("smstest"));
    connect(test, &QPushButton::clicked, this, &Tfrmsysset::testModem);
    pf->addRow(test);
    // The progress bar and its label stay hidden except while testModem runs.
    auto* progress = new QProgressBar(phoneGroup);
    progress->setObjectName(QStringLiteral("smstestprogress"));
    progress->hide();
    auto* trying = new QLabel(phoneGroup);
    trying->setObjectName(QStringLiteral("smstestlabel"));
    trying->hide();
    pf->addRow(trying);
    pf->addRow(progress);

    auto* webGroup = new QGroupBox(QStringLiteral("网站发送设置"), page);
    webGroup->setObjectName(QStringLiteral("webGroup"));
    auto* wf = new QFormLayout(webGroup);
    wf->addRow(QStringLiteral("选择网关"), list("smswg", mc::messages::gatewayNames()));
    wf->addRow(QStringLiteral("登录账号"), edit("loadzh"));
    QLineEdit* password = edit("loadmm");
    // The password is masked as it is typed.
    password->setEchoMode(QLineEdit::Password);
    wf->addRow(QStringLiteral("登录密码"), password);

    auto* text = new QPlainTextEdit(page);
    text->setObjectName(QStringLiteral("membersrsendxx"));

    auto* groups = new QHBoxLayout;
    groups->addWidget(phoneGroup);
    groups->addWidget(webGroup);
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(mc::leftRow({web, phone}));
    layout->addLayout(groups);
    layout->addWidget(check("membersrsend", QStringLiteral("会员生日当天自动发送短信")));
    layout->addWidget(label(QStringLiteral("自动发送短信内容:"), page));
    layout->addWidget(text, 1);
    return page;
}

void Tfrmsysset::FormShow()
{
    try {
        // On failure the error is shown, saving is turned off, and the controls show whatever
        // form_ already held.
        form_ = mc::loadSettingsForm(accountDb());
    } catch (const mc::db::DbError& e) {
        QMessageBox::warning(this, windowTitle(), e.message());
        findChild<QPushButton*>(QStringLiteral("BitBtn1"))->setEnabled(false);
    }
    showForm(form_);
    PageControl1->setCurrentIndex(0);
}

// Every control is named after the setting it shows.
void Tfrmsysset::showForm(const SettingsForm& form)
{
    // Each table entry holds a member pointer of either QString or bool type. Text members go
    // through setControlText on the control named by the key; flags set the check state of the
    // button with that name.
    for (const mc::Setting& s : mc::settingsTable()) {
        if (const auto* text = std::get_if<QString SettingsForm::*>(&s.form))
            setControlText(findChild<QWidget*>(QLatin1String(s.key)), form.**text);
        else if (const auto* flag = std::get_if<bool SettingsForm::*>(&s.form))
            findChild<QAbstractButton*>(QLatin1String(s.key))->setChecked(form.**flag);
    }
    // The phone button always gets the negation of smswebfs, so one of the two choices is checked.
    findChild<QRadioButton*>(QStringLiteral("smsphone"))->setChecked(!form.smswebfs);
    // Called directly because toggled does not fire when a button's state is unchanged.
    showSmsGroup();
}

SettingsForm Tfrmsysset::readForm() const
{
    // Starts from form_, so any member not listed in the settings table keeps its loaded value.
    SettingsForm form = form_;
    for (const mc::Setting& s : mc::settingsTable()) {
        if (const auto* text = std::get_if<QString SettingsForm::*>(&s.form))
            form.**text = controlText(findChild<QWidget*>(QLatin1String(s.key)));
        else if (const auto* flag = std::get_if<bool SettingsForm::*>(&s.form))
            form.**flag = findChild<QAbstractButton*>(QLatin1String(s.key))->isChecked();
    }
    return form;
}

void Tfrmsysset::showSmsGroup()
{
    // The web group is enabled exactly when the web button is checked, and the phone group only
    // when it is not.
    const bool web = findChild<QRadioButton*>(QStringLiteral("smswebfs"))->isChecked();
    findChild<QGroupBox*>(QStringLiteral("webGroup"))->setEnabled(web);
    findChild<QGroupBox*>(QStringLiteral("phoneGroup"))->setEnabled(!web);
}

// Tries the chosen port, or COM1 to COM15, at every rate, until a modem answers the set-up.
void Tfrmsysset::testModem()
{
    auto* port = findChild<QComboBox*>(QStringLiteral("smsport"));
    auto* speed = findChild<QLineEdit*>(QStringLiteral("smssv"));
    auto* progress = findChild<QProgressBar*>(QStringLiteral("smstestprogress"));
    auto* trying = findChild<QLabel*>(QStringLiteral("smstestlabel"));
    // A typed or chosen port is tried alone; an empty one expands to com1 through com15.
    QStringList ports;
    if (!port->currentText().trimmed().isEmpty())
        ports << port->currentText().trimmed();
    else
        for (int i = 1; i <= 15; ++i)
            ports << QStringLiteral("com%1").arg(i);
    progress->setRange(0, 100);
    progress->show();
    trying->show();
    QString lastPort;
    // The callback resets the bar to 0 on each new port and adds 13 per rate tried, jumping to 100
    // once the value passes 87. With the seven rates, a port runs 13, 26, 39, 52, 65, 78, 91.
    // processEvents repaints the dialog between tries.
    const auto found = mc::sms::probeModem(ports, {2400, 4800, 9600, 19200, 38400, 57600, 115200}, {},
                                           [&](const QString& p, int baud) {
                                               if (p != lastPort)
                                                   progress->setValue(0);
                                               lastPort = p;
                                               trying->setText(QStringLiteral("正在检测%1串口,波特率=%2").arg(mc::comNumber(p)).arg(baud));
                                               progress->setValue(progress->value() > 87 ? 100 : progress->value() + 13);
                                               QCoreApplication::processEvents();
                                           });
    progress->hide();
    trying->hide();
    // A found port is added to the list if it is missing, then selected, and its rate fills the
    // read-only speed field. Otherwise both are cleared.
    if (found) {
        if (port->findText(found->port) < 0)
            port->addItem(found->port);
        port->setCurrentText(found->port);
        speed->setText(QString::number(found->baud));
        QMessageBox::information(this, windowTitle(), QStringLiteral("监测到一个短信设备"));
    } else {
        port->setCurrentIndex(-1);
        speed->clear();
        QMessageBox::warning(this, windowTitle(), QStringLiteral("未能监测到短信设备，请检查设置"));
    }
}

void Tfrmsysset::chooseBackupFolder()
{
    // The field holds a folder, but the dialog asks for a file: mc::proposedBackupFile suggests
    // one from the current folder, and mc::chosenBackupFolder turns the chosen file back into the
    // folder stored in the field.
    auto* folder = findChild<QLineEdit*>(QStringLiteral("autobppath"));
    QFileDialog dialog(this, QStringLiteral("软件关闭时自动备份到"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setNameFilter(QStringLiteral("备份文件(*.bp)"));
    dialog.selectFile(mc::proposedBackupFile(folder->text()));
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        folder->setText(mc::chosenBackupFolder(dialog.selectedFiles().constFirst()));
}

// Switches to the tab whose page contains the named control, then gives that control focus.
void Tfrmsysset::focusField(const QString& name)
{
    auto* w = findChild<QWidget*>(name);
    for (int i = 0; i < PageControl1->count(); ++i)
        if (PageControl1->widget(i)->isAncestorOf(w))
            PageControl1->setCurrentIndex(i);
    w->setFocus();
}

void Tfrmsysset::saveClick()
{
    SettingsForm form = readForm();
    const mc::Done check = mc::checkSettingsForm(form);
    // The form is shown again before the result is tested, so the filled-in values appear even
    // when a check fails.
    showForm(form);  // the defaults the checks filled in
    if (!check) {
        QMessageBox::information(this, windowTitle(), check.message);
        // Takes the user to the control named by the failed check.
        focusField(check.field);
        return;
    }
    const mc::Done saved = mc::saveSettingsForm(accountDb(), form);
    if (!saved) {
        QMessageBox::warning(this, windowTitle(), saved.message);
        return;
    }
    // form_ changes only after a successful save, so later reads start from the saved values.
    form_ = form;
    QMessageBox::information(this, windowTitle(), saved.message);
}
