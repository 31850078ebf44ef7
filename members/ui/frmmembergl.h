#pragma once
// 会员管理: finds members by class, number, card or name (or by the combined query) and starts
// every operation on the current member: edit, loss and its undoing, and the windows of the
// card's life that register for it (member_operation_windows.h).

#include "member_operation_windows.h"
#include "member_query.h"
#include "window_kit.h"

#include <QSqlDatabase>
#include <QVariantMap>

#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class QVBoxLayout;

namespace mc::ui {
class QueryView;
}

class Tfrmmembergl : public mc::ui::MdiChild {
    Q_OBJECT
public:
    explicit Tfrmmembergl(QSqlDatabase db, QWidget* parent = nullptr);

    mc::ui::QueryView* list() const { return list_; }

    // Runs the search of the search panel, as 查询 does.
    void queryClick();
    // Lists the members these conditions select, as 综合查询 does after its dialog.
    void showCombined(const mc::members::MemberConditions& conditions);

private:
    void buildTree();
    void buildList();
    void treeClicked(QTreeWidgetItem* node);
    void run(const mc::members::MemberSearch& search, qint64 keepPid = 0);
    void rerun();
    void rowChanged();
    std::optional<QVariantMap> current() const;
    void showPhoto(const QString& file);

    void combinedClick();
    void editClick();
    void lossClick(bool report);
    void operationClick(mc::members::MemberOperation operation);
    void smsClick();
    void fieldsClick();

    QSqlDatabase db_;
    std::optional<mc::members::MemberSearch> last_;
    QTreeWidget* tree_;
    QLineEdit *memberno_, *truecard_, *name_;
    QCheckBox* pinyin_;
    QLabel* photo_;
    QVBoxLayout* listBox_;
    mc::ui::QueryView* list_ = nullptr;
    QPushButton *edit_, *loss_, *restore_, *cancel_, *topUp_, *withdraw_, *renew_, *changeCard_, *sms_;
};

namespace mc::members {

// Opens the SMS window on these members; registered by the SMS window when it is built.
using SmsWindow = std::function<void(QWidget* parent, const QStringList& memberNos)>;
void registerSmsWindow(SmsWindow open);

}  // namespace mc::members
