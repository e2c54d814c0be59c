/*
 * Finds how each box sits on its line by comparing it with line levels shifted to fit a
 * neighbouring cell. The levels are measured first; the assigning pass then walks the cells and
 * stores bits and a confidence in each, which the reference search reads again for later cells.
 * That search also weighs a neighbour's best class and distance, so cells need their readings
 * before their bits. Joining two cells uses the same search for the combined box.
 */
#include "ocr/alpha/frame2/hindi/HindiShapeFlags.h"

#include "ocr/alpha/common/LineGeometry.h"
#include "ocr/alpha/frame2/LevelShapeFlags.h"
#include "ocr/alpha/frame2/NodePairMerge.h"
#include "ocr/alpha/frame2/ShapeBits.h"
#include "ocr/alpha/frame2/hindi/HindiCandidates.h"
#include "ocr/alpha/frame2/hindi/HindiCellClassification.h"
#include "ocr/alpha/frame2/hindi/HindiClassTests.h"

#include <limits>

namespace {

constexpr uint8_t kShapeCertain = 255;
constexpr uint8_t kShapeMeasured = 128;

uint32_t bestDistance(const LineNode* n)
{
    // Without candidates the distance array is not read; a fixed value stands in.
    return n->result.count > 0 ? n->result.distances[0] : kNoCandidateDistance;
}

// A cell whose bits say where it sits: in the body, or reaching exactly one way out of it.
bool placed(const LineNode* n)
{
    const uint16_t f = n->devanagari.shapeFlags;
    return n->spaceFlag == 0
        && ((f & kShapeBitBody) != 0 || (((f & kShapeBitAbove) != 0) != ((f & kShapeBitBelow) != 0)));
}

bool levelReference(const LineNode* n, uint32_t below)
{
    return bestDistance(n) < below && IsLevelReferenceClass(HindiBestClass(n));
}

struct Reference {
    const LineNode* node = nullptr;
    // Counted from 1 at the adjacent node; spaces and rejected cells count as steps too.
    int32_t position = std::numeric_limits<int32_t>::max();
};

// Behind the box: the nearest trusted level reference, or the nearest body reference when that one
// is nearer by a third of the way; its position counts three times for a body reference.
Reference referenceBehind(const LineNode* before)
{
    Reference level;
    Reference body;
    int32_t position = 0;
    for (const LineNode* n = before; n != nullptr; n = n->previous) {
        ++position;
        const uint8_t c = n->devanagari.shapeConfidence;
        // Merely measured cells (128) also need a distance below 1600: 128 with 1500 passes and
        // 128 with 1650 fails, while 255 passes with either.
        if (!placed(n) || c <= 32 || !(bestDistance(n) < 1600 || c > 128))
            continue;
        if (IsLevelReferenceClass(HindiBestClass(n))) {
            level = {n, position};
            break;
        }
        // Only the nearest body reference is kept, and the walk goes on in search of a level
        // reference.
        if (body.node == nullptr && IsBodyReferenceClass(HindiBestClass(n)))
            body = {n, position};
    }
    // With a body reference at 2, a level reference at 5 wins because 5 is below 6, but one at 7
    // loses and the body reference returns with position 6. A level reference within three steps
    // wins regardless.
    if (body.node == nullptr || (level.node != nullptr && (level.position < 4 || level.position < 3 * body.position)))
        return level;
    return {body.node, 3 * body.position};
}

int32_t certainReferenceAhead(const LineNode* after)
{
    int32_t position = 0;
    for (const LineNode* n = after; n != nullptr; n = n->next) {
        ++position;
        if (placed(n) && n->devanagari.shapeConfidence == kShapeCertain && levelReference(n, 1700))
            return position;
    }
    return 0;
}

const LineNode* sureCellAhead(const LineNode* after)
{
    for (const LineNode* n = after; n != nullptr; n = n->next) {
        const uint8_t c = n->devanagari.shapeConfidence;
        if (!placed(n) || c <= 32)
            continue;
        // A level reference with a distance below 1600 counts as certain whatever its stored
        // confidence above 32; other cells need more than 128 of their own.
        if ((levelReference(n, 1600) ? kShapeCertain : c) > 128)
            return n;
    }
    return nullptr;
}

void keepHindiShape(LineNode* node, uint16_t flags, uint8_t confidence)
{
    node->devanagari.shapeFlags = flags;
    node->devanagari.shapeConfidence = confidence;
}

} // namespace

LineLevels FitLineLevelsToNode(const LineNode* node, const LineLevels& levels, int32_t H)
{
    return FitLevelsToBox(node->box, node->devanagari.shapeFlags, levels, H);
}

bool MeasureHindiLineLevels(const LineNode* textLine, LineLevels& levels, int32_t H)
{
    const LevelEstimate estimate = EstimateLineLevels(textLine, levels, H);
    // Either failure replaces the levels with a flat set: a line box from 10 up to 40 gives 40,
    // 40, 10, 10. The levels can therefore be used even when the answer is false.
    if (estimate != LevelEstimate::Measured)
        levels = LineLevels {textLine->box.top, textLine->box.top, textLine->box.bottom, textLine->box.bottom};
    return estimate != LevelEstimate::NoMemory;
}

uint16_t ShapeFlagsNearReference(const LineBox& box, const LineNode* before, const LineNode* after,
    const LineLevels& levels, int32_t W, int32_t H, bool slanted)
{
    const Reference behind = referenceBehind(before);
    const int32_t ahead = certainReferenceAhead(after);
    const LineNode* chosen = behind.node;
    if (chosen == nullptr || (ahead != 0 && ahead > behind.position)) {
        chosen = sureCellAhead(after);
        // The gap runs from the box's right edge to the cell's left edge. With H 30, a gap of 299
        // keeps the cell and 300 drops it, leaving the levels unshifted.
        if (chosen != nullptr && chosen->box.left - box.right >= 10 * H)
            chosen = nullptr;
    }
    if (chosen == nullptr)
        return ShapeFlagsFromLevels(box, levels, W, H, slanted);
    return ShapeFlagsFromLevels(box, FitLineLevelsToNode(chosen, levels, H), W, H, slanted);
}

void AssignHindiShapeFlags(LineNode* textLine, const LineLevels& levels, int32_t W, int32_t H, bool slanted)
{
    for (LineNode* c = textLine->firstChild; c != nullptr; c = c->next) {
        if (c->spaceFlag != 0)
            continue;
        // Cells before this one already carry bits from this pass, while those after it still hold
        // whatever they had earlier.
        const uint16_t flags = ShapeFlagsNearReference(c->box, c->previous, c->next, levels, W, H, slanted);
        // Zero bits get zero confidence, which fails the searches' test for more than 32, so such
        // a cell cannot become a reference.
        keepHindiShape(c, flags, flags != 0 ? kShapeMeasured : uint8_t {0});
    }
}

namespace hindi {

int ClassifyMergedNodePair(ClassifierContext& context, LineWorkArea& area, LineNode* a, LineNode* b, int32_t H,
    int32_t W, std::span<const uint16_t> masks, std::span<const uint16_t> preferred, bool force,
    const LineLevels& levels, bool slanted)
{
    constexpr uint8_t kLettersAndDigits = 3;
    NodePairReading reading;
    // These callbacks capture the arguments by reference, so the reading must not be kept beyond
    // this call.
    reading.classify = [&](const uint8_t* bitmap, const LineBox& box, CellCandidateBlock& record) {
        return RecognizeHindiCellImage(context, bitmap, box, record, W, H, masks, kLettersAndDigits) == 1;
    };
    reading.shapeFlags = [&](const LineBox& box, const LineNode* before, const LineNode* after) {
        return ShapeFlagsNearReference(box, before, after, levels, W, H, slanted);
    };
    reading.fittingDistance = FittingCandidateDistance;
    reading.keepShape = keepHindiShape;
    return ::ClassifyMergedNodePair(area, a, b, reading, preferred, force);
}

} // namespace hindi
