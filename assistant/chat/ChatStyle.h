#pragma once

// The drawn controls of the chat's windows: white fields and buttons with the light-blue border, the
// pale-blue action buttons with blue bold titles, and the arrow areas beside the language buttons.

#include <QString>

namespace ChatStyle {

inline const QString kBorderColor = QStringLiteral("#D4E3E9");
inline const QString kButtonBackground = QStringLiteral("#EEF8FF");
inline const QString kButtonTitleColor = QStringLiteral("#4BA1DF");
constexpr int kCornerRadius = 5;
constexpr int kActionTitleSize = 16;

// A field or a language button: white, bordered, rounded.
QString fieldSheet(const QString& className);
// An action button: pale blue, bordered, rounded, bold blue title.
QString actionButtonSheet();
// The arrow area right of a language button: rounded on its right-hand corners only.
QString arrowAreaSheet();

} // namespace ChatStyle
