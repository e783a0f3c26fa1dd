#pragma once
// Start-up of the whole packet store: every module-wide state of packet/ back to its first state,
// the message box handler, the expansion step and the write fault seam back to their defaults.
// The collection module's start-up calls it first and then installs its handlers.
namespace zemp {
void ResetPacketStore();
}  // namespace zemp
