#pragma once
// The frame the windows opened on one member share (top-up, withdrawal, renewal, card change,
// cancellation): the member read-only on the page "基本信息" with its photo, its custom fields on
// "自定义信息", a bottom panel of the window's own, the IC card read when the window opens (card
// mode 2) and written by the save, the member's password asked before a save, and the ticket.
// The window accepts when its operation was saved.

#include "member_operations.h"
#include "window_kit.h"

#include <QSqlDatabase>
#include <QVariantMap>

#include <initializer_list>
#include <optional>
#include <tuple>

class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

class MemberOperationDialog : public mc::ui::EntryDialog {
    Q_OBJECT
public:
    MemberOperationDialog(const char* objectName, const QString& caption, int helpContext, QSqlDatabase db, int pid,
                          QWidget* parent);

    // Writes the IC card in place of the reader; for tests.
    void setCardWriter(mc::members::CardWrite write) { writeCard_ = std::move(write); }
    // The card as if read on opening; for tests.
    void setCardRead(mc::members::CardOnReader card)
    {
        card_ = std::move(card);
        cardWasRead();
    }

protected:
    void showEvent(QShowEvent* event) override;

    // Lays the pages, `bottom` and the buttons out; call once from the window's constructor.
    void build(QWidget* bottom, std::initializer_list<QPushButton*> buttons);
    // Replaces the caption and column of the date shown on the basic page ("注册日期", khdate).
    void showDateAs(const QString& caption, const QString& column);
    // Adds a read-only field to the basic page under the others.
    QLineEdit* addBasicField(const QString& caption, const QString& text);

    // What refuses the window on opening; it then closes 100 ms after showing.
    virtual QString openingRefusal() const { return {}; }
    // The message for a card read on opening that is not this member's; empty: no card is read.
    virtual QString otherCardMessage() const { return {}; }
    // A card of this member was read on opening.
    virtual void cardWasRead() {}
    // Runs once the window has opened and was not refused.
    virtual void afterOpening() {}

    // The member's password when it has one; nothing when the operator cancels the prompt.
    std::optional<QString> askPassword();
    // The writer the save runs last (card mode 2); empty when the reader is not set up.
    mc::members::CardWrite cardWriterForSave();
    // The rows a ticket template shows, by data source name ("frxprint", …) and pid.
    enum class TicketRow { Member, Journal, Renewal };
    using TicketRows = QList<std::tuple<QString, TicketRow, int>>;
    // Prints the ticket when the renewal-ticket setting is on: POS lines, or the named template
    // with the rows the save wrote.
    void printTicket(const QStringList& lines, const QString& templateName, const TicketRows& rows);
    // After a save: shows the result; accepts the window when it was done.
    bool finish(bool ok, const QString& message, const QString& field);

    QString column(const char* name) const { return member_.value(QString::fromLatin1(name)).toString(); }

    QSqlDatabase db_;
    int pid_;
    QVariantMap member_;
    std::optional<mc::members::CardOnReader> card_;
    QString cardProblem_;

private:
    QWidget* basicPage();
    void opened();

    mc::members::CardWrite writeCard_;
    QTabWidget* pages_;
    QGridLayout* grid_ = nullptr;
    int nextRow_ = 0;
    QLineEdit* date_ = nullptr;
    QLabel* dateCaption_ = nullptr;
    bool shown_ = false;
};
