#pragma once

// Two- and three-letter ligatures of an Arabic line. A letter read weakly is read again over the 70
// ligature classes of its form (the second data set); where the ligature is clearly nearer, its
// node takes the ligature codes. Later every ligature node, and every lam-alef, is split into one
// node per letter, the letters in reading order from right to left.

#include "ocr/alpha/common/CharClassifier.h"
#include "ocr/alpha/common/LineWorkArea.h"
#include "ocr/alpha/frame2/arabic/ArabicClassTable.h"

#include <cstdint>
#include <span>

inline constexpr int32_t kArabicLigatureCount = 70;
// A first distance below this is read well enough to keep.
inline constexpr uint16_t kArabicWeakDistance = 1901;

// A ligature class: its code, the form it is drawn in, and its letters' presentation codes from the
// right (read first) to the left; third is 0 for a ligature of two letters.
struct ArabicLigature {
    char16_t code;
    ArabicForm form;
    char16_t right;
    char16_t left;
    char16_t third;
};

// The ligature classes in order (the second data set's classes).
std::span<const ArabicLigature, kArabicLigatureCount> ArabicLigatures();

// The code of a ligature class (U+FC08 ... U+FD88, and 0xFDC8 for lam-meem-jeem in its initial
// form, which is no Unicode character); 0 for a value of 70 or more.
char16_t ArabicLigatureCode(uint16_t ligatureClass);

// The ligature classes a weak letter of a form (ArabicForm) with that many marks may be read as:
// none for a medial letter or a value that is no form.
std::span<const uint16_t> ArabicLigatureClasses(uint8_t form, int32_t marks);

// True when a ligature read at newDistance is to replace a letter read at oldDistance.
bool ArabicLigatureReadingWins(uint32_t oldDistance, uint32_t newDistance);

// Reads the open, weak, non-medial letter cells of the line again over the ligatures (a context of
// the second data set, 70 classes). A cell whose ligature reading wins takes its candidates as
// codes, stays open and is marked as holding codes; every other cell is settled (no longer open).
// A cell whose bitmap cannot be resampled is passed over. False when the classifier has no memory.
bool ReclassifyWeakArabicNodes(ClassifierContext& ligatures, LineNode* textLine);

// Beh-reh and yeh-reh (final) differ by their dots, one below or two: a node read as yeh-reh first
// and beh-reh second whose only mark stands upright is read as beh-reh.
void SwapLigatureCandidates(LineNode* textLine);

// Splits each lam-alef cell into lam and alef, and each cell holding a ligature code into its
// letters: the cell keeps the right-most letter and new cells with its box stand to its left, each
// with one candidate and the cell's first distance. False when no node can be had.
bool SplitLigatureNodes(LineWorkArea& area, LineNode* textLine);

// Reads a node as one letter (a presentation code): one candidate, its class, in that class's form.
void ReadArabicNodeAs(LineNode* node, char16_t presentation);

// A letter of node's glyph with node's box and first distance, inserted before `before` (to its
// left, read after it); none when no node can be had.
LineNode* InsertArabicLetterBefore(LineWorkArea& area, const LineNode* node, LineNode* before, char16_t presentation);
