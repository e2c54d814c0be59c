/*
 * Looks for the column at which a cell holding two touching characters can be cut, and splits its
 * node in two when the halves read well enough. Both entry points run searchCut, which lists thin
 * columns, has each pair of pieces recognised, lets the dictionary adjust their distances and
 * keeps the best cut. RefusesThaiCutPair then vetoes pairs that typically come from one real
 * letter. The line's list is changed only after that veto, so a search that finds nothing leaves
 * the node as it was.
 */
#include "ocr/alpha/frame2/thai/ThaiCutSearch.h"

#include "ocr/alpha/common/CellShapeTests.h"
#include "ocr/alpha/frame2/thai/ThaiCellClassification.h"
#include "ocr/alpha/frame2/thai/ThaiClasses.h"
#include "ocr/alpha/frame2/thai/ThaiWordClusters.h"

#include <algorithm>
#include <array>
#include <memory>
#include <new>
#include <numeric>
#include <string_view>

namespace {

constexpr size_t kMostColumns = 255;
// Both pieces read this well: the search stops at the cut.
constexpr int32_t kClearPiece = 1599;
// The classes from "[" to the closing corner bracket: signs that a cut only makes out of a stroke.
constexpr uint16_t kFirstBracketClass = 78;
// Also the lower bound, exclusive, of the classes that RefusesThaiCutPair won't accept in front of
// an "r".
constexpr uint16_t kLastBracketClass = 97;

// The search's form: mode 0 the wide-glyph search with the line's stroke, 1-4 the touching one.
struct CutSearch : ThaiCutForm {
    bool wide() const { return mode == 0; }
};

bool reads(uint16_t cls, std::u16string_view letters)
{
    return std::ranges::any_of(letters, [&](char16_t c) { return cls == ThaiUnicodeToClass(c); });
}

// A node without candidates gives 0xFFFF, which kindOf turns into kind 0 instead of indexing its
// table with it.
uint16_t bestClass(const LineNode* node)
{
    return node->result.count > 0 ? node->result.candidates[0] : uint16_t {0xFFFF};
}

uint8_t kindOf(uint16_t cls)
{
    return cls < kThaiClassCount ? ThaiClassKind()[cls] : uint8_t {0};
}

bool isDigitNeighbour(const LineNode* n)
{
    return n != nullptr && n->spaceFlag == 0 && kindOf(bestClass(n)) == kThaiKindDigit;
}

// The columns tried, thin ones from the margin on in steps of a sixteenth of a glyph.
std::vector<int32_t> candidateColumns(
    const ThaiSplitContext& context, const LineNode* node, const std::vector<int32_t>& ink, const CutSearch& search)
{
    const int32_t w = node->box.width();
    const int32_t h = node->box.height();
    // Columns near the edges are left out since they would cut off slivers. A node with a merge
    // mark gets half the margin, but never less than 2 columns.
    int32_t margin = search.wide() ? context.W / 3 : w / 4;
    if (node->mergeMark != 0)
        margin /= 2;
    margin = margin <= 2 ? 2 : margin;
    const int32_t mean = w > 0 ? std::accumulate(ink.begin(), ink.end(), 0) / w : 0;
    // A column is thin when its ink is below 5/4 of the mean and below 3/4 of the height. With a
    // mean of 8 and a height of 40 the limit is 10.
    const int32_t thin = std::min(5 * mean, 3 * h) / 4;
    // A glyph width of 38 gives steps of 3 columns; a thinner column between two steps is not
    // tried.
    const int32_t step = std::max(1, (context.W + 10) / 16);
    std::vector<int32_t> columns;
    for (int32_t c = margin; c < w - margin && c < static_cast<int32_t>(ink.size()) && columns.size() < kMostColumns;
         c += step) {
        if (ink[static_cast<size_t>(c)] < thin)
            columns.push_back(c);
    }
    return columns;
}

// One piece reads the node's own class and the other a dot or a small dash: a fleck cut off.
bool flecked(uint16_t whole, const ThaiCellPart& a, const ThaiCellPart& b)
{
    // A dash counts as a fleck only up to 12 pixels of area. The caller asks in both orders, as
    // the fleck may be on either side.
    const bool dot = reads(b.cls(), u".") || (reads(b.cls(), u"-") && b.box.width() * b.box.height() <= 12);
    return a.cls() == whole && dot;
}

// The best cut so far; column stays -1 until one is accepted. dl and dr are the distances after
// the dictionary's say, which may be lower than the pieces' own fit.
struct BestCut {
    ThaiCellPart left;
    ThaiCellPart right;
    int32_t column = -1;
    uint32_t dl = 0;
    uint32_t dr = 0;
    bool confirmed = false; // the dictionary lowered the distances
    bool repeat = false;
};

// The cut's pieces taken without weighing their distances: a "d" that is "c" and "i" with a gap in its
// right quarter, a slanted "p" or "y" whose left part reads "9", or a column thinner than half the
// line's stroke in a wide glyph.
bool acceptedOnShape(const ThaiSplitContext& context, const LineNode* node, const CutSearch& search,
    const std::vector<int32_t>& ink, int32_t column, const ThaiCellPart& left, const ThaiCellPart& right)
{
    const uint16_t whole = bestClass(node);
    // A column thinner than half a stroke is a joint; but a round glyph is thin at its middle too,
    // so its halves must not read worse than the whole did (the left half is held to that already).
    if (search.wide())
        return search.stroke >= 3 && 2 * ink[static_cast<size_t>(column)] <= search.stroke + 1 && right.fit <= search.L;
    if (!context.slanted && reads(whole, u"d") && reads(left.cls(), u"c") && reads(right.cls(), u"i"))
        return HasRightQuarterGap(node);
    // In upright text this is false, so other touching glyphs have to pass on their distances.
    return context.slanted && reads(whole, u"py") && reads(left.cls(), u"9");
}

bool acceptedOnDistances(const CutSearch& search, uint32_t dl, uint32_t dr, bool digits, const ThaiCellPart& left,
    const ThaiCellPart& right, uint32_t bestMin, uint32_t bestMax)
{
    const uint32_t mn = std::min(dl, dr);
    const uint32_t mx = std::max(dl, dr);
    const uint32_t ceiling = search.wide() ? 2500 : 2100;
    // The worse piece counts double. After a cut with 1500 and 2000 (5500 in all), one with 1800
    // and 1900 gives 5600 and loses, although its worse piece is better.
    if (mx >= search.L || mn + 2 * mx >= bestMin + 2 * bestMax || reads(left.cls(), u":") || reads(right.cls(), u":"))
        return false;
    // Between digits a wider limit applies, just under 2700 for both pieces, because there a "w"
    // or "m" is more likely two digits.
    return (mx < ceiling && mn < 2100) || (mn <= 2699 && mx < 2700 && digits);
}

// The node and half of the next one read as "m": the node is the first half of an "m" whose second
// half stands apart, not two glyphs.
bool joinsNextIntoM(const ThaiSplitContext& context, const LineNode* node)
{
    const LineNode* next = node->next;
    const int32_t w = node->box.width();
    const int32_t h = node->box.height();
    // A next glyph no wider than half this one can't supply the missing half, and both cells are
    // needed for the joined picture.
    if (next == nullptr || next->cellBitmap == nullptr || node->cellBitmap == nullptr || 2 * next->box.width() <= w)
        return false;
    const int32_t half = w / 2;
    const int32_t jw = w + half;
    std::unique_ptr<uint8_t[]> cell(new (std::nothrow) uint8_t[static_cast<size_t>(jw) * static_cast<size_t>(h)]);
    if (cell == nullptr)
        return false;
    // Filled with 255 first, so that rows the next glyph doesn't reach stay blank instead of
    // undefined.
    std::fill_n(cell.get(), static_cast<size_t>(jw) * static_cast<size_t>(h), uint8_t {255});
    const int32_t nw = next->box.width();
    const int32_t rows = std::min(h, static_cast<int32_t>(next->box.height()));
    for (int32_t y = 0; y < h; ++y) {
        std::copy_n(node->cellBitmap + y * w, w, cell.get() + y * jw);
        if (y < rows)
            std::copy_n(next->cellBitmap + y * nw, std::min(half, nw), cell.get() + y * jw + w);
    }
    LineBox box = node->box;
    // The box grows by the same half width as the cell, as the recogniser is given both and they
    // must agree.
    box.right = static_cast<int16_t>(node->box.right + half);
    CellCandidateBlock record;
    if (!RecognizeCellImage(context.pair, cell.get(), box, record, context.W, context.H, context.classValue))
        return false;
    // An "m" among the first three candidates is enough, provided its distance is at most 2100.
    for (int i = 0; i < std::min<int>(record.count, 3); ++i) {
        if (reads(record.candidates[i], u"m") && record.distances[i] <= 2100)
            return true;
    }
    return false;
}

// Two equal glyphs read as one "n" or "h": cut at the period when the second reads "t" or "r".
bool repeatSplit(
    const ThaiSplitContext& context, const LineNode* node, uint16_t leftFlags, uint16_t rightFlags, BestCut& best)
{
    int32_t p = 0;
    if (!FindRepeatPeriod(node, p))
        return false;
    const int32_t w = node->box.width();
    BestCut cut;
    // The right piece keeps the rest of the cell, so that no ink of a third glyph is dropped.
    if (!ReadThaiCellPart(context, node, 0, p, node->previous, node->next, cut.left)
        || !ReadThaiCellPart(context, node, p, w - 1, node->previous, node->next, cut.right))
        return false;
    bool tOrR = false;
    // The first three candidates are searched, since half of an "n" or "h" seldom reads cleanly.
    for (int i = 0; i < std::min<int>(cut.right.record.count, 3); ++i)
        tOrR = tOrR || reads(cut.right.record.candidates[i], u"tr");
    if (!tOrR)
        return false;
    // The pieces take the shape flags last seen in the column search, and their fit is worked out
    // again because it depends on those flags.
    cut.left.flags = leftFlags;
    cut.right.flags = rightFlags;
    cut.left.fit = FittingCandidateDistance(cut.left.record, leftFlags);
    cut.right.fit = FittingCandidateDistance(cut.right.record, rightFlags);
    cut.dl = cut.left.fit;
    cut.dr = cut.right.fit;
    cut.column = p;
    cut.repeat = true;
    // best is written only here, so a failed attempt leaves it without a column.
    best = std::move(cut);
    return true;
}

// Returns 1 after a split, with the left piece in a new node before this one and the right piece
// in the node itself; otherwise 0.
int searchCut(const ThaiSplitContext& context, LineNode* node, const std::vector<int32_t>& ink, const CutSearch& search)
{
    if (node->cellBitmap == nullptr)
        return 0;
    const ThaiWordAround word = GatherThaiWordAroundNode(node, kThaiWordCapacity);
    const std::vector<int32_t> columns = candidateColumns(context, node, ink, search);
    if (columns.empty())
        return 0;
    const uint16_t whole = bestClass(node);
    const bool digits = isDigitNeighbour(node->previous) && isDigitNeighbour(node->next) && reads(whole, u"wWmM");
    // Sets how good the better piece of the first cut must be, in sixteenths of L. With L = 2400
    // that is 1500, 2250 or 1650.
    const uint32_t k = search.mode == kThaiCutAmpersand ? 10 : search.mode <= kThaiCutUnknownHb ? 15 : 11;
    uint32_t bestMin = search.L * k / 16;
    uint32_t bestMax = search.L;
    const int32_t w = node->box.width();
    BestCut best;
    uint16_t lastLeftFlags = 0;
    uint16_t lastRightFlags = 0;
    const ByteReader dictionary = context.module.dictionary().reader();
    for (const int32_t c : columns) {
        ThaiCellPart left;
        if (!ReadThaiCellPart(context, node, 0, c, node->previous, node->next, left))
            continue;
        // Kept even if this column is rejected below, because repeatSplit may need the flags
        // later.
        lastLeftFlags = left.flags;
        uint32_t dl = left.fit;
        // Rejects on the left piece alone before the right one is recognised, which saves a costly
        // reading. With bestMax at 1600, a left distance above 2400 ends the column.
        if (dl > search.L || ((left.flags & kThaiShapeSmall) != 0 && (left.flags & kThaiShapeMiddle) == 0)
            || 2 * dl > 3 * bestMax)
            continue;
        ThaiCellPart right;
        if (!ReadThaiCellPart(context, node, c, w - 1, node->previous, node->next, right))
            continue;
        if (flecked(whole, left, right) || flecked(whole, right, left))
            continue;
        lastRightFlags = right.flags;
        uint32_t dr = right.fit;
        bool confirmed = false;
        // A word of fewer than two characters gives the dictionary too little to go by.
        if (word.text.size() >= 2) {
            // The scorer works on 16-bit distances in place, so larger values are capped rather
            // than wrapped round.
            std::array<uint16_t, 2> distances {static_cast<uint16_t>(std::min<uint32_t>(dl, 65535)),
                static_cast<uint16_t>(std::min<uint32_t>(dr, 65535))};
            const std::array<uint16_t, 2> classes {left.cls(), right.cls()};
            if (ScoreSplitByDictionary(distances.data(), classes.data(), 2, word, dictionary) != 0) {
                dl = distances[0];
                dr = distances[1];
                confirmed = true;
            }
        }
        // Shape is asked first, and its approval skips the distance test entirely.
        if (!acceptedOnShape(context, node, search, ink, c, left, right)
            && !acceptedOnDistances(search, dl, dr, digits, left, right, bestMin, bestMax))
            continue;
        // Later columns have to beat these values. A cut accepted on shape sets them too, even
        // when it reads worse than the cut it replaces.
        bestMin = std::min(dl, dr);
        bestMax = std::max(dl, dr);
        best.left = std::move(left);
        best.right = std::move(right);
        best.column = c;
        best.dl = dl;
        best.dr = dr;
        best.confirmed = confirmed;
        if (dl <= kClearPiece && dr <= kClearPiece)
            break;
    }
    // Last resort for a touching "n" or "h" with no accepted cut, unless the glyph is really the
    // first half of an "m".
    if (best.column < 0 && !search.wide() && reads(whole, u"nh") && !joinsNextIntoM(context, node))
        repeatSplit(context, node, lastLeftFlags, lastRightFlags, best);
    if (best.column < 0)
        return 0;
    // Promotion comes before the veto, so that the veto judges the classes the nodes will really
    // carry.
    for (ThaiCellPart* piece : {&best.left, &best.right})
        PromoteThaiCellPartCandidate(context.module, *piece);
    if (RefusesThaiCutPair(node, best.left.cls(), best.right.cls(), best.column, search, ink))
        return 0;
    LineNode* made = PlaceThaiCellPartBefore(context, node, best.left);
    // Tested before the node is given the right piece; otherwise the left half of the glyph would
    // be lost.
    if (made == nullptr)
        return 0;
    GiveThaiCellPartToNode(node, best.right);
    // Only cuts backed by the dictionary or the repeat test overwrite the stored distances, and
    // only if both are clear, so weaker evidence doesn't make a piece look surer than it read.
    if ((best.confirmed || best.repeat) && best.dl <= kClearPiece && best.dr <= kClearPiece) {
        made->result.distances[0] = static_cast<uint16_t>(best.dl);
        node->result.distances[0] = static_cast<uint16_t>(best.dr);
    }
    const uint16_t saraAa = kThaiClassSaraAa;
    // A pho samphao cut into ro ruea and something else is most likely ro ruea with sara aa, so
    // sara aa is moved to the front if the right piece lists it at all.
    if (!search.wide() && whole == ThaiUnicodeToClass(0x0E20) && bestClass(made) == ThaiUnicodeToClass(0x0E23)
        && bestClass(node) != saraAa) {
        for (int i = 1; i < node->result.count; ++i) {
            if (node->result.candidates[i] == saraAa) {
                PromoteCandidate(node->result, i);
                break;
            }
        }
    }
    return 1;
}

} // namespace

// Two independent grounds: a piece that isn't Thai between two Thai neighbours, or a Latin letter
// cut out of a glyph read as Thai. A neighbour with its space flag set doesn't count as Thai here.
bool IsForeignPieceAmongThai(const LineNode* previous, const LineNode* next, uint16_t whole, uint16_t piece)
{
    auto thai = [](uint16_t cls) { return cls >= kThaiFirstThaiClass && cls < kThaiClassCount; };
    auto thaiNode = [&](const LineNode* n) { return n != nullptr && n->spaceFlag == 0 && thai(bestClass(n)); };
    const bool latin = kindOf(piece) == kThaiKindSmall || kindOf(piece) == kThaiKindCapital;
    return (thaiNode(previous) && thaiNode(next) && !thai(piece)) || (thai(whole) && latin);
}

// True means that the cut must not be made. The order matters: the wide search settles its "w" and
// "m" pairs first, so the rules for the same pairs further down apply to the touching search only.
bool RefusesThaiCutPair(const LineNode* node, uint16_t a, uint16_t b, int32_t column, const ThaiCutForm& form,
    const std::vector<int32_t>& ink)
{
    const CutSearch search {form};
    const uint16_t c0 = bestClass(node);
    const uint32_t d0 = node->result.distances[0];
    const bool wToVV = reads(c0, u"wW") && reads(a, u"vV") && reads(b, u"vV");
    const bool mToRN = reads(c0, u"m") && reads(a, u"r") && reads(b, u"n");
    const bool bigMToNN = reads(c0, u"M") && reads(a, u"n") && reads(b, u"n") && d0 < 2100;
    if (search.wide() && (wToVV || mToRN || bigMToNN)) {
        // With so thin a stroke, a joint can't be told from the letter's own thin parts.
        if (search.stroke < 3)
            return true;
        const auto w = static_cast<int32_t>(ink.size());
        // The pair is let through if a thin column lies within two columns of the cut. A stroke of
        // 6 allows up to 4 pixels of ink there.
        for (int32_t x = std::max(0, column - 2); x <= std::min(w - 1, column + 2); ++x) {
            if (2 * ink[static_cast<size_t>(x)] <= search.stroke + 2)
                return false;
        }
        return true;
    }
    if (wToVV)
        return !HasUpperRunThroughColumn(node, column);
    if (mToRN || bigMToNN)
        return true;
    // A whole that already read well, below 2500, is believed over two pieces that merely resemble
    // its parts.
    if (reads(c0, u"U") && reads(a, u"lI") && reads(b, u"J") && d0 < 2500)
        return true;
    if (reads(c0, u"F") && reads(a, u"lI") && reads(b, u":=") && search.L <= 2499 && search.mode == kThaiCutInWord)
        return true;
    if (reads(c0, u"d") && reads(a, u"cC") && reads(b, u"lI1|") && search.L <= 2499)
        return true;
    if (IsForeignPieceAmongThai(node->previous, node->next, c0, a)
        || IsForeignPieceAmongThai(node->previous, node->next, c0, b))
        return true;
    // The bracket and "r" rules below are for touching glyphs only.
    if (search.wide())
        return false;
    auto bracket = [](uint16_t cls) { return cls >= kFirstBracketClass && cls <= kLastBracketClass; };
    return bracket(a) || bracket(b) || (reads(b, u"r") && a > kLastBracketClass && a < kThaiClassCount);
}

// mode must be 1 to 4, because 0 would select the wide search with a stroke of 0.
int TrySplitTouchingGlyph(
    const ThaiSplitContext& context, LineNode* node, const std::vector<int32_t>& ink, uint32_t L, int mode)
{
    return searchCut(context, node, ink, {{L, mode, 0}});
}

// The stroke width lets this search accept a cut at a thin joint, which the touching search can't
// do.
int TrySplitWideGlyph(
    const ThaiSplitContext& context, LineNode* node, const std::vector<int32_t>& ink, uint32_t L, int32_t stroke)
{
    return searchCut(context, node, ink, {{L, 0, stroke}});
}
