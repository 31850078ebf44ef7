#pragma once
// 短信发送内容: one text to every member of the recipient list, through the gateway or the
// modem of the settings, with the progress and each member's outcome shown as it goes.

#include "sms_send.h"
#include "window_kit.h"

#include <QSqlDatabase>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTableWidget;

class Tfrmsmssend : public mc::ui::EntryDialog {
    Q_OBJECT
public:
    explicit Tfrmsmssend(QSqlDatabase db, QWidget* parent = nullptr);

    // The members the text goes to, in this order (member numbers; those that are no member are
    // left out). Member management, the reminder windows and "选择会员" hand them here.
    void setRecipients(const QStringList& memberNos);
    QStringList recipients() const;
    // The automatic birthday greeting: the text of the settings, greeting ticked, sent without
    // asking 100 ms after the window shows; the window closes itself when done.
    void setBirthdayMode(bool on);
    bool running() const { return running_; }

private:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void countChanged();
    void pickClick();
    void sendClick();
    void showRecipients();
    mc::messages::SmsSendInput input() const;

    QSqlDatabase db_;
    QList<mc::messages::Recipient> recipients_;
    bool birthday_ = false;
    bool birthdayStarted_ = false;
    bool running_ = false;
    bool stopRequested_ = false;

    QPlainTextEdit* text_;
    QLineEdit* company_;
    QCheckBox* greetingOn_;
    QComboBox* salutation_;
    QComboBox* male_;
    QComboBox* female_;
    QRadioButton* web_;
    QRadioButton* phone_;
    QComboBox* gateway_;
    QLineEdit* account_;
    QLineEdit* port_;
    QTableWidget* list_;
    QProgressBar* progress_;
    QPushButton* pick_;
    QPushButton* send_;
    QPushButton* stop_;
    QPushButton* close_;
    QLabel* count_;
};

namespace mc::messages {

// Opens 短信发送内容 modally with these members as recipients; "请先查询到要发送的会员" when there
// are none.
void openSmsWindow(QSqlDatabase db, QWidget* parent, const QStringList& memberNos);

}  // namespace mc::messages
