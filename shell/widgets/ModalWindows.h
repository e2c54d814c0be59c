#pragma once

// Whether one of the program's modal windows is up (an alert of AlertController, a modal dialog such
// as the pairing or the settings window), and work that waits for them: input that arrives while
// one is up (the pen's text, an "aitq:" link) is handled once the last of them has closed, in the
// order it came, never dropped. Main thread only.

#include <functional>

namespace ModalWindows {

bool modalWindowUp();

// Runs the block at once when no modal window is up, else once none is.
void afterModalWindows(std::function<void()> block);

// Looks again whether the waiting blocks may run (a modal window closed); on the main queue.
void modalWindowClosed();

} // namespace ModalWindows
