/*
 * Weighs the readings of one cell against its position flags. The fit search gives the index of
 * the first candidate that suits them, ratioLimit says how much worse than the first reading it
 * may be, and the filter then promotes it or marks the cell unfit. Apart from that promotion only
 * positionWeight is written.
 */
#include "ocr/alpha/english_vietnamese/VietnamesePositionFilter.h"

#include "ocr/alpha/common/CharClassifier.h"
#include "ocr/alpha/common/LineGeometry.h"

#include <string_view>

namespace {

// Letters and signs whose capital and small forms, or whose marks, are told apart by place rather
// than shape: a fitting candidate may stand a little further off.
constexpr std::u32string_view kCaseLookAlikes = U"cgoprsuvwxzCGOPSUVWXZ09-_',.";

uint16_t shapeOf(const ClassTables& tables, uint16_t cls)
{
    return cls < tables.shapes.size() ? tables.shapes[cls] : uint16_t {0};
}

bool isOneOf(const ClassTables& tables, uint16_t cls, std::u32string_view characters)
{
    for (const char32_t c : characters) {
        if (cls == tables.classOf(c))
            return true;
    }
    return false;
}

bool isKind(const ClassTables& tables, uint16_t cls, ClassKind kind)
{
    return cls < tables.kinds.size() && tables.kinds[cls] == kind;
}

// How many tenths of the first distance the fitting candidate x may read at, for a cell read f.
int32_t ratioLimit(const ClassTables& tables, const LineNode* cell, int k)
{
    const CellCandidateBlock& b = cell->result;
    const auto flags = static_cast<uint16_t>(cell->positionFlags);
    const uint16_t f = b.candidates[0];
    const uint16_t x = b.candidates[k];
    const uint32_t d0 = b.distances[0];
    // A close first distance loosens the limit by up to a few tenths: for an early candidate, a
    // "c" read at 1200 allows 14 tenths and an "m" 12, while below 1000 both allow 15.
    int32_t base = isOneOf(tables, f, kCaseLookAlikes) ? 13 : 11;
    if (k >= 7 && b.distances[k] > 2500)
        --base;
    int32_t r = 11;
    if (cell->positionWeight != kWeightNone) {
        const int32_t t = d0 < 1000 ? 15 : d0 < 1400 ? base + 1 : base;
        if ((flags & kPlaceSmallMark) != 0)
            r = 18;
        else if ((flags & kPlaceFlatMark) != 0 && f != tables.classOf(U'~') && f != tables.classOf(U'"'))
            r = 18;
        else if ((flags & kPlaceBody) != 0 && (shapeOf(tables, f) & kShapeDescending) != 0)
            r = 11;
        else if ((flags & kPlaceHigh) != 0 && f == tables.classOf(U'"') && x == tables.classOf(U'~'))
            r = 10;
        else
            r = t;
    }
    if ((shapeOf(tables, x) & kShapeSmallMark) != 0 && (flags & kPlaceSmallMark) == 0 && x != tables.classOf(U'-'))
        r = x == tables.classOf(U',') ? 12 : 11;
    // Tested last so that it overrides the limits above: the second of a look-alike pair may read
    // at anything under twice the first distance.
    if (IsLookAlikePair(tables, f, x))
        r = 20;
    return r;
}

} // namespace

void ApplyVietnamesePositionFilter(const ClassTables& tables, LineNode* cell)
{
    CellCandidateBlock& b = cell->result;
    const int k = FirstFittingCandidate(tables, b, cell->positionFlags, 0);
    // The first reading already fits, so order and weight stay as they are.
    if (k == 0)
        return;
    if (k == b.count) {
        cell->positionWeight = kWeightUnfit;
        return;
    }
    const uint16_t f = b.candidates[0];
    const uint16_t x = b.candidates[k];
    const int32_t r = ratioLimit(tables, cell, k);
    const bool tall = cell->box.height() > 2 * cell->box.width();
    // The letter pairs refuse at any distance, the last test by the limit: with 15 tenths and a
    // first distance of 800, a candidate at 1199 is promoted and one at 1200 leaves the cell
    // unfit.
    if ((isKind(tables, f, kKindLower) && isKind(tables, x, kKindUpper))
        || (f == tables.classOf(U'l') && x == tables.classOf(U'\\') && tall)
        || (f == tables.classOf(U'ì') && x == tables.classOf(U'l'))
        || 10u * b.distances[k] >= static_cast<uint32_t>(r) * b.distances[0]) {
        cell->positionWeight = kWeightUnfit;
        return;
    }
    PromoteCandidate(b, k);
}
