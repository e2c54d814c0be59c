#pragma once

// Cutting the phrase the pen meant out of a recognised line: the letters, digits and inner signs of
// one word (alphabetic languages, whose recognisers put a space record between words), the phrase
// under or starting at a pen point, the letters across a range, and the first or last character of
// a phrase at a point along a CJK line.
//
// A recognised line is an OcrCharResult list (rows from the top) that ends with its end record; a
// phrase box is a PageBox of the work image (rows from the bottom).

#include "ocr/core/BitmapPTR.h"
#include "ocr/core/OcrCharResult.h"
#include "ocr/core/OcrModeMask.h"
#include "ocr/core/PageNodePool.h"

#include <array>
#include <cstdint>
#include <span>

// The records of a recognised line before its end record, at most capacity.
std::span<const OcrCharResult> RecordsOfLine(const OcrCharResult* list, int32_t capacity);

// The gap a hyphen may leave on either side: from the narrowest space record (right - left, at
// least 0; 9,999 without one) w, 2 when 4w < 10, else 4w / 5.
int32_t LineGapThreshold(std::span<const OcrCharResult> line);

// A phrase holds at most this many units; its text always ends with a 0 unit.
inline constexpr int32_t kPhraseUnits = 127;

struct CutPhrase {
    std::array<char16_t, kPhraseUnits + 1> text {};
    int32_t length = 0;
    PageBox box {30000, 0, 0, 30000};
    int32_t first = -1; // index of its first record
    int32_t next = 0; // index of the record that ended it, where the next cut starts
};

// Cuts the next phrase from the start index: skips to a letter of the language or a digit, then
// takes letters, digits, an apostrophe followed by a letter, and a hyphen between letters whose
// gaps stay within the threshold and within twice the gaps between the letters beside it. Any other
// record ends the phrase; so does a full text buffer, so a longer run goes on in the next phrase.
// Answers the phrase's length, 0 when no phrase is left.
int32_t CutNextPhrase(int32_t imageHeight, uint16_t language, int32_t gapThreshold, std::span<const OcrCharResult> line,
    int32_t start, CutPhrase& phrase);

// The phrase at the point on line lineIndex of the tree, into the phrase list: x2 >= x the letters
// across x..x2 (one record); x2 = -2 the phrase that starts at or just after the point; another x2
// the phrase whose box holds (x, y). In the point modes record 1 is the phrase (with the next one
// when either has one character) and record 2 adds the phrase after it; the first-word rectangle
// (left, top, right, bottom) gets record 1's box. Coordinates are work-image pixels, answers are
// halved when interpolation > 0. Answers the line recognition's result (>= 0); -1 no tree or no
// memory, -2 a CJK code, -3 no such line, -4 no phrase there, or the recognition's negative code.
int CutPhraseAtPoint(PageNodePool* pool, int32_t lineIndex, int32_t x, int32_t x2, int32_t y, int32_t interpolation,
    const BitmapPTR& page, OcrModeMask mask, std::span<uint16_t> phraseList, int32_t* firstWordRect);

// The index of the first (start) or last record of the phrase at x on an alphabetic line: -3 when
// the next phrase starts more than a line height beyond the point, -1 when none qualifies.
int FindAlphabeticPhraseBoundary(int32_t imageHeight, uint16_t language, const PageNode& line, int32_t x,
    int32_t gapThreshold, std::span<const OcrCharResult> records, bool start);

// The index of the first (start) or last record of the phrase at the point along a CJK line
// (orientation 32: y down a vertical line, else x): the record holding it or the nearer neighbour,
// 0 when both are a line height or more away, the last record for a point beyond the last one; -1
// for a line without records. Korean phrases grow over their script, and opening or closing signs
// beside the phrase are taken.
int FindCjkPhraseBoundary(int orientation, uint16_t language, const PageNode& line, int32_t point,
    std::span<const OcrCharResult> records, bool start);
