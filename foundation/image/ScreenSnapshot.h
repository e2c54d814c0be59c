#pragma once

// Snapshots of the screen (the platform's NSScreen(Snapshot)). Rectangles are given with their origin
// at the bottom left of the main screen, in screen pixels. A session without a display system we
// can capture answers null images and false.
//
// Threads: any thread; each call opens its own display connection.

#include <QImage>
#include <QRectF>

namespace ScreenSnapshot {

// The windows of the list option for the window number, captured as one image of the rectangle
// inset by 1 on every side.
QImage snapshotImageWithRect(const QRectF& rect, bool belowWindow, quint64 windowID);
QImage snapshotImageWithRect(const QRectF& rect);
QImage snapshotImage();
// The main screen captured from the windows below the given window; snapshotImage() for 0.
QImage snapshotImageBelowWindowWithID(quint64 windowID);
// Whether this session can capture the windows of other programs.
bool canScreenRecording();

} // namespace ScreenSnapshot
