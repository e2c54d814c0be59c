/*
 * Rejoins character pieces that stand as separate neighbouring cells on a text line. The walk over
 * the line asks a chain of rules about each pair, which answer to keep it apart, join it, or try
 * it. Joins and tries go through the same steps: one bitmap is built from both cells and
 * recognized anew. A join then takes effect as it is, while a try must first pass a filter on its
 * left piece and afterwards a check that the new reading is a consonant whose two bodies meet. An
 * accepted pair collapses into the left node, which is then compared with its next neighbour.
 */
#include "ocr/alpha/frame2/hindi/HindiConjunctComposition.h"

#include "ocr/alpha/common/CellMeasures.h"
#include "ocr/alpha/common/CellProfiles.h"
#include "ocr/alpha/frame2/hindi/HindiCandidates.h"
#include "ocr/alpha/frame2/hindi/HindiCellClassification.h"
#include "ocr/alpha/frame2/hindi/HindiCharacterCuts.h"
#include "ocr/alpha/frame2/hindi/HindiClassTests.h"
#include "ocr/alpha/frame2/hindi/HindiClasses.h"
#include "ocr/alpha/frame2/hindi/HindiWorkArea.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>

using namespace hindi_conjunct_classes;

namespace {

// Piece kind that two of the join rules refuse on the right-hand side; it also stands in for a
// missing successor when zone kinds are merged, because it adds no zone.
constexpr uint8_t kNoisePiece = 0;

// Both ends belong to the range, so {213, 229} matches 213 and 229 themselves.
struct ClassRange {
    uint16_t first;
    uint16_t last;
};

// The classes of each consonant family, in the order the families are tried: kha, ja, la, ka.
struct ConsonantFamily {
    std::array<uint16_t, 4> singles;
    std::array<ClassRange, 7> ranges;
};
// Filler for unused range slots: first lies above last, so no class can satisfy both comparisons.
constexpr ClassRange kNone {1, 0};
// The position in this table plus one is the family number that HindiConsonantFamily returns, so
// the order is tied to kKhaTouch and kLaTouch below. Where two families could match, the earlier
// one wins.
constexpr std::array<ConsonantFamily, 4> kFamilies {{
    {{113, 1325, 2155, 2156}, {{{213, 229}, {762, 796}, {1521, 1533}, {1830, 1836}, {2266, 2269}, kNone, kNone}}},
    {{119, 1330, 2440, 2471},
        {{{298, 313}, {887, 923}, {1558, 1576}, {1858, 1866}, {2163, 2167}, {2283, 2293}, kNone}}},
    {{139, 1347, 2389, kNoHindiClass},
        {{{609, 625}, {1354, 1375}, {1986, 1992}, {2033, 2036}, {2365, 2368}, kNone, kNone}}},
    {{112, 1324, 1520, 2468},
        {{{194, 212}, {718, 761}, {719, 761}, {1482, 1507}, {1821, 1829}, {2141, 2148}, {2258, 2264}}}},
}};
constexpr int kKhaTouch = 1;
constexpr int kLaTouch = 3;

bool isDevanagari(const LineNode* node)
{
    return HindiBestClass(node) != kNoHindiClass && IsDevanagariClass(HindiBestClass(node));
}

// Whether the node reads one of the codes (each a class of one code).
bool reads(const LineNode* node, std::u16string_view codes)
{
    return std::any_of(
        codes.begin(), codes.end(), [node](char16_t c) { return HindiBestClass(node) == HindiCodeToClass(c); });
}

// Serves classes the rules know only by number, where reads() handles those that can be written as
// a single code.
bool readsClass(const LineNode* node, std::initializer_list<uint16_t> classes)
{
    return std::find(classes.begin(), classes.end(), HindiBestClass(node)) != classes.end();
}

// Boxes include their right column, so cells that follow at once differ by one: with a ending at
// column 20, b may start at 21 or further left (overlapping), but not at 22.
bool adjacent(const LineNode* a, const LineNode* b)
{
    return b->box.left <= a->box.right + 1;
}

// A zone that is present but empty counts the same as one that is absent.
bool hasZone(const std::optional<ZoneBox>& zone)
{
    return zone.has_value() && !zone->empty();
}

bool hasBody(const LineNode* node)
{
    return hasZone(node->devanagari.bodyZone);
}

// Whether the cell holds ink at line column x and line row y; a place outside it holds none.
bool inkAt(const LineNode* node, int32_t x, int32_t y)
{
    // Rows are counted from the bottom of the box, and the bitmap holds one byte per pixel, where
    // 0 means ink.
    const int32_t cx = x - node->box.left;
    const int32_t cy = y - node->box.bottom;
    const int32_t w = node->box.width();
    return node->cellBitmap != nullptr && cx >= 0 && cx < w && cy >= 0 && cy < node->box.height()
        && node->cellBitmap[static_cast<size_t>(cy) * static_cast<size_t>(w) + static_cast<size_t>(cx)] == 0;
}

// The nearest node before a (walking back) or after b whose height is a glyph's (0.8 to 2.5 H).
const LineNode* nearestGlyph(const LineNode* a, const LineNode* b, int32_t H)
{
    // With H = 40 the height must lie from 33 to 99; both limits are strict.
    const auto glyph = [H](const LineNode* n) {
        const int32_t h = n->box.height();
        return n->spaceFlag == 0 && 8 * H < 10 * h && 10 * h < 25 * H;
    };
    // The whole stretch before a is searched first, so a distant glyph on the left is preferred to
    // a close one on the right.
    for (const LineNode* n = a->previous; n != nullptr; n = n->previous) {
        if (glyph(n))
            return n;
    }
    for (const LineNode* n = b->next; n != nullptr; n = n->next) {
        if (glyph(n))
            return n;
    }
    return nullptr;
}

enum class Outcome : uint8_t { Keep, Join, Trial };
// A forced code of 0 means that the recognizer's own order of candidates stands.
struct Decision {
    Outcome outcome = Outcome::Keep;
    char16_t forced = 0;
};

// Finds a tall, narrow piece b that touches a Devanagari cell a and reads like a bare stem.
// Geometry alone is not enough: ink must also reach a's column beside b. The pair is joined
// outright unless the cell after b reads L or kHalfPa, in which case the joined reading has to
// prove itself.
Decision detachedStem(const LineNode* a, const LineNode* b, int32_t bodyHeight)
{
    // A kHalfGa reading counts as a stem only when it nearly fills the body: with bodyHeight 40
    // and thickness 4, a height of 37 passes (41 > 40) and 36 does not.
    const bool stem = reads(b, u"fiIT")
        || (HindiBestClass(b) == kHalfGa && b->devanagari.strokeThickness + b->box.height() > bodyHeight);
    if (!isDevanagari(a) || !stem || b->devanagari.pieceKind == kLeftCutPiece || b->box.height() <= 2 * b->box.width()
        || !adjacent(a, b) || !TestInkAtJoin(a, b))
        return {};
    const LineNode* d = b->next;
    return {d != nullptr && (reads(d, u"L") || HindiBestClass(d) == kHalfPa) ? Outcome::Trial : Outcome::Join};
}

// Pairs two small strokes that lie side by side at similar heights. They must share more than half
// of the shorter one's height, and the taller must stay under 1.6 times the shorter: 10 and 15
// pass, 10 and 16 do not.
Decision quoteStrokes(const LineNode* a, const LineNode* b, int32_t H)
{
    constexpr std::u16string_view kQuoteStrokes = u"',`\u2018\u2019";
    const int32_t overlap = std::min(a->box.top, b->box.top) - std::max(a->box.bottom, b->box.bottom);
    const int32_t low = std::min(a->box.height(), b->box.height());
    const int32_t high = std::max(a->box.height(), b->box.height());
    if (!reads(a, kQuoteStrokes) || !reads(b, kQuoteStrokes) || 2 * overlap <= low || 10 * high >= 16 * low)
        return {};
    const LineNode* n = nearestGlyph(a, b, H);
    // Rows grow upwards, so this holds when a's top is no higher than the middle of the
    // neighbouring glyph. Such low strokes, commas for example, are not turned into a quotation
    // mark outright.
    if (n != nullptr && 2 * a->box.top <= n->box.top + n->box.bottom)
        return {Outcome::Trial};
    // Tall strokes become a double danda instead of a quotation mark: with H = 40 a height of 33
    // gives the danda, 32 the quotation mark.
    return {Outcome::Join, 10 * a->box.height() > 8 * H ? char16_t {0x0965} : u'"'};
}

// Context decides here, since a bar looks the same as 1, l or I. Both strokes must be taller than
// two thirds of H, a space must stand before them and Devanagari text (or a colon after it) before
// that space, and after them the line's end, a space or a sign.
Decision dandaStrokes(const LineNode* a, const LineNode* b, int32_t H)
{
    constexpr std::u16string_view kBars = u"\u09641lI|";
    const LineNode* d = b->next;
    const LineNode* p = a->previous;
    if (!reads(a, kBars) || !reads(b, kBars) || 3 * a->box.height() <= 2 * H || 3 * b->box.height() <= 2 * H
        || !(d == nullptr || d->spaceFlag != 0 || IsSignClass(HindiBestClass(d))) || p == nullptr || p->spaceFlag == 0)
        return {};
    const LineNode* q = p->previous;
    if (q == nullptr || !(isDevanagari(q) || (reads(q, u":") && q->previous != nullptr && isDevanagari(q->previous))))
        return {};
    const auto w = static_cast<int16_t>(b->box.right + 1 - a->box.left);
    const auto h = static_cast<int16_t>(std::max(a->box.top, b->box.top) + 1 - std::min(a->box.bottom, b->box.bottom));
    // The pair must be clearly narrower than it is high: at height 40 a width of 29 joins as a
    // double danda, while 30 is only tried.
    return 100 * w < 75 * h ? Decision {Outcome::Join, 0x0965} : Decision {Outcome::Trial};
}

// The rules run in order and the first that answers wins, so moving one changes results for pairs
// that meet several. Any pair that no rule claims ends as a trial, which triedPair then filters.
Decision decide(const LineNode* a, const LineNode* b, int32_t H, int32_t bodyHeight)
{
    const uint8_t kindA = a->devanagari.pieceKind;
    const uint8_t kindB = b->devanagari.pieceKind;
    if (const Decision stem = detachedStem(a, b, bodyHeight); stem.outcome != Outcome::Keep)
        return stem;
    if (kindA == kLeftCutPiece && a->spaceFlag == 0 && kindB != kNoisePiece && isDevanagari(b) && adjacent(a, b)
        && reads(a, u"(1{:3aT\u2018"))
        return {Outcome::Join};
    // Applies only to the first cell of a word or line, where an f with an upper zone before a
    // Devanagari cell is taken as a part of that cell.
    if ((a->previous == nullptr || a->previous->spaceFlag != 0) && hasZone(a->devanagari.upperZone)
        && kindB != kNoisePiece && isDevanagari(b) && adjacent(a, b) && reads(a, u"f"))
        return {Outcome::Join};
    if (const Decision quotes = quoteStrokes(a, b, H); quotes.outcome != Outcome::Keep)
        return quotes;
    if (const Decision dandas = dandaStrokes(a, b, H); dandas.outcome != Outcome::Keep)
        return dandas;
    if (kindA == kLeftCutPiece) {
        if (readsClass(a, {kRaVirama, kHalfGa}) || reads(a, u"\u0909"))
            return {Outcome::Join};
        // A left-cut ra joins outright unless kHalfSa is among its runners-up at places 1 to 3;
        // that doubt turns the join into a trial. A record with a single candidate gives an empty
        // search range and therefore a join.
        if (reads(a, u"\u0930")) {
            // Only the candidates the record holds count.
            const int last = std::min<int>(a->result.count - 1, 3);
            const bool halfSa
                = std::find(a->result.candidates + 1, a->result.candidates + 1 + std::max(last, 0), kHalfSa)
                != a->result.candidates + 1 + std::max(last, 0);
            return {halfSa ? Outcome::Trial : Outcome::Join};
        }
    }
    if (HindiBestClass(a) == kRaHalfI)
        return {Outcome::Join};
    if ((readsClass(a, {kHalfSha, kHalfGa}) || reads(a, u"\u0968"))
        && (reads(b, u"TIfLJri") || readsClass(b, {kPaTa, kHalfGa})))
        return {Outcome::Join};
    // A left-cut piece joins when exactly one of the two cells reads as Devanagari.
    if (kindA == kLeftCutPiece
        && ((!isDevanagari(a) && isDevanagari(b)) || (isDevanagari(a) && !isDevanagari(b) && b->spaceFlag == 0)))
        return {Outcome::Join};
    return {Outcome::Trial};
}

// Whether a trial is worth a reading: split-off ra and virama forms, a kind-8 ri, a doubtful piece
// of some height, a split-off ta form.
bool triedPair(const LineNode* a, int32_t bodyHeight)
{
    const uint8_t kind = a->devanagari.pieceKind;
    if (kind != kPieceWithUpperZone && kind != kLeftCutPiece)
        return false;
    const uint16_t cls = HindiBestClass(a);
    const bool taForm = reads(a, u"\u0924")
        || std::find(std::begin(kTaForms), std::end(kTaForms), cls) != std::end(kTaForms) || cls == kBaHalfI;
    // A best distance of 1801 or more marks the doubtful reading, and the height must exceed a
    // fifth of bodyHeight so that small specks are not tried.
    return (kind == kLeftCutPiece && (reads(a, u"\u0930") || readsClass(a, {kRaVirama, kNaVirama, kNnnaVirama})))
        || (kind == kPieceWithUpperZone && cls == kRaI)
        || (a->result.distances[0] >= 1801 && a->box.height() > bodyHeight / 5) || (kind == kLeftCutPiece && taForm);
}

// Whether a tried pair's joined reading is one consonant whose two parts meet.
bool acceptsTrial(const LineNode* a, const LineNode* b, const CellCandidateBlock& joined)
{
    // Stricter than TestBodiesTouch, which also lets the bodies overlap: here b's body must start
    // in exactly the column after a's.
    if (!hasBody(a) || !hasBody(b) || b->devanagari.bodyZone->left != a->devanagari.bodyZone->right + 1
        || joined.count == 0 || joined.distances[0] > 1949)
        return false;
    const int mode = HindiConsonantFamily(joined.candidates[0]);
    if (mode == 0 || !TestBodiesTouch(a, b, mode))
        return false;
    // The la family has a width limit as well: with a stem width of 4, the body columns may lie at
    // most 28 apart.
    return mode != kLaTouch
        || b->devanagari.bodyZone->right - a->devanagari.bodyZone->left <= 7 * a->devanagari.stemWidth;
}

// The bitmap is owned by whoever holds this struct. It has no destructor, so each way out of the
// walk must either delete the bitmap or hand it to a node.
struct JoinedCell {
    LineBox box {};
    uint8_t* bitmap = nullptr;
    CellCandidateBlock record {};
};

void applyJoin(LineWorkArea& area, LineNode* a, JoinedCell& joined, char16_t forced)
{
    // Must come before the removal below, because it reads the piece kind of a->next, which is
    // still the second piece at this point.
    MergeZoneKinds(a);
    a->box = joined.box;
    a->finalFlag = 1;
    RemoveCharNode(area, a->next);
    FreeCellBitmap(a);
    a->cellBitmap = joined.bitmap;
    // The node owns the bitmap from here on; clearing the pointer keeps it from having two owners.
    joined.bitmap = nullptr;
    a->result = joined.record;
    // Needs the new bitmap and the new box together, so it follows both assignments.
    a->pixelCount = CountBlackPixels(a->cellBitmap, a->box);
    // A forced reading comes first only when the joined cell has it among its candidates.
    if (forced != 0)
        hindi::PromoteCandidate(a->result, HindiCodeToClass(forced));
}

} // namespace

// Tests the single classes and the inclusive ranges of each family in turn; 220 lies within 213 to
// 229 and gives 1.
int HindiConsonantFamily(uint16_t cls)
{
    for (size_t f = 0; f < kFamilies.size(); ++f) {
        const ConsonantFamily& family = kFamilies[f];
        const bool single = std::find(family.singles.begin(), family.singles.end(), cls) != family.singles.end();
        const bool ranged = std::any_of(family.ranges.begin(), family.ranges.end(),
            [cls](ClassRange r) { return cls >= r.first && cls <= r.last; });
        if (single || ranged)
            return static_cast<int>(f) + 1;
    }
    return 0;
}

bool TestInkAtJoin(const LineNode* a, const LineNode* b)
{
    if (b->box.left <= a->box.left)
        return false;
    const int32_t lower = std::max(a->box.bottom, b->box.bottom);
    const int32_t upper = std::min(a->box.top, b->box.top);
    // Only rows common to both boxes count. If b starts beyond the column after a, the tested
    // column lies outside a's cell and reads as background, so the result is false.
    for (int32_t y = lower; y < upper; ++y) {
        if (inkAt(a, b->box.left - 1, y))
            return true;
    }
    return false;
}

bool TestBodiesTouch(const LineNode* a, const LineNode* b, int mode)
{
    if (!hasBody(a) || !hasBody(b))
        return false;
    const ZoneBox& bodyA = *a->devanagari.bodyZone;
    const ZoneBox& bodyB = *b->devanagari.bodyZone;
    // A free column between the bodies rules out contact, while overlapping bodies go on to the
    // ink test.
    if (bodyA.right + 1 < bodyB.left)
        return false;
    const int32_t lower = std::max(bodyA.lower, bodyB.lower);
    const int32_t upper = std::min(bodyA.upper, bodyB.upper);
    for (int32_t y = lower; y < upper; ++y) {
        // For kha contact must come low: with a thickness of 3, only the lowest shared row and the
        // three above it are examined.
        if (mode == kKhaTouch && y - lower > a->devanagari.strokeThickness)
            return false;
        if (inkAt(a, bodyA.right, y) && inkAt(b, bodyB.left, y))
            return true;
    }
    return false;
}

// The result replaces a's own kind, so a left cut is not carried over and the joined node no
// longer meets the rules that ask for kLeftCutPiece. An upper zone in one piece and a lower zone
// in the other give the kind with both.
void MergeZoneKinds(LineNode* a)
{
    const uint8_t kinds[] = {a->devanagari.pieceKind, a->next != nullptr ? a->next->devanagari.pieceKind : kNoisePiece};
    bool upper = false;
    bool lower = false;
    for (const uint8_t k : kinds) {
        upper = upper || k == kPieceWithUpperZone || k == kPieceWithBothZones;
        lower = lower || k == kPieceWithLowerZone || k == kPieceWithBothZones;
    }
    a->devanagari.pieceKind = upper ? (lower ? kPieceWithBothZones : kPieceWithUpperZone)
                                    : (lower ? kPieceWithLowerZone : kPieceWithoutZones);
}

int ComposeHindiConjuncts(ClassifierContext& context, LineNode* textLine, LineWorkArea& area, int32_t W, int32_t H,
    int32_t bodyHeight, std::span<const uint16_t> masks, uint8_t classValue)
{
    LineNode* a = textLine->firstChild;
    while (a != nullptr && a->next != nullptr) {
        LineNode* b = a->next;
        // A word space is no piece of a glyph: its mask is all ink and it carries no reading.
        const bool pieces
            = a->spaceFlag == 0 && b->spaceFlag == 0 && a->cellBitmap != nullptr && b->cellBitmap != nullptr;
        const Decision decision = pieces ? decide(a, b, H, bodyHeight) : Decision {};
        // Pairs that stay apart are settled here, before any bitmap is built.
        if (decision.outcome == Outcome::Keep || (decision.outcome == Outcome::Trial && !triedPair(a, bodyHeight))) {
            a = b;
            continue;
        }
        JoinedCell joined;
        joined.bitmap = BuildMergedCellBitmap(joined.box, a, b);
        if (joined.bitmap == nullptr
            || RecognizeHindiCellImage(context, joined.bitmap, joined.box, joined.record, W, H, masks, classValue)
                != 1) {
            // Deleting a null pointer does nothing, so this serves both a failed build and a
            // failed recognition.
            delete[] joined.bitmap;
            return 0;
        }
        if (decision.outcome == Outcome::Trial && !acceptsTrial(a, b, joined.record)) {
            delete[] joined.bitmap;
            a = b;
            continue;
        }
        // The walk stays on a after a join, so the merged cell meets its new right neighbour next
        // and a character in three pieces can close up step by step.
        applyJoin(area, a, joined, decision.forced);
    }
    return 1;
}
