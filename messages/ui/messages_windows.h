#pragma once
// The SMS window, the reminder windows, the upgrade rules and their menu items, registered at
// start-up.

namespace mc::messages {

void registerWindows();

}  // namespace mc::messages
