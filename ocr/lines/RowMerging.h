#pragma once

// Finishing the grown rows of the component-row line finder: rows merged into one (and rows
// freed), each row's text band measured and the page's character height read off the rows, the
// passes that merge the pieces of one text line (halves split by a gap or a rising baseline,
// marks above and below the letters) and the filter that drops rows which are not text lines.

#include "ocr/lines/ComponentTable.h"

#include <cstdint>

// Unlinks row r from the table's rows and frees it; the rows behind it move up one place and their
// records follow. Its own records are left without a row. 1, or 0 for no such row.
int FreeComponentRow(ComponentTable& table, int32_t r);

// Row b's records join row a (sorted along a's direction) and b is freed; a's text band is the
// larger one of two rows of very different text heights, else measured again. a follows its row
// to its new place (b's old place when b stood above it and was not its neighbour). 1, or 0 when b
// is missing, is a, or holds nothing.
int MergeComponentRows(ComponentTable& table, int32_t& a, int32_t b);

// Measures every row's band, re-estimates the page's character height from the rows' text
// heights, sorts the rows by top, runs the passes that merge rows for the table's language and
// filters the rows. 0.
int MeasureAndMergeRows(ComponentTable& table, uint16_t language);

// One sweep merging rows that overlap later (and then earlier) rows of the same text line. 1 when
// it merged any pair.
int MergeOverlappingRows(ComponentTable& table, uint16_t language);

// The pair test of the sweep: merges b into a and answers 1, or answers 0. rightmost is a's
// record with the largest right edge, moved on after a merge; a follows its row.
int RowsMayMerge(ComponentTable& table, int32_t& a, int32_t b, int32_t& rightmost, int32_t gapLimit, int32_t minGap,
    uint16_t language);

// Whether the facing ends of two rows run level: the left row's record with the largest right
// edge (rightmost of a when a is the left one and rightmost is given) against the right row's first
// record, along their baselines, band tops, box tops and bottoms. The last pair of angles tried
// goes to angles (top, bottom).
bool RowBandsAlign(
    const ComponentTable& table, int32_t a, int32_t b, int32_t rightmost, int32_t angles[2], uint16_t language);

// Merges b into a and moves rightmost to a's record with the largest right edge.
void MergeRowsKeepRightmost(ComponentTable& table, int32_t& a, int32_t b, int32_t& rightmost);

// Whether a record of the left row and one of the right row share columns and sit on one line.
bool RowsShareStrokeColumns(const ComponentTable& table, int32_t a, int32_t b);

// 1 when rows a and b may join, 0 when the records under their shared columns keep them apart.
int RowsKeepApart(const ComponentTable& table, int32_t a, int32_t b);

// Drops the rows that are not text lines: out of proportion with their own records or with the
// page's text, flat specks at the page's edge, lone components. The height floor follows the
// page's text, so small print survives. 0.
int FilterRows(ComponentTable& table, uint16_t language);
