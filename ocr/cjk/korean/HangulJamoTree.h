#pragma once

// The consonants of a Hangul syllable checked on its pixels: for one component position of the
// syllable's jamo layout, a fixed list of small tests (chosen by the layout type, the position and the
// stored codes) each looks for the stroke detail that tells a consonant from its look-alike (an extra
// stroke, a closed corner, a bar that goes on, a stroke that widens) and may change the decided code.
// Every pixel and count read outside the cell answers white or 0.

#include "ocr/cjk/korean/HangulCell.h"

// The measures the syllable verification gathered for the cell, and the decided code K.
struct JamoMeasures {
    int columnMax = 0;
    int columnMaxAt = 0;
    int rowMax = 0;
    int refRow = 0;
    JamoLayoutEntry entry {};
    int K = 0;
    int rowCut = 0; // the first row above the final consonant (0 without a vertical measure)
    int barTop = 0; // the horizontal vowel's bar rows (refRow without that measure)
    int barBottom = 0;
    int stemLeft = 0; // the left column of the vowel's right-hand bar
    int secondStemLeft = 0; // the left column of its second bar
    int stemCount = 0;

    int E(int n) const { return entry.component(n); }
    int type() const { return entry.type(); }
};

// Sets m.K to the code the cell shows at the position (1 to 4), starting from the stored one. Some
// tests rewrite part of the cell's column profile; the later tests of the same call read it.
void DecideJamoComponent(CellImage& cell, JamoMeasures& m, int position);

// The positions the verification decides for a layout type: 1 for types 21 to 31, 1 to type / 10 for
// the others up to 50, none otherwise.
int JamoPositionCount(int type);

// Which of the cell's two profiles a scan reads.
enum class Profile { Columns, Rows };

inline int ProfileAt(const CellImage& cell, Profile profile, int i)
{
    return profile == Profile::Columns ? cell.column(i) : cell.row(i);
}

// Runs of entries first..end-1 at or above the threshold, added to `runs`: an entry starts a run after
// a lower one or when none was counted yet; inside a run, a drop of a third of the entry's own value
// ends it. With `continued` (mode 1) every entry that goes on a run adds 1 to it.
void CountProfileRuns(
    const CellImage& cell, Profile profile, int first, int end, int threshold, int& runs, int* continued = nullptr);

// Entries first..end-1 (from 1 on) at or above the threshold after one below it, added to `count`;
// the scan jumps `jump` entries after each.
void CountRisingEdges(const CellImage& cell, Profile profile, int first, int end, int threshold, int jump, int& count);

// The first x of first..end-1 where (x, row), (x + 1, row) and, unless pairOnly, (x + 2, row) are
// black; `out` is left as it is when there is none.
void FindBlackRunStart(const CellImage& cell, int first, int end, int row, int& out, bool pairOnly);
