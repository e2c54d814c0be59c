#pragma once

// The context rules of a Japanese line: after the cut is refined they mend it and the readings of
// look-alike characters from the neighbouring cells — pieces of one kanji read apart, two
// characters read as one, detached voicing marks, brackets, dashes, the numbers after postal marks,
// and the lines whose characters lie on their side. Most rules read the line's typical character
// sizes, measured once before them.

#include "ocr/cjk/japanese/JapaneseLineWork.h"

#include <cstdint>
#include <optional>

// Runs the rules in their order on the line's chosen characters.
void ApplyJapaneseContextRules(JapaneseLineWork& work);

// The typical heights and widths of the line's digits, kanji, kana and full-height Latin letters,
// from the chosen characters read with confidence.
void MeasureCharacterClassSizes(JapaneseLineWork& work);

// Splits the chosen character at position into its single boxes when one of the boxes the mask
// selects (0: any) reads the code below 2000 (0: any code; 0xFFFF: any code at any distance; a
// turned bracket code: itself at any distance). 1 when split.
int SplitPathPosition(JapaneseLineWork& work, int32_t position, uint16_t code, uint16_t flagMask);

// The segment of boxes first..last, read when new (state Classified); none beyond six boxes.
std::optional<int32_t> ReadBoxRange(JapaneseLineWork& work, int32_t first, int32_t last);

// Moves the border between the chosen characters p and p + 1 so that p + 1 starts at the box; both
// are read again when new. false, nothing changed, when a side would be empty or beyond six boxes.
bool MoveBoxBoundary(JapaneseLineWork& work, int32_t p, int32_t box);

// Cuts the chosen character p in two before the box; false, nothing changed, when it cannot.
bool SplitPositionAtBox(JapaneseLineWork& work, int32_t p, int32_t box);

// The kana that take voicing marks: か-ど, は-ぽ, カ-ド, ハ-ポ and ヴ (stored codes).
int IsVoiceableKana(uint16_t code);
// The narrow kana and 号 卜, and the corner brackets.
int IsShortKanaOrCornerBracket(uint16_t code);

void ResegmentAddressLatinRun(JapaneseLineWork& work);
void RepairBracketPairs(JapaneseLineWork& work);
void MergeNarrowKanjiPieces(JapaneseLineWork& work);
void SplitTwoBoxLatinPair(JapaneseLineWork& work);
void MergeTurnedLineEnd(JapaneseLineWork& work);
void MergeKanjiWidthPieces(JapaneseLineWork& work);
void MergeNarrowAsciiPieces(JapaneseLineWork& work);
void ForcePostalDigits(JapaneseLineWork& work);
void ResplitTurnedMergedCells(JapaneseLineWork& work);
void SplitTurnedMergedPairs(JapaneseLineWork& work);
// The numbers after postal marks, phone words and inside brackets of a turned line, cut into single
// boxes, rechecked as numerals and regrouped at the digits' pitch (kept in digitPitch).
void RepairTurnedNumberRuns(JapaneseLineWork& work);
// 三 ニ 二 五 of a turned line whose boxes are the numeral's strokes cut apart.
void SplitTurnedNumeralCells(JapaneseLineWork& work);
// The kanji numerals and dashes of a turned line: strokes stacked into 一 二 三, numerals cut off
// the cell they were joined to, 六 and 〒 from their halves, then the numerals read again.
void RepairTurnedNumerals(JapaneseLineWork& work);
// In a turned line, a tall ハ 八 or へ inside brackets whose opening one was not read takes the
// opening code; answers the last closing bracket's position (-1 none).
int32_t PromoteTurnedBracketInterior(JapaneseLineWork& work);
void MergeThreePieceCharacters(JapaneseLineWork& work);
// Runs of fragments, cells that cannot stand as a character, re-cut into groups of kanji width.
void RegroupFragmentRuns(JapaneseLineWork& work);
// 1 when the segment can stand as a character at the line's kanji width, 0 for a fragment.
int IsCompleteSegment(const CjkSegmentTable& segments, int32_t index, int32_t kanjiWidth, bool turned);
void ShiftSegmentBoundaries(JapaneseLineWork& work);
void MergeAsciiFragmentRuns(JapaneseLineWork& work);

// Rules of the same kind the line does not call: a narrow piece joined to the kanji beside it, the
// narrow cells of a short line of large characters joined to kanji width, a kanji amid Latin letters
// split into its boxes, a line whose cells make one square character joined.
void MergeNarrowPieceWithKanji(JapaneseLineWork& work);
void MergeShortLineLargeCells(JapaneseLineWork& work);
void SplitKanjiAmidLatin(JapaneseLineWork& work);
void MergeSingleCharacterLine(JapaneseLineWork& work);
// A full stop or comma the line finder joined to the box of the character before it (their columns
// touch) cut off into a box of its own, the line's boxes rebuilt; upright horizontal lines only.
void SplitJoinedFullStops(JapaneseLineWork& work);
// A flat single box wider than 1.7 kanji cut where its ink thins out, the line's boxes rebuilt.
void SplitWideSingleBoxes(JapaneseLineWork& work);
void AttachVoicingMarks(JapaneseLineWork& work);
void MergeDashRuns(JapaneseLineWork& work);
void AbsorbSmallFragments(JapaneseLineWork& work);
void MergeLookalikePairs(JapaneseLineWork& work);
