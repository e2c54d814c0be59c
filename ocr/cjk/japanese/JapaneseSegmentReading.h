#pragma once

// Reading the candidate characters of a Japanese line: each segment's cell is cut from the page,
// described by its shape, read with the successor list of the previous character as a hint, and
// its first distance turned into a path cost by look-alike penalties. The path is read in reading
// order, each character hinted by the one before it; tall cells of turned lines are checked against
// the numerals. The small segment operations the later stages share live here too.

#include "ocr/cjk/japanese/JapaneseLineWork.h"

#include <cstdint>

// Shape bits of the cell handed to the classifier.
namespace JapaneseShapeBit {
inline constexpr uint16_t VeryWide = 0x0900; // W >= 4H
inline constexpr uint16_t VeryTall = 0x0A00; // 4W <= H
inline constexpr uint16_t Wide = 0x0100; // W >= 2H
inline constexpr uint16_t Tall = 0x0200; // 2W <= H
inline constexpr uint16_t Small = 0x0400;
inline constexpr uint16_t Any = 0x0F00;
} // namespace JapaneseShapeBit

// The numerals and their look-alikes a tall cell of a turned line is checked against, ended by 0.
extern const uint16_t kJapaneseNumeralCodes[16];

// A box of the line's frame in the page's (vertical lines' boxes are turned).
PageBox JapanesePageBoxOf(const JapaneseLineWork& work, PageBox box);

// The shape word of a w by h cell at the character size.
uint16_t JapaneseShapeWord(int32_t w, int32_t h, int32_t size);

// Reads the segment into its candidates; with wantScore, sets its score. A cell that cannot be cut
// or read leaves an empty list and the unfit score.
void ClassifyJapaneseSegment(
    JapaneseLineWork& work, int32_t index, int32_t size, uint16_t previousCode, bool wantScore);

// The same for a segment record outside the table (a mark component).
void ClassifyJapaneseSegmentRecord(
    JapaneseLineWork& work, SegmentRecord& segment, int32_t size, uint16_t previousCode, bool wantScore);

// The look-alike penalty of the segment's first reading in a w by h cell; 32-bit, never negative,
// at most the unfit score.
int32_t JapaneseSegmentPenalty(const JapaneseLineWork& work, const SegmentRecord& segment, int32_t w, int32_t h);

// Reads the cell through the work's source, with the successor list of the previous code as hint
// when the shape word has no aspect or small bit. true when the cell was read.
bool ClassifyCellWithSuccessorHint(
    JapaneseLineWork& work, PageBox pageBox, CjkCellImage& record, uint16_t previousCode, CandidateList& list);

// Reads the path in order, rechecks tall cells of turned lines as numerals, puts the path's
// segments on the path and lists the chosen characters in box order.
void ClassifyJapanesePath(JapaneseLineWork& work);

// Reads the segment's cell from the page among the listed codes (ended by 0), without hint or
// score; a cell that cannot be cut leaves the list as it was.
void ClassifySegmentAmongCodes(JapaneseLineWork& work, SegmentRecord& segment, const uint16_t* codes);

// A cell about twice as high as wide that reads better as a numeral takes the numeral first.
void RecheckTallCellAsNumeral(JapaneseLineWork& work, int32_t index);

// Puts the code at the position: a code found at or before it answers its index unchanged; found
// after it, it moves up with the codes and distances between (the position keeps its distance);
// not found, the list moves down one from the position (a full list loses its tenth) and the code
// takes the position; answers the new count then.
int16_t PromoteCandidateCode(CandidateList& list, uint16_t code, int32_t position);

// The box and node code of boxes first..last: the segment's own when it is set, else built from
// the boxes. Answers 1.
int UnionSegmentBox(const JapaneseLineWork& work, int32_t first, int32_t last, SegmentRecord& out);

// The segment of boxes first..last (a valid range), classified the first time it is asked for and
// then marked readState; its index.
int32_t ClassifyBoxRangeOnce(JapaneseLineWork& work, int32_t first, int32_t last, uint16_t readState);

// The segment of the boxes of chosen entries i..j, read (without hint) when not yet, with the code
// put first when it is not 0. -1 for more than six boxes.
int16_t MergePathSegments(JapaneseLineWork& work, int32_t i, int32_t j, uint16_t code);

// Chosen entries i..j replaced by their merged segment; -1, nothing changed, for more than six boxes.
int16_t ReplacePathRange(JapaneseLineWork& work, int32_t i, int32_t j, uint16_t code);

// 1 for the kanji numerals and their look-alikes (the numeral list without its end), else 0.
int IsKanjiNumeralLookalike(uint16_t code);
