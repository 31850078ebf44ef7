/*
 * Clears the shared picked-value globals. It then either runs the member picker (cardMode 3) and
 * returns its member number, or runs the card dialog and returns the card number that dialog left
 * in pickedNumber.
 */
#include "member_prompt.h"

#include "frmreadcard.h"
#include "globals.h"
#include "pickers.h"

std::optional<MemberKey> askForMember(const QSqlDatabase& db, mc::devices::CardReader& reader, QWidget* parent)
{
    mc::pickedNumber.clear();
    mc::pickedName.clear();
    mc::pickedClass.clear();
    mc::readCardBalance.clear();
    if (mc::cardMode == 3) {
        Tfrmhyxz picker(db, parent);
        picker.exec();
        if (!picker.picked())
            return std::nullopt;
        return MemberKey{{}, picker.picked()->memberno};
    }
    Tfrmreadcard dialog(reader, parent);
    if (dialog.exec() != QDialog::Accepted || mc::pickedNumber.isEmpty())
        return std::nullopt;
    return MemberKey{mc::pickedNumber, {}};
}
