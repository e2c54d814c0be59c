/*
 * Finds the cells of Thai lines that are likely to hold several glyphs and cuts them in place. The
 * glyph size is estimated line by line, the cells are tested against it, and a cell that asks for
 * a cut goes to SplitWideCell, which tries the columns of the ink profile first and the cut search
 * after them. The pieces class links this to the shared cutting code: it reads column ranges into
 * slots, places pieces before the node and gives a piece to the node itself. The stroke width
 * measured during the test is passed on to the search.
 */
#include "ocr/alpha/frame2/thai/ThaiWideSplits.h"

#include "ocr/alpha/common/CellProfiles.h"
#include "ocr/alpha/common/CellShapeTests.h"
#include "ocr/alpha/common/TouchingSplit.h"
#include "ocr/alpha/frame2/thai/ThaiCellClassification.h"
#include "ocr/alpha/frame2/thai/ThaiClasses.h"
#include "ocr/alpha/frame2/thai/ThaiCutSearch.h"
#include "ocr/alpha/frame2/thai/ThaiLineCleaning.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace {

bool reads(uint16_t cls, std::u16string_view letters)
{
    return std::ranges::any_of(letters, [&](char16_t c) { return cls == ThaiUnicodeToClass(c); });
}

uint32_t fittingDistance(const LineNode* node)
{
    return FittingCandidateDistance(node->result, static_cast<uint16_t>(node->positionFlags));
}

// The pieces of a Thai node, read between the neighbours it had when its cut began.
class ThaiCutPieces : public CutPieces {
public:
    // The neighbours and the whole cell's class are saved here because cutting places new nodes
    // before the cell and gives the cell a piece of its own; later pieces must still be judged
    // against the old surroundings.
    ThaiCutPieces(const ThaiSplitContext& context, LineNode* node)
        : m_context(context)
        , m_node(node)
        , m_previous(node->previous)
        , m_next(node->next)
        , m_whole(node->result.count > 0 ? node->result.candidates[0] : uint16_t {0xFFFF})
    {
    }

    bool read(Slot slot, int32_t first, int32_t last) override
    {
        // The foreign-letter test comes second because it needs the class that the reading has
        // just put in the slot.
        return ReadThaiCellPart(m_context, m_node, first, last, m_previous, m_next, m_pieces[slot])
            && !IsForeignPieceAmongThai(m_previous, m_next, m_whole, m_pieces[slot].cls());
    }
    uint32_t distance(Slot slot) const override { return m_pieces[slot].fit; }
    uint16_t cls(Slot slot) const override { return m_pieces[slot].cls(); }
    bool place(Slot slot) override { return PlaceThaiCellPartBefore(m_context, m_node, m_pieces[slot]) != nullptr; }
    void adopt(Slot slot) override { GiveThaiCellPartToNode(m_node, m_pieces[slot]); }
    bool strokePiece(uint16_t c) const override { return IsStrokeLikeClass(c); }
    bool isV(uint16_t c) const override { return reads(c, u"vV"); }
    bool isW(uint16_t c) const override { return reads(c, u"wW"); }
    bool weighsEveryVW() const override { return false; }

private:
    const ThaiSplitContext& m_context;
    LineNode* m_node;
    const LineNode* m_previous;
    const LineNode* m_next;
    uint16_t m_whole;
    std::array<ThaiCellPart, 3> m_pieces;
};

// Whether a node of the line goes to the cut: too wide for one glyph, or reading badly with a thin
// joint in its middle. stroke takes the line's stroke width whenever the joint is measured.
bool wantsCut(const ThaiSplitContext& context, const LineNode* n, int32_t& stroke, bool& measured)
{
    int32_t gapL = 0;
    int32_t gapR = 0;
    ThaiNeighbourGaps(n, gapL, gapR);
    // B is the nearer neighbour's gap, or 0 when both gaps are 100 or more, which switches off the
    // gap comparisons below.
    const int32_t B = gapL < 100 || gapR < 100 ? std::min(gapL, gapR) : 0;
    const uint32_t u = fittingDistance(n);
    const int32_t w = n->box.width();
    const int32_t h = n->box.height();
    const int32_t H = context.H;
    const CellCandidateBlock& r = n->result;
    const uint16_t cls = r.count > 0 ? r.candidates[0] : uint16_t {0xFFFF};
    const uint32_t d0 = r.distances[0];
    const uint32_t d1 = r.distances[1];
    // Width alone decides here, before the joint is measured, so measured may still be false on
    // return. With H = 30, a width of 76 is cut at once and a width of 51 when the fitting
    // distance is above 1600.
    if (2 * w > 5 * H || (3 * w > 5 * H && u > 1600))
        return true;
    auto joint = [&]() {
        measured = true;
        return HasThinJoint(n, stroke, context.slanted, context.lineImage);
    };
    // A cell of ordinary width, or one narrow against its gaps, is settled by the joint alone if
    // it is slim or its first distance is below the limit. With H = 30 the first test takes widths
    // up to 33. Other cells go on to the tests by distance.
    if (90 * w < 100 * H || w < 4 * B || (6 * B >= H && w < 2 * H)) {
        if (9 * w < 5 * h || d0 < 3000 || (reads(cls, u"mwIW") && d0 <= 3499))
            return joint();
    }
    const bool j = joint();
    // Below 1426 the cell stays whole. From 1426 to 1899 it needs a thin joint and a stroke more
    // than twice the gap B, and an "m" with a stroke of 5 or less is spared.
    if (u <= 1899)
        return u >= 1426 && !(reads(cls, u"m") && stroke <= 5) && j && stroke > 2 * B;
    // A close second candidate makes the reading doubtful: with distances 2200 and 2400, 24000 <
    // 24200 holds and the cell is cut.
    if (reads(cls, u"&"))
        return u > 2500 || (u >= 2101 && r.count >= 2 && 10 * d1 < 11 * d0);
    if (reads(cls, u"Mm"))
        return u > 2500 || (r.count >= 2 && 10 * d1 < 12 * d0 && j);
    if (cls == ThaiUnicodeToClass(0x0E19))
        return u > 2500;
    return true;
}

} // namespace

int ChooseWideCellCuts(const ThaiSplitContext& context, std::vector<int32_t>& cuts, LineNode* node)
{
    ThaiCutPieces pieces(context, node);
    const int32_t w = node->box.width();
    // The pieces read for this judgement end with the call; SplitWideCell builds a new set to make
    // the cut.
    return ChooseCellCuts(pieces, cuts, w, w > 2 * context.H, fittingDistance(node));
}

int SplitWideCell(const ThaiSplitContext& context, LineNode* node, int32_t stroke)
{
    if (node->cellBitmap == nullptr)
        return 0;
    const int32_t w = node->box.width();
    const int32_t h = node->box.height();
    const uint32_t f = fittingDistance(node);
    const std::vector<int32_t> ink = ColumnInkProfile(node->cellBitmap, w, h);
    const std::vector<int32_t> spans = ColumnExtents(node->cellBitmap, w, h);
    std::vector<int32_t> cuts = FindCutColumns(node, context.W, ink, spans);
    // Three or more columns go to the left-to-right walk, and the cut search is not tried after
    // it.
    if (cuts.size() >= 3) {
        ThaiCutPieces pieces(context, node);
        WalkCellCuts(pieces, cuts, w, f, context.W);
        return 1;
    }
    if (!cuts.empty()) {
        const int chosen = ChooseWideCellCuts(context, cuts, node);
        if (chosen > 0) {
            ThaiCutPieces pieces(context, node);
            CutCellAt(pieces, cuts, static_cast<size_t>(chosen), w);
            return 1;
        }
    }
    const LineNode* before = node->previous;
    int answer = TrySplitWideGlyph(context, node, ink, f, stroke);
    // A changed previous node shows that a piece was placed before this one, so the two halves can
    // be compared.
    if (answer == 0 || cuts.size() != 2 || node->previous == before)
        return answer;
    // Two thin places the cut test refused may still hold three glyphs: the single cut leaves two
    // of them in the wider piece, which is searched again on its own columns.
    LineNode* left = node->previous;
    const int32_t leftWidth = left->box.right - left->box.left;
    const int32_t rightWidth = node->box.right - node->box.left;
    LineNode* wider = leftWidth > rightWidth ? left : node;
    // The wider half is searched again when it is over one and a half times the narrower: 60
    // against 30 qualifies, 40 against 30 does not.
    if (2 * std::max(leftWidth, rightWidth) > 3 * std::min(leftWidth, rightWidth) && wider->cellBitmap != nullptr)
        answer = TrySplitWideGlyph(
            context, wider, ColumnInkProfile(wider->cellBitmap, wider->box.width(), wider->box.height()), f, stroke);
    return answer;
}

void SplitWideThaiGlyphs(const ThaiSplitContext& context, bool deslant)
{
    int32_t stroke = 0;
    bool measured = false;
    for (LineNode* group = FirstLineGroup(context.area); group != nullptr; group = group->next) {
        for (LineNode* line = group->firstChild; line != nullptr; line = line->next) {
            int32_t W = 0;
            int32_t H = 0;
            EstimateThaiGlyphSizes(line, W, H);
            // W is kept at two thirds of H or more, so a line of slim glyphs does not give too
            // small a size: W = 16 with H = 30 becomes 20.
            W = std::max(W, 2 * H / 3);
            const ThaiSplitContext lineContext {context.module, context.pair, context.area, context.lineImage,
                context.classValue, W, H, context.slanted};
            // Pieces are placed before n, so going on to n->next does not visit them again.
            for (LineNode* n = line->firstChild; n != nullptr; n = n->next) {
                if (n->finalFlag != 0 || n->spaceFlag != 0 || n->cellBitmap == nullptr
                    || !wantsCut(lineContext, n, stroke, measured))
                    continue;
                // The shear follows the test, so a cell that stays whole keeps its slanted bitmap.
                if (context.slanted && deslant)
                    ShearCellBitmap(n);
                // A cell chosen by width alone may arrive before any joint was measured, and the
                // search needs a stroke width. Once measured, the value is kept for later cells
                // and lines until another joint test replaces it.
                if (!measured) {
                    HasThinJoint(n, stroke, context.slanted, context.lineImage);
                    measured = true;
                }
                SplitWideCell(lineContext, n, stroke);
            }
        }
    }
}
