#pragma once

// The letters-and-digits module's word spaces: the gaps between the line's components give a gap
// above which a space may stand (A) and one above which it always does (g); a gap between the two is
// a space unless a thin bar beside it sits in a number, it ends the line, or the line's characters
// are large and the gap small against g.

#include <cstdint>

struct FirstFrameLinePass;

// The two gaps, from the empty runs between the line's covered columns.
struct AlnumSpaceGaps {
    int32_t least = 0; // A
    int32_t sure = 0; // g
};

// runs: the empty runs' widths (at most 256); components: how many components the line has; W the
// character width.
AlnumSpaceGaps MeasureAlnumSpaceGaps(const int32_t* runs, int32_t count, int32_t components, int32_t W, bool italic);

// Inserts the spaces of the line; false without memory for a space.
bool InsertAlnumWordSpaces(FirstFrameLinePass& pass, int32_t W);
