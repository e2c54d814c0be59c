#pragma once

// What the Arabic word image test measures on the page's 1-bit image: the words and characters it
// is handed, the ink of a pixel, and the row and column measures its rules are built from. Rows
// count from the page's bottom, as in the page tree; boxes are page boxes (top >= bottom).

#include "ocr/core/BitmapPTR.h"
#include "ocr/core/PageBox.h"

#include <cstdint>
#include <vector>

// The width and height of a box as the word rules count them (right - left, top - bottom).
inline int32_t ArabicBoxWidth(const PageBox& b)
{
    return b.right - b.left;
}
inline int32_t ArabicBoxHeight(const PageBox& b)
{
    return b.top - b.bottom;
}

// One character of a word: its box and the code its node was made with.
struct ArabicCharRecord {
    PageBox box;
    uint16_t code;
};

// One word of an Arabic line: the union of its characters' boxes, the code of its first
// character, whether the Arabic reading stays (1 until decided) and its characters in order.
struct ArabicWordRecord {
    PageBox box {};
    uint16_t code = 0;
    uint8_t keep = 1;
    std::vector<ArabicCharRecord> chars;
};

// The ink of the page: a clear bit is ink and so is every pixel outside the image, which is
// never read, so a word at the page's edge measures as it would with ink around it.
class ArabicPageInk {
public:
    // An image that is no bottom-up 1-bit picture has no pixels: every read answers ink.
    explicit ArabicPageInk(const BitmapPTR& image);
    bool ink(int32_t x, int32_t row) const;
    int32_t width() const { return m_width; }
    int32_t height() const { return m_height; }
    // Ink of the row over the columns left..right - 1.
    int32_t rowInk(int32_t row, int32_t left, int32_t right) const;

private:
    const uint8_t* m_bits = nullptr;
    int32_t m_width = 0;
    int32_t m_height = 0;
    int64_t m_stride = 0;
};

// The ink of every row bottom..top - 1 over the columns left..right - 1, its largest count and the
// first row (a row of the image) that reaches it.
struct RowInkProfile {
    std::vector<int32_t> counts;
    int32_t largest = 0;
    int32_t largestRow = 0;
};
RowInkProfile MeasureRowInkProfile(const ArabicPageInk& page, const PageBox& box);

// The longest run of columns left..right - 1 whose ink holds together within the rows r - 5 ..
// r + 5, its start and end columns, and the longest run found before it.
struct BaselineInkRun {
    int32_t length = 0;
    int32_t start = 0;
    int32_t end = 0;
    int32_t before = 0;
};
BaselineInkRun MeasureBaselineInkRun(const ArabicPageInk& page, int32_t left, int32_t right, int32_t row);

// The mean height of the word's characters taller than 19/40 of the word (or that share itself)
// and the factor in hundredths (145, or 175 for a word more than 3.5 times as wide as high whose
// largest row count exceeds 48 % of its width).
struct TypicalLetterHeight {
    int32_t height = 0;
    int32_t factor = 145;
};
TypicalLetterHeight MeasureTypicalLetterHeight(const ArabicWordRecord& word, int32_t h, int32_t w, int32_t largest);

// Another row whose count comes near the largest, more than 5 rows from the baseline row; 0 when
// there is none.
int32_t FindSecondInkRow(const RowInkProfile& profile, const PageBox& box, int32_t baselineRow);

// The first column x + 1 for which pixel x is white and x + 1 and x + 2 are ink, scanning from the
// box's left, and the last column x - 1 for which pixel x is white and x - 1 and x - 2 are ink,
// scanning down from its right; each 0 when none is found.
struct RowInkEnds {
    int32_t first = 0;
    int32_t last = 0;
};
RowInkEnds MeasureRowInkEnds(const ArabicPageInk& page, const PageBox& box, int32_t row);

// The strokes a column crosses going up the box, and the rows just above the first two.
struct ColumnStrokes {
    int32_t count = 0;
    int32_t firstEnd = 0;
    int32_t secondEnd = 0;
};
ColumnStrokes CountColumnStrokes(const ArabicPageInk& page, const PageBox& box, int32_t column);

// True when the longest run over the character's columns on the row is longer than 9/10 and
// shorter than 3/2 of the baseline run, lies well away from the baseline row and overlaps it.
bool RowCutTest(const ArabicPageInk& page, const PageBox& character, int32_t row, const BaselineInkRun& baseline,
    int32_t baselineRow, int32_t wordHeight);
