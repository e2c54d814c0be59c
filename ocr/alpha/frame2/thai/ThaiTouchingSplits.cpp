#include "ocr/alpha/frame2/thai/ThaiTouchingSplits.h"

#include "ocr/alpha/common/CellProfiles.h"
#include "ocr/alpha/common/CellShapeTests.h"
#include "ocr/alpha/frame2/thai/ThaiClasses.h"
#include "ocr/alpha/frame2/thai/ThaiCutSearch.h"
#include "ocr/alpha/frame2/thai/ThaiDictionaryPass.h"
#include "ocr/alpha/frame2/thai/ThaiLineLevels.h"
#include "ocr/alpha/frame2/thai/ThaiWordClusters.h"

#include <algorithm>
#include <string_view>

namespace {

bool reads(uint16_t cls, std::u16string_view letters)
{
    return std::ranges::any_of(letters, [&](char16_t c) { return cls == ThaiUnicodeToClass(c); });
}

bool isSign(uint16_t cls)
{
    return cls < kThaiClassCount && ThaiClassKind()[cls] == kThaiKindSign;
}

// Thai prints a phrase without spaces, so a phrase is rarely a dictionary word as a whole: the node
// counts as inside a word when the clusters around its codes make one.
bool inClusterWord(const LineNode* node, ByteReader dictionary)
{
    const ThaiWordAround around = GatherThaiWordAroundNode(node, kThaiWordCapacity);
    return around.ncodes > 0
        && FindClusterWordsAroundCodes(
               around.text, around.pos, around.ncodes, SegmentThaiClusters(around.text), dictionary)
        != 0;
}

// The node's distance as the cut search weighs it: worse when no candidate fitted its shape, better
// inside a dictionary word (the more so in a long one), whose letters are likelier read right.
uint32_t adjustedDistance(const LineNode* node, const ThaiWordState& word, uint16_t cls)
{
    uint32_t L = node->result.distances[0];
    if (node->positionWeight == kThaiShapeStateUnfit)
        L = 12 * L / 10;
    if (word.found && !isSign(cls))
        L = word.nodes > 5 ? 2 * L / 3 : 5 * L / 6;
    return L;
}

// Whether a badly read node of a usual width holds two glyphs, from how its close candidates stand.
ThaiTouchingVerdict byCandidates(const LineNode* node, uint16_t cls, uint32_t L, const ThaiWordState& word)
{
    const uint32_t d0 = node->result.distances[0];
    const uint32_t d1 = node->result.distances[1];
    if (reads(cls, u"&"))
        return L > 2500 || (L >= 2101 && 10 * d1 < 11 * d0) ? ThaiTouchingVerdict::Split : ThaiTouchingVerdict::Skip;
    if (reads(cls, u"hb")) {
        if (11 * d0 > 10 * d1 || (!word.found && 12 * d0 > 10 * d1 && !isSign(cls)))
            return ThaiTouchingVerdict::Split;
        return ThaiTouchingVerdict::Skip;
    }
    if (cls == ThaiUnicodeToClass(0x0E19))
        return L > 2500 ? ThaiTouchingVerdict::Split : ThaiTouchingVerdict::Skip;
    return ThaiTouchingVerdict::Split;
}

} // namespace

ThaiTouchingVerdict JudgeTouchingThaiGlyph(
    const ThaiSplitContext& context, const LineNode* node, const ThaiWordState& word, uint32_t& L)
{
    const uint16_t cls = node->result.count > 0 ? node->result.candidates[0] : uint16_t {0xFFFF};
    const uint32_t d0 = node->result.distances[0];
    const bool gated = reads(cls, u"wnUHd") || (context.slanted && reads(cls, u"p"));
    if (node->cellBitmap == nullptr || node->spaceFlag != 0 || (!gated && d0 < (node->finalFlag != 0 ? 2301u : 1001u)))
        return ThaiTouchingVerdict::Skip;
    // A per-cent sign the joining pass built from its rings and slash is whole by construction: cut
    // again, its pieces read as digits ("50%" as "5096").
    if (reads(cls, u"\"") || (reads(cls, u"%") && node->finalFlag != 0))
        return ThaiTouchingVerdict::Skip;
    int32_t gapL = 0;
    int32_t gapR = 0;
    ThaiNeighbourGaps(node, gapL, gapR);
    L = adjustedDistance(node, word, cls);
    const uint32_t v = reads(cls, u"h") ? 1700 : node->contextMark != 0 ? 1900 : 1800;
    const int32_t w = node->box.width();
    if (2 * w > 5 * context.H || (3 * w > 5 * context.H && L > 1600))
        return ThaiTouchingVerdict::Split;
    const int32_t closest = std::min(gapL, gapR);
    if (20 * w < 10 * context.W || (closest < 100 && w < 3 * closest))
        return ThaiTouchingVerdict::Skip;
    if ((node->positionFlags & (kThaiShapeSmall | kThaiShapeFlat | kThaiShapeNarrow)) != 0)
        return ThaiTouchingVerdict::Skip;
    if (cls == ThaiUnicodeToClass(0x0E20) && 10 * w > 14 * context.W)
        return ThaiTouchingVerdict::Split;
    if (L >= v + 100 && node->result.count >= 2)
        return byCandidates(node, cls, L, word);
    return reads(cls, u"dnUH") ? ThaiTouchingVerdict::Measure : ThaiTouchingVerdict::Skip;
}

int SplitTouchingThaiGlyphs(const ThaiSplitContext& context, LineNode* textLine)
{
    int answer = 0;
    const ByteReader dictionary = context.module.dictionary().reader();
    ThaiWordWalk walk(textLine->firstChild);
    for (LineNode* node = textLine->firstChild; node != nullptr; node = node->next) {
        walk.reach(node, dictionary, context.slanted);
        const ThaiWordState word {
            walk.nodes, walk.found() || (node->spaceFlag == 0 && inClusterWord(node, dictionary))};
        uint32_t L = 0;
        ThaiTouchingVerdict verdict = JudgeTouchingThaiGlyph(context, node, word, L);
        const uint16_t cls = node->result.candidates[0];
        if (verdict == ThaiTouchingVerdict::Measure && reads(cls, u"d")) {
            verdict = HasRightQuarterGap(node) ? ThaiTouchingVerdict::Split : ThaiTouchingVerdict::Skip;
        } else if (verdict == ThaiTouchingVerdict::Measure) {
            // Only the stroke width is wanted here; the joint test's answer is the wide pass's.
            int32_t stroke = 0;
            HasThinJoint(node, stroke, context.slanted, context.lineImage);
            verdict = HasThinLowerColumn(node, stroke) ? ThaiTouchingVerdict::Split : ThaiTouchingVerdict::Skip;
        }
        if (verdict != ThaiTouchingVerdict::Split)
            continue;
        const int mode = !word.found && !isSign(cls) && reads(cls, u"hb") ? kThaiCutUnknownHb
            : reads(cls, u"&")                                            ? kThaiCutAmpersand
            : word.found                                                  ? kThaiCutInWord
                                                                          : kThaiCutOther;
        const std::vector<int32_t> ink = ColumnInkProfile(node->cellBitmap, node->box.width(), node->box.height());
        if (TrySplitTouchingGlyph(context, node, ink, L, mode) != 0)
            answer = 1;
    }
    return answer;
}
