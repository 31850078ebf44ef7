#pragma once
// 计次卡消费: one use event of a count card. The consumption window opens it for a count-card
// member; opened without a member it asks for the card first. The save is the count-checkout
// service, fed from the controls.

#include "count_checkout.h"
#include "window_kit.h"

#include <QSqlDatabase>

#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace mc::devices {
class CardReader;
}

class Tfrmjcxf : public mc::ui::EntryDialog {
    Q_OBJECT
public:
    Tfrmjcxf(QSqlDatabase db, mc::devices::CardReader& reader, const QString& memberno, QWidget* parent = nullptr);

    // Loads a member into the window; false (with the message shown) when refused.
    bool loadMember(const QString& card, const QString& memberno);
    // The saved voucher, once 确定 went through.
    const std::optional<mc::sales::CountCheckoutDone>& saved() const { return saved_; }

private:
    void cardClick();
    void staffLeft();
    void staffClick();
    void okClick();
    void printReceipt(const mc::sales::CountCheckoutDone& done, const mc::Session& session);

    QSqlDatabase db_;
    mc::devices::CardReader& reader_;
    QString memberno_;
    std::optional<mc::sales::ServingStaff> staff_;
    std::optional<mc::sales::CountCheckoutDone> saved_;

    QLabel* member_;
    QPushButton* cardButton_;
    QLineEdit* count_;
    QComboBox* item_;
    QLineEdit* staffCode_;
    QLabel* staffName_;
    QComboBox* fwclass_;
    QLabel* curcs_;
    QLabel* cardcs_;
    QLabel* usedUp_;
    QTableWidget* items_;
};
