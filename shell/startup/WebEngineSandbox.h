#pragma once

// The web engine's sandbox and the root user. The engine refuses to run its sandbox for root and ends
// the process at the first web view (the guide, the online dictionary's pages). As root (common in
// containers) the program turns the sandbox off through the engine's documented switch, the
// environment variable QTWEBENGINE_DISABLE_SANDBOX, and says so in one log line; any other user keeps
// the sandbox. Call before the first web view is made; main thread.

namespace WebEngineSandbox {

inline constexpr char kSwitch[] = "QTWEBENGINE_DISABLE_SANDBOX";

// Whether the process runs with root's user id.
bool runningAsRoot();

// Turns the sandbox off when isRoot holds and the switch is not set yet; answers whether it did.
bool disableForRoot(bool isRoot = runningAsRoot());

} // namespace WebEngineSandbox
