#pragma once
// The windows of the money side, registered for their menu items.

namespace mc::reports {

void registerMoneyWindows();

}  // namespace mc::reports
