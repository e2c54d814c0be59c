#pragma once

// Placing windows on the screen: centring, and fitting a window that does not fit the visible area of
// the screen holding its centre (it shrinks to it, keeping its aspect ratio, and is centred there).
// Main thread only.

class QWidget;

namespace WindowSize {

void resizeToFit(QWidget* window);
// Centres the window on the visible area of the primary screen.
void center(QWidget* window);

} // namespace WindowSize
