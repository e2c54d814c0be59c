#pragma once

// The limit of the panel's source text: 5,000 UTF-16 units, counted on the text's canonical
// composition (NFC) so that decomposed accents do not count twice, and cut on the text as typed.
// A cut never ends inside a surrogate pair or a grapheme (a letter with its combining marks, an
// emoji sequence): it falls back to the last grapheme boundary within the limit.

#include <QString>

namespace SourceTextLimit {

inline constexpr qsizetype kMaxUnits = 5000;

// Whether the composed text is longer than kMaxUnits.
bool isOverLimit(const QString& typed);
// The typed text's longest beginning of whole graphemes of at most kMaxUnits units.
QString cutToLimit(const QString& typed);

} // namespace SourceTextLimit
