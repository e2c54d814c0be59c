#pragma once

// How the program ends once it has decided to (the user chose to close it, or an update or a pen that
// needs a newer program ends it): from the event loop, after the running event, and without asking
// the windows. A window that asks before it closes by hand (the chat room) must not refuse this end:
// the user was asked already where it matters, and a refusal would leave the program running with
// its tool bar gone.
//
// Main thread only.

namespace ApplicationTerminate {

void terminate();

} // namespace ApplicationTerminate
