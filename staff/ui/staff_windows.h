#pragma once
// Registers the staff and wage windows for their menu items.

namespace mc::staff {

void registerWindows();

}  // namespace mc::staff
