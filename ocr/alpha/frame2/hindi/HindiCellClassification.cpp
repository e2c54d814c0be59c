/*
 * Reads the bitmap of a character cell into a ranked candidate record and holds the rules that
 * later correct that ranking for Hindi. The recognition entries all end in one routine: the cell's
 * group and the request's mask bits select the classes, the matcher ranks them in the shared
 * context, and the best are copied to the record before look-alikes are checked. The preference
 * passes need a filled record and only reorder it. Grouping by proportion needs the line's typical
 * glyph size beforehand, and the estimate at the end derives one from the boxes of a line's
 * children.
 */
#include "ocr/alpha/frame2/hindi/HindiCellClassification.h"

#include "ocr/alpha/common/CellMeasures.h"
#include "ocr/alpha/frame2/ShapeBits.h"
#include "ocr/alpha/frame2/hindi/HindiClassCodes.h"
#include "ocr/alpha/frame2/hindi/HindiClassFlags.h"
#include "ocr/alpha/frame2/hindi/HindiClasses.h"
#include "ocr/alpha/frame2/hindi/HindiClassifier.h"
#include "ocr/alpha/frame2/hindi/HindiLookAlikeChecks.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <string_view>

namespace {

constexpr std::array<uint16_t, 11> kSmallMarkClasses = {62, 69, 71, 74, 84, 85, 87, 89, 94, 95, 152};
// These are the small marks plus 75, 76 and 63. The request still filters both lists: under the
// masks of MakeHindiClassMasks, 152 answers to bit 1 and the others to bit 4, so a request of 1
// leaves only 152.
constexpr std::array<uint16_t, 14> kFlatSignClasses = {62, 69, 71, 74, 84, 85, 87, 89, 75, 76, 63, 94, 95, 152};
constexpr uint16_t kClassJ = 35;

bool allowed(std::span<const uint16_t> masks, uint16_t cls, uint8_t classValue)
{
    // The size test comes first, so a class beyond the masks is refused rather than read out of
    // range, and an empty span allows nothing.
    return cls < masks.size() && (masks[cls] & classValue) != 0;
}

} // namespace

std::vector<uint16_t> MakeHindiClassMasks()
{
    std::vector<uint16_t> masks(kHindiClassCount, 1);
    // The end positions are exclusive: 52 to 61 get bit 2, 62 to 95 get bit 4, and all other
    // classes, those from 96 up included, keep bit 1.
    std::fill(masks.begin() + 52, masks.begin() + 62, uint16_t {2});
    std::fill(masks.begin() + 62, masks.begin() + 96, uint16_t {4});
    return masks;
}

uint16_t HindiCellGroup(int32_t width, int32_t height, int32_t typicalWidth, int32_t typicalHeight)
{
    // For a typical glyph of 20 x 30, a cell of 10 x 15 is a small mark and one of 11 x 15 a flat
    // sign. Among taller cells 6 x 24 is narrow, but 8 x 24 is not, since 3 x 8 is not below 24.
    if (2 * height <= typicalHeight)
        return 2 * width <= typicalWidth ? kHindiSmallMarks : kHindiFlatSigns;
    return 2 * width < typicalWidth && 3 * width < height ? kHindiNarrowGlyphs : kHindiAllClasses;
}

int SelectHindiCandidateClasses(
    const HindiCell& cell, uint16_t* classes, std::span<const uint16_t> masks, uint8_t classValue)
{
    const auto requested = [masks, classValue](uint16_t cls) { return allowed(masks, cls, classValue); };
    if (cell.group == kHindiSmallMarks)
        return AppendAllowedClasses(kSmallMarkClasses, classes, 0, requested);
    if (cell.group == kHindiFlatSigns)
        return AppendAllowedClasses(kFlatSignClasses, classes, 0, requested);
    const bool narrow = cell.group == kHindiNarrowGlyphs;
    int n = 0;
    for (uint16_t cls = 0; cls < kHindiClassCount; ++cls) {
        if (requested(cls) && (!narrow || (HindiClassFlags(cls) & kShapeBitNarrow) != 0))
            classes[n++] = cls;
    }
    // The whole value is compared, not its lowest bit, so a request with bits above 4 set does not
    // bring in the extra class.
    const bool letters = classValue == 1 || classValue == 3 || classValue == 5 || classValue == 7;
    // Looking for the class first avoids a duplicate and keeps the list within kHindiClassCount
    // entries, the size of the buffer RecognizeHindiCell provides.
    if (narrow && letters && std::find(classes, classes + n, kClassJ) == classes + n)
        classes[n++] = kClassJ;
    return n;
}

int RecognizeHindiCell(ClassifierContext& context, const HindiCell& cell, CellCandidateBlock& record,
    std::span<const uint16_t> masks, uint8_t classValue)
{
    NormalisedCharImage grid;
    if (!NormaliseCharImage(cell.width, cell.height, cell.bitmap, grid))
        return -1;
    CharFeatureVector features;
    ComputeCharFeatures(grid, cell.width, cell.height, features);
    std::vector<uint16_t> classes(kHindiClassCount);
    const int listed = SelectHindiCandidateClasses(cell, classes.data(), masks, classValue);
    const int found = MatchHindiCandidateClasses(context, features, classes.data(), listed);
    // Both failure exits come before anything is written to the record, which then keeps its
    // former contents; callers must go by the result, not by the count.
    if (found <= 0)
        return -1;
    // The matches are held in the context until this copy, and the look-alike checks then work on
    // the copied record together with the normalised grid.
    CopyMatchedCandidates(context, std::min(found, context.candidateCapacity), record);
    CheckHindiLookAlikes(grid, cell, record);
    return record.count;
}

int RecognizeHindiLineNode(ClassifierContext& context, LineNode* node, int32_t typicalWidth, int32_t typicalHeight,
    std::span<const uint16_t> masks, uint8_t classValue)
{
    if (node->spaceFlag != 0) {
        MakeSpaceNode(node);
        return 0;
    }
    if (RecognizeHindiCellImage(
            context, node->cellBitmap, node->box, node->result, typicalWidth, typicalHeight, masks, classValue)
        == 0) {
        MakeSpaceNode(node);
        return -1;
    }
    return node->result.count;
}

int RecognizeHindiLineNodeByGroup(
    ClassifierContext& context, LineNode* node, int group, std::span<const uint16_t> masks, uint8_t classValue)
{
    constexpr std::array<uint16_t, 4> kGroups
        = {kHindiAllClasses, kHindiNarrowGlyphs, kHindiFlatSigns, kHindiSmallMarks};
    if (node->spaceFlag != 0) {
        MakeSpaceNode(node);
        return 0;
    }
    const HindiCell cell {static_cast<int16_t>(node->box.width()), static_cast<int16_t>(node->box.height()),
        kGroups[group >= 1 && group <= 3 ? static_cast<size_t>(group) : 0], node->cellBitmap};
    // This path does not pass through RecognizeHindiCellImage, so it has to test for a missing
    // bitmap itself, before the recognition call.
    if (cell.bitmap == nullptr || RecognizeHindiCell(context, cell, node->result, masks, classValue) <= 0) {
        MakeSpaceNode(node);
        return -1;
    }
    return node->result.count;
}

int RecognizeHindiCellImage(ClassifierContext& context, const uint8_t* bitmap, const LineBox& box,
    CellCandidateBlock& record, int32_t typicalWidth, int32_t typicalHeight, std::span<const uint16_t> masks,
    uint8_t classValue)
{
    if (bitmap == nullptr)
        return 0;
    const auto width = static_cast<int16_t>(box.width());
    const auto height = static_cast<int16_t>(box.height());
    const HindiCell cell {width, height, HindiCellGroup(width, height, typicalWidth, typicalHeight), bitmap};
    return RecognizeHindiCell(context, cell, record, masks, classValue) > 0 ? 1 : 0;
}

int RecognizeHindiCharImage(ClassifierContext& context, const uint8_t* bitmap, int16_t width, int16_t height,
    CellCandidateBlock& record, std::span<const uint16_t> masks)
{
    // Every bit of a class mask: letters, digits and signs.
    constexpr uint8_t kEveryClassBit = 0xFF;
    return RecognizeHindiCell(
        context, HindiCell {width, height, kHindiAllClasses, bitmap}, record, masks, kEveryClassBit);
}

namespace {

// Puts first the first candidate that holds none of the codes (nor any of `alsoAvoid`) when the best
// holds one of the codes and that candidate's distance is within tenths / 10 of the best's.
void preferReadingWithout(CellCandidateBlock& record, std::initializer_list<char16_t> codes, uint32_t tenths,
    std::initializer_list<char16_t> alsoAvoid = {})
{
    auto holds = [](uint16_t cls, std::initializer_list<char16_t> set) {
        for (const char16_t c : GetHindiClassSequence(cls)) {
            if (std::find(set.begin(), set.end(), c) != set.end())
                return true;
        }
        return false;
    };
    if (record.count == 0 || !holds(record.candidates[0], codes))
        return;
    for (int i = 1; i < record.count; ++i) {
        // A class can stand for several codes, and one unwanted code is enough to skip it. The
        // first candidate left over decides alone: if its distance is too great the order stays,
        // and later ones are not tried. With tenths 13 and a best of 1000, a candidate at 1200 is
        // near enough and one at 1400 is not.
        if (holds(record.candidates[i], codes) || holds(record.candidates[i], alsoAvoid))
            continue;
        if (WithinHindiDistanceRatio(record.distances[i], record.distances[0], tenths / 10.0))
            PromoteCandidate(record, i);
        return;
    }
}

// The nasal signs a reading may not bring into a cell that took no mark from above its headline.
std::initializer_list<char16_t> unmarkedSigns(bool nasalMarked)
{
    // Static because an initializer_list only refers to its array; the array of an ordinary local
    // would be gone once the function returned.
    static constexpr std::initializer_list<char16_t> kNasalSigns = {0x0901, 0x0902};
    return nasalMarked ? std::initializer_list<char16_t> {} : kNasalSigns;
}

} // namespace

void PreferReadingsWithoutNasal(CellCandidateBlock& record)
{
    preferReadingWithout(record, {0x0901, 0x0902}, 13);
}

void PreferReadingsWithoutNukta(CellCandidateBlock& record, bool nasalMarked)
{
    const auto avoid = unmarkedSigns(nasalMarked);
    preferReadingWithout(record, {kNukta}, 13, avoid);
}

void PreferPlainReadings(CellCandidateBlock& record, bool nasalMarked)
{
    const auto avoid = unmarkedSigns(nasalMarked);
    preferReadingWithout(record, {0x094D}, 11, avoid);
    // This pass judges whichever reading the virama pass left in front, and measures the ratio
    // from that reading's distance, so the order of the two calls matters.
    preferReadingWithout(record, {0x090E, 0x0912, 0x0946, 0x094A}, 13, avoid);
}

void PreferDevanagariLookAlike(LineNode* node, const HindiConfusableGroups& groups, std::span<const uint8_t> counts)
{
    constexpr uint16_t kFirstDevanagariClass = 96;
    constexpr uint16_t kDanda = 150;
    CellCandidateBlock& record = node->result;
    if (record.count == 0 || record.candidates[0] >= kFirstDevanagariClass)
        return;
    const size_t size = static_cast<size_t>(node->box.width()) * static_cast<size_t>(node->box.height());
    const auto ink = node->cellBitmap == nullptr
        ? size_t {0}
        : static_cast<size_t>(std::count(node->cellBitmap, node->cellBitmap + size, uint8_t {0}));
    // A cell of 5 x 20 qualifies from 90 ink bytes of its 100. Without a bitmap the ink counts as
    // 0, so a box with any area is no bare bar.
    const bool bareBar = 3 * node->box.width() <= node->box.height() && 10 * ink >= 9 * size;
    for (int i = 1; i < record.count; ++i) {
        const uint16_t cls = record.candidates[i];
        // The bar's look-alike groups hold the Latin bars, not the danda, so it is tried first.
        const bool danda = cls == kDanda && bareBar;
        if (cls < kFirstDevanagariClass || (!danda && !IsHindiLookAlike(groups, counts, record.candidates[0], cls)))
            continue;
        // Unlike in preferReadingWithout, a look-alike that is too far off does not end the
        // search; the next candidates are still tried.
        if (danda || WithinHindiDistanceRatio(record.distances[i], record.distances[0], 1.3)) {
            PromoteCandidate(record, i);
            return;
        }
    }
}

bool DetectHindiItalicLine(const LineNode* textLine)
{
    // Built once, on the first call, and shared by later ones.
    static const std::vector<uint8_t> upright = [] {
        std::vector<uint8_t> set(kHindiClassCount, 0);
        const std::u16string_view codes = u"bdfhijmnpqrtuBDEFHIJLPTU018!()-_=+[]:|"
                                          u"\u0905\u0906\u090B\u0911\u0912\u0913\u0914\u0915\u0916\u0917\u0918"
                                          u"\u091A\u091C\u091D\u091E\u0923\u0924\u0925\u0927\u0928\u092A\u092B"
                                          u"\u092C\u092D\u092E\u092F\u0932\u0935\u0936\u0937\u0938\u0960\u0964\u0965";
        for (const char16_t c : codes) {
            // The bound keeps a code whose class number lies outside the table from writing past
            // its end.
            if (const uint16_t cls = HindiCodeToClass(c); cls < set.size())
                set[cls] = 1;
        }
        return set;
    }();
    constexpr uint16_t kUprightStrokeDistance = 1799;
    return DetectItalicLine(upright, textLine, kUprightStrokeDistance) != 0;
}

bool EstimateGlyphSizes(const LineNode* textLine, int32_t& typicalWidth, int32_t& typicalHeight)
{
    // 32-bit sums: the heights of a long line overflow 16 bits.
    const int32_t a = MeanCellHeight(textLine);
    int32_t sum = 0;
    int32_t n = 0;
    for (const LineNode* c = textLine->firstChild; c != nullptr; c = c->next) {
        // Leaves out specks and merged or oversized cells: with a mean of 20, heights from 11 to
        // 59 count. If none does, the plain mean stands in.
        if (c->spaceFlag == 0 && 2 * c->box.height() > a && c->box.height() < 3 * a) {
            sum += c->box.height();
            ++n;
        }
    }
    typicalHeight = n > 0 ? sum / n : a;
    int32_t p = 0;
    int32_t sp = 0;
    int32_t q = 0;
    int32_t sq = 0;
    for (const LineNode* c = textLine->firstChild; c != nullptr; c = c->next) {
        if (c->spaceFlag != 0 || 4 * c->box.width() <= typicalHeight)
            continue;
        ++p;
        sp += c->box.width();
        // The first pair of sums takes all cells wider than a quarter of the typical height and
        // serves the wide-line answer; the second leaves out very wide cells, so that joined
        // glyphs do not inflate the common width.
        if (c->box.width() < 2 * typicalHeight) {
            ++q;
            sq += c->box.width();
        }
    }
    const int32_t common = q > 0 ? sq / q : 3 * typicalHeight / 4;
    sum = 0;
    n = 0;
    for (const LineNode* c = textLine->firstChild; c != nullptr; c = c->next) {
        const int32_t w = c->box.width();
        // A second round around the common width drops the outliers. With common 24 and a = 30, w
        // must exceed 16 and stay below min(50, 48), so widths from 17 to 47 are averaged.
        if (3 * w > 2 * common && w < std::min(5 * a / 3, 2 * common)) {
            sum += w;
            ++n;
        }
    }
    typicalWidth = n > 0 ? sum / n : 3 * typicalHeight / 4;
    // Wide means a mean width above about 1.3 times the mean height a, not the typical height. The
    // mean is cut to a whole number first: with a = 30, 39 gives 390 and fails, 40 passes. Testing
    // p first avoids a division by zero.
    return p > 0 && 10 * (sp / p) > 13 * a;
}
