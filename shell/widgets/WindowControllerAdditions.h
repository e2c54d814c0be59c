#pragma once

// A message centred over a window's content: a word-wrapped text on a rounded blue plate, kept until
// hideCenterMessage or the next showCenterMessage. The text and the plate are child widgets named
// kCenterMessageTextName and kCenterMessageBackgroundName. Also a window's corners and its number on
// the display. Main thread only.

#include <QPointF>
#include <QRectF>
#include <QString>

#include <optional>

class QWidget;

namespace WindowControllerAdditions {

inline const QString kCenterMessageTextName = QStringLiteral("CenterMessageText");
inline const QString kCenterMessageBackgroundName = QStringLiteral("CenterMessageBackground");

// Replaces any message shown; an empty text does nothing. The text wraps at 70 % of the window's
// width; the plate is 50 points wider and higher than the text, with a corner radius of 20.
void showCenterMessage(QWidget* window, const QString& text, unsigned fontSize);
void hideCenterMessage(QWidget* window);

// A corner of the rectangle: 0 (left, top), 1 (right, top), 2 (right, bottom), 3 (left, bottom); the
// zero point for any other number. Without a rectangle, the window's frame.
QPointF pointForIndex(qint64 index, const QRectF& frame);
QPointF pointForIndex(const QWidget* window, qint64 index);
// The display's number of the window: among this process's windows on screen, the first of the same
// class as the window, else the last one; nothing when none is on screen.
std::optional<quint64> windowID(const QWidget* window);

} // namespace WindowControllerAdditions
