#pragma once
// The SMS window, opened with the members a window lists ("发送短信" of member management and
// of the reminder windows). The messages subsystem registers it at start-up, so the windows
// that open it do not depend on it.

#include <QStringList>

#include <functional>

class QWidget;

namespace mc {

// Opens the SMS window modally with these members (member numbers) as its recipients.
using SmsWindowOpener = std::function<void(QWidget* parent, const QStringList& memberNos)>;
void registerSmsWindow(SmsWindowOpener open);
// "请先查询到要发送的会员" with no members; false when no SMS window is registered.
bool openSmsWindow(QWidget* parent, const QStringList& memberNos);

}  // namespace mc
