#pragma once

// Placing windows on the screen: centring, and fitting a window that does not fit the visible area of
// the screen holding its centre (it shrinks to it, keeping its aspect ratio, and is centred there).
//
// A window is measured by the frame it will have on the screen: a titled window that is not shown yet
// has no frame from the window manager, so room for a title bar (kTitleBarAllowance) is counted with
// it; a window that fits the screen without it would lose its bottom edge under the desktop's panel.
// No window opens under the always-on-top tool bar: centring moves it below the bar (or above, when
// only there it fits).
//
// Main thread only.

#include <QRect>

class QWidget;

namespace WindowSize {

// The height a window manager's title bar is counted with before the window has its frame.
inline constexpr int kTitleBarAllowance = 32;
// The space kept between the tool bar and a window placed beside it.
inline constexpr int kToolBarGap = 8;

// The always-on-top tool bar that no window opens under; none by default. Not owned: it is forgotten
// when it goes.
void setToolBar(QWidget* toolBar);
// The frame the window takes or will take on the screen.
QRect expectedFrame(const QWidget* window);

void resizeToFit(QWidget* window);
// The frame the window takes to fit the visible area less the vertical gap: too wide, the area's
// width with the aspect kept; else only the height, the area's less the gap. Its frame when it fits
// or its centre lies on no screen.
QRect preferWindowSizeForVerticalGap(const QWidget* window, unsigned gap);
// Gives the window that frame and centres it on its screen (nothing when it already fits).
void resizeToFitForVerticalGap(QWidget* window, unsigned gap);
// Centres the window on the visible area of the primary screen, clear of the tool bar.
void center(QWidget* window);

} // namespace WindowSize
