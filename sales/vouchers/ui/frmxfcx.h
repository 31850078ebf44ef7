#pragma once
// 消费查询: saved consumption vouchers by date, member and branch; one voucher with its lines and
// member; correcting who served, in which service type and for what commission; the reprint;
// and the void. Thin: every rule and statement is in the voucher services.

#include "card_reader.h"
#include "query_kit.h"
#include "window_kit.h"

#include <QSqlDatabase>

#include <optional>

class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QRadioButton;

class Tfrmxfcx : public mc::ui::MdiChild {
    Q_OBJECT
public:
    Tfrmxfcx(QSqlDatabase db, mc::devices::CardReader& reader, QWidget* parent = nullptr);

    // The buttons, for the window's own use and for driving it.
    void queryClick();
    void correctClick();
    void saveClick();
    void voidClick();
    void printClick();
    // While correcting: the current line's or the voucher's staff, as a picker would hand it.
    void setLineStaff(const QString& ygid);
    void setVoucherStaff(const QString& ygid);

private:
    QWidget* filterBar();
    QWidget* detailBox();
    QWidget* linesBox();
    void showVoucher();
    void showLineEdits();
    void setCorrecting(bool on);
    QString currentXfdh() const;
    // Writes one change at once, as leaving a corrected line does, and shows the voucher again.
    void correct(const std::optional<QString>& voucherStaff, const std::optional<QString>& lineStaff,
                 const std::optional<QString>& fwclass, const std::optional<mc::Money>& ygtc);
    void voidVoucher();

    QSqlDatabase db_;
    mc::devices::CardReader& reader_;
    QDateEdit* from_;
    QDateEdit* to_;
    QLineEdit* memberno_;
    QLineEdit* name_;
    QRadioButton* byPinyin_;
    QComboBox* branch_;
    mc::ui::QueryView* vouchers_;
    mc::ui::QueryView* lines_;
    QList<QLineEdit*> details_;
    QPushButton* voucherStaff_;
    QPushButton* lineStaff_;
    QComboBox* fwclass_;
    QLineEdit* ygtc_;
    QPushButton* print_;
    QPushButton* correct_;
    QPushButton* void_;
    QPushButton* save_;
    bool correcting_ = false;
};

namespace mc::sales {
// Registers 消费查询 for its menu item.
void registerVoucherWindows();
}  // namespace mc::sales
