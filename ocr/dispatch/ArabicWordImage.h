#pragma once

// Whether a word of an Arabic line looks like joined Arabic script in the page's 1-bit image:
// Arabic letters sit on a common baseline joined by a stroke along it, where Latin words and
// numbers show separate letters with stems, bowls and bars. The test measures the row with the
// most ink, the longest run of ink that holds together along it, the typical letter height, the
// sizes and spacing of the character boxes and a few letter shapes.

#include "ocr/core/BitmapPTR.h"
#include "ocr/dispatch/ArabicWordMeasures.h"

// 1 when the word looks joined, 0 when it does not (also for a word without characters or a box
// outside the page's rows).
int IsJoinedArabicWord(const ArabicWordRecord& word, const BitmapPTR& image);

// 1 when the word holds 4 to 24 letters, more than 2 of them with a bowl, and those make at least
// 7/10 of them; t is the typical letter height and checkRow the row the bowls are looked for from.
int HasLoopedLetters(const ArabicPageInk& page, const ArabicWordRecord& word, int32_t t, int32_t checkRow);
