#pragma once

namespace mc::members {

// Registers top-up, withdrawal, renewal, card change and cancellation for member management.
void registerMemberOperationWindows();

}  // namespace mc::members
