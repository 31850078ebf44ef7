#pragma once
// The windows member management opens on its current member: top-up, withdrawal, renewal, card
// change and cancellation. They register here at start-up, so member management does not depend
// on them.

#include <QWidget>
#include <QtGlobal>

#include <functional>
#include <map>
#include <utility>

namespace mc::members {

enum class MemberOperation { TopUp, Withdraw, Renew, ChangeCard, Cancel };

// Opens the window modally on the member with this pid; true when the member was changed.
using MemberOperationWindow = std::function<bool(QWidget* parent, qint64 memberPid)>;

inline std::map<MemberOperation, MemberOperationWindow>& memberOperationWindows()
{
    static std::map<MemberOperation, MemberOperationWindow> windows;
    return windows;
}

inline void registerMemberOperationWindow(MemberOperation operation, MemberOperationWindow open)
{
    memberOperationWindows()[operation] = std::move(open);
}

}  // namespace mc::members
