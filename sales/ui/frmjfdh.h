#pragma once
// 积分兑换: a member's points into credit (返利) or into gifts from stock (兑换商品). 新兑换 asks for
// the card and loads the member; 确认 checks, asks, and runs the exchange service.

#include "gifts.h"
#include "points_exchange.h"
#include "window_kit.h"

#include <QPointer>
#include <QSqlDatabase>

#include <optional>

class CheckoutMemberTab;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;
class Tfrmjfdh;

namespace mc::devices {
class CardReader;
}

// 积分商品选择: the gift list beside the exchange window; a double click (or 选择) adds the gift.
class Tfrmdhspxz : public QDialog {
    Q_OBJECT
public:
    Tfrmdhspxz(QSqlDatabase db, Tfrmjfdh* exchange);

private:
    void chooseRow(int row);

    Tfrmjfdh* exchange_;
    QList<mc::sales::GiftChoice> gifts_;
    QTableWidget* grid_;
};

class Tfrmjfdh : public mc::ui::MdiChild {
    Q_OBJECT
public:
    Tfrmjfdh(QSqlDatabase db, mc::devices::CardReader& reader, QWidget* parent = nullptr);

    // Loads the member of a card (or member number) and starts an exchange; false when refused.
    bool startFor(const QString& card, const QString& memberno);
    // Adds one gift line, as a double click in the gift picker does.
    void addGift(const QString& spno, const QString& spname, int dhjf);
    // The exchange's lines as they stand: code, quantity.
    QList<mc::sales::ExchangeLine> lines() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    struct Line {
        QString spno;
        QString spname;
        int spjf = 0;
        int spnum = 1;
    };

    void newClick();
    void confirmClick();
    void pickClick();
    void deleteLineClick();
    void modeChanged();
    void showLines();
    void lineEdited(int row, int column);
    void setEntering(bool on);
    mc::sales::ExchangeMode mode() const;

    QSqlDatabase db_;
    mc::devices::CardReader& reader_;
    std::optional<mc::sales::ExchangeMember> member_;
    QList<Line> lines_;
    bool shownOnce_ = false;
    bool filling_ = false;

    CheckoutMemberTab* memberTab_;
    QLabel* points_;
    QRadioButton* rebate_;
    QRadioButton* goods_;
    QLineEdit* dhje_;
    QPushButton* pick_;
    QPushButton* deleteLine_;
    QTableWidget* grid_;
    QLabel* totals_;
    QPushButton* new_;
    QPushButton* confirm_;
    QPointer<Tfrmdhspxz> picker_;
};
