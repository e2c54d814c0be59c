#pragma once

// The desktop's clipboard as the delivery fills it before a paste key press. Main thread only.

#include <QString>

namespace GeneralPasteboard {

// Replaces the clipboard's contents with the text alone, so that the window pasting it takes nothing
// else.
void setString(const QString& text);

} // namespace GeneralPasteboard
