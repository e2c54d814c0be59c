/*
 * Translates between private-use units and code points by binary search in two constant arrays
 * holding the same pairs. The first is the row table as included, sorted by unit; the second is
 * derived from it and sorted by code point. Both searches depend on order and uniqueness, which
 * static assertions check, so a bad edit to the rows stops the build instead of giving wrong
 * lookups.
 */
#include "ocr/core/PrivateUseTable.h"

#include "ocr/core/PrivateUseRows.h"

#include <algorithm>
#include <array>

namespace {

constexpr uint16_t kFirstPrivateUse = 0xE000;
constexpr uint16_t kLastPrivateUse = 0xF8FF;

// The generator lists the characters a 16-bit unit cannot hold, and the five late ideographs.
constexpr bool isListedCodePoint(uint32_t codePoint)
{
    return (codePoint >= 0x9FC7 && codePoint <= 0x9FCB) || (codePoint >= 0x10000 && codePoint <= 0x2FFFF);
}

template <size_t N> constexpr bool rowsAreSortedAndInRange(const std::array<PrivateUseRow, N>& rows)
{
    for (size_t i = 0; i < N; ++i) {
        if (rows[i].unit < kFirstPrivateUse || rows[i].unit > kLastPrivateUse || !isListedCodePoint(rows[i].codePoint))
            return false;
        // Equal units fail here as well as falling ones, because a unit may stand for one code
        // point only.
        if (i > 0 && rows[i - 1].unit >= rows[i].unit)
            return false;
    }
    return true;
}

// The header's count is also the fixed extent of the returned span and the size of the reversed
// array, so it has to change together with the rows.
static_assert(kPrivateUseRows.size() == kPrivateUseRowCount);
static_assert(rowsAreSortedAndInRange(kPrivateUseRows));

// The same pairs sorted by code point, for the way back.
struct CodePointRow {
    char32_t codePoint;
    char16_t unit;
};

constexpr std::array<CodePointRow, kPrivateUseRowCount> byCodePoint()
{
    std::array<CodePointRow, kPrivateUseRowCount> rows {};
    for (size_t i = 0; i < kPrivateUseRowCount; ++i)
        rows[i] = {kPrivateUseRows[i].codePoint, kPrivateUseRows[i].unit};
    std::sort(rows.begin(), rows.end(),
        [](const CodePointRow& a, const CodePointRow& b) { return a.codePoint < b.codePoint; });
    return rows;
}

// The sort runs during compilation, so a lookup needs no set-up call and does not depend on
// initialisation order.
constexpr std::array<CodePointRow, kPrivateUseRowCount> kRowsByCodePoint = byCodePoint();

// One unit for each code point, so that the way back is the way there reversed.
static_assert(std::adjacent_find(kRowsByCodePoint.begin(), kRowsByCodePoint.end(),
                  [](const CodePointRow& a, const CodePointRow& b) { return a.codePoint == b.codePoint; })
    == kRowsByCodePoint.end());

} // namespace

std::span<const PrivateUseRow, kPrivateUseRowCount> privateUseRows()
{
    return kPrivateUseRows;
}

std::optional<char32_t> codePointOfPrivateUse(char16_t unit)
{
    const auto row = std::lower_bound(kPrivateUseRows.begin(), kPrivateUseRows.end(), unit,
        [](const PrivateUseRow& r, char16_t u) { return r.unit < u; });
    // For an unlisted unit the search stops at the next higher row or at the end. Both cases need
    // a test, the end first because it cannot be dereferenced.
    if (row == kPrivateUseRows.end() || row->unit != unit)
        return std::nullopt;
    return row->codePoint;
}

std::optional<char16_t> privateUseOfCodePoint(char32_t codePoint)
{
    const auto row = std::lower_bound(kRowsByCodePoint.begin(), kRowsByCodePoint.end(), codePoint,
        [](const CodePointRow& r, char32_t c) { return r.codePoint < c; });
    if (row == kRowsByCodePoint.end() || row->codePoint != codePoint)
        return std::nullopt;
    return row->unit;
}
