/*
 * The login dialog. It reads the account sets from the catalogue connection into `sets_` and into
 * the `scbzt` drop-down, index for index. Picking a set fills in its last staff code, shows or
 * hides the demo notes, opens the set's database through `connectdb`, and looks up the staff name
 * on the account connection. 确定 passes the chosen set's `ztmc`, the staff code and the password to
 * `mc::login::login`, and the dialog is accepted only when that call succeeds. 帐套管理 opens
 * `Tfrmztgl` and then reads the set list again.
 */
#include "frmuserload.h"

#include "database.h"
#include "frmztgl.h"
#include "globals.h"
#include "password_hash.h"
#include "server_sets.h"

#include <QComboBox>
#include <QDateTime>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QSqlDatabase catalogue()
{
    // The second argument `false` fetches the named connection without opening it. Each caller
    // then works with whatever state the connection is already in.
    return QSqlDatabase::database(mc::db::catalogueConnection, false);
}

QSqlDatabase accountDb()
{
    return QSqlDatabase::database(mc::db::accountConnection, false);
}

}  // namespace

Tfrmuserload::Tfrmuserload(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmuserload"));
    setWindowTitle(QStringLiteral("用户登录"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);

    // Parenting each widget to the dialog makes the dialog own and delete it. The object name
    // gives every control a stable name.
    auto named = [this](auto* w, const char* name) {
        w->setObjectName(QLatin1String(name));
        w->setParent(this);
        return w;
    };
    sEdit2 = named(new QLineEdit, "sEdit2");
    sEdit3 = named(new QLineEdit, "sEdit3");
    // The name is only ever filled in by the lookup in `listuser`, never typed.
    sEdit3->setEnabled(false);
    sEdit1 = named(new QLineEdit, "sEdit1");
    sEdit1->setEchoMode(QLineEdit::Password);
    scbzt = named(new QComboBox, "scbzt");
    scbzt->setEditable(false);  // only picking changes it
    auto* Label1 = named(new QLabel(QStringLiteral("初始员工编码为735146，初始口令为%1").arg(mc::initialAdminPassword)),
                         "Label1");
    Label2 = named(new QLabel, "Label2");
    Label3 = named(new QLabel, "Label3");
    // Both notes stay hidden until `showDemoNotes` shows them for a demo set.
    Label2->hide();
    Label3->hide();
    sBitBtn1 = named(new QPushButton(QStringLiteral("确定(&O)")), "sBitBtn1");
    auto* sBitBtn3 = named(new QPushButton(QStringLiteral("帐套管理(&C)")), "sBitBtn3");
    auto* sBitBtn2 = named(new QPushButton(QStringLiteral("退出(&C)")), "sBitBtn2");
    // Enter on 确定 logs in; the other buttons never take Enter from the edits.
    sBitBtn1->setDefault(true);
    sBitBtn3->setAutoDefault(false);
    sBitBtn2->setAutoDefault(false);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("员工编码"), sEdit2);
    form->addRow(QStringLiteral("姓    名"), sEdit3);
    form->addRow(QStringLiteral("口    令"), sEdit1);
    form->addRow(QStringLiteral("帐    套"), scbzt);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(sBitBtn1);
    buttons->addWidget(sBitBtn3);
    buttons->addWidget(sBitBtn2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(Label1);
    layout->addWidget(Label2);
    layout->addWidget(Label3);
    layout->addLayout(buttons);
    // With a fixed-size constraint the dialog always takes its layout's size, so showing or hiding
    // the demo notes grows or shrinks the window.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // The filter takes Enter in the staff-code and password edits away from the default-button
    // handling; see `eventFilter`.
    sEdit2->installEventFilter(this);
    sEdit1->installEventFilter(this);
    connect(sEdit2, &QLineEdit::editingFinished, this, &Tfrmuserload::listuser);
    connect(scbzt, &QComboBox::activated, this, &Tfrmuserload::pickSet);
    connect(sBitBtn1, &QPushButton::clicked, this, &Tfrmuserload::sBitBtn1Click);
    connect(sBitBtn3, &QPushButton::clicked, this, &Tfrmuserload::sBitBtn3Click);
    connect(sBitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    // The list is filled before the dialog is shown, so a preselected set is already connected
    // when it opens.
    FormShow();
}

void Tfrmuserload::FormShow()
{
    // `sets_` must be rebuilt together with the combo items, because `pickSet` and `sBitBtn1Click`
    // read `sets_` by the combo's index.
    scbzt->clear();
    const auto sets = mc::login::readAccountSets(catalogue());
    if (!sets)
        QMessageBox::warning(this, windowTitle(), sets.message);
    // A failed read still assigns `sets.value` after the warning, so the list holds whatever that
    // result carries.
    sets_ = sets.value;
    for (const auto& set : sets_)
        scbzt->addItem(set.memo);
    if (!sets_.isEmpty()) {
        const int index = mc::login::preselectedIndex(sets_);
        scbzt->setCurrentIndex(index);
        // `activated` fires only when the user picks an item, not on `setCurrentIndex`, so the
        // preselected set has to be picked here explicitly.
        pickSet(index);
    }
}

void Tfrmuserload::pickSet(int index)
{
    // Clearing the combo reports index -1, and `sets_` may be shorter than the combo, so both
    // cases are ignored.
    if (index < 0 || index >= sets_.size())
        return;
    auto& set = sets_[index];
    // The staff code is filled in before connecting, so the `listuser` call at the end can look it
    // up on the newly opened database.
    sEdit2->setText(set.lastyg);
    showDemoNotes(mc::login::isDemoSet(set));
    // A failure to move the old password only warns; the connection attempt still goes ahead.
    if (const mc::Done moved = mc::login::moveOldServerPassword(catalogue(), set); !moved.ok)
        QMessageBox::warning(this, windowTitle(), moved.message);
    const mc::Done o = mc::login::connectdb(set);
    if (!o.ok) {
        QMessageBox::warning(this, windowTitle(), o.message);
        // Returning here skips the name lookup on a connection that did not open.
        return;
    }
    listuser();
}

void Tfrmuserload::showDemoNotes(bool demo)
{
    Label2->setText(QStringLiteral("测试帐套仅为试用软件而提供的测试数据，"));
    Label3->setText(QStringLiteral("正式使用本软件时请在帐套管理中创建新的帐套"));
    Label2->setVisible(demo);
    Label3->setVisible(demo);
}

void Tfrmuserload::listuser()
{
    // With an empty code, the name field is left as it is.
    if (sEdit2->text().isEmpty())
        return;
    try {
        // The code is normalised to the width that the account database reports, and the
        // normalised form is written back into the edit.
        const QString code = mc::login::normaliseStaffCode(sEdit2->text(), mc::login::staffCodeWidth(accountDb()));
        sEdit2->setText(code);
        if (const auto name = mc::login::staffName(accountDb(), code))
            sEdit3->setText(*name);
    } catch (const mc::db::DbError&) {
        // No usable account set: the login checks report it.
    }
    // Focus moves to the password whether the lookup worked or threw.
    sEdit1->setFocus();
}

void Tfrmuserload::sBitBtn1Click()
{
    const int index = scbzt->currentIndex();
    // No valid selection gives an empty set name, and `login` then reports the problem.
    const QString setName = index >= 0 && index < sets_.size() ? sets_[index].ztmc : QString();
    if (!sEdit2->text().isEmpty())
        listuser();
    const auto r = mc::login::login(catalogue(), accountDb(), setName, sEdit2->text(), sEdit1->text(),
                                    QDateTime::currentDateTime());
    if (!r.ok) {
        QMessageBox::warning(this, windowTitle(), r.message);
        (r.field == mc::login::passwordField ? sEdit1 : sEdit2)->setFocus();
        return;
    }
    accept();
}

void Tfrmuserload::sBitBtn3Click()
{
    Tfrmztgl window(this);
    window.exec();
    // A set moved onto a server must not stay open here on its old file.
    FormShow();
}

bool Tfrmuserload::eventFilter(QObject* watched, QEvent* event)
{
    // Returning `true` eats the key, so Enter in these edits never reaches the dialog's default
    // button.
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (watched == sEdit2) {
                listuser();
                return true;
            }
            if (watched == sEdit1) {
                // Enter in the password moves to 确定 but does not log in by itself.
                sBitBtn1->setFocus();
                return true;
            }
        }
    }
    // Every other key and every other watched object goes through the normal handling.
    return QDialog::eventFilter(watched, event);
}
