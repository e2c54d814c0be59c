/*
 * Cuts cells that hold several touching characters into one cell per character. Thin columns give
 * the possible cuts, the pieces between them are classified as trial cells, and their distances
 * are weighed against that of the whole cell, a smaller one being better. Accepted pieces are
 * inserted before the cell from left to right, and the cell itself keeps the rightmost piece.
 * Neighbouring pieces share the column of the cut. One pass goes by width and distance with the
 * cut columns first, the other uses the dictionary search and takes the answer of the word test
 * into account.
 */
#include "ocr/alpha/common/TouchingSplit.h"

#include "ocr/alpha/common/CellMeasures.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <memory>
#include <new>

namespace {

bool black(const uint8_t* bitmap, int32_t w, int32_t x, int32_t y)
{
    return bitmap[y * w + x] == 0;
}

// A new cell made of the part, before the given one; none when no node can be had.
LineNode* insertSplitCell(const CellSplitter& splitter, LineNode* cell, CellReading& part)
{
    LineNode* node
        = InsertComponentNode(splitter.pass.area, cell->owner, cell->previous, cell, part.box, cell->creationValue);
    // Without a node the part keeps its bitmap, which is then freed with the reading.
    if (node != nullptr)
        AdoptCellReading(node, part, kWeightSplit);
    return node;
}

// The pieces of a cell of the alphabetic frames read as trial cells between its neighbours.
class SplitterPieces : public CutPieces {
public:
    // The neighbours are remembered as they were at the start. Placing a piece changes the cell's
    // previous link, but later pieces are still measured against the original neighbours.
    SplitterPieces(const CellSplitter& splitter, LineNode* cell)
        : m_splitter(splitter)
        , m_cell(cell)
        , m_previous(cell->previous)
        , m_next(cell->next)
    {
    }

    bool read(Slot slot, int32_t first, int32_t last) override
    {
        return m_splitter.readPart(m_cell, first, last, m_previous, m_next, m_pieces[slot]);
    }
    uint32_t distance(Slot slot) const override { return m_pieces[slot].distance; }
    uint16_t cls(Slot slot) const override { return m_pieces[slot].cls(); }
    // Placing or adopting moves the bitmap out of the slot, so a slot has to be read again before
    // it is used a second time.
    bool place(Slot slot) override { return insertSplitCell(m_splitter, m_cell, m_pieces[slot]) != nullptr; }
    void adopt(Slot slot) override { AdoptCellReading(m_cell, m_pieces[slot], kWeightSplit); }
    bool strokePiece(uint16_t c) const override { return m_splitter.pass.isOneOf(c, m_splitter.rules.leftPartClasses); }
    bool isV(uint16_t c) const override { return m_splitter.pass.isOneOf(c, U"vV"); }
    bool isW(uint16_t c) const override { return m_splitter.pass.isOneOf(c, U"wW"); }
    bool joinsVIntoW() const override { return m_splitter.rules.joinsVIntoW; }
    bool passesOver(size_t index, int32_t cut, uint32_t D, int32_t W) const override
    {
        const LinePass& pass = m_splitter.pass;
        const SplitRules& rules = m_splitter.rules;
        const uint32_t d = m_pieces[kPiece].distance;
        // A cell that reads well as a whole is not cut for a worse piece once the cut lies beyond
        // two thirds of W: with W 24, from column 17 on. The cut is counted from the cell's left
        // edge, not from the start of the piece.
        if (rules.dropsWorsePieces && D <= 1699 && d > D && 3 * cut > 2 * W)
            return true;
        // The grave accent of a "w" drawn apart is a piece of the letter, not a character of its own.
        return rules.keepsGravePieceOfW && index == 0 && pass.isOneOf(pass.reader.firstClass(m_cell), U"wW")
            && pass.isOneOf(m_pieces[kPiece].cls(), U"`\\");
    }

private:
    const CellSplitter& m_splitter;
    LineNode* m_cell;
    const LineNode* m_previous;
    const LineNode* m_next;
    std::array<CellReading, 3> m_pieces;
};

// Gaps to the neighbours, 100 for a missing or space neighbour, negative gaps 0.
void neighbourGaps(const LineNode* cell, int32_t& gp, int32_t& gn)
{
    const LineNode* p = cell->previous;
    const LineNode* n = cell->next;
    // The 100 stands for an open side, so that a minimum of both gaps picks the real neighbour.
    // The gap is a plain difference of edges: a neighbour ending at column 40 beside a cell
    // starting at 41 gives 1, not 0.
    gp = p == nullptr || p->spaceFlag != 0 ? 100 : std::max(0, cell->box.left - p->box.right);
    gn = n == nullptr || n->spaceFlag != 0 ? 100 : std::max(0, n->box.left - cell->box.right);
}

// One piece reads the cell's own class and the other a full stop or a small hyphen: a fleck cut
// off the letter, not a character.
bool isPieceBesideWhole(const LinePass& pass, const LineNode* cell, const CellReading& left, const CellReading& right)
{
    const uint16_t whole = pass.reader.firstClass(cell);
    auto fleck = [&](const CellReading& p) {
        // A hyphen counts as a fleck by the area of its box: 4 by 3 is 12 and counts, 7 by 2 is 14
        // and does not.
        return NamedClasses::is(p.cls(), pass.tables.named.fullStop)
            || (NamedClasses::is(p.cls(), pass.tables.named.hyphen) && p.box.width() * p.box.height() < 13);
    };
    return (left.cls() == whole && fleck(right)) || (right.cls() == whole && fleck(left));
}

// The letter pairs a dictionary-assisted split never makes.
bool refusedSplit(const CellSplitter& splitter, const LineNode* cell, uint16_t left, uint16_t right)
{
    LinePass& pass = splitter.pass;
    const uint16_t whole = pass.reader.firstClass(cell);
    for (const std::u16string_view rule : pass.reader.rules.refusedSplits) {
        // A rule is three characters, the whole, the left and the right piece; one of another
        // length is passed over. For "M" and "h" the refusal holds just while the whole reads
        // below 2100, so a poorly read one may still be split.
        if (rule.size() != 3 || !pass.is(whole, rule[0]) || !pass.is(left, rule[1]) || !pass.is(right, rule[2]))
            continue;
        const bool belowBound = cell->result.distances[0] < 2100;
        if ((rule[0] == u'M' || rule[0] == u'h') && !belowBound)
            continue;
        return true;
    }
    return false;
}

// The left piece is the cell's letter without the mark that widens it.
bool cutsMarkOff(const CellSplitter& splitter, const LineNode* cell, uint16_t left)
{
    const uint16_t whole = splitter.pass.reader.firstClass(cell);
    return std::ranges::any_of(splitter.rules.keptMarks, [&](const MarkedLetterFamily& family) {
        return splitter.pass.isOneOf(whole, family.marked) && splitter.pass.isOneOf(left, family.bare);
    });
}

// The word with the two letters in the slot is a dictionary word: the pieces' distances dl and dr
// are then lowered by a sixth.
bool pairMakesWord(const CellSplitter& splitter, std::u16string word, int position, uint16_t left, uint16_t right,
    int32_t& dl, int32_t& dr)
{
    // A module's own test works on 16-bit distances, hence the clamping, and its results are
    // copied back when it confirms the word. On failure dl and dr are left as they came, in both
    // branches.
    if (splitter.rules.piecesMakeWord != nullptr) {
        const std::array<uint16_t, 2> classes {left, right};
        std::array<uint16_t, 2> distances {
            static_cast<uint16_t>(std::clamp(dl, 0, 65535)), static_cast<uint16_t>(std::clamp(dr, 0, 65535))};
        if (!splitter.rules.piecesMakeWord(distances.data(), classes.data(), 2, word.data(), position))
            return false;
        dl = distances[0];
        dr = distances[1];
        return true;
    }
    LinePass& pass = splitter.pass;
    for (const uint16_t cls : {left, right}) {
        // A class beyond the kinds table is refused before it can index it; digits and symbols
        // cannot confirm a word.
        if (cls >= pass.tables.kinds.size() || pass.tables.kinds[cls] == kKindDigit
            || pass.tables.kinds[cls] == kKindSymbol)
            return false;
    }
    word[static_cast<size_t>(position)] = pass.reader.letterOfClass(left);
    word[static_cast<size_t>(position) + 1] = pass.reader.letterOfClass(right);
    if (pass.checkWord(word) != kWordFound)
        return false;
    // A pair at 1800 and 1500 goes on as 1500 and 1250.
    dl = dl * 5 / 6;
    dr = dr * 5 / 6;
    return true;
}

// The distance from which the second stage looks at a cell: sooner for a wide letter of the
// module's, then for a cell much wider than high, then by whether the context pass examined it.
uint32_t widerCellBound(const CellSplitter& splitter, const LineNode* cell, int32_t H)
{
    const SplitRules& rules = splitter.rules;
    const uint16_t cls = splitter.pass.reader.firstClass(cell);
    const int32_t w = cell->box.width();
    for (const WideLetterBound& b : rules.wideLetterBounds) {
        // With H 20, a listed letter takes its own bound from a width of 27 on.
        if (splitter.pass.is(cls, b.letter) && 10 * w > 13 * H)
            return b.bound;
    }
    const bool flat = cls < splitter.pass.tables.shapes.size() && (splitter.pass.tables.shapes[cls] & kShapeFlat) != 0;
    // A class whose shape is flat is naturally wider than high, so its width is no sign of two
    // characters.
    if (rules.wideCellsSooner && 10 * w > 15 * cell->box.height() && !flat)
        return 1700;
    return splitter.examinedByContext(cell) ? 1900 : 1800;
}

} // namespace

bool ShearCellBitmap(LineNode* cell)
{
    // The slope is about 0.268 columns a row. Row 0 is the bottom one and moves furthest right,
    // while the top row stays, which sets a right-leaning letter upright. A cell 31 rows high
    // gains 8 columns. The cell's candidates and position flags are left untouched and still
    // describe the leaning bitmap.
    constexpr int64_t s = 17560; // tan 15 degrees in 1/65536
    if (cell->cellBitmap == nullptr)
        return false;
    const int32_t w = cell->box.width();
    const int32_t h = cell->box.height();
    const auto nw = static_cast<int32_t>(w + (h - 1) * s / 65536);
    std::unique_ptr<uint8_t[]> sheared(new (std::nothrow) uint8_t[static_cast<size_t>(nw) * static_cast<size_t>(h)]);
    if (sheared == nullptr)
        return false;
    std::fill_n(sheared.get(), static_cast<size_t>(nw) * static_cast<size_t>(h), uint8_t {255});
    for (int32_t y = 0; y < h; ++y) {
        const int64_t offset = (h - 1 - y) * s;
        for (int32_t x = 0; x < w; ++x) {
            const int64_t position = offset + 65536 * int64_t {x};
            // A black pixel paints its column and the one after it, so a position in the last
            // column is dropped to stay inside the row.
            if (!black(cell->cellBitmap, w, x, y) || position >= int64_t {nw - 1} * 65536)
                continue;
            const auto column = static_cast<int32_t>(position / 65536);
            // The shifted position falls between two columns; painting both keeps strokes from
            // breaking up where the whole-number shift changes from row to row.
            sheared[static_cast<size_t>(y * nw + column)] = 0;
            sheared[static_cast<size_t>(y * nw + column + 1)] = 0;
        }
    }
    FreeCellBitmap(cell);
    cell->cellBitmap = sheared.release();
    // The box must match the new bitmap's width before anything measures the cell again.
    cell->box.right = static_cast<int16_t>(cell->box.left + nw - 1);
    const std::vector<int32_t> ink = ColumnInkProfile(cell->cellBitmap, nw, h);
    const auto first = std::find_if(ink.begin(), ink.end(), [](int32_t v) { return v > 0; });
    const auto last = std::find_if(ink.rbegin(), ink.rend(), [](int32_t v) { return v > 0; });
    if (first != ink.end()) {
        const auto from = static_cast<int32_t>(first - ink.begin());
        // The reverse iterator is turned back into an index: with 10 columns and the last ink in
        // column 7, rend() - last is 8, and one less is 7.
        const auto to = static_cast<int32_t>(ink.rend() - last) - 1;
        if (to > from && (from > 0 || to < nw - 1)) {
            // Empty columns on both sides are trimmed. The left edge stays where it was and the
            // right one follows from the kept width, so box and bitmap agree; if memory is short,
            // the untrimmed pair stays, which agrees as well.
            const int32_t kept = to - from + 1;
            auto* trimmed = new (std::nothrow) uint8_t[static_cast<size_t>(kept) * static_cast<size_t>(h)];
            if (trimmed != nullptr) {
                for (int32_t y = 0; y < h; ++y)
                    std::copy_n(cell->cellBitmap + y * nw + from, kept, trimmed + y * kept);
                FreeCellBitmap(cell);
                cell->cellBitmap = trimmed;
                cell->box.right = static_cast<int16_t>(cell->box.left + kept - 1);
            }
        }
    }
    // Painting two columns for a pixel changes the amount of ink, so the old count no longer
    // holds.
    cell->pixelCount = CountBlackPixels(cell->cellBitmap, cell->box);
    return true;
}

std::vector<int32_t> FindCutColumns(
    const LineNode* cell, int32_t W, const std::vector<int32_t>& ink, const std::vector<int32_t>& extents, bool wide)
{
    std::vector<int32_t> cuts;
    const int32_t n = cell->box.width();
    const int32_t h = cell->box.height();
    // No cut is looked for near the edges. With W 24 and a cell 50 wide, i0 is 12 and columns 12
    // to 37 are examined; a cell 24 wide has no room between the margins and gives no cut.
    const int32_t i0 = wide ? W / 4 : W / 2;
    if (n < 2 || h < 2 || i0 >= n - 1 || i0 >= n - i0)
        return cuts;
    auto at = [](const std::vector<int32_t>& v, int32_t x) { return v[static_cast<size_t>(x)]; };
    std::vector<uint8_t> mark(static_cast<size_t>(n), 0);
    const int32_t end = i0 == 0 ? n - 2 : n - i0 - 1;
    for (int32_t x = i0; x <= end; ++x) {
        // Solid means that ink and extent differ by less than half the ink: ink 10 with extent 13
        // passes, with extent 16 it does not. Columns with at most 2 ink pixels pass in any case.
        const bool solid = std::abs(at(ink, x) - at(extents, x)) < at(ink, x) / 2 || at(ink, x) <= 2;
        // Mark 2 is a cut, mark 1 a thin column that may become one. A jump of the extent by more
        // than half the height marks the column with less ink, the right one on a tie. In a cell
        // 30 high, a column is thin with ink up to 7 and a solid extent below 10, or with ink up
        // to 5 and an extent above 15. A 2 set by the column before is kept.
        if (x + 1 < n && 2 * std::abs(at(extents, x + 1) - at(extents, x)) > h && solid)
            mark[static_cast<size_t>(at(ink, x) < at(ink, x + 1) ? x : x + 1)] = 2;
        else if ((4 * at(ink, x) <= h && at(extents, x) < h / 3 && solid)
            || (6 * at(ink, x) <= h && 2 * at(extents, x) > h))
            mark[static_cast<size_t>(x)] = mark[static_cast<size_t>(x)] == 2 ? 2 : 1;
    }
    // A run of marks that begins with a thin column is reduced to one cut at its thinnest column.
    // On equal ink the last such column wins in the left half and the first in the right half, so
    // ties fall toward the middle of the cell.
    for (int32_t x = i0; x < n;) {
        if (mark[static_cast<size_t>(x)] != 1) {
            ++x;
            continue;
        }
        int32_t runEnd = x;
        int32_t thinnest = x;
        while (runEnd < n && mark[static_cast<size_t>(runEnd)] != 0) {
            const bool fewer = at(ink, runEnd) < at(ink, thinnest);
            const bool laterInLeftHalf = at(ink, runEnd) == at(ink, thinnest) && 2 * runEnd < n;
            if (fewer || laterInLeftHalf)
                thinnest = runEnd;
            mark[static_cast<size_t>(runEnd)] = 0;
            ++runEnd;
        }
        // A cut in column 0 would leave no left piece.
        if (thinnest != 0)
            mark[static_cast<size_t>(thinnest)] = 2;
        x = runEnd;
    }
    // Cuts closer together than a quarter of W are thinned out, and the one with less ink stays.
    // With W 24 and cuts at 20 and 24 holding 3 and 5 ink pixels, 24 is dropped. While p is still
    // 0 there is no earlier cut to compare with, so the new one is taken.
    int32_t p = 0;
    for (int32_t k = 0; k < n; ++k) {
        if (mark[static_cast<size_t>(k)] != 2)
            continue;
        if (4 * (k - p) < W) {
            if (at(ink, k) >= at(ink, p) && p > 0) {
                mark[static_cast<size_t>(k)] = 0;
            } else {
                mark[static_cast<size_t>(p)] = 0;
                p = k;
            }
        } else {
            p = k;
        }
    }
    for (int32_t k = 0; k < n && cuts.size() < 100; ++k) {
        if (mark[static_cast<size_t>(k)] == 2)
            cuts.push_back(k);
    }
    return cuts;
}

int TestCuts(const CellSplitter& splitter, std::vector<int32_t>& cuts, LineNode* cell, int32_t H)
{
    SplitterPieces pieces(splitter, cell);
    // The answer is the number of cuts to make, 0 for none, counted from the front of the list,
    // which may be rearranged for that.
    return ChooseCellCuts(pieces, cuts, cell->box.width(), cell->box.width() > 2 * H, splitter.pass.cellDistance(cell));
}

int ChooseCellCuts(CutPieces& pieces, std::vector<int32_t>& cuts, int32_t width, bool wide, uint32_t D)
{
    using Slot = CutPieces::Slot;
    // U bounds the average distance of the pieces and V that of a single piece. In a wide cell the
    // average may be poorer, but no piece may read worse than the whole. The list must hold one or
    // two cuts.
    const uint32_t U = wide ? 2500 : 1900;
    const uint32_t V = wide ? D : 2500;
    // The distance of a piece read into a slot of its own (the last slot is free for any piece).
    auto read = [&](int32_t first, int32_t last, uint32_t& d, Slot slot = CutPieces::kRest) {
        if (!pieces.read(slot, first, last))
            return false;
        d = pieces.distance(slot);
        return true;
    };
    auto singleOk = [&](uint32_t dl, uint32_t dr) {
        return dl + dr < 2 * U && 100 * (dl + dr) < 190 * D && 110 * dl < 100 * D && 100 * D < 110 * dr && dl < V
            && dr < V;
    };
    if (cuts.size() == 1) {
        const int32_t c = cuts[0];
        uint32_t dL = 0;
        uint32_t dR = 0;
        // The left piece must beat the whole by about a tenth before the right one is even
        // classified: for a D of 2000 it may reach 1818.
        if (!read(0, c, dL, CutPieces::kPiece) || 110 * dL > 100 * D || dL > V
            || !read(c, width - 1, dR, CutPieces::kJoined))
            return 0;
        // Two "v" side by side can be a single "w" cut through its middle, so that pair is not
        // accepted.
        const bool bothV = pieces.isV(pieces.cls(CutPieces::kPiece)) && pieces.isV(pieces.cls(CutPieces::kJoined));
        return dL + dR <= 2 * U && 100 * (dL + dR) <= 190 * D && dL <= D && dR <= D && dR <= V
                && !(dL > 2100 && dR > 2100) && !bothV
            ? 1
            : 0;
    }
    // Two cuts allow three ways: at c1 alone (dL, dR1), at c2 alone (dLM, dR2), or at both (dL,
    // dM, dR2). Pieces are classified as they are needed, since a bad outer piece already rules
    // out the ways that use it.
    const int32_t c1 = cuts[0];
    const int32_t c2 = cuts[1];
    uint32_t dL = 0, dR2 = 0, dLM = 0, dR1 = 0, dM = 0;
    if (!read(0, c1, dL) || !read(c2, width - 1, dR2))
        return 0;
    const bool lBad = dL > D || dL > V;
    const bool r2Bad = dR2 > D || dR2 > V;
    // When the right piece is bad, dLM keeps its 0; onlySecond tests r2Bad first, so that 0 never
    // counts as a good distance.
    if (!r2Bad && !read(0, c2, dLM))
        return 0;
    auto onlySecond = [&]() {
        if (!r2Bad && dR2 + dLM < 2 * U && 100 * (dR2 + dLM) < 190 * D && dLM < D && dR2 < D && dLM < V && dR2 < V) {
            // The caller cuts at the front of the list, so the accepted second cut has to be moved
            // there.
            cuts[0] = c2;
            return 1;
        }
        return 0;
    };
    if (lBad)
        return onlySecond();
    if (!read(c1, width - 1, dR1))
        return 0;
    if (r2Bad)
        return singleOk(dL, dR1) ? 1 : 0;
    if (!read(c1, c2, dM))
        return 0;
    const uint32_t O = dR2 + dLM;
    const uint32_t P = dL + dR1;
    if (dM <= D && dM <= V) {
        const uint32_t S = dL + dM + dR2;
        // The ways are compared by their average per piece. With dL 1200, dM 1300, dR2 1100, dLM
        // 1500 and dR1 1600, the averages are 1200 for both cuts, 1300 for c2 and 1400 for c1, so
        // both cuts win; for a D of 1500 they also pass the limits. If they fail the limits, no
        // single cut is tried instead.
        if (S / 3 <= O / 2 && S / 3 <= P / 2)
            return S <= 3 * U && 100 * S <= 290 * D && 110 * dM <= 100 * D && 110 * dL <= 100 * D ? 2 : 0;
    }
    // On equal averages the first cut is preferred.
    if (O / 2 >= P / 2)
        return singleOk(dL, dR1) ? 1 : 0;
    return onlySecond();
}

bool SplitCell(const CellSplitter& splitter, LineNode* cell, int32_t W, int32_t H, bool cutWiderPieceAgain)
{
    LinePass& pass = splitter.pass;
    const int32_t w = cell->box.width();
    const int32_t h = cell->box.height();
    const std::vector<int32_t> ink = ColumnInkProfile(cell->cellBitmap, w, h);
    const std::vector<int32_t> extents = ColumnExtents(cell->cellBitmap, w, h);
    std::vector<int32_t> cuts = FindCutColumns(cell, W, ink, extents, splitter.wide);
    if (cuts.size() > 2) {
        // With three or more cuts the walk decides piece by piece, and the dictionary search is
        // not tried afterwards.
        WalkCutColumns(splitter, cell, cuts, W);
        return true;
    }
    if (!cuts.empty()) {
        const int k = TestCuts(splitter, cuts, cell, H);
        if (k > 0) {
            // The readings of the test are gone by now, so the accepted pieces are read again.
            SplitterPieces pieces(splitter, cell);
            CutCellAt(pieces, cuts, static_cast<size_t>(k), cell->box.width());
            return true;
        }
    }
    const auto distance = static_cast<int32_t>(pass.cellDistance(cell));
    // Remembered because a split inserts the left piece right before the cell, which shows as a
    // changed previous link.
    const LineNode* before = cell->previous;
    if (!SplitCellWithDictionary(splitter, cell, W, ink, distance, 0))
        return false;
    // Two thin places the cut test refused may still hold three letters: the single cut leaves two
    // of them in the wider piece, which is searched again on its own columns.
    if (!cutWiderPieceAgain || cuts.size() != 2 || cell->previous == before)
        return true;
    LineNode* left = cell->previous;
    const int32_t leftWidth = left->box.right - left->box.left;
    const int32_t rightWidth = cell->box.right - cell->box.left;
    LineNode* wider = leftWidth > rightWidth ? left : cell;
    // The second search needs one piece to be more than one and a half times as wide as the other:
    // 30 against 18 qualifies, 27 against 18 does not.
    if (2 * std::max(leftWidth, rightWidth) <= 3 * std::min(leftWidth, rightWidth) || wider->cellBitmap == nullptr)
        return true;
    const std::vector<int32_t> piece = ColumnInkProfile(wider->cellBitmap, wider->box.width(), wider->box.height());
    // The wider piece has its own columns, hence the fresh ink profile, while the distance to beat
    // remains that of the cell before it was cut.
    return SplitCellWithDictionary(splitter, wider, W, piece, distance, 0);
}

bool SplitCellWithDictionary(const CellSplitter& splitter, LineNode* cell, int32_t W, const std::vector<int32_t>& ink,
    int32_t distance, int mode)
{
    LinePass& pass = splitter.pass;
    const int32_t n = cell->box.width();
    const int32_t h = cell->box.height();
    int position = 0;
    int letters = 0;
    // The word comes with room for two letters at position, where the classes of a trial pair are
    // written.
    const std::u16string word = pass.reader.wordWithSlot(cell, position, letters);
    const int32_t ceiling = mode > 0 ? 2100 : 2500;
    // Cuts keep away from both ends. With W 24 and mode 0 the margin is 8 columns, or 4 for a cell
    // with a merge mark, and it does not fall below 2.
    int32_t margin = mode > 0 ? n / 4 : W / 3;
    if (cell->mergeMark != 0)
        margin /= 2;
    margin = std::max(margin, 2);
    int32_t total = 0;
    for (const int32_t v : ink)
        total += v;
    // Just the columns with little ink are tried: below three quarters of the height and below
    // five quarters of the mean. For a height of 32 and 600 ink pixels in 40 columns, the mean is
    // 15 and the threshold 18.
    const int32_t threshold = std::min(3 * h / 4, 5 * (total / std::max(n, 1)) / 4);
    // Every column is tried up to a W of 21; with W 24 it is every second one.
    const int32_t step = std::max(1, (W + 10) / 16);
    const int32_t t = distance;
    int32_t bestMax = t;
    // The start value sets the bar the first pair has to pass, and the mode sets its height. With
    // a distance of 1600, twice the worse piece plus the better one must stay below 4700 in modes
    // 0 and 1, 4200 in mode 2 and 4300 in mode 3.
    int32_t bestMin = t * (mode <= 1 ? 15 : mode == 2 ? 10 : 11) / 16;
    const LineNode* previous = cell->previous;
    const LineNode* next = cell->next;
    CellReading bestLeft;
    CellReading bestRight;
    bool found = false;
    bool confirmed = false;
    int32_t bestDl = 0;
    int32_t bestDr = 0;
    // The dictionary is asked just for words with at least two letters and no digit outside the
    // slot.
    const bool wordUsable = letters >= 2 && CountWordDigitsOutsideSpan(word, static_cast<size_t>(position), 2) == 0;
    for (int32_t x = margin; x < n - margin; x += step) {
        if (ink[static_cast<size_t>(x)] >= threshold)
            continue;
        CellReading left;
        if (!splitter.readPart(cell, 0, x, previous, next, left))
            continue;
        auto dl = static_cast<int32_t>(left.distance);
        // A hopeless left piece ends the trial here and saves classifying the right one. A small
        // mark is accepted as a left piece if it lies in the middle.
        if (dl > t || 2 * dl > 3 * bestMax || ((left.flags & kPlaceSmallMark) != 0 && (left.flags & kPlaceMiddle) == 0))
            continue;
        CellReading right;
        if (!splitter.readPart(cell, x, n - 1, previous, next, right))
            continue;
        auto dr = static_cast<int32_t>(right.distance);
        if (splitter.rules.refusesDotBesideWhole && isPieceBesideWhole(pass, cell, left, right))
            continue;
        bool pairConfirmed = false;
        // This lowers dl and dr before the comparison, so a pair that makes a word can win over
        // one with slightly better distances of its own.
        if (wordUsable && pairMakesWord(splitter, word, position, left.cls(), right.cls(), dl, dr))
            pairConfirmed = true;
        const int32_t hi = std::max(dl, dr);
        const int32_t lo = std::min(dl, dr);
        // The worse piece counts twice. A pair at 1400 and 1000 scores 3800 and beats one at 1300
        // and 1250, which scores 3850. A colon is not taken as a piece.
        if (2 * hi + lo < 2 * bestMax + bestMin && hi < t && hi < ceiling && lo <= 2099 && !pass.is(left.cls(), U':')
            && !pass.is(right.cls(), U':')) {
            bestMax = hi;
            bestMin = lo;
            bestLeft = std::move(left);
            bestRight = std::move(right);
            bestDl = dl;
            bestDr = dr;
            found = true;
            confirmed = pairConfirmed;
            // Two pieces this good end the search, so the leftmost such cut is taken even if a
            // later one would score better.
            if (dl <= 1599 && dr <= 1599)
                break;
        }
    }
    // These refusals look at the best pair alone; when it is refused, the cell stays whole and no
    // second-best pair is tried.
    if (!found || refusedSplit(splitter, cell, bestLeft.cls(), bestRight.cls())
        || cutsMarkOff(splitter, cell, bestLeft.cls()) || pass.isOneOf(bestLeft.cls(), splitter.rules.refusedPieces)
        || pass.isOneOf(bestRight.cls(), splitter.rules.refusedPieces))
        return false;
    const bool lowerDistances = confirmed && bestDl <= 1599 && bestDr <= 1599;
    LineNode* made = insertSplitCell(splitter, cell, bestLeft);
    // The cell has not been changed up to here, so a missing node leaves it whole.
    if (made == nullptr)
        return false;
    CheckCellAgainstPosition(splitter.geometry, made);
    // This frees the bitmap both pieces were cropped from, so it has to come after the last
    // reading.
    AdoptCellReading(cell, bestRight, kWeightSplit);
    CheckCellAgainstPosition(splitter.geometry, cell);
    // The lowered distances are stored only for a confirmed word with two well-read pieces;
    // otherwise the cells keep the classifier's own. They are written after the position checks,
    // which therefore still compare the original values.
    if (lowerDistances) {
        made->result.distances[0] = static_cast<uint16_t>(bestDl);
        cell->result.distances[0] = static_cast<uint16_t>(bestDr);
    }
    return true;
}

void SplitTouchingCells(const CellSplitter& splitter)
{
    LinePass& pass = splitter.pass;
    const LineNode* group = FirstLineGroup(pass.area);
    if (group == nullptr)
        return;
    for (LineNode* line = group->firstChild; line != nullptr; line = line->next) {
        uint16_t W = 0;
        uint16_t H = 0;
        MeasureCharSize(line, W, H);
        // A line of mostly narrow letters would give too small a width and so too many cuts; with
        // H 30, W is at least 20.
        W = std::max<uint16_t>(W, static_cast<uint16_t>(2 * H / 3));
        for (LineNode* cell = line->firstChild; cell != nullptr;) {
            // Taken before the split, so the walk goes on behind the cell and does not visit the
            // new pieces, which are inserted before it.
            LineNode* following = cell->next;
            if (cell->finalFlag != 0 || cell->spaceFlag != 0 || cell->cellBitmap == nullptr) {
                cell = following;
                continue;
            }
            int32_t gp = 0;
            int32_t gn = 0;
            neighbourGaps(cell, gp, gn);
            // A cell open on both sides counts as having no gap, since its neighbours say nothing
            // about the letter spacing.
            const int32_t f = gp >= 100 && gn >= 100 ? 0 : std::min(gp, gn);
            const uint32_t m = pass.cellDistance(cell);
            const int32_t l = cell->box.width();
            const CellCandidateBlock& r = cell->result;
            // With H 20, a cell is split from 34 columns on if its distance is above 1600, and
            // from 51 columns on whatever its distance.
            bool split = (3 * l > 5 * H && m > 1600) || 2 * l > 5 * H;
            if (split && splitter.rules.sparesWellReadMW && m <= 1699 && l < 2 * H
                && pass.isOneOf(pass.reader.firstClass(cell), U"MW"))
                split = false;
            else if (!split && !(90 * l < 100 * H || l < 4 * f || (6 * f >= H && l < 2 * H) || m < 1900)) {
                // What gets here is at least ten ninths of H wide, has a distance of 1900 or more
                // and is not set apart by wide gaps. An ampersand or an "m" is wide by nature, so
                // it needs a worse distance or a close second candidate as well.
                const uint16_t cls = pass.reader.firstClass(cell);
                // Close means within a tenth: for a first distance of 1900, a second one up to
                // 2089.
                const bool secondClose = r.count >= 2 && 10u * r.distances[1] < 11u * r.distances[0];
                if (pass.is(cls, U'&'))
                    split = m > 2500 || (m > 2100 && secondClose);
                else if (pass.isOneOf(cls, U"mM"))
                    split = m > 2500 || (r.count >= 2 && 10u * r.distances[1] < 12u * r.distances[0]);
                else
                    split = true;
            }
            if (split) {
                // A cell whose shear fails for memory is cut as it leans.
                if (pass.italic)
                    ShearCellBitmap(cell);
                SplitCell(splitter, cell, W, H);
            }
            cell = following;
        }
    }
}

bool SplitDoubtfulCells(const CellSplitter& splitter, int32_t W, int32_t H)
{
    LinePass& pass = splitter.pass;
    const SplitRules& rules = splitter.rules;
    LineNode* textLine = FirstTextLine(pass.area);
    if (textLine == nullptr)
        return false;
    bool changed = false;
    // The answer for the word being walked, shared by its cells and taken at its first cell,
    // before any of them is split. It is renewed ahead of the tests that skip a cell, so that a
    // skipped first cell does not leave the previous word's answer in place.
    int u = kWordNotFound;
    const LineNode* wordStart = nullptr;
    for (LineNode* cell = textLine->firstChild; cell != nullptr;) {
        LineNode* following = cell->next;
        if (cell->spaceFlag == 0 && !pass.reader.isSymbol(cell)
            && (cell->previous == nullptr || cell->previous->spaceFlag != 0 || pass.reader.isSymbol(cell->previous))
            && cell != wordStart) {
            wordStart = cell;
            u = pass.checkWord(ExtractWordAt(pass.reader, cell, pass.italic).text);
        }
        // Cells marked final are touched only when they read very badly, above 2300; the others
        // are looked at from 1001 on.
        const uint32_t g = cell->result.distances[0];
        if (cell->spaceFlag != 0 || cell->cellBitmap == nullptr || g <= (cell->finalFlag != 0 ? 2300u : 1000u)) {
            cell = following;
            continue;
        }
        const uint16_t cls = pass.reader.firstClass(cell);
        if (rules.sparesDoubleQuote && pass.is(cls, U'"')) {
            cell = following;
            continue;
        }
        const bool symbol = pass.reader.isSymbol(cell);
        int32_t gp = 0;
        int32_t gn = 0;
        neighbourGaps(cell, gp, gn);
        const int32_t m = gp < 100 || gn < 100 ? 3 * std::min(gp, gn) : 0;
        // A first candidate unfit for its place adds a fifth to the distance, and an answer of 0
        // or more takes a sixth away: 1500 becomes 1800 and then 1500 again. The adjusted value is
        // used for the decision and as the distance the pieces have to beat.
        uint32_t t = cell->positionWeight == kWeightUnfit ? 12 * g / 10 : g;
        if (u >= 0 && !symbol)
            t = 5 * t / 6;
        const int32_t l = cell->box.width();
        const CellCandidateBlock& r = cell->result;
        bool go = (3 * l > 5 * H && t > 1600) || 2 * l > 5 * H;
        if (!go) {
            const auto flags = static_cast<uint16_t>(cell->positionFlags);
            const bool tradeMark = rules.tradeMarkBound != 0 && pass.is(cls, U'™');
            const uint32_t bound = pass.isOneOf(cls, rules.lowBoundLetters) ? 1700 + rules.suspectBoundRaise
                : tradeMark                                                 ? rules.tradeMarkBound
                            : widerCellBound(splitter, cell, H) + rules.suspectBoundRaise;
            // A narrower cell is tried if it is at least half of W wide and three times the
            // smaller gap, is no small, flat or narrow mark, has another candidate and reaches its
            // bound.
            go = !(20 * l < 10 * W || l < m || (flags & (kPlaceSmallMark | kPlaceFlatMark | kPlaceNarrow)) != 0
                || r.count == 1 || t < bound);
            // Shapes that resemble two touching letters need further proof. An "h" or "b" with a
            // first distance of 2000 is tried when the second candidate is below 2200, or below
            // 2400 if the word test gave a negative answer and the cell is no symbol.
            if (go && tradeMark)
                go = (flags & kPlaceShort) == 0;
            else if (go && pass.is(cls, U'&'))
                go = !(t <= 2500 && (t <= 2100 || r.count < 2 || 10u * r.distances[1] >= 11 * g));
            else if (go && rules.markedPairLetter != 0 && pass.is(cls, rules.markedPairLetter))
                go = t > 2500 || (r.count >= 2 && 10u * r.distances[1] < 12 * g);
            else if (go && pass.isOneOf(cls, U"hb"))
                go = !(10u * r.distances[1] >= 11 * g && (u >= 0 || 10u * r.distances[1] >= 12 * g || symbol));
        }
        if (go) {
            // The mode sets the search's bar: lowest for an "h" or "b" in a word with a negative
            // answer, highest for an ampersand, in between for the rest.
            const int mode = u < 0 && !symbol && pass.isOneOf(cls, U"hb") ? 1 : pass.is(cls, U'&') ? 2 : 3;
            const std::vector<int32_t> ink = ColumnInkProfile(cell->cellBitmap, cell->box.width(), cell->box.height());
            // The call stands before "|| changed" on purpose: the other way round, the first
            // success would keep later cells from being split.
            changed = SplitCellWithDictionary(splitter, cell, W, ink, static_cast<int32_t>(t), mode) || changed;
        }
        cell = following;
    }
    return changed;
}

bool CellSplitter::readPart(const LineNode* cell, int32_t first, int32_t last, const LineNode* previous,
    const LineNode* next, CellReading& part) const
{
    // Columns are counted from the cell's left edge, both ends included: columns 12 to 30 of a
    // cell at 100 become 112 to 130. The sizes are the splitter's own, and the flags are computed
    // as for upright text.
    part.box = cell->box;
    part.box.left = static_cast<int16_t>(cell->box.left + first);
    part.box.right = static_cast<int16_t>(cell->box.left + last);
    part.bitmap.reset(CropCellPart(cell->cellBitmap, part.box, cell->box.width(), cell->box.height(), first, last));
    return pass.readTrialCell(geometry, part, previous, next, false, charWidth, charHeight);
}

bool CellSplitter::examinedByContext(const LineNode* cell) const
{
    return ExaminedByContext(cell, rules.cellsStartExamined);
}

void WalkCutColumns(const CellSplitter& splitter, LineNode* cell, const std::vector<int32_t>& cuts, int32_t W)
{
    SplitterPieces pieces(splitter, cell);
    // The distance of the whole is taken before the walk, which may replace the cell's reading.
    WalkCellCuts(pieces, cuts, cell->box.width(), splitter.pass.cellDistance(cell), W);
}

void CutCellAt(CutPieces& pieces, const std::vector<int32_t>& cuts, size_t count, int32_t width)
{
    // Cuts at 12 and 25 in a cell 40 wide give the pieces 0 to 12 and 12 to 25, and the cell keeps
    // 25 to 39. The cell adopts its piece last, because adoption replaces the bitmap the other
    // pieces are read from.
    int32_t from = 0;
    bool placed = false;
    for (size_t i = 0; i < count && i < cuts.size(); ++i) {
        if (!pieces.read(CutPieces::kPiece, from, cuts[i]) || !pieces.place(CutPieces::kPiece))
            break;
        placed = true;
        from = cuts[i];
    }
    // A piece that could not be had ends the cut there; the cell keeps the columns not yet placed.
    if (placed && pieces.read(CutPieces::kRest, from, width - 1))
        pieces.adopt(CutPieces::kRest);
}

void WalkCellCuts(CutPieces& pieces, const std::vector<int32_t>& cuts, int32_t width, uint32_t D, int32_t W)
{
    using Slot = CutPieces::Slot;
    constexpr Slot A = CutPieces::kPiece;
    constexpr Slot B = CutPieces::kJoined;
    constexpr Slot C = CutPieces::kRest;
    // S is the first column not yet placed. A cut that is passed over leaves it alone, so the next
    // segment reaches across that cut.
    int32_t S = 0;
    bool made = false;
    for (size_t i = 0; i < cuts.size(); ++i) {
        if (!pieces.read(A, S, cuts[i]))
            continue;
        const uint32_t a = pieces.distance(A);
        // A segment must read well in itself and no worse than the whole, or be at least one and a
        // half times W wide, 30 columns for a W of 20.
        if (!((a <= 1900 && a <= D) || 2 * (cuts[i] - S) >= 3 * W) || pieces.passesOver(i, cuts[i], D, W))
            continue;
        const int32_t e = i + 1 < cuts.size() ? cuts[i + 1] : width - 1;
        bool merge = false;
        // A middling distance or the look of a lone stroke suggests part of a letter, so the
        // segment is also read joined to the next one, as long as the two stay below twice W.
        const bool pieceLike = (a >= 1401 && a <= 1899) || pieces.strokePiece(pieces.cls(A));
        if (pieceLike && e - S < 2 * W) {
            if (!pieces.read(B, S, e))
                continue;
            const uint32_t b = pieces.distance(B);
            const bool vw = pieces.joinsVIntoW() && pieces.isV(pieces.cls(A)) && pieces.isW(pieces.cls(B));
            // Two "v" that read as a "w" are weighed against the rest of the segment.
            const bool weighVW = vw && (b <= 2099 || pieces.weighsEveryVW());
            // A joined reading that is better than the first part settles the matter, except for a
            // "v" that turns into a fairly read "w", where the second part is read too.
            if (b < a && !(vw && b <= 2099)) {
                merge = true;
            } else if ((b < a && vw) || 10 * b < 12 * a || weighVW) {
                if (!pieces.read(C, cuts[i], e))
                    continue;
                const uint32_t c = pieces.distance(C);
                // The joined reading wins when it is better than the average of its parts: with a
                // 1500, b 1600 and c 1900, 3400 is more than 3200 and the parts stay together.
                merge = c + a > 2 * b
                    || (pieces.joinsVIntoW() && b <= 2099 && pieces.isV(pieces.cls(A)) && pieces.isV(pieces.cls(C))
                        && pieces.isW(pieces.cls(B)));
            }
        }
        if (merge) {
            // A joined piece that reaches the cell's end has nothing to its right, so the cell
            // takes it over instead of a new node.
            if (e == width - 1) {
                pieces.adopt(B);
                return;
            }
            if (pieces.place(B)) {
                S = e;
                made = true;
            }
            // The joined piece ends at the next cut, which is thereby used up and must not be
            // tried again.
            ++i;
            continue;
        }
        if (pieces.place(A)) {
            S = cuts[i];
            made = true;
        }
    }
    // The rest goes to the cell only if a piece was placed before it; otherwise the cell stays as
    // it was.
    if (made && pieces.read(C, S, width - 1))
        pieces.adopt(C);
}
