#pragma once
// The member query windows, registered for their menu items.

namespace mc::queries {

void registerWindows();

}  // namespace mc::queries
