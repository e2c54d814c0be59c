#pragma once

// A message centred over a window's content: a word-wrapped text on a rounded blue plate, kept until
// hideCenterMessage or the next showCenterMessage. The text and the plate are child widgets named
// kCenterMessageTextName and kCenterMessageBackgroundName. Main thread only.

#include <QString>

class QWidget;

namespace WindowControllerAdditions {

inline const QString kCenterMessageTextName = QStringLiteral("CenterMessageText");
inline const QString kCenterMessageBackgroundName = QStringLiteral("CenterMessageBackground");

// Replaces any message shown; an empty text does nothing. The text wraps at 70 % of the window's
// width; the plate is 50 points wider and higher than the text, with a corner radius of 20.
void showCenterMessage(QWidget* window, const QString& text, unsigned fontSize);
void hideCenterMessage(QWidget* window);

} // namespace WindowControllerAdditions
