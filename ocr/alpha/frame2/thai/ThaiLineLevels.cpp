/*
 * Measures a Thai line's levels, gives its cells shape flags from them, and reorders a cell's
 * candidates when the first one contradicts its flags. The stages share state through
 * positionFlags and positionWeight on the nodes: AssignThaiShapeFlags writes them,
 * ComputeNodeShapeFlags reads them back from neighbours to refit the levels, and
 * PromoteFittingCandidate weighs candidates against them. The order therefore matters: levels
 * before flags, references before measured cells, flags before promotion. OrderThaiLineCandidates
 * hands these steps to the shared OrderLineCandidates, which runs them for the whole line.
 */
#include "ocr/alpha/frame2/thai/ThaiLineLevels.h"

#include "ocr/alpha/common/CandidateMoves.h"
#include "ocr/alpha/common/LineGeometry.h"
#include "ocr/alpha/frame2/LineCandidateOrder.h"
#include "ocr/alpha/frame2/thai/ThaiClasses.h"
#include "ocr/alpha/frame2/thai/ThaiLineCleaning.h"

#include <algorithm>

namespace {

uint16_t bestClass(const LineNode* n)
{
    return n->result.count > 0 ? n->result.candidates[0] : kNoClass;
}

int32_t bestDistance(const LineNode* n)
{
    return n->result.count > 0 ? n->result.distances[0] : kNoCandidateDistance;
}

uint8_t kindOf(uint16_t cls)
{
    // A class value past the table's end gets kind 0 instead of reading out of bounds.
    return cls < kThaiClassCount ? ThaiClassKind()[cls] : uint8_t {0};
}

// ratio x d0 < 10 x d1: the best reading stands clearly before the second.
bool clearlyBest(const LineNode* n, int32_t ratio)
{
    // At ratio 14, distances 1000 and 1450 pass (14000 < 14500) but 1000 and 1400 do not, as the
    // test is strict. A lone candidate never passes, having no second to stand before.
    return n->result.count >= 2 && ratio * n->result.distances[0] < 10 * n->result.distances[1];
}

bool isTall(const LineNode* n, int32_t H)
{
    // Doubling the height avoids rounding H / 2: for H = 25 a height of 13 is tall and 12 is not.
    return n->spaceFlag == 0 && 2 * n->box.height() > H;
}

// A line with one top level and mostly body-band readings has its top line a third of the body
// above the mean line.
void raiseSingleTopLevel(const LineNode* textLine, LineLevels& levels)
{
    auto count = [textLine](auto takes, int32_t& body, int32_t& tall) {
        body = tall = 0;
        for (const LineNode* c = textLine->firstChild; c != nullptr; c = c->next) {
            if (c->spaceFlag != 0 || c->result.count == 0 || !takes(c))
                continue;
            const uint16_t k = ThaiClassShapeFlags(bestClass(c));
            // A class that carries both kinds of bits adds to both counters.
            body += (k & (kThaiShapeBody | kThaiShapeBelow)) != 0 ? 1 : 0;
            tall += (k & kThaiShapeAbove) != 0 ? 1 : 0;
        }
    };
    const auto raised = static_cast<int16_t>(levels.xHeight + (levels.xHeight - levels.baseline) / 3);
    int32_t body = 0;
    int32_t tall = 0;
    count(
        [](const LineNode* c) {
            return clearlyBest(c, 12) && (ThaiClassShapeFlags(bestClass(c)) & kThaiShapeCaseBySize) == 0;
        },
        body, tall);
    // Four body readings to one tall raise the line, three to one do not. With nothing counted, 0
    // > 0 fails and the top stays.
    if (body > 3 * tall)
        levels.top = raised;
    // With so few clear readings the vote is taken again over every cell read within 1699, even
    // one without a second candidate or whose case rests on size. This can add the raise but not
    // undo it.
    if (body <= 3 && tall <= 2) {
        count([](const LineNode* c) { return bestDistance(c) <= 1699; }, body, tall);
        if (body > 3 * tall)
            levels.top = raised;
    }
}

// A cell whose flags tell its place between the levels: a body, or exactly one of above and below.
bool knownShape(const LineNode* n)
{
    const auto f = static_cast<uint16_t>(n->positionFlags);
    return (f & kThaiShapeBody) != 0 || (((f & kThaiShapeAbove) != 0) != ((f & kThaiShapeBelow) != 0));
}

bool trustedBehind(const LineNode* n)
{
    // The floor of 33 shuts out the states none and unfit. A measured cell (128) must also be read
    // closer than 1600, while a reference (255) passes 129 and needs no such distance.
    return n->spaceFlag == 0 && knownShape(n) && n->positionWeight >= 33
        && (bestDistance(n) < 1600 || n->positionWeight >= 129);
}

bool trustedAhead(const LineNode* n)
{
    // Stricter than trustedBehind: during the first measuring round the cells ahead are not
    // measured yet, so only references count here.
    return n->spaceFlag == 0 && knownShape(n) && n->positionWeight == kThaiShapeStateReference
        && bestDistance(n) <= 1699;
}

} // namespace

bool EstimateThaiLineLevels(const LineNode* textLine, LineLevels& levels, int32_t H)
{
    const LevelEstimate estimate = EstimateLineLevels(textLine, levels, H);
    // Only a measured line whose top and mean lines coincide is adjusted; every other estimate
    // except NoMemory counts as success with the levels as they were left.
    if (estimate == LevelEstimate::Measured && levels.top == levels.xHeight)
        raiseSingleTopLevel(textLine, levels);
    return estimate != LevelEstimate::NoMemory;
}

uint16_t ComputeNodeShapeFlags(const LineBox& box, const LineNode* previous, const LineNode* next,
    const LineLevels& levels, int32_t W, int32_t H, bool slanted)
{
    const LineNode* strong = nullptr;
    const LineNode* fallback = nullptr;
    int32_t i = 0;
    int32_t c = 100;
    int32_t passed = 0;
    for (const LineNode* n = previous; n != nullptr; n = n->previous) {
        // Spaces and untrusted cells count too, so the distances i, c and j are in nodes, not in
        // usable cells.
        ++passed;
        if (!trustedBehind(n))
            continue;
        if (IsThaiLevelReferenceClass(bestClass(n))) {
            strong = n;
            i = passed;
            break;
        }
        if (fallback == nullptr && IsThaiBodyReferenceClass(bestClass(n))) {
            fallback = n;
            c = passed;
        }
    }
    // Without a strong reference, i is set just past the line's start so that the body reference
    // can still qualify: 8 nodes passed give i = 9, and a fallback at 3 is taken (9 <= 9).
    if (strong == nullptr)
        i = passed + 1;
    int32_t j = 0;
    int32_t position = 0;
    for (const LineNode* n = next; n != nullptr; n = n->next) {
        ++position;
        if (trustedAhead(n) && IsThaiLevelReferenceClass(bestClass(n))) {
            j = position;
            break;
        }
    }
    // A body reference stands in for a far strong one, as if it were three times as far.
    const bool useFallback = i >= 4 && 3 * c <= i;
    const LineNode* candidate = useFallback ? fallback : strong;
    const int32_t distance = useFallback ? 3 * c : i;
    // A tie goes to the cells ahead. With strong at 10 and fallback at 2, the fallback counts as
    // 6: it beats a reference ahead at 7 but not one at 6.
    if (candidate != nullptr && (j == 0 || distance < j))
        return ShapeFlagsFromLevels(box, AdjustLevelsToReference(candidate, levels, H), W, H, slanted);
    for (const LineNode* n = next; n != nullptr; n = n->next) {
        if (n->spaceFlag != 0 || n->positionWeight < 33 || !knownShape(n))
            continue;
        // Looser than trustedAhead: a measured cell serves too if its class is a level reference
        // and its reading close, which matters in the second round.
        if ((bestDistance(n) <= 1599 && IsThaiLevelReferenceClass(bestClass(n))) || n->positionWeight > 128) {
            if (n->box.left < box.left + 10 * H)
                return ShapeFlagsFromLevels(box, AdjustLevelsToReference(n, levels, H), W, H, slanted);
            // The first qualifying cell ends the search even when it lies 10 H or more to the
            // right; the line's unadjusted levels are then used.
            break;
        }
    }
    return ShapeFlagsFromLevels(box, levels, W, H, slanted);
}

void AssignThaiShapeFlags(LineNode* textLine, const LineLevels& levels, int32_t W, int32_t H, bool slanted)
{
    int32_t nodes = 0;
    int32_t capitals = 0;
    for (const LineNode* c = textLine->firstChild; c != nullptr; c = c->next) {
        ++nodes;
        if (c->spaceFlag == 0 && c->result.count > 0 && kindOf(bestClass(c)) == kThaiKindCapital)
            ++capitals;
    }
    // On a line of capitals an "n" is as likely a small "h" or a capital's piece: it sets no levels.
    const bool capitalLine = 10 * capitals > 8 * nodes;
    const uint16_t n = ThaiUnicodeToClass(u'n');
    auto makeReference = [](LineNode* c) {
        c->positionFlags = static_cast<int16_t>(ThaiClassShapeFlags(bestClass(c)));
        c->positionWeight = kThaiShapeStateReference;
    };
    int32_t references = 0;
    int32_t cells = 0;
    for (LineNode* c = textLine->firstChild; c != nullptr; c = c->next) {
        if (c->spaceFlag != 0)
            continue;
        ++cells;
        c->positionFlags = 0;
        c->positionWeight = kThaiShapeStateNone;
        if (clearlyBest(c, 14) && IsThaiLevelReferenceClass(bestClass(c)) && isTall(c, H)
            && !(capitalLine && bestClass(c) == n)) {
            makeReference(c);
            ++references;
        }
    }
    // When under a tenth of the cells are references (2 of 21, say), the ratio drops to 13 and "n"
    // is let in even on a line of capitals.
    if (10 * references < cells) {
        for (LineNode* c = textLine->firstChild; c != nullptr; c = c->next) {
            if (c->spaceFlag == 0 && c->positionWeight == kThaiShapeStateNone && clearlyBest(c, 13)
                && IsThaiLevelReferenceClass(bestClass(c)) && isTall(c, H))
                makeReference(c);
        }
    }
    auto measure = [&](LineNode* c) {
        const uint16_t flags = ComputeNodeShapeFlags(c->box, c->previous, c->next, levels, W, H, slanted);
        c->positionFlags = static_cast<int16_t>(flags);
        // Zero flags leave the state byte as it was; knownShape still turns such a cell down as a
        // reference.
        if (flags != 0)
            c->positionWeight = kThaiShapeStateMeasured;
    };
    // Results are written in place from left to right, so each cell already sees the measured
    // flags of those before it.
    for (LineNode* c = textLine->firstChild; c != nullptr; c = c->next) {
        if (c->spaceFlag == 0 && c->positionWeight == kThaiShapeStateNone)
            measure(c);
    }
    for (LineNode* c = textLine->firstChild; c != nullptr; c = c->next) {
        if (c->spaceFlag == 0 && c->positionWeight != kThaiShapeStateReference)
            measure(c);
    }
}

void PromoteFittingCandidate(const ThaiModule& module, LineNode* node)
{
    CellCandidateBlock& block = node->result;
    const auto flags = static_cast<uint16_t>(node->positionFlags);
    // A cell in the body band holds no mark: what read as a letter with a mark is the letter alone,
    // as close as the reading was, since the cell's ink is that letter's.
    if ((flags & kThaiShapeBody) != 0 && block.count > 0 && ThaiClassHasMark(block.candidates[0])) {
        const uint16_t letter = ThaiUnicodeToClass(ThaiClassCodes(block.candidates[0]).front());
        if (PromoteIfPresent(block, letter) == 0)
            block.candidates[0] = letter;
    }
    const int k = FindFittingCandidate(block.candidates, block.count, flags, 0);
    if (k == 0)
        return;
    if (k >= block.count) {
        // Unfit is below the floor of 33, so if levels are refitted later without new flags, this
        // cell is not used as a reference.
        node->positionWeight = kThaiShapeStateUnfit;
        return;
    }
    const uint16_t a = block.candidates[0];
    const uint16_t b = block.candidates[k];
    const int32_t d0 = block.distances[0];
    const int32_t db = block.distances[k];
    const uint16_t tilde = ThaiUnicodeToClass(u'~');
    const uint16_t quote = ThaiUnicodeToClass(u'"');
    // d and r are limits in tenths: the candidate is promoted only while 10 x db < r x d0, so a
    // larger r lets a farther one in.
    int32_t d = IsSizeAmbiguousClass(a) ? 13 : 11;
    if (k >= 7 && db > 2500)
        --d;
    int32_t r = 11;
    if (node->positionWeight != kThaiShapeStateNone) {
        // A close first reading gives way more easily: with d = 11, d0 = 900 gets 15 (db below
        // 1350), 1200 gets 12 and 1500 gets 11.
        const int32_t trusted = d0 < 1000 ? 15 : d0 < 1400 ? d + 1 : d;
        if ((flags & kThaiShapeSmall) != 0 || ((flags & kThaiShapeFlat) != 0 && a != tilde && a != quote))
            r = 18;
        else if ((flags & kThaiShapeBody) != 0 && (ThaiClassShapeFlags(a) & kThaiShapeBelow) != 0)
            r = 11;
        else
            r = (flags & kThaiShapeHigh) != 0 && a == quote && b == tilde ? 10 : trusted;
    }
    if ((flags & kThaiShapeSmall) == 0 && (ThaiClassShapeFlags(b) & kThaiShapeSmall) != 0
        && b != ThaiUnicodeToClass(u'-'))
        r = b == ThaiUnicodeToClass(u',') ? 12 : 11;
    // Runs last so that it overrides every limit set above: at d0 = 1000 a confusable candidate
    // wins up to db = 1999.
    if (IsThaiConfusable(module.confusableGroups(), module.confusableCounts(), a, b) != 0)
        r = 20;
    // A round cell read "c" that fits a "G" is likelier the capital "C" when that is as close; this is
    // the one small letter that may give way to a capital here.
    int promoted = k;
    if (a == ThaiUnicodeToClass(u'c') && b == ThaiUnicodeToClass(u'G')) {
        for (int i = 1; i < block.count; ++i) {
            if (block.candidates[i] == ThaiUnicodeToClass(u'C') && 10 * block.distances[i] < 12 * db)
                promoted = i;
        }
    }
    // A small letter does not yield to a capital other than through the "C" case above, and a cell
    // over twice as tall as wide stays "l" against a backslash.
    const bool keep = (kindOf(a) == kThaiKindSmall && kindOf(b) == kThaiKindCapital && promoted == k)
        || (a == ThaiUnicodeToClass(u'l') && b == ThaiUnicodeToClass(u'\\')
            && node->box.height() > 2 * node->box.width())
        || d0 * r <= 10 * db;
    if (keep) {
        node->positionWeight = kThaiShapeStateUnfit;
        return;
    }
    // The "C" gets a distance just below that of the "G" (1000 gives 999). Without the floor at 0,
    // a db of 0 would wrap to 65535 in the 16-bit field.
    if (promoted != k)
        block.distances[promoted] = static_cast<uint16_t>(std::max(db - 1, 0));
    PromoteCandidate(block, promoted);
}

bool OrderThaiLineCandidates(
    const ThaiModule& module, ThaiWorkPair& pair, LineNode* textLine, bool promote, bool measure, bool slanted)
{
    // The promotion step is handed a node only, so the lambda supplies the module.
    const LineOrderSteps steps {EstimateThaiGlyphSizes, EstimateThaiLineLevels, AssignThaiShapeFlags,
        [&](LineNode* c) { PromoteFittingCandidate(module, c); }};
    return OrderLineCandidates(
        steps, {pair.levels, pair.typicalWidth, pair.typicalHeight}, textLine, promote, measure, slanted);
}
