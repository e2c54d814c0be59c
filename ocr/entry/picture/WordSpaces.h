#pragma once

// Spaces between the words of Chinese and Japanese lines, which their recognisers read without
// any: a gap well above the line's usual gap between characters becomes a space record.

#include "ocr/core/OcrCharResult.h"

#include <span>

// Rewrites the line list (up to its last line record) with a space record (count 1, U+0020, the
// box of the gap) wherever a gap is wide for the kinds of the characters beside it. Spaces that
// would overflow the list are left out.
void InsertWordSpaces(std::span<OcrCharResult> lines, bool vertical);
