/*
 * Builds the controls that the member query windows share, and turns combined member conditions
 * into display text. conditionBox attaches a BackspaceEmpties filter as a child of the box, so the
 * filter is deleted along with the box. The member number row, the name mode buttons and the class
 * and kind boxes are created with the caller's parent and handed back for the caller to place.
 */
#include "query_parts.h"

#include "card_classes.h"
#include "dialog_layout.h"
#include "pickers.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace mc::queries {

namespace {

// Lets only Backspace through to a condition box, where it empties the box.
class BackspaceEmpties : public QObject {
public:
    BackspaceEmpties(QLineEdit* box, std::function<void()> cleared) : QObject(box), box_(box), cleared_(std::move(cleared))
    {
        box->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Events for other objects, and all events that are not key presses, pass through
        // untouched.
        if (watched != box_ || event->type() != QEvent::KeyPress)
            return false;
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Backspace) {
            box_->clear();
            if (cleared_)
                cleared_();
            // Backspace itself is swallowed once the box is cleared and cleared has run.
            return true;
        }
        // Tab and Enter go on to the window; anything else is not typing into the box.
        return key != Qt::Key_Tab && key != Qt::Key_Backtab && key != Qt::Key_Return && key != Qt::Key_Enter;
    }

private:
    QLineEdit* box_;
    std::function<void()> cleared_;
};

}  // namespace

QLineEdit* conditionBox(QWidget* parent, const char* objectName, std::function<void()> cleared)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(QLatin1String(objectName));
    box->setMinimumWidth(180);
    new BackspaceEmpties(box, std::move(cleared));
    return box;
}

// Each condition after the first is preceded by its own join, so the first condition's join never
// shows, and values are quoted as they stand; for example, a = 1 followed by b > 2 joined by Or
// gives a = '1' or b > '2'.
QString conditionText(const members::MemberConditions& conditions)
{
    QString text;
    for (const members::MemberCondition& c : conditions) {
        if (!text.isEmpty())
            text += c.join == members::MemberCondition::Join::Or ? QStringLiteral(" or ") : QStringLiteral(" and ");
        text += c.column + u' ' + c.op + QStringLiteral(" '") + c.value + u'\'';
    }
    return text;
}

QHBoxLayout* memberNumberRow(QWidget* parent, QSqlDatabase db, QLineEdit* memberno)
{
    auto* pick = mc::namedButton(parent, QStringLiteral("…"), "btnPickMember");
    pick->setFixedWidth(28);
    // The picker runs modally; only a pick writes its member number into the box, and closing
    // without one leaves the box as it was.
    QObject::connect(pick, &QPushButton::clicked, parent, [parent, db, memberno] {
        Tfrmhyxz picker(db, parent);
        picker.exec();
        if (picker.picked())
            memberno->setText(picker.picked()->memberno);
    });
    auto* row = new QHBoxLayout;
    row->setSpacing(2);
    row->addWidget(memberno);
    row->addWidget(pick);
    return row;
}

QRadioButton* nameModeRow(QWidget* parent, QHBoxLayout* row)
{
    auto* byName = new QRadioButton(QStringLiteral("按汉字"), parent);
    byName->setObjectName(QStringLiteral("byName"));
    byName->setChecked(true);
    auto* byPinyin = new QRadioButton(QStringLiteral("按拼音码"), parent);
    byPinyin->setObjectName(QStringLiteral("byPinyin"));
    row->addWidget(byName);
    row->addWidget(byPinyin);
    return byPinyin;
}

QComboBox* cardClassBox(QWidget* parent, const char* objectName, const QSqlDatabase& db)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(QLatin1String(objectName));
    // The empty first item carries no data, so currentData() gives an empty code for it.
    box->addItem(QString());
    for (const members::CardClassEntry& c : members::listCardClasses(db))
        box->addItem(c.cardname, c.cardno);
    box->setMinimumContentsLength(8);
    return box;
}

QComboBox* cardKindBox(QWidget* parent, const char* objectName)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(QLatin1String(objectName));
    box->addItem(QString());
    box->addItems(members::cardKinds());
    return box;
}

}  // namespace mc::queries
