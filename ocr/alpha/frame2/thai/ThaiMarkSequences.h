#pragma once

// The check of a Thai cell's consonant and stacked marks against its ink: the cell is taken apart
// into its components, the consonant's body and each mark are measured with the shape tests, and
// the cell's reading changes to the sequence they tell when that sequence is a class. The
// classifier sees a stacked cell whole and often gets one part of it wrong (mai han-akat for mai
// tho, to tao for do dek, sara i for sara ii).

#include "ocr/alpha/common/LineWorkArea.h"

#include <array>
#include <cstdint>

// The codes of a cell's best class.
struct ThaiCodeSequence {
    std::array<char16_t, 4> codes {};
    int count = 0;
};

// Which parts of a sequence are worth testing: a consonant with look-alikes, an upper vowel (or mai
// han-akat, nikhahit), a tone mark.
struct ThaiSequenceFlags {
    bool lookAlikeConsonant = false;
    bool upperVowel = false;
    bool toneMark = false;
};
ThaiSequenceFlags ThaiSequenceFlagsOf(const ThaiCodeSequence& sequence);

// Each answers the cell's new class, or -1 for no change (also when memory runs out). The two- and
// three-code checks set the node's sara am mark when they read nikhahit before a sara aa as mai
// han-akat.
int32_t CheckSingleCodeCell(const LineNode* node, const ThaiCodeSequence& sequence, const ThaiSequenceFlags& flags);
int32_t CheckTwoCodeCell(LineNode* node, const ThaiCodeSequence& sequence, const ThaiSequenceFlags& flags);
int32_t CheckThreeCodeCell(LineNode* node, const ThaiCodeSequence& sequence, const ThaiSequenceFlags& flags, int32_t H);

// The typical glyph height from which the checks run. The shape tests' margins are fixed at 2 to 5
// pixels on small glyphs; on a line whose glyphs are lower, one pixel of the rendering's rounding
// opens or closes a notch or a loop, and the tests turned more right readings wrong than they mended.
inline constexpr int32_t kThaiShapeTestHeight = 24;

// First the loopless letters' tests, at every size (CheckThaiLooplessLetters); then every cell of
// the line whose consonant has look-alikes or that carries an upper vowel or a tone mark (H the
// typical glyph height, none below kThaiShapeTestHeight): a changed reading becomes the cell's best
// class when it is one of the cell's candidates. The tests were made for looped letters:
// on a loopless face they find no loop and answer by default, and a reading the classifier did not
// offer at all was wrong more often than right.
void CheckThaiMarkSequences(LineNode* textLine, int32_t H);
