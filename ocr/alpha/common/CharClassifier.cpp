/*
 * Turns the cell bitmaps of a text line into ranked class candidates and then tidies the line
 * around them. A cell's size against the line's estimates narrows the classes, its bitmap is
 * normalised and reduced to features, and the projected features are measured against the
 * prototypes of each class left. The sorted result passes through the context's one candidate
 * buffer into the node's block, so a context serves one match at a time. A cell that cannot be
 * read becomes a space and does not stop the line. The space review, slant measure and position
 * tests read class indices, so they must run before ConvertClassesToCodes.
 */
#include "ocr/alpha/common/CharClassifier.h"

#include <algorithm>
#include <cstdlib>
#include <new>

namespace {

// A class past the end of the masks is refused, so an empty span or a selector of 0 allows
// nothing. One shared bit is enough: mask 6 and selector 3 share bit 1, while mask 4 and selector
// 3 share none.
bool allowed(std::span<const uint16_t> masks, uint16_t cls, int16_t selector)
{
    return cls < masks.size() && (masks[cls] & static_cast<uint16_t>(selector)) != 0;
}

// The italic sums of one cell: boundary pixels N, and their black upper-right (A) and lower-right (B)
// neighbours.
struct SlantCounts {
    int64_t n = 0;
    int64_t above = 0;
    int64_t below = 0;
};

// Adds to running sums, so a line's cells weigh by their boundary pixels and are not averaged cell
// by cell. Rows run from the bottom, so y + 1 is the row above; a stroke leaning right finds black
// at its upper right more often than at its lower right.
void addSlant(const LineNode* node, SlantCounts& counts)
{
    const int w = node->box.width();
    const int h = node->box.height();
    const uint8_t* cell = node->cellBitmap;
    auto black = [&](int x, int y) { return cell[y * w + x] == 0; };
    for (int y = 0; y < h; ++y) {
        // Black pixels of the two edge columns enter the total without a look at their neighbours,
        // which keeps x - 1 and x + 1 inside the cell in the loop below. The width test stops a
        // one-column cell from counting twice.
        counts.n += black(0, y) ? 1 : 0;
        if (w >= 2)
            counts.n += black(w - 1, y) ? 1 : 0;
        for (int x = 1; x <= w - 2; ++x) {
            if (!black(x, y))
                continue;
            // Black pixels of the bottom and top rows count as boundary untested, since a row
            // beside them is missing. Elsewhere a pixel whose whole 3 x 3 square is black is
            // skipped: it would add one to both neighbour counts and only dilute the lean.
            if (y > 0 && y < h - 1) {
                bool inner = true;
                for (int dy = -1; dy <= 1 && inner; ++dy) {
                    for (int dx = -1; dx <= 1; ++dx)
                        inner = inner && black(x + dx, y + dy);
                }
                if (inner)
                    continue;
            }
            ++counts.n;
            if (y > 0 && black(x + 1, y - 1))
                ++counts.below;
            if (y < h - 1 && black(x + 1, y + 1))
                ++counts.above;
        }
    }
}

} // namespace

void MakeSpaceNode(LineNode* node)
{
    // The flag makes ConvertClassesToCodes pass over the node, so the code stored below, where
    // other cells hold a class index, is not converted a second time.
    node->spaceFlag = 1;
    node->result.count = 1;
    node->result.candidates[0] = kSpaceCode;
    node->result.distances[0] = 1;
}

// Compares by doubling and tripling to avoid fractions. With estimates of 30 wide and 40 high, a
// 20 x 10 cell is a flat mark (20 <= 40, 40 > 30), a 10 x 10 cell a small mark (20 <= 30), and an
// 8 x 30 cell is thin (24 < 30, 16 < 30). The products are kept in 16 bits, so the tests hold for
// sides up to 21845.
uint16_t CellRestrictionFor(int32_t width, int32_t height, uint16_t widthEstimate, uint16_t heightEstimate)
{
    const auto w = static_cast<uint16_t>(width);
    const auto h = static_cast<uint16_t>(height);
    if (static_cast<uint16_t>(2 * h) <= heightEstimate)
        return static_cast<uint16_t>(2 * w) > widthEstimate ? kFlatMark : kSmallMark;
    return static_cast<uint16_t>(3 * w) < h && static_cast<uint16_t>(2 * w) < widthEstimate ? kThinCell
                                                                                            : kNoRestriction;
}

// Writes without a bounds check: the caller's array must hold classCount + 1 entries, because the
// last step can append a class that the loop has already taken.
int SelectCandidateClasses(const ClassifierCellInput& cell, const ClassTables& tables, uint16_t* classes,
    std::span<const uint16_t> masks, int16_t selector)
{
    int n = 0;
    auto take = [&](std::span<const uint16_t> list) {
        for (uint16_t cls : list) {
            if (allowed(masks, cls, selector))
                classes[n++] = cls;
        }
    };
    // The raised letters pass the mask test too: a line of digits only never answers a letter.
    const bool raised = (static_cast<uint16_t>(selector) & tables.named.raisedLettersSelector) != 0;
    if (cell.restriction == kSmallMark) {
        take(tables.named.smallMarks);
        if (raised)
            take(tables.named.raisedLetters);
    } else if (cell.restriction == kFlatMark) {
        take(tables.named.flatMarks);
        // Raised letters join the flat marks only below one and a half times as wide as high: 14 x
        // 10 passes (28 < 30), 15 x 10 does not.
        if (raised && 2 * cell.width < 3 * cell.height)
            take(tables.named.raisedLetters);
    } else {
        const bool thin = cell.restriction == kThinCell;
        for (int32_t cls = 0; cls < tables.classCount; ++cls) {
            const auto c = static_cast<uint16_t>(cls);
            // The binary search needs marksOnly in ascending order. Its classes are left out here,
            // so they compete only through the mark lists above.
            if ((!thin || (tables.shapes[c] & kShapeNarrow) != 0) && allowed(masks, c, selector)
                && !std::binary_search(tables.named.marksOnly.begin(), tables.named.marksOnly.end(), c))
                classes[n++] = c;
        }
        const auto s = static_cast<uint16_t>(selector);
        // Appended without the shape and mask tests, for selectors with bit 0 set and nothing
        // above bit 2, that is 1, 3, 5 and 7.
        if (thin && s <= 7 && (s & 1) != 0 && tables.named.capitalJ != kNoClass)
            classes[n++] = tables.named.capitalJ;
    }
    return n;
}

std::unique_ptr<int16_t[]> ProjectFeatures(const ClassifierContext& context, const CharFeatureVector& features)
{
    std::unique_ptr<int16_t[]> projected(new (std::nothrow) int16_t[static_cast<size_t>(context.projectedLength)]);
    if (projected == nullptr)
        return nullptr;
    const ClassifierData& data = *context.data;
    for (int32_t i = 0; i < context.projectedLength; ++i) {
        // 64 bits: 385 products of up to 32768 x 255 do not fit a signed 32-bit sum.
        const int16_t* row = data.weights.data() + static_cast<size_t>(i) * kFeatureLength;
        int64_t a = 0;
        for (int32_t j = 0; j < kFeatureLength; ++j)
            a += int64_t {row[j]} * features[static_cast<size_t>(j)];
        // The shift scales the sum down before the trained mean is taken off: with a shift of 7, a
        // sum of 128000 gives 1000, and a mean of 300 leaves 700. The clamp keeps an extreme value
        // at its own end of the 16-bit range, where a plain cast would flip its sign.
        a = (a >> context.shift) - data.means[static_cast<size_t>(i)];
        projected[static_cast<size_t>(i)] = static_cast<int16_t>(std::clamp<int64_t>(a, -32767, 32767));
    }
    return projected;
}

// A class is as near as its nearest prototype, so further prototypes can only lower its distance.
// They lie one after another, length bytes each, and each byte is an index into the dequantisation
// table, not a value. A count of 0 gives UINT32_MAX.
uint32_t PrototypeDistance(const ClassifierContext& context, const int16_t* projected, const uint8_t* prototypes,
    int32_t count, int32_t length)
{
    uint32_t best = UINT32_MAX;
    const auto& deq = context.data->dequantisation;
    for (int32_t p = 0; p < count; ++p) {
        const uint8_t* prototype = prototypes + static_cast<size_t>(p) * static_cast<size_t>(length);
        uint32_t d = 0;
        for (int32_t j = 0; j < length; ++j)
            d += static_cast<uint32_t>(std::abs(int32_t {projected[j]} - int32_t {deq[prototype[j]]}));
        best = std::min(best, d);
    }
    return best;
}

// Keeps the buffer ascending. A new entry goes behind those of equal distance, so the class
// offered first wins a tie. In a full buffer the last entry drops out: 10, 20, 30 with capacity 3
// and a new 20 becomes 10, 20, 20, while a new 30 is ignored.
void InsertCandidate(uint8_t& count, ClassDistance* buffer, uint16_t cls, uint32_t distance, int32_t capacity)
{
    if (count > 0 && distance < buffer[count - 1].distance) {
        int at = 0;
        // Needs no end test, because the last entry is known to be farther than the new one.
        while (buffer[at].distance <= distance)
            ++at;
        if (count < capacity)
            ++count;
        for (int i = count - 1; i > at; --i)
            buffer[i] = buffer[i - 1];
        buffer[at] = {cls, distance};
    } else if (count < capacity) {
        buffer[count++] = {cls, distance};
    }
}

// Returns -1 without memory, which leaves the context's earlier candidates in place, and 0 when no
// offered class has prototypes. Each class enters the buffer once per mention in the list.
int MatchClasses(ClassifierContext& context, const CharFeatureVector& features, const uint16_t* classes, int32_t count)
{
    const std::unique_ptr<int16_t[]> projected = ProjectFeatures(context, features);
    if (projected == nullptr)
        return -1;
    uint8_t kept = 0;
    for (int32_t i = 0; i < count; ++i) {
        const uint16_t cls = classes[i];
        // A set trained over some of the classes answers only those.
        if (context.data->prototypeCounts[cls] == 0)
            continue;
        // Dividing the sum by 64 gives the mean difference per axis when 64 axes are used: 6400
        // becomes 100. The distance limits elsewhere are on this scale.
        const uint32_t d = PrototypeDistance(context, projected.get(), context.data->prototypesOf(cls),
                               context.data->prototypeCounts[cls], context.projectedLength)
            >> 6;
        InsertCandidate(kept, context.candidates.get(), cls, d, context.candidateCapacity);
    }
    context.candidateCount = kept;
    return kept;
}

// The distance moves with its class, so the list need not be ascending afterwards: promoting
// position 1 of 50, 80 gives 80, 50, and the competitor ratio then falls below 100. Position 0 and
// positions past the count change nothing.
void PromoteCandidate(CellCandidateBlock& block, int position)
{
    if (position < 1 || position >= block.count)
        return;
    const uint16_t cls = block.candidates[position];
    const uint16_t distance = block.distances[position];
    for (int i = position; i > 0; --i) {
        block.candidates[i] = block.candidates[i - 1];
        block.distances[i] = block.distances[i - 1];
    }
    block.candidates[0] = cls;
    block.distances[0] = distance;
}

// Distances above 65535 are held there, since cutting off the high bits could make a far class
// look near. The count must fit both the context's buffer and the block.
void CopyMatchedCandidates(const ClassifierContext& context, int count, CellCandidateBlock& block)
{
    block.count = static_cast<uint16_t>(count);
    for (int i = 0; i < block.count; ++i) {
        block.candidates[i] = context.candidates[static_cast<size_t>(i)].cls;
        block.distances[i] = static_cast<uint16_t>(
            std::min<uint32_t>(context.candidates[static_cast<size_t>(i)].distance, UINT16_MAX));
    }
}

// Chains normalisation, features, class choice and matching. On -1 the block is unchanged; a match
// without candidates counts as a failure too.
int ClassifyCellInput(LineRecognitionState& state, const ClassifierCellInput& cell, CellCandidateBlock& block,
    std::span<const uint16_t> masks, int16_t selector)
{
    NormalisedCharImage grid;
    if (!NormaliseCharImage(cell.width, cell.height, cell.bitmap, grid))
        return -1;
    CharFeatureVector features;
    ComputeCharFeatures(grid, cell.width, cell.height, features);
    ClassifierContext& context = *state.context;
    std::vector<uint16_t> classes(static_cast<size_t>(context.classCount) + 1);
    const int n = SelectCandidateClasses(cell, *context.tables, classes.data(), masks, selector);
    if (MatchClasses(context, features, classes.data(), n) <= 0)
        return -1;
    CopyMatchedCandidates(context, context.candidateCount, block);
    // Runs after the copy because the rules work on the block, not on the context's buffer. The
    // count is therefore returned from the block, in case a rule changed it.
    if (context.resolveConfusions != nullptr)
        context.resolveConfusions(*context.tables, grid, cell, block);
    return block.count;
}

bool ClassifyBox(LineRecognitionState& state, const uint8_t* bitmap, LineBox box, CellCandidateBlock& block,
    uint16_t widthEstimate, uint16_t heightEstimate, std::span<const uint16_t> masks, int16_t selector)
{
    ClassifierCellInput cell;
    cell.width = static_cast<int16_t>(box.width());
    cell.height = static_cast<int16_t>(box.height());
    cell.restriction = CellRestrictionFor(cell.width, cell.height, widthEstimate, heightEstimate);
    cell.bitmap = bitmap;
    // Matching goes into a local block, so a failure leaves the caller's earlier result whole.
    CellCandidateBlock local;
    if (ClassifyCellInput(state, cell, local, masks, selector) < 0)
        return false;
    block.count = local.count;
    std::copy_n(local.candidates, kMaxCandidates, block.candidates);
    // Only the valid distances are copied; entries past the count keep what they held before and
    // must not be read as part of this result.
    std::copy_n(local.distances, local.count, block.distances);
    return true;
}

// Returns the candidate count, 0 for a cell already marked as a space, and -1 for one that could
// not be read and is now a space.
int ClassifyLineCell(LineRecognitionState& state, LineNode* node, uint16_t widthEstimate, uint16_t heightEstimate,
    std::span<const uint16_t> masks, int16_t selector)
{
    if (node->spaceFlag != 0) {
        MakeSpaceNode(node);
        return 0;
    }
    if (node->cellBitmap == nullptr
        || !ClassifyBox(
            state, node->cellBitmap, node->box, node->result, widthEstimate, heightEstimate, masks, selector)) {
        MakeSpaceNode(node);
        return -1;
    }
    return node->result.count;
}

bool ClassifyLineCells(LineRecognitionState& state, LineNode* textLine, LineWorkArea&, uint16_t widthEstimate,
    uint16_t heightEstimate, std::span<const uint16_t> masks, int16_t selector)
{
    // Cells with finalFlag set keep the result they have. The return value of each cell is
    // dropped, as a failed cell has already been turned into a space.
    for (LineNode* child = textLine->firstChild; child != nullptr; child = child->next) {
        if (child->finalFlag == 0)
            ClassifyLineCell(state, child, widthEstimate, heightEstimate, masks, selector);
    }
    return true;
}

// Works without the line's size estimates: the restriction stays at none, so the cell is compared
// with every allowed class outside marksOnly. The space flag is not consulted.
int ClassifySingleCell(LineRecognitionState& state, LineNode* node, std::span<const uint16_t> masks, int16_t selector)
{
    ClassifierCellInput cell;
    cell.width = static_cast<int16_t>(node->box.width());
    cell.height = static_cast<int16_t>(node->box.height());
    cell.bitmap = node->cellBitmap;
    CellCandidateBlock local;
    if (node->cellBitmap == nullptr || ClassifyCellInput(state, cell, local, masks, selector) < 0) {
        MakeSpaceNode(node);
        return -1;
    }
    node->result.count = local.count;
    std::copy_n(local.candidates, kMaxCandidates, node->result.candidates);
    std::copy_n(local.distances, local.count, node->result.distances);
    return local.count;
}

// Flags of 0 accept any class, and a class outside the shape table has no shape bits. With a mark
// bit in the flags, the class must carry that bit, and then the first of 0x80, 0x100 and 0x200
// that is set decides. For flags 0x90 the class needs both 0x10 and 0x80.
int ClassFitsPosition(const ClassTables& tables, uint16_t cls, int16_t positionFlags)
{
    const auto f = static_cast<uint16_t>(positionFlags);
    if (f == 0)
        return 1;
    const uint16_t p = cls < tables.shapes.size() ? tables.shapes[cls] : 0;
    // Bit 0x20 takes precedence when both mark bits are set; 0x10 is then not asked for.
    const uint16_t mark = (f & 0x20) != 0 ? 0x20 : (f & 0x10) != 0 ? 0x10 : 0;
    if (mark != 0) {
        if ((p & mark) == 0)
            return 0;
        if ((f & 0x80) != 0)
            return (p & 0x80) != 0 ? 1 : 0;
        if ((f & 0x100) != 0)
            return (p & 0x100) != 0 ? 1 : 0;
        // Beside the hyphen, a module may give other flat marks the middle place (« »).
        if ((f & 0x200) != 0)
            return NamedClasses::is(cls, tables.named.hyphen) || (p & 0x200) != 0 ? 1 : 0;
        return 1;
    }
    // Each of these bits is a demand of its own, so all those set in the flags must be met before
    // the first set one of 0x40, 0x400 and 0x800 decides.
    for (uint16_t bit : {uint16_t {0x4}, uint16_t {0x8}, uint16_t {0x2}}) {
        if ((f & bit) != 0 && (p & bit) == 0)
            return 0;
    }
    if ((f & 0x40) != 0)
        return (p & 0x40) != 0 ? 1 : 0;
    if ((f & 0x400) != 0)
        return (p & 0xC) != 0 ? 1 : 0;
    // Also accepts a class with neither 0x4 nor 0x8, so a class without any shape bits passes here
    // but fails the two tests above.
    if ((f & 0x800) != 0)
        return (p & 0x2) != 0 || (p & 0xC) == 0 ? 1 : 0;
    return 1;
}

// Goes by list order, not by size, so after a promotion a later fitting candidate may be nearer.
// The first distance is read even for a count of 0 and must exist.
uint32_t FirstCompatibleDistance(const ClassTables& tables, const uint16_t* candidates, const uint16_t* distances,
    uint16_t count, int16_t positionFlags)
{
    for (uint16_t i = 0; i < count; ++i) {
        if (ClassFitsPosition(tables, candidates[i], positionFlags) != 0)
            return distances[i];
    }
    // Doubled and held at the largest distance: a far distance must stay far, not wrap to a near one.
    return std::min<uint32_t>(2u * distances[0], 65535u);
}

// With distances 200, 220 and 300, where only the second class is a look-alike of the first, the
// margin is 100 x 300 / 200 = 150.
uint16_t LookAlikeMargin(const ClassTables& tables, const CellCandidateBlock& block)
{
    return CompetitorDistanceRatio(
        block, [&tables](uint16_t first, uint16_t other) { return IsLookAlikePair(tables, first, other); });
}

// Overwrites the indices in place, so it may run only once: a second run would take codes for
// class indices.
void ConvertClassesToCodes(LineWorkArea& area, const ClassTables& tables, bool releaseEmpty)
{
    if (area.firstLineGroup == nullptr)
        return;
    for (LineNode* line = area.firstLineGroup->firstChild; line != nullptr; line = line->next) {
        LineNode* child = line->firstChild;
        while (child != nullptr) {
            // Taken before the node can be removed from the list.
            LineNode* next = child->next;
            if (child->spaceFlag == 0) {
                if (child->result.count == 0) {
                    if (releaseEmpty)
                        RemoveComponentNode(area, child);
                } else {
                    for (int i = 0; i < child->result.count; ++i) {
                        const uint16_t cls = child->result.candidates[i];
                        child->result.candidates[i]
                            = cls < tables.classCodes.size() ? tables.classCodes[cls] : kSpaceCode;
                    }
                }
            }
            child = next;
        }
    }
}

// Judges each space by the cells on both sides, so a space at either end of the line stays. A
// removal relinks the list, and the next space then sees the neighbour that is left.
void RemoveFalseSpaces(
    LineWorkArea& area, LineNode* textLine, const ClassTables& tables, uint16_t heightEstimate, SignSpaceRule signRule)
{
    const NamedClasses& named = tables.named;
    auto firstClass = [](const LineNode* n) { return n->result.count > 0 ? n->result.candidates[0] : kNoClass; };
    auto is = [&](const LineNode* n, uint16_t cls) { return NamedClasses::is(firstClass(n), cls); };
    auto kind = [&](const LineNode* n) {
        const uint16_t cls = firstClass(n);
        return cls < tables.kinds.size() ? tables.kinds[cls] : 0;
    };
    auto nearSpaces = [&](const LineNode* p, const LineNode* n) {
        return is(n, named.fullStop) || is(n, named.comma) || is(n, named.hyphen) || is(p, named.hyphen);
    };
    // Narrow means under half the height estimate: for an estimate of 40, a space 19 wide is
    // narrow and one 20 wide is not.
    auto widthTest = [&](const LineNode* s) { return 2 * s->box.width() < heightEstimate; };
    LineNode* s = textLine->firstChild;
    while (s != nullptr) {
        LineNode* next = s->next;
        const LineNode* p = s->previous;
        const LineNode* n = s->next;
        if (s->spaceFlag != 0 && p != nullptr && n != nullptr) {
            bool remove = false;
            if (p->spaceFlag != 0 || n->spaceFlag != 0) {
                remove = nearSpaces(p, n);
            } else if (kind(p) == kKindDigit && kind(n) == kKindDigit) {
                // Between digits a space goes only when it is narrow and one of the two is a "1";
                // other digit groups keep their gap.
                remove = (is(p, named.one) || is(n, named.one)) && widthTest(s);
            } else if (kind(p) == kKindSymbol && !is(p, named.closeParen)
                && (signRule == SignSpaceRule::BeforeOpenParen ? is(n, named.openParen)
                                                               : kind(n) == kKindSymbol && !is(n, named.openParen))) {
                const bool markBefore = is(p, named.fullStop) || is(p, named.comma);
                // After a full stop or comma the space stays when the next sign is more than 2.3
                // times as high as the mark: for a mark 10 high, a sign of 24 keeps it (240 > 230)
                // and one of 23 does not.
                remove = !(markBefore && 10 * n->box.height() > 23 * p->box.height()) && widthTest(s);
            } else {
                remove = nearSpaces(p, n);
            }
            if (remove)
                RemoveComponentNode(area, s);
        }
        s = next;
    }
}

int DetectItalicLine(const ClassTables& tables, const LineNode* textLine, uint16_t strokeDistance)
{
    return DetectItalicLine(tables.slantReference, textLine, strokeDistance);
}

// Measures the reference cells first and falls back on all cells only when those give no boundary
// pixel. The counts are then still zero, so the second pass can go on with them.
int DetectItalicLine(
    std::span<const uint8_t> slantReference, const LineNode* textLine, uint16_t strokeDistance, int32_t risingFloor)
{
    SlantCounts counts;
    auto takes = [&](const LineNode* child, bool referenceOnly) {
        if (child->cellBitmap == nullptr || child->box.height() < 1 || child->spaceFlag != 0)
            return false;
        if (!referenceOnly)
            return true;
        const uint16_t cls = child->result.count > 0 ? child->result.candidates[0] : kNoClass;
        // Needs a class index in first place and a close enough match, since a misread glyph may
        // have no upright stem to judge by.
        return cls < slantReference.size() && slantReference[cls] != 0 && child->result.distances[0] <= strokeDistance;
    };
    for (const LineNode* child = textLine->firstChild; child != nullptr; child = child->next) {
        if (takes(child, true))
            addSlant(child, counts);
    }
    if (counts.n > 0) {
        const int64_t v = (counts.above - counts.below) * 1000 / counts.n;
        // With the default floor, 180 above and 100 below in 1000 pixels give 80, which is italic
        // outright. A lean of 60 counts with 160 above and 100 below, but not with 90 and 30,
        // where too few pixels rise.
        return v > 70 || (v > risingFloor && counts.above > 100) ? 1 : 0;
    }
    for (const LineNode* child = textLine->firstChild; child != nullptr; child = child->next) {
        if (takes(child, false))
            addSlant(child, counts);
    }
    // The bar is higher here, as slanted shapes among ordinary letters also add to the lean: 80
    // per mille is not enough.
    return counts.n > 0 && (counts.above - counts.below) * 1000 / counts.n > 100 ? 1 : 0;
}
