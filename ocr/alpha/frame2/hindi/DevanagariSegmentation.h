#pragma once

// The Devanagari stage of the Hindi line pipeline: the components of a line are mostly whole words
// that hang from one headline. A line of thick strokes goes through the segment passes (pieces
// traced under the headline with their zones). On a line of thin strokes the stage finds each
// word's headline, cuts the word under it where the letters part (a column without ink between the
// baseline and the headline), puts the stems of the vowel signs back with the letter they belong to
// (the left-side sign's stem to the letter after it, the right-side ones to the letter before),
// gives the marks above and below the letters to the piece they stand on, and relabels every piece
// so that its cell holds its own ink.

#include "ocr/alpha/common/LineComponents.h"
#include "ocr/alpha/common/LineWorkArea.h"

#include <algorithm>
#include <cstdint>
#include <vector>

// The headline of one component: its band of rows (rows from the bottom), none when the component
// has no row inked over most of its width in its upper part.
struct HeadlineBand {
    int16_t lower = 0;
    int16_t upper = -1;
    bool found() const { return upper >= lower; }
};

// The headline band of a component from its labelled pixels.
HeadlineBand FindComponentHeadline(const LabelMap& labels, const LineNode* component);

// The columns of a word, relative to its left column, where it is cut: the middle of every run of
// columns without ink under the headline band between two inked runs. At most capacity cuts.
std::vector<int32_t> FindHeadlineGapCuts(
    const LabelMap& labels, const LineNode* word, HeadlineBand headline, size_t capacity);

// What the stage found: the body height (baseline to headline; 0 when the line has no headline at
// all, a line of Latin letters and digits read whole) and the pieces that took a mark standing
// clear above the headline (the anusvara's dot, the candrabindu).
struct DevanagariLine {
    int32_t body = 0;
    std::vector<const LineNode*> nasalMarked;
    // The pieces that took a small mark under or beside them (a nukta drawn apart), on a line whose
    // marks were given out so (thin strokes); on another line none is known.
    std::vector<const LineNode*> dotMarked;
    bool dotsKnown = false;

    bool carriesNasalMark(const LineNode* piece) const
    {
        return std::find(nasalMarked.begin(), nasalMarked.end(), piece) != nasalMarked.end();
    }
    bool mayCarryNukta(const LineNode* piece) const
    {
        return !dotsKnown || std::find(dotMarked.begin(), dotMarked.end(), piece) != dotMarked.end();
    }
};

// Runs the stage on the line's sorted components; false when a piece cannot get a node. A line of
// strokes thicker than 2 pixels is traced into pieces with their zones; a thinner one (under about
// 40 pixels) is cut at the columns without ink under its headline.
bool RunDevanagariStage(LineWorkArea& area, LabelMap& labels, LineNode* textLine, DevanagariLine& line);
