/*
 * Turns a cell's pixels into a ranked list of Thai, Latin and sign classes. Nodes of a line and
 * loose bitmaps both become a ThaiCell, whose size group narrows the classes offered to the
 * matcher; the matches are copied out of the classifier context and then reordered by rules for
 * confusable shapes. Loose bitmaps also go through a store of earlier readings in the work pair,
 * while nodes are classified directly and turn into spaces when they cannot be read. W and H
 * affect a reading only through the size group.
 */
#include "ocr/alpha/frame2/thai/ThaiCellClassification.h"

#include "ocr/alpha/common/CellProfiles.h"
#include "ocr/alpha/common/CharFeatures.h"
#include "ocr/alpha/frame2/CellClassification.h"
#include "ocr/alpha/frame2/LevelShapeFlags.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr std::array<uint16_t, 8> kSmallClasses = {62, 69, 71, 74, 84, 85, 87, 89};
constexpr std::array<uint16_t, 10> kSmallWideClasses = {62, 69, 71, 74, 84, 85, 87, 75, 76, 63};
constexpr uint16_t kClassJ = 35;
constexpr uint16_t kClassT = 45;
constexpr uint16_t kClassSaraO = 151;

bool allowed(uint16_t cls, uint16_t classValue)
{
    return (ThaiClassMasks()[cls] & classValue) != 0;
}

// Position of the first match, or -1. Callers test for > 0, which rules out both an absent class
// and one that is already best.
int positionOf(const CellCandidateBlock& record, uint16_t cls)
{
    for (int i = 0; i < record.count; ++i) {
        if (record.candidates[i] == cls)
            return i;
    }
    return -1;
}

void promoteIfCandidate(CellCandidateBlock& record, int32_t cls)
{
    // A negative value means no class; it must be stopped before the cast, which would turn -1
    // into 65535.
    if (cls < 0)
        return;
    if (const int i = positionOf(record, static_cast<uint16_t>(cls)); i > 0)
        PromoteCandidate(record, i);
}

// Rule 1: "c" that holds two ink runs in most columns of its upper half is an "e".
bool looksLikeE(const NormalisedCharImage& grid)
{
    int columns = 0;
    for (int x = 5; x <= 58; ++x) {
        int runs = 0;
        int blank = 0;
        bool ink = false;
        bool separated = false;
        for (int y = 0; y <= 32; ++y) {
            if (grid.pixels[y][x] != 0) {
                // Two runs count as separate strokes only with at least three blank rows between
                // them, so a ragged edge is not taken for a bar. Blank rows above the first run
                // are ignored because runs is still 0.
                if (!ink && runs > 0 && blank >= 3)
                    separated = true;
                if (!ink)
                    ++runs;
                ink = true;
                blank = 0;
            } else {
                ink = false;
                ++blank;
            }
        }
        columns += runs >= 2 && separated ? 1 : 0;
    }
    // 54 columns are scanned, so about a fifth of them is enough.
    return columns >= 11;
}

// True while candidate i is at most 1.3 times as far as the best: for a best of 1000, 1300 passes
// and 1301 fails.
bool within13(const CellCandidateBlock& record, int i)
{
    return 13 * uint32_t {record.distances[0]} >= 10 * uint32_t {record.distances[i]};
}

// Rule 3: an "R" closes its top where an "H" stays open between its stems: few blank rows lie above
// the first ink of the inner columns (counted down to the middle row at most).
bool closedTop(const ThaiCell& cell)
{
    const int32_t w = cell.width;
    const int32_t h = cell.height;
    int32_t blank = 0;
    for (int32_t x = w / 8; x <= w - w / 8 - 1; ++x) {
        // Rows run from the bottom and 0 is ink, so the scan starts at the top row and goes down
        // through blank pixels. For a 16 x 24 cell it covers columns 2 to 13 and at most 12 rows
        // in each; fewer than 32 blank pixels in total count as closed.
        for (int32_t y = h - 1; y >= h / 2 && cell.bitmap[y * w + x] != 0; --y)
            ++blank;
    }
    return blank < 2 * w;
}

// Rule 4: a "G" whose right half holds a little more ink below than above is a "C" (its spur is
// short).
bool gIsC(const NormalisedCharImage& grid)
{
    int32_t upper = 0;
    int32_t lower = 0;
    for (int y = 0; y < kGridSize; ++y) {
        for (int x = 32; x < kGridSize; ++x)
            (y < 32 ? upper : lower) += grid.pixels[y][x] != 0 ? 1 : 0;
    }
    // The excess below must be positive and under two ninths of the upper count: with 90 above, 91
    // to 109 below pass and 110 does not.
    return lower > upper && 9 * (lower - upper) < 2 * upper;
}

} // namespace

// With W = 20 and H = 30, a 6 x 20 cell is narrow (18 < 20 and 12 < 20) but a 7 x 20 one gets
// every class. A height of 15 is not above half of H, so the cell is small, and small wide from
// width 11 on.
uint16_t ThaiCellGroup(int32_t width, int32_t height, int32_t W, int32_t H)
{
    if (2 * height > H)
        return 3 * width < height && 2 * width < W ? kThaiNarrow : kThaiAllClasses;
    return 2 * width > W ? kThaiSmallWide : kThaiSmall;
}

int BuildThaiClassSet(const ThaiCell& cell, uint16_t* classes, uint16_t classValue)
{
    const auto requested = [classValue](uint16_t cls) { return allowed(cls, classValue); };
    if (cell.group == kThaiSmall)
        return AppendAllowedClasses(kSmallClasses, classes, 0, requested);
    if (cell.group == kThaiSmallWide)
        return AppendAllowedClasses(kSmallWideClasses, classes, 0, requested);
    const bool narrow = cell.group == kThaiNarrow;
    // Exactly these four values open "J" to the narrow group regardless of its mask; for other
    // values the mask decides.
    const bool latinRequest = classValue == 1 || classValue == 3 || classValue == 5 || classValue == 7;
    int n = 0;
    for (uint16_t cls = 0; cls < kThaiClassCount; ++cls) {
        if (narrow && (ThaiClassShapeFlags(cls) & kThaiShapeNarrow) == 0 && cls != kClassJ)
            continue;
        if (requested(cls) || (narrow && cls == kClassJ && latinRequest))
            classes[n++] = cls;
    }
    return n;
}

// The best class on entry selects a single rule, and each branch returns, so one promotion never
// triggers another rule. Apart from the swap for "T", a class is moved up only if the matcher
// already listed it; nothing new is inserted.
void ApplyThaiCandidateRules(const NormalisedCharImage& grid, const ThaiCell& cell, CellCandidateBlock& record)
{
    if (record.count == 0)
        return;
    const uint16_t best = record.candidates[0];
    if (best == 2 || best == 28) {
        const int e = positionOf(record, 4);
        if (e > 0 && within13(record, e) && looksLikeE(grid))
            PromoteCandidate(record, e);
        return;
    }
    const ClassifierCellInput input {cell.width, cell.height, kNoRestriction, cell.bitmap};
    // Position of a runner-up within 1.3 times the best distance, or -1 if it is absent, already
    // first or too far.
    const auto closeCandidate = [&record](char16_t code) {
        const int i = positionOf(record, ThaiUnicodeToClass(code));
        return i > 0 && within13(record, i) ? i : -1;
    };
    if (best == ThaiUnicodeToClass(u'A')) {
        if (const int r = closeCandidate(u'R'); r > 0 && cell.bitmap != nullptr && IsRWithTopBar(input))
            PromoteCandidate(record, r);
        return;
    }
    if (best == ThaiUnicodeToClass(u'H')) {
        const int r = closeCandidate(u'R');
        // A best distance below 1900 is trusted as "H" whatever follows. At 2000, an "R" at 2600
        // is still close enough to be tested for its closed top.
        if (r > 0 && record.distances[r] <= 3000 && record.distances[0] >= 1900 && cell.bitmap != nullptr
            && closedTop(cell))
            PromoteCandidate(record, r);
        return;
    }
    if (best == ThaiUnicodeToClass(u'G')) {
        const int capital = positionOf(record, ThaiUnicodeToClass(u'C'));
        const int small = positionOf(record, ThaiUnicodeToClass(u'c'));
        // Either case of the letter in second place shows the doubt, but only the capital is
        // promoted, even from further down the list.
        const bool cSecond = (capital == 1 || small == 1) && within13(record, 1);
        if (cSecond && capital > 0 && gIsC(grid)) {
            PromoteCandidate(record, capital);
            // Puts the new best just ahead of the second, for example 1499 against 1500. The max
            // keeps a second distance of 0 from wrapping to 65535.
            record.distances[0] = static_cast<uint16_t>(std::max(record.distances[1] - 1, 0));
        }
        return;
    }
    if (best == ThaiUnicodeToClass(u'Q')) {
        if (const int o = closeCandidate(u'O');
            o > 0 && cell.bitmap != nullptr && cell.width >= 2 && cell.height >= 3 && IsPlainRing(input))
            PromoteCandidate(record, o);
        return;
    }
    if (best == ThaiUnicodeToClass(u'F')) {
        const int e = closeCandidate(u'E');
        // Stricter than the other letter rules: "E" must stand second or third and have a distance
        // of at most 2100.
        if ((e == 1 || e == 2) && record.distances[e] <= 2100 && cell.width >= 2 && cell.bitmap != nullptr
            && StandsOnFootBar(input))
            PromoteCandidate(record, e);
        return;
    }
    if (best == kClassT) {
        // A cell 10 wide must be at least 21 high. Distances are swapped along with the classes,
        // so each class keeps its own and the first may then be the larger.
        if (cell.height > 2 * cell.width && record.count > 1 && record.candidates[1] == kClassSaraO) {
            std::swap(record.candidates[0], record.candidates[1]);
            std::swap(record.distances[0], record.distances[1]);
        }
        return;
    }
    const std::span<const char16_t> codes = ThaiClassCodes(best);
    if (codes.empty())
        return;
    // Works on a copy of the class's code sequence, which must fit in four places.
    std::array<char16_t, 4> common {};
    std::copy(codes.begin(), codes.end(), common.begin());
    const int n = static_cast<int>(codes.size());
    if (codes[0] == 0x0E05 || codes[0] == 0x0E03) {
        // Only the leading consonant changes and any marks after it are kept: 0E05 0E48 becomes
        // 0E15 0E48, while a leading 0E03 becomes 0E02.
        common[0] = codes[0] == 0x0E05 ? char16_t {0x0E15} : char16_t {0x0E02};
        promoteIfCandidate(record, ThaiCodesToClass(common.data(), n));
    } else if (n >= 2 && codes[0] == 0x0E0D && codes[1] == 0x0E39) {
        // The tail of yo ying reads as a sara u below it.
        std::copy(codes.begin() + 2, codes.end(), common.begin() + 1);
        // The codes after the vowel have moved up one place: 0E0D 0E39 0E48 is looked up as 0E0D
        // 0E48, hence n - 1.
        promoteIfCandidate(record, ThaiCodesToClass(common.data(), n - 1));
    } else if (n == 3 && codes[0] == 0x0E23 && codes[1] == 0x0E4C && codes[2] == 0x0E48) {
        // Looks up the same syllable without its last mark, using only the first two codes.
        promoteIfCandidate(record, ThaiCodesToClass(common.data(), 2));
    }
}

// The record is written only once matches exist, so after a -1 it still holds what the caller had
// in it.
int ClassifyThaiCell(ClassifierContext& context, const ThaiCell& cell, CellCandidateBlock& record, uint16_t classValue)
{
    NormalisedCharImage grid;
    if (cell.bitmap == nullptr || !NormaliseCharImage(cell.width, cell.height, cell.bitmap, grid))
        return -1;
    CharFeatureVector features;
    ComputeCharFeatures(grid, cell.width, cell.height, features);
    std::vector<uint16_t> classes(kThaiClassCount);
    const int listed = BuildThaiClassSet(cell, classes.data(), classValue);
    const int found = listed > 0 ? MatchClasses(context, features, classes.data(), listed) : 0;
    if (found <= 0)
        return -1;
    // The matches are read back from the context, so this must follow MatchClasses before the
    // context is used for another cell.
    CopyMatchedCandidates(context, std::min(found, context.candidateCapacity), record);
    ApplyThaiCandidateRules(grid, cell, record);
    return record.count;
}

namespace {

ThaiCell cellOfBox(const uint8_t* bitmap, const LineBox& box, int32_t W, int32_t H)
{
    ThaiCell cell;
    cell.width = static_cast<int16_t>(box.width());
    cell.height = static_cast<int16_t>(box.height());
    cell.group = ThaiCellGroup(cell.width, cell.height, W, H);
    cell.bitmap = bitmap;
    return cell;
}

// A line of noise can make thousands of pieces; past this many the rest are read afresh.
constexpr size_t kMostKeptReadings = 4096;

// Everything a cell's reading depends on.
std::string readingKey(const ThaiCell& cell, uint16_t classValue)
{
    // Eight bytes of head and one byte per pixel, so 128 bytes for a 10 x 12 cell. Width and
    // height belong in the key because the same bytes could form a cell of another shape. The
    // group stands in for W and H, which lets lines of different glyph size share a reading.
    const auto pixels = static_cast<size_t>(cell.width) * static_cast<size_t>(cell.height);
    std::string key(4 * sizeof(uint16_t) + pixels, '\0');
    const std::array<uint16_t, 4> head {
        static_cast<uint16_t>(cell.width), static_cast<uint16_t>(cell.height), cell.group, classValue};
    std::memcpy(key.data(), head.data(), sizeof head);
    std::memcpy(key.data() + sizeof head, cell.bitmap, pixels);
    return key;
}

} // namespace

// A failed reading changes the node itself into a space, so later passes see a gap where the cell
// was.
int RecognizeLineNode(ThaiWorkPair& pair, LineNode* node, int32_t W, int32_t H, uint16_t classValue)
{
    if (node->spaceFlag == 0) {
        const int count
            = ClassifyThaiCell(pair.cells, cellOfBox(node->cellBitmap, node->box, W, H), node->result, classValue);
        if (count > 0)
            return count;
    }
    MakeSpaceNode(node);
    return 0;
}

bool RecognizeCellImage(ThaiWorkPair& pair, const uint8_t* bitmap, const LineBox& box, CellCandidateBlock& record,
    int32_t W, int32_t H, uint16_t classValue)
{
    if (box.width() < 1 || box.height() < 1)
        return false;
    const ThaiCell cell = cellOfBox(bitmap, box, W, H);
    // Must come before the key is built, as that copies the pixels; classification rejects a null
    // bitmap, so the result is false.
    if (bitmap == nullptr)
        return ClassifyThaiCell(pair.cells, cell, record, classValue) > 0;
    std::string key = readingKey(cell, classValue);
    if (const auto known = pair.readings.find(key); known != pair.readings.end()) {
        // The stored record already went through the candidate rules, so it is used as it stands.
        record = known->second;
        return true;
    }
    if (ClassifyThaiCell(pair.cells, cell, record, classValue) <= 0)
        return false;
    // Failures are not stored and are tried again on each call. Nothing is evicted: once the store
    // is full, earlier readings are still found but new ones are not added.
    if (pair.readings.size() < kMostKeptReadings)
        pair.readings.emplace(std::move(key), record);
    return true;
}

void RecognizeLineNodes(ThaiWorkPair& pair, LineNode* textLine, int32_t W, int32_t H, uint16_t classValue)
{
    for (LineNode* node = textLine->firstChild; node != nullptr; node = node->next) {
        // A node with finalFlag set keeps the result it has; reading it again could overwrite it
        // or turn it into a space.
        if (node->finalFlag == 0)
            RecognizeLineNode(pair, node, W, H, classValue);
    }
}

uint32_t FittingCandidateDistance(const CellCandidateBlock& record, uint16_t flags)
{
    return FirstFittingDistance(record, flags, ClassFitsShapeFlags);
}

bool DetectThaiItalicLine(const LineNode* textLine)
{
    constexpr uint16_t kUprightStrokeDistance = 1799;
    constexpr int32_t kRisingFloor = 20;
    return DetectItalicLine(ThaiUprightStrokeSet(), textLine, kUprightStrokeDistance, kRisingFloor) != 0;
}
