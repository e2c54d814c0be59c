#pragma once

// Growing rows of components along their text band: every component without a row seeds one, and
// the row follows its band from component to component through a window ahead of its rightmost
// component, taking the candidates whose band lines run level with it (or whose bands can be made
// to meet) and merging the rows that those candidates already belong to. Arabic and Hindi rows grow
// from both sides of the seed, and their marks stacked on letters are merged into the letters
// first.

#include "ocr/lines/ComponentTable.h"

#include <cstdint>
#include <vector>

// The candidates of one growth step, in order of their left edge, and the verdict on each: 0
// open, 1 taken, -1 refused. rowMerge tells that a taken candidate brought its row along.
struct CandidateScan {
    std::vector<int32_t> candidates;
    std::vector<int8_t> verdicts;
    bool rowMerge = false;
};

// Takes the candidate at index (and the later candidates of its row), then gives upper and lower
// (one of them the candidate) bands that meet: overlapping bands end as their common band, from
// lower's band top to upper's band bottom.
void AcceptCandidateBands(
    const ComponentTable& table, CandidateScan& scan, size_t index, ComponentRecord& upper, ComponentRecord& lower);

// Seeds a row at every record without one (direction 0) in list order and grows it to the right;
// reach is factor tenths of twice the row's size. The second argument is not read. 0, or -2 when a
// row cannot be had (the rows so far stay). Rows emptied by a merge leave the list.
int BuildComponentRows(ComponentTable& table, int32_t unused, int32_t factor);
// The same for Arabic and Hindi: the seed's window reaches to both sides, and the link test weighs
// the text height of the row rather than the seed's.
int BuildRowsBothWays(ComponentTable& table, int32_t unused, int32_t factor);

// Merges the marks stacked above or below a letter (or on a stroke under them) into the letter's
// record, before any row is built. True when anything merged.
bool MergeStackedFragments(ComponentTable& table);

// 2 when fewer than a fifth of the rows are broken up (their covered column runs times their height
// below twice their uncovered width), else 1; -2 when memory runs out.
int ClassifyRowFragmentation(const ComponentTable& table);

// True when lower lies below upper within upper's columns, the gap under half lower's height and at
// least half distance; with third given, lower must also share rows with third; with reachRow of 0
// or more, the smaller top must reach that row.
bool IsStackedBelow(
    const CompRect& upper, const CompRect& lower, int32_t distance, const CompRect* third, int32_t reachRow);
