/*
 * Holds one process-wide opener in a function-local static. registerSmsWindow replaces it, and
 * openSmsWindow calls it.
 */
#include "sms_window.h"

#include <QMessageBox>
#include <QWidget>

namespace mc {

namespace {

SmsWindowOpener& opener()
{
    static SmsWindowOpener open;
    return open;
}

}  // namespace

void registerSmsWindow(SmsWindowOpener open) { opener() = std::move(open); }

bool openSmsWindow(QWidget* parent, const QStringList& memberNos)
{
    if (!opener())
        return false;
    // An empty list shows a warning and still returns true; only a missing opener gives false.
    if (memberNos.isEmpty()) {
        QMessageBox::warning(parent, parent ? parent->windowTitle() : QString(), QStringLiteral("请先查询到要发送的会员"));
        return true;
    }
    opener()(parent, memberNos);
    return true;
}

}  // namespace mc
