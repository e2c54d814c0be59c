#pragma once

// Placing windows on the screen: centring, and fitting a window that does not fit the visible area of
// the screen holding its centre (it shrinks to it, keeping its aspect ratio, and is centred there).
// Main thread only.

#include <QRect>

class QWidget;

namespace WindowSize {

void resizeToFit(QWidget* window);
// The frame the window takes to fit the visible area less the vertical gap: too wide, the area's
// width with the aspect kept; else only the height, the area's less the gap. Its frame when it fits
// or its centre lies on no screen.
QRect preferWindowSizeForVerticalGap(const QWidget* window, unsigned gap);
// Gives the window that frame and centres it on its screen (nothing when it already fits).
void resizeToFitForVerticalGap(QWidget* window, unsigned gap);
// Centres the window on the visible area of the primary screen.
void center(QWidget* window);

} // namespace WindowSize
