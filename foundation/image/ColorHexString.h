#pragma once

// Colours written as "#rrggbb" texts.

#include <QColor>
#include <QString>

namespace ColorHexString {

// The opaque colour of the hexadecimal number behind "#" (red bits 16-23, green 8-15, blue 0-7):
// every "#" is removed and the number read from the start of the rest up to the first character
// that is not a hexadecimal digit ("#F" is blue at 15/255, "#" alone black). Invalid (no colour)
// when the text does not begin with "#".
QColor colorWithHexString(const QString& text);

// "#rrggbb" in lower case; null for an invalid colour.
QString hexString(const QColor& color);

} // namespace ColorHexString
