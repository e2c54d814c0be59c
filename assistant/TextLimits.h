#pragma once

// The length limits of the AI task window's texts, counted in UTF-16 units. A text over its limit is
// cut at the last character boundary within it, so that no surrogate pair and no grapheme (a letter
// with its combining marks, an emoji sequence) is split; the cut text may therefore be a little
// shorter than the limit.

#include <QString>

namespace TextLimits {

inline constexpr qsizetype kFieldLimit = 300;
inline constexpr qsizetype kQuestionLimit = 6000;

// The text itself when it fits; else its longest prefix of whole graphemes within the limit.
QString cutToLimit(const QString& text, qsizetype limit);

} // namespace TextLimits
