/*
 * Declares two entry dialogs that share one database connection. Tfrmxfjf loads a points-settings
 * row into its controls, reads it back from them with fromControls(), and lists the class rules in
 * a grid with add, edit and delete. Tfrmspxfjf edits a single ClassRule and exposes saved() for
 * the caller to read after it closes.
 */
#pragma once
// 消费积分设置: the one row of points settings and the points rules per goods class, with the
// class rule dialog 指定商品类别积分.

#include "points_settings.h"
#include "window_kit.h"

#include <QSqlDatabase>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

class Tfrmxfjf : public mc::ui::EntryDialog {
    Q_OBJECT
public:
    explicit Tfrmxfjf(QSqlDatabase db, QWidget* parent = nullptr);

private:
    // Shows a settings row in the controls; fromControls() builds a row back from the same
    // controls.
    void showSettings(const mc::sales::PointsSettingsRow& s);
    mc::sales::PointsSettingsRow fromControls() const;
    void loadRules();
    void switchClick();
    void saveClick();
    void addRule();
    void editRule();
    void deleteRule();

    QSqlDatabase db_;
    // The settings row as held by the dialog, apart from what the controls currently show.
    mc::sales::PointsSettingsRow settings_;
    // The class rules behind grid_, one per grid row as loadRules fills them.
    QList<mc::sales::ClassRule> rules_;
    QComboBox* jffs_;
    QLineEdit* mxfje_;
    QCheckBox* usejsr_;
    QLineEdit* jsrjf_;
    QCheckBox* usetjjf_;
    QLineEdit* tjjf_;
    QLineEdit* ksjfje_;
    QCheckBox* usenfjf_;
    QLineEdit* nfjf_;
    QCheckBox* tjspbjf_;
    // Groups the exchange-mode choices so that they act as one choice.
    QButtonGroup* jfdhfs_;
    QLabel* state_;
    QPushButton* switch_;
    QTableWidget* grid_;
};

// 指定商品类别积分: one class rule, new (pid 0) or stored.
class Tfrmspxfjf : public mc::ui::EntryDialog {
    Q_OBJECT
public:
    Tfrmspxfjf(QSqlDatabase db, const mc::sales::ClassRule& rule, QWidget* parent = nullptr);
    bool saved() const { return saved_; }

private:
    bool save();
    void pickClass();

    QSqlDatabase db_;
    // A copy of the rule passed in, so the caller's value is not changed by editing here.
    mc::sales::ClassRule rule_;
    QLineEdit* className_;
    QLineEdit* meixf_;
    QLineEdit* xfjf_;
    QCheckBox* isjf_;
    // Read through saved() once the dialog has closed.
    bool saved_ = false;
};
