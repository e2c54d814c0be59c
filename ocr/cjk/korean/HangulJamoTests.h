#pragma once

// The jamo tests the decision tree hands a cell to: each knows how one consonant differs from a
// look-alike and may replace m.K. A test reads the cell's pixels and profiles and the measures; those
// marked so rewrite part of the column profile for the later tests of the same tree call.

#include "ocr/cjk/korean/HangulJamoTree.h"

// Reads of the cell in the tests' own terms: x the column, y the row counted from the bottom.
struct JamoCell {
    CellImage& cell;
    JamoMeasures& m;
    int p = 1;

    int W() const { return cell.width(); }
    int H() const { return cell.height(); }
    bool px(int x, int y) const { return cell.black(y, x); }
    int col(int x) const { return cell.column(x); }
    int row(int y) const { return cell.row(y); }
    int E(int n) const { return m.E(n); }
    int Ep() const { return m.E(p); }
    int type() const { return m.type(); }
    int vowel() const { return m.E(2); }
    // W / 5, or 5 in a narrow cell; H / 10, or 5 in a low one.
    int skipColumns() const { return W() < 30 ? 5 : W() / 5; }
    int skipRows() const { return H() < 60 ? 5 : H() / 10; }
    // (x, y) white and the two pixels right of it black.
    bool strokeStart(int x, int y) const { return !px(x, y) && px(x + 1, y) && px(x + 2, y); }
    bool strokeBottom(int x, int y) const { return !px(x, y) && px(x, y + 1) && px(x, y + 2); }
    bool strokeTop(int x, int y) const { return (!px(x, y) || y == H() - 1) && px(x, y - 1) && px(x, y - 2); }
    // (x, y), (x + 1, y) black and (x + 2, y) white.
    bool blackPair(int x, int y) const { return px(x, y) && px(x + 1, y) && !px(x + 2, y); }
    // The largest row count of rows first..end-1.
    int maxRow(int first, int end) const;
    int maxColumn(int first, int end) const;
    // The largest row count of rows first..end-1 when the cut lies below the reference row (the
    // final consonant's rows then hold no vowel bar), else the cell's.
    int rowMaxBelowCut(int first, int end) const { return m.rowCut < m.refRow ? maxRow(first, end) : m.rowMax; }
    // The column profile of columns 0..columns-1 rebuilt over rows firstRow..endRow-1.
    void rebuildColumns(int columns, int firstRow, int endRow);
    // Stroke starts on row y over columns first..end-1, jumping `jump` columns after each.
    int countStrokeStarts(int y, int first, int end, int jump) const;
};

// The codes 40 to 44.
void JamoTest40To48(JamoCell& c);
void JamoTest40To50(JamoCell& c);
void JamoTest40To54(JamoCell& c);
void JamoTest42To47(JamoCell& c);
void JamoTest42To41(JamoCell& c);
void JamoTest42To43(JamoCell& c);
void JamoTest42To51(JamoCell& c);
void JamoTest43To44(JamoCell& c);
void JamoTest44To41(JamoCell& c);
void JamoTest42Or44(JamoCell& c);
void JamoTest44To43(JamoCell& c);
void JamoTest44To45(JamoCell& c);
void JamoTest44To45Type33Final(JamoCell& c);
void JamoTest44To47(JamoCell& c);
// The members of JamoTest44To47: whether the consonant's outline widens row by row (ㅇ) or keeps its
// width (ㅁ); true sets the flag that gives 47.
bool TraceStrokeSpansType21(const JamoCell& c);
bool TraceStrokeSpansType32Final(const JamoCell& c);
bool TraceStrokeSpansType33Final(const JamoCell& c);
bool TraceStrokeSpansType42Final(const JamoCell& c);
bool TraceStrokeSpansLead(const JamoCell& c);
void JamoTest44Or52(JamoCell& c);

// The codes 45 to 56, and 40 against 48.
void JamoTest45To44(JamoCell& c);
void JamoTest45To44Type33(JamoCell& c);
void JamoTest40Or48(JamoCell& c);
void JamoTest46Or48(JamoCell& c);
void JamoTest48Or49(JamoCell& c);
// Its member for a bar over the vowel (types 22 and 32).
void JamoTest48Or49Type22(JamoCell& c);
void JamoTest48Or49Final(JamoCell& c);
void JamoTest50To40(JamoCell& c);
void JamoTest50To45(JamoCell& c);
void JamoTest51Or42(JamoCell& c);
void JamoTest51To43(JamoCell& c);
void JamoTest51To44(JamoCell& c);
void JamoTest51To45(JamoCell& c);
void JamoTest53To47(JamoCell& c);
void JamoTest54To40(JamoCell& c);
void JamoTest54To44(JamoCell& c);
void JamoTest54To42(JamoCell& c);
void JamoTest55To42(JamoCell& c);
void JamoTest55To44(JamoCell& c);
void JamoTest56(JamoCell& c);
