#pragma once

// The environment as the web engine finds it. The engine defines variables of its own when its first
// page is made (Mesa's S3TC switch), on the main thread, while worker threads may be resolving host
// names and so reading the environment. Adding a variable reallocates the environment's list, and a
// reader on another thread then walks freed memory. Every change the program and the engine make is
// therefore made here, first thing in main, before any thread starts: the engine's own call later
// finds its variable in place with its value and neither grows nor moves the list.

#include <utility>

namespace WebEngineEnvironment {

// What the engine defines for itself at its start, with the value it gives (it overrides any other).
inline constexpr std::pair<const char*, const char*> kEngineVariables[] = {{"force_s3tc_enable", "true"}};

// Defines the engine's variables and, for root, turns its sandbox off (WebEngineSandbox.h). Call before
// the application object and any thread exist.
void prepare(bool isRoot);

} // namespace WebEngineEnvironment
