#pragma once

// The Hindi readings known to stand for others, keyed by the composed sequence read: conjuncts
// drawn like other conjuncts, a candrabindu read as anusvara over a short vowel, and the full
// letters that a left part cut from a conjunct is read as. Each entry is 64 units: the key in units
// 0-7, then up to seven alternatives of 8 units each, every one zero-ended; an empty slot ends the
// list. Keys ascend unit by unit, so that a look-up can bisect. The rows are written whole; the
// tables the passes read keep only the keys and alternatives that are the sequence of a class (a
// key without one is never read, an alternative without one never put first), so that a class
// inventory that gains those sequences takes them up without an edit. The compiler checks both.

#include "ocr/alpha/frame2/hindi/HindiClassCodes.h"
#include "ocr/alpha/frame2/hindi/HindiSequenceRows.h"

#include <array>
#include <cstddef>
#include <initializer_list>
#include <string_view>

inline constexpr size_t kConfusionSlotUnits = 8;
inline constexpr size_t kConfusionEntryUnits = 64;
using HindiConfusionEntry = std::array<char16_t, kConfusionEntryUnits>;

// An entry of the key and its alternatives in order; an over-long sequence fills its slot without
// a terminator, and an eighth alternative is dropped: the checks below refuse both.
constexpr HindiConfusionEntry ConfusionEntry(
    std::u16string_view key, std::initializer_list<std::u16string_view> alternatives)
{
    HindiConfusionEntry entry {};
    size_t slot = 0;
    const auto put = [&entry, &slot](std::u16string_view units) {
        if (slot >= kConfusionEntryUnits / kConfusionSlotUnits)
            return;
        for (size_t i = 0; i < units.size() && i < kConfusionSlotUnits; ++i)
            entry[slot * kConfusionSlotUnits + i] = units[i];
        ++slot;
    };
    put(key);
    for (const std::u16string_view alternative : alternatives)
        put(alternative);
    return entry;
}

// Rows of the same length compared unit by unit, a shorter row first, as the class table orders
// its composed sequences.
constexpr int CompareSequenceRows(const char16_t* a, size_t aLength, const char16_t* b, size_t bLength)
{
    if (aLength != bLength)
        return aLength < bLength ? -1 : 1;
    for (size_t i = 0; i < aLength; ++i)
        if (a[i] != b[i])
            return a[i] < b[i] ? -1 : 1;
    return 0;
}

constexpr size_t ConfusionSlotLength(const char16_t* slot)
{
    size_t n = 0;
    while (n < kConfusionSlotUnits && slot[n] != 0)
        ++n;
    return n;
}

// True when the zero-ended units are the sequence of a class (a single code, the visarga, or a
// composed row found by bisection).
constexpr bool IsHindiClassSequence(const char16_t* units)
{
    const size_t length = ConfusionSlotLength(units);
    if (length == 0 || length >= kConfusionSlotUnits)
        return false;
    if (length == 1) {
        for (const char16_t code : kHindiSingleCodes)
            if (code == units[0])
                return true;
        return units[0] == kVisarga;
    }
    size_t low = 0;
    size_t high = kHindiSequenceCount;
    while (low < high) {
        const size_t middle = (low + high) / 2;
        const auto& row = kHindiSequenceRows[middle];
        const int order = CompareSequenceRows(units, length, row.data(), ConfusionSlotLength(row.data()));
        if (order == 0)
            return true;
        if (order < 0)
            high = middle;
        else
            low = middle + 1;
    }
    return false;
}

template <size_t N> struct HindiConfusionTable {
    std::array<HindiConfusionEntry, N> entries {};
    size_t count = 0;
};

// The rows with the sequences that are no class left out, and an entry without a key or without
// any alternative left out whole.
template <size_t N> constexpr HindiConfusionTable<N> KeepClassSequences(const std::array<HindiConfusionEntry, N>& rows)
{
    HindiConfusionTable<N> table;
    for (const HindiConfusionEntry& row : rows) {
        if (!IsHindiClassSequence(row.data()))
            continue;
        HindiConfusionEntry kept {};
        size_t slots = 1;
        for (size_t slot = 0; slot < kConfusionEntryUnits / kConfusionSlotUnits; ++slot) {
            const char16_t* units = row.data() + slot * kConfusionSlotUnits;
            if (slot > 0 && (units[0] == 0 || !IsHindiClassSequence(units)))
                continue;
            const size_t to = (slot == 0 ? 0 : slots++) * kConfusionSlotUnits;
            for (size_t i = 0; i < kConfusionSlotUnits; ++i)
                kept[to + i] = units[i];
        }
        if (slots > 1)
            table.entries[table.count++] = kept;
    }
    return table;
}

// Keys strictly ascending (a key that is a prefix of the next sorts first), every slot's sequence
// fitting its slot, and no gap before a filled alternative.
template <size_t N> constexpr bool AreConfusionRowsOrdered(const std::array<HindiConfusionEntry, N>& rows)
{
    for (size_t e = 0; e < N; ++e) {
        bool ended = false;
        for (size_t slot = 0; slot < kConfusionEntryUnits / kConfusionSlotUnits; ++slot) {
            const char16_t* units = rows[e].data() + slot * kConfusionSlotUnits;
            if (units[kConfusionSlotUnits - 1] != 0 || (slot < 2 && units[0] == 0) || (ended && units[0] != 0))
                return false;
            ended = ended || units[0] == 0;
        }
        if (e == 0)
            continue;
        size_t i = 0;
        while (i < kConfusionSlotUnits && rows[e - 1][i] == rows[e][i] && rows[e][i] != 0)
            ++i;
        if (i == kConfusionSlotUnits || rows[e - 1][i] >= rows[e][i])
            return false;
    }
    return true;
}

template <size_t N> constexpr bool AreClassSequences(const HindiConfusionTable<N>& table)
{
    for (size_t e = 0; e < table.count; ++e)
        for (size_t slot = 0; slot < kConfusionEntryUnits / kConfusionSlotUnits; ++slot) {
            const char16_t* units = table.entries[e].data() + slot * kConfusionSlotUnits;
            if ((slot < 2 || units[0] != 0) && !IsHindiClassSequence(units))
                return false;
        }
    return true;
}

// The alternative must be the cell's second candidate.
inline constexpr std::array<HindiConfusionEntry, 18> kHindiSecondCandidateRows = {{
    ConfusionEntry(u"\u0917\u094D\u0930\u0947", {u"\u092A\u094D\u0930\u0947"}),
    ConfusionEntry(u"\u0924\u094D\u0924", {u"\u0924", u"\u0932"}),
    ConfusionEntry(
        u"\u0924\u094D\u0924\u094D\u200D", {u"\u0924\u094D\u200D", u"\u091A\u094D\u200D", u"\u0935\u094D\u200D"}),
    ConfusionEntry(u"\u0924\u094D\u0928\u0902", {u"\u0928\u0902"}),
    ConfusionEntry(u"\u0924\u094D\u0928\u093F", {u"\u0924\u093F", u"\u0932\u093F", u"\u0928\u093F"}),
    ConfusionEntry(u"\u0924\u094D\u0928\u0940", {u"\u0924\u0940", u"\u0932\u0940"}),
    ConfusionEntry(u"\u0926\u094D\u0918", {u"\u0926\u094D\u0927\u093E", u"\u0926\u094D\u0927"}),
    ConfusionEntry(u"\u0926\u094D\u0930\u094D\u0930\u094B", {u"\u0926\u094D\u0930\u094B\u0902"}),
    ConfusionEntry(u"\u0926\u094D\u0935\u093E\u0902", {u"\u091F\u094D\u0930\u093E\u0902"}),
    ConfusionEntry(u"\u092A\u094D\u0924", {u"\u0938", u"\u092A", u"\u092E"}),
    ConfusionEntry(u"\u092A\u094D\u0924\u093F",
        {u"\u092E\u093F", u"\u0938\u093F", u"\u0936\u093F", u"\u0938\u093F\u0902", u"\u092A\u093F", u"\u0924\u093F",
            u"\u0928\u093F"}),
    ConfusionEntry(u"\u0930\u094D\u0924\u094D\u0924\u093F", {u"\u0930\u094D\u0924\u093F"}),
    ConfusionEntry(u"\u0930\u094D\u0926\u094D\u092F", {u"\u0930\u094D\u092F"}),
    ConfusionEntry(u"\u0936\u094D\u091A\u0940", {u"\u0936\u094D\u0930\u0940"}),
    ConfusionEntry(u"\u0936\u094D\u0928", {u"\u0915\u094D\u0937", u"\u0936\u094D\u0930"}),
    ConfusionEntry(u"\u0936\u094D\u0928\u094D\u200D", {u"\u0915\u094D\u0937\u094D\u200D"}),
    ConfusionEntry(u"\u0936\u094D\u0935\u094B", {u"\u0928\u094B"}),
    ConfusionEntry(u"\u0939\u094D\u0928\u093F", {u"\u091D\u093F"}),
}};

// The alternative may be any of the second to sixth candidates.
inline constexpr std::array<HindiConfusionEntry, 55> kHindiNearCandidateRows = {{
    ConfusionEntry(u"\u0911\u0902", {u"\u0906\u0901", u"\u0911"}),
    ConfusionEntry(u"\u0915\u0949\u0902", {u"\u0915\u0949", u"\u0915\u093E\u0901"}),
    ConfusionEntry(u"\u0915\u094D\u0924\u0941", {u"\u0915\u0941"}),
    ConfusionEntry(u"\u0915\u094D\u0930\u093E", {u"\u0915\u093E"}),
    ConfusionEntry(u"\u0916\u094D\u0930", {u"\u0916"}),
    ConfusionEntry(u"\u0916\u094D\u0930\u093E", {u"\u0916\u093E"}),
    ConfusionEntry(u"\u0917\u0949\u0902", {u"\u0917\u093E\u0901"}),
    ConfusionEntry(u"\u0917\u094D\u0930", {u"\u092A\u094D\u0930"}),
    ConfusionEntry(u"\u0917\u094D\u0930\u094B", {u"\u092A\u094D\u0930\u094B"}),
    ConfusionEntry(u"\u091B\u094B", {u"\u092C\u094B"}),
    ConfusionEntry(u"\u091C\u094D\u0930\u093E", {u"\u091C\u093C\u093E", u"\u091C\u093E"}),
    ConfusionEntry(u"\u091C\u094D\u0930\u0940", {u"\u091C\u093C\u0940", u"\u091C\u0940"}),
    ConfusionEntry(u"\u091E\u093E", {u"\u092C\u093E", u"\u0935\u093E", u"\u091C\u093E", u"\u0932"}),
    ConfusionEntry(u"\u0921\u0949\u0902", {u"\u0921\u0949", u"\u0921\u093E\u0901"}),
    ConfusionEntry(u"\u0921\u094D\u0930", {u"\u0907"}),
    ConfusionEntry(u"\u0922\u093C\u0948", {u"\u0939\u0948"}),
    ConfusionEntry(u"\u0922\u093C\u0948\u0902", {u"\u0939\u0948\u0902"}),
    ConfusionEntry(u"\u0922\u093C\u094B", {u"\u0939\u094B"}),
    ConfusionEntry(u"\u0922\u094B", {u"\u0939\u094B"}),
    ConfusionEntry(u"\u0924\u094D\u0924\u0941", {u"\u0924\u0941", u"\u0909"}),
    ConfusionEntry(u"\u0924\u094D\u0924\u0942", {u"\u0924\u0942"}),
    ConfusionEntry(u"\u0924\u094D\u0924\u0943", {u"\u0924\u0943"}),
    ConfusionEntry(u"\u0924\u094D\u0924\u094B", {u"\u0924\u094B"}),
    ConfusionEntry(u"\u0924\u094D\u0928", {u"\u0932", u"\u0915", u"\u0924\u093E", u"\u091C\u093E"}),
    ConfusionEntry(
        u"\u0924\u094D\u0928\u093E", {u"\u0935\u093E", u"\u0915\u093E", u"\u0924\u093E", u"\u091C\u094D\u091E"}),
    ConfusionEntry(u"\u0924\u094D\u0928\u0947", {u"\u0924\u0947"}),
    ConfusionEntry(u"\u0926\u094D\u0917\u093F", {u"\u0926\u093F", u"\u0926\u094D\u0930\u093F"}),
    ConfusionEntry(u"\u0926\u094D\u0926\u0940", {u"\u0939\u0940"}),
    ConfusionEntry(u"\u0926\u094D\u0926\u094B", {u"\u0939\u094B"}),
    ConfusionEntry(u"\u0926\u094D\u092C\u093E", {u"\u0926\u093E"}),
    ConfusionEntry(u"\u0926\u094D\u092C\u094B", {u"\u0926\u094B", u"\u0939\u094B"}),
    ConfusionEntry(u"\u092A\u094D\u0924\u093E", {u"\u0938\u093E", u"\u092E\u093E"}),
    ConfusionEntry(u"\u092A\u094D\u0924\u0940", {u"\u0938\u0940", u"\u092E\u0940"}),
    ConfusionEntry(u"\u092A\u094D\u0924\u0947", {u"\u0938\u0947"}),
    ConfusionEntry(u"\u092A\u094D\u0924\u094D\u200D", {u"\u0938\u094D\u200D"}),
    ConfusionEntry(u"\u092E\u0949\u0902", {u"\u092E\u093E\u0901", u"\u092E\u0949"}),
    ConfusionEntry(u"\u092F\u0949\u0902", {u"\u092F\u093E\u0901", u"\u092F\u0949"}),
    ConfusionEntry(u"\u0935\u093E", {u"\u0915\u093E"}),
    ConfusionEntry(u"\u0936\u094D\u091A\u093E", {u"\u092D\u093E"}),
    ConfusionEntry(u"\u0936\u094D\u0932\u093F", {u"\u092D\u093F", u"\u0927\u093F"}),
    ConfusionEntry(u"\u0938\u094D\u0930\u093E", {u"\u0938\u093E", u"\u0938"}),
    ConfusionEntry(u"\u0939\u0949\u0901", {u"\u0939\u093E\u0901"}),
    ConfusionEntry(u"\u0939\u0949\u0902", {u"\u0939\u093E\u0901", u"\u0939\u0949", u"\u0939\u094B\u0902"}),
    ConfusionEntry(u"\u0939\u094D\u0928", {u"\u0939", u"\u0939\u094D\u0930"}),
    ConfusionEntry(u"\u0939\u094D\u0928\u093E", {u"\u0939\u093E"}),
    ConfusionEntry(u"\u0939\u094D\u0928\u0940", {u"\u0939\u0940", u"\u0939\u0940\u0902", u"\u0926\u093F"}),
    ConfusionEntry(u"\u0939\u094D\u0928\u0942", {u"\u0939\u0942"}),
    ConfusionEntry(u"\u0939\u094D\u0928\u0947\u0902", {u"\u0939\u0947\u0902", u"\u0939\u0947"}),
    ConfusionEntry(u"\u0939\u094D\u092F\u0947", {u"\u0939\u094B"}),
    ConfusionEntry(u"\u0939\u094D\u0930", {u"\u0939"}),
    ConfusionEntry(u"\u0939\u094D\u0930\u093E", {u"\u0939\u093E"}),
    ConfusionEntry(u"\u0939\u094D\u0930\u093F", {u"\u0939\u093F"}),
    ConfusionEntry(u"\u0939\u094D\u0930\u0947", {u"\u0939\u0947"}),
    ConfusionEntry(u"\u0939\u094D\u0935\u093E", {u"\u0939\u093E"}),
    ConfusionEntry(u"\u0939\u094D\u0935\u0940", {u"\u0939\u0940"}),
}};

// A left part cut from a conjunct: the one alternative is forced.
inline constexpr std::array<HindiConfusionEntry, 6> kHindiSplitCellRows = {{
    ConfusionEntry(u"\u091A", {u"\u0915\u094D\u200D"}),
    ConfusionEntry(u"\u091A\u093F", {u"\u0915\u094D\u200D\u093F"}),
    ConfusionEntry(u"\u092A", {u"\u092B\u094D\u200D"}),
    ConfusionEntry(u"\u0930", {u"\u0938\u094D\u200D"}),
    ConfusionEntry(u"\u0935", {u"\u0915\u094D\u200D"}),
    ConfusionEntry(u"\u0935\u093F", {u"\u0915\u094D\u200D\u093F"}),
}};

static_assert(AreConfusionRowsOrdered(kHindiSecondCandidateRows) && AreConfusionRowsOrdered(kHindiNearCandidateRows)
        && AreConfusionRowsOrdered(kHindiSplitCellRows),
    "confusion keys ascend and every sequence fits its slot");

inline constexpr auto kHindiSecondCandidateAlternates = KeepClassSequences(kHindiSecondCandidateRows);
inline constexpr auto kHindiNearCandidateAlternates = KeepClassSequences(kHindiNearCandidateRows);
inline constexpr auto kHindiSplitCellAlternates = KeepClassSequences(kHindiSplitCellRows);

static_assert(AreClassSequences(kHindiSecondCandidateAlternates) && AreClassSequences(kHindiNearCandidateAlternates)
        && AreClassSequences(kHindiSplitCellAlternates)
        && kHindiSplitCellAlternates.count == kHindiSplitCellRows.size(),
    "every key and alternative the passes read is the sequence of a class");
