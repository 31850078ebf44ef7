#pragma once
// The controls the member query windows share: the condition box that only Backspace empties,
// the member-number box with its picker button, the name box with 按汉字 / 按拼音码, the class
// and kind drop-downs.

#include "member_query.h"

#include <QSqlDatabase>
#include <QWidget>

#include <functional>

class QComboBox;
class QHBoxLayout;
class QLineEdit;
class QRadioButton;

namespace mc::queries {

// A box that shows a condition and takes no typing; Backspace empties it and calls `cleared`.
QLineEdit* conditionBox(QWidget* parent, const char* objectName, std::function<void()> cleared);
// The combined member query's conditions as the box shows them.
QString conditionText(const members::MemberConditions& conditions);

// The member number box and its button, which opens the member picker and puts the pick in it.
QHBoxLayout* memberNumberRow(QWidget* parent, QSqlDatabase db, QLineEdit* memberno);
// The name box's 按汉字 (ticked) and 按拼音码 choice; returns the 按拼音码 button.
QRadioButton* nameModeRow(QWidget* parent, QHBoxLayout* row);
// Card classes by name, each with its code as item data; the first item is empty (any class).
QComboBox* cardClassBox(QWidget* parent, const char* objectName, const QSqlDatabase& db);
// 计次卡, 储值卡 and 折扣卡 after an empty item (any kind).
QComboBox* cardKindBox(QWidget* parent, const char* objectName);

}  // namespace mc::queries
