/*
 * Drives sending a text to a list of members from a dialog. The operator writes the text and sets
 * the greeting, and sees the character count and the channel taken from the settings. sendClick
 * checks the input, builds the channel (the gateway library or the modem) and hands the recipients
 * to sendToMembers. The per-member callback updates the progress bar and the result column, and
 * pumps events so 停止 and closing can act during a run. running_ and stopRequested_ are the state
 * shared by the buttons, closeEvent and that callback. In birthday mode the text comes from
 * sysset, and the window sends on its own once shown, then closes.
 */
#include "frmsmssend.h"

#include "database.h"
#include "db_error.h"
#include "globals.h"
#include "pickers.h"
#include "session.h"
#include "sms_channels.h"
#include "utils/sysset.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

using namespace mc::messages;

namespace {

constexpr int helpContext = 18;

// A combo box that can be found by object name, filled with the given items.
QComboBox* choices(QWidget* parent, const char* name, const QStringList& items)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->addItems(items);
    return box;
}

// The fields made this way show settings that cannot be edited here.
QLineEdit* readOnly(QWidget* parent, const char* name, const QString& text)
{
    auto* edit = new QLineEdit(text, parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setReadOnly(true);
    return edit;
}

}  // namespace

Tfrmsmssend::Tfrmsmssend(QSqlDatabase db, QWidget* parent)
    : EntryDialog("frmsmssend", QStringLiteral("短信发送内容"), helpContext, parent), db_(std::move(db))
{
    // Read once for the display; sendClick reads the settings again when it sends.
    const SmsSettings settings = readSmsSettings();

    text_ = new QPlainTextEdit(this);
    text_->setObjectName(QStringLiteral("smsnr"));
    text_->setFixedHeight(110);
    company_ = readOnly(this, "dwname", mc::companyName);
    greetingOn_ = new QCheckBox(QStringLiteral("正文前加会员姓名"), this);
    greetingOn_->setObjectName(QStringLiteral("addname"));
    // The empty third choice puts no salutation before the name.
    salutation_ = choices(this, "salutation", {QStringLiteral("尊敬的"), QStringLiteral("亲爱的"), QString()});
    male_ = choices(this, "maletitle", {QStringLiteral("先生"), QStringLiteral("同志")});
    female_ = choices(this, "femaletitle", {QStringLiteral("小姐"), QStringLiteral("女士")});

    auto* greeting = new QHBoxLayout;
    greeting->addWidget(greetingOn_);
    greeting->addWidget(new QLabel(QStringLiteral("会员姓名前加"), this));
    greeting->addWidget(salutation_);
    greeting->addWidget(new QLabel(QStringLiteral("会员姓名后加 男士"), this));
    greeting->addWidget(male_);
    greeting->addWidget(new QLabel(QStringLiteral("女士"), this));
    greeting->addWidget(female_);
    greeting->addStretch();

    auto* channel = new QGroupBox(QStringLiteral("短信发送设置"), this);
    web_ = new QRadioButton(QStringLiteral("通过网站发送"), channel);
    phone_ = new QRadioButton(QStringLiteral("通过手机发送"), channel);
    (settings.web ? web_ : phone_)->setChecked(true);
    web_->setEnabled(false);
    phone_->setEnabled(false);
    gateway_ = choices(channel, "smswg", {});
    account_ = readOnly(channel, "loadzh", settings.account);
    port_ = readOnly(channel, "smsport", settings.port);
    if (settings.web) {
        // The list comes from the gateway library; without it the setting alone is shown.
        gateway_->addItems(gatewayNames());
        // A configured gateway that the library does not list is still added so it stays selected;
        // an empty setting adds nothing.
        if (gateway_->findText(settings.gateway) < 0 && !settings.gateway.isEmpty())
            gateway_->addItem(settings.gateway);
        gateway_->setCurrentText(settings.gateway);
    }
    auto* cf = new QFormLayout(channel);
    // The lambda is called at once to build the row that holds the two radio buttons.
    cf->addRow(QString(), [&] {
        auto* row = new QWidget(channel);
        auto* h = new QHBoxLayout(row);
        h->setContentsMargins(0, 0, 0, 0);
        h->addWidget(web_);
        h->addWidget(phone_);
        h->addStretch();
        return row;
    }());
    cf->addRow(QStringLiteral("网站名称"), gateway_);
    cf->addRow(QStringLiteral("登录帐号"), account_);
    cf->addRow(QStringLiteral("连接串口号"), port_);

    // Column 3 starts empty and is filled with each member's result during a run.
    list_ = new QTableWidget(0, 4, this);
    list_->setObjectName(QStringLiteral("recipients"));
    list_->setHorizontalHeaderLabels({QStringLiteral("编号"), QStringLiteral("姓名"), QStringLiteral("手机"),
                                      QStringLiteral("发送结果")});
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->horizontalHeader()->setStretchLastSection(true);
    list_->verticalHeader()->hide();

    progress_ = new QProgressBar(this);
    progress_->setObjectName(QStringLiteral("progress"));
    progress_->hide();

    pick_ = new QPushButton(QStringLiteral("选择会员"), this);
    pick_->setObjectName(QStringLiteral("pick"));
    send_ = new QPushButton(QStringLiteral("发送"), this);
    send_->setObjectName(QStringLiteral("send"));
    stop_ = new QPushButton(QStringLiteral("停止"), this);
    stop_->setObjectName(QStringLiteral("stop"));
    stop_->hide();
    close_ = new QPushButton(QStringLiteral("关闭"), this);
    close_->setObjectName(QStringLiteral("close"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(pick_);
    buttons->addStretch();
    buttons->addWidget(send_);
    buttons->addWidget(stop_);
    buttons->addWidget(close_);

    auto* status = new QStatusBar(this);
    status->setSizeGripEnabled(false);
    count_ = new QLabel(this);
    count_->setObjectName(QStringLiteral("count"));
    status->addPermanentWidget(count_);

    auto* top = new QFormLayout;
    top->addRow(QStringLiteral("短信正文"), text_);
    top->addRow(QStringLiteral("公司名称"), company_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(greeting);
    layout->addWidget(new QLabel(QStringLiteral("注:包括公司名在内超过70个汉字将按70个字一组分开发送，会员姓名按4个字计算"), this));
    layout->addWidget(channel);
    layout->addWidget(list_, 1);
    layout->addWidget(progress_);
    layout->addLayout(buttons);
    layout->addWidget(status);
    resize(760, 660);

    // Every input that changes the count recalculates it.
    connect(text_, &QPlainTextEdit::textChanged, this, &Tfrmsmssend::countChanged);
    connect(greetingOn_, &QCheckBox::toggled, this, &Tfrmsmssend::countChanged);
    for (QComboBox* box : {salutation_, male_, female_})
        connect(box, &QComboBox::currentTextChanged, this, &Tfrmsmssend::countChanged);
    connect(pick_, &QPushButton::clicked, this, &Tfrmsmssend::pickClick);
    connect(send_, &QPushButton::clicked, this, &Tfrmsmssend::sendClick);
    // Stop only raises the flag; the run reads it in the callback after the current member.
    connect(stop_, &QPushButton::clicked, this, [this] { stopRequested_ = true; });
    connect(close_, &QPushButton::clicked, this, &QDialog::close);
    countChanged();
}

void Tfrmsmssend::setRecipients(const QStringList& memberNos)
{
    try {
        // recipientsOf reloads the members from the database, so a number that matches no member
        // drops out.
        recipients_ = recipientsOf(db_, memberNos);
    } catch (const mc::db::DbError& e) {
        QMessageBox::warning(this, windowTitle(), e.message());
        // On a database error the list is emptied, and the table below is redrawn empty.
        recipients_.clear();
    }
    showRecipients();
}

QStringList Tfrmsmssend::recipients() const
{
    QStringList out;
    for (const Recipient& r : recipients_)
        out << r.memberno;
    return out;
}

void Tfrmsmssend::showRecipients()
{
    // New items replace every row, so earlier results in column 3 are cleared.
    list_->setRowCount(int(recipients_.size()));
    for (int i = 0; i < recipients_.size(); ++i) {
        const Recipient& r = recipients_[i];
        const QStringList cells = {r.memberno, r.membername, r.movetel, QString()};
        for (int c = 0; c < cells.size(); ++c)
            list_->setItem(i, c, new QTableWidgetItem(cells[c]));
    }
    list_->resizeColumnsToContents();
}

// Has effect on the automatic send only if called before the window is shown, because showEvent
// makes that choice.
void Tfrmsmssend::setBirthdayMode(bool on)
{
    birthday_ = on;
    if (!on)
        return;
    QString greetingText;
    try {
        greetingText = mc::db::scalar(db_, QStringLiteral("select membersrsendxx from sysset")).toString();
    } catch (const mc::db::DbError&) {
        // No greeting text: nothing is sent automatically.
    }
    if (greetingText.trimmed().isEmpty())
        return;
    text_->setPlainText(greetingText);
    // The greeting is forced on, and an empty salutation becomes 尊敬的, so the birthday text opens
    // with a salutation.
    greetingOn_->setChecked(true);
    if (salutation_->currentText().isEmpty())
        salutation_->setCurrentText(QStringLiteral("尊敬的"));
}

void Tfrmsmssend::showEvent(QShowEvent* event)
{
    EntryDialog::showEvent(event);
    // birthdayStarted_ keeps a second show from starting another run. The send is queued on a
    // timer so it runs from the event loop after the show event returns, and the window closes
    // when it is done.
    if (birthday_ && !birthdayStarted_ && !text_->toPlainText().trimmed().isEmpty()) {
        birthdayStarted_ = true;
        QTimer::singleShot(100, this, [this] {
            sendClick();
            close();
        });
    }
}

void Tfrmsmssend::closeEvent(QCloseEvent* event)
{
    // A run in progress ends after the current member; the window closes with it.
    if (running_) {
        // Ignoring the event keeps the window open; the raised flag makes the callback end the run
        // after the current member.
        stopRequested_ = true;
        event->ignore();
        // Checked once from the event loop: if the run has returned by then, the window is closed.
        QTimer::singleShot(0, this, [this] {
            if (!running_)
                close();
        });
        return;
    }
    EntryDialog::closeEvent(event);
}

// Read fresh from the widgets on each call, so the count, the confirmation and the run all use the
// text as it stands.
SmsSendInput Tfrmsmssend::input() const
{
    SmsSendInput in;
    in.text = text_->toPlainText();
    in.company = company_->text();
    in.greeting = {greetingOn_->isChecked(), salutation_->currentText(), male_->currentText(), female_->currentText()};
    in.birthday = birthday_;
    return in;
}

void Tfrmsmssend::countChanged()
{
    const SmsSendInput in = input();
    count_->setText(QStringLiteral("总计字数 %1个字").arg(characterCount(in.text, in.company, in.greeting)));
}

void Tfrmsmssend::pickClick()
{
    // Modal picker; closing it without a pick changes nothing.
    Tfrmhyxz picker(db_, this);
    picker.exec();
    if (!picker.picked())
        return;
    QStringList nos = recipients();
    // A member already listed is not added twice; setRecipients then reloads all of them, which
    // clears earlier results.
    if (!nos.contains(picker.picked()->memberno))
        nos << picker.picked()->memberno;
    setRecipients(nos);
}

void Tfrmsmssend::sendClick()
{
    // Events pumped during a run can reach this again; running_ keeps a second run from nesting
    // inside the first.
    if (running_)
        return;
    const SmsSendInput in = input();
    // Text of only blanks counts as empty; the message names the smsnr field.
    if (in.text.trimmed().isEmpty()) {
        mc::ui::showResult(this, false, QStringLiteral("请录入短信内容"), QStringLiteral("smsnr"));
        return;
    }
    if (recipients_.isEmpty()) {
        mc::ui::showResult(this, false, QStringLiteral("请先查询到要发送的会员"), {});
        return;
    }
    // The confirmation shows the segment count from plannedSegments and is skipped in birthday
    // mode, so the automatic send runs without a prompt.
    if (!birthday_
        && QMessageBox::question(this, windowTitle(),
                                 QStringLiteral("确认发送短信，将分为%1段发送").arg(plannedSegments(in)),
                                 QMessageBox::Ok | QMessageBox::Cancel)
               != QMessageBox::Ok)
        return;

    // The channel of the settings: the gateway library, or the modem set up on its port.
    const SmsSettings settings = readSmsSettings();
    std::shared_ptr<SmsChannel> channel;
    if (settings.web) {
        // The gateway library is loaded with the sysset ini path; a failed load stops here with
        // its message.
        const auto lib = GatewayChannel::load(settings.library, mc::syssetPath());
        if (!lib) {
            mc::ui::showResult(this, false, lib.message, {});
            return;
        }
        // The gateway is the one chosen in the combo, while the account and the password come from
        // the settings.
        lib.value->setLogin(gateway_->currentText(), settings.account, settings.password);
        channel = lib.value;
    } else {
        // The modem is opened on the configured port and baud rate; a failure is reported the same
        // way.
        const auto modem = ModemChannel::open(settings.port, settings.baud);
        if (!modem) {
            mc::ui::showResult(this, false, modem.message, {});
            return;
        }
        channel = modem.value;
    }

    running_ = true;
    // Reset so that a stop pressed during an earlier run does not end this one.
    stopRequested_ = false;
    send_->setEnabled(false);
    pick_->setEnabled(false);
    stop_->show();
    progress_->setRange(0, int(recipients_.size()));
    progress_->setValue(0);
    progress_->show();
    // Results from an earlier run are cleared before this one starts.
    for (int i = 0; i < list_->rowCount(); ++i)
        list_->item(i, 3)->setText(QString());
    mc::Result<SmsRun> r;
    try {
        // done counts finished members from 1, so row done - 1 is the one just handled.
        // processEvents lets clicks on 停止 and closing act here, and returning false ends the run
        // after this member. A stop during the first of two members therefore leaves the second
        // row blank.
        r = sendToMembers(db_, mc::Session::current(), in, recipients_, *channel,
                          [this](int done, const RecipientOutcome& outcome) {
                              progress_->setValue(done);
                              list_->item(done - 1, 3)->setText(outcome.message);
                              list_->scrollToItem(list_->item(done - 1, 3));
                              QCoreApplication::processEvents();
                              return !stopRequested_;
                          });
    } catch (const mc::db::DbError& e) {
        // A database error becomes an ordinary failure result, so the cleanup below still runs.
        r = mc::Result<SmsRun>::failure(e.saveMessage());
    }
    // The controls are restored after success, failure and stop alike.
    running_ = false;
    stop_->hide();
    progress_->hide();
    send_->setEnabled(true);
    pick_->setEnabled(true);
    // In birthday mode only a failure is reported; a completed run stays silent and the window
    // closes on its own.
    if (!birthday_ || !r.ok)
        mc::ui::showResult(this, r.ok, r.message, r.field);
}

void mc::messages::openSmsWindow(QSqlDatabase db, QWidget* parent, const QStringList& memberNos)
{
    // With no members no window opens, only the message that sendClick would give.
    if (memberNos.isEmpty()) {
        mc::ui::showResult(parent, false, QStringLiteral("请先查询到要发送的会员"), {});
        return;
    }
    Tfrmsmssend window(std::move(db), parent);
    window.setRecipients(memberNos);
    window.exec();
}
