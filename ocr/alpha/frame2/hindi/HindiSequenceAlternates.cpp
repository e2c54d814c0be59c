#include "ocr/alpha/frame2/hindi/HindiSequenceAlternates.h"

#include "ocr/alpha/frame2/hindi/HindiCandidates.h"
#include "ocr/alpha/frame2/hindi/HindiCharacterCuts.h"
#include "ocr/alpha/frame2/hindi/HindiClassTests.h"
#include "ocr/alpha/frame2/hindi/HindiClasses.h"
#include "ocr/alpha/frame2/hindi/HindiConfusionTables.h"
#include "ocr/core/Utf16.h"

#include <array>
#include <cstdint>

namespace {

// How far down the list the alternatives of the second table are looked for.
constexpr int kNearCandidateLast = 5;

template <size_t N> const HindiConfusionEntry* findEntry(const HindiConfusionTable<N>& table, const char16_t* key)
{
    const int at = FindSortedUtf16Entry(table.entries.front().data(), table.count, kConfusionEntryUnits, key);
    return at < 0 ? nullptr : &table.entries[static_cast<size_t>(at)];
}

// The class of each filled alternative slot in order, -1 for one without a class.
template <typename Visit> bool forEachAlternative(const HindiConfusionEntry& entry, Visit&& visit)
{
    for (size_t slot = 1; slot < kConfusionEntryUnits / kConfusionSlotUnits; ++slot) {
        const char16_t* units = entry.data() + slot * kConfusionSlotUnits;
        if (units[0] == 0)
            break;
        const int32_t cls = HindiSequenceToClass(units, static_cast<uint16_t>(Utf16Length(units)));
        if (cls >= 0 && visit(static_cast<uint16_t>(cls)))
            return true;
    }
    return false;
}

// The units of the cell's first class in the buffer; false for a space, a cell without candidates,
// a class below the Devanagari ones or one without units.
bool readDevanagariCell(const LineNode* cell, std::array<char16_t, kConfusionSlotUnits>& units)
{
    return cell->spaceFlag == 0 && cell->result.count > 0 && IsDevanagariClass(cell->result.candidates[0])
        && HindiClassToUnicode(cell->result.candidates[0], units) > 0;
}

void promoteSequenceAlternate(LineNode* cell, const char16_t* units)
{
    CellCandidateBlock& record = cell->result;
    if (const HindiConfusionEntry* entry = findEntry(kHindiSecondCandidateAlternates, units)) {
        forEachAlternative(*entry, [&record](uint16_t cls) {
            if (record.count < 2 || record.candidates[1] != cls)
                return false;
            hindi::PromoteOrInsertCandidate(record, cls);
            return true;
        });
        return;
    }
    if (const HindiConfusionEntry* entry = findEntry(kHindiNearCandidateAlternates, units)) {
        // Only the candidates the cell holds: a shorter list is not read past its count.
        const int last = std::min<int>(kNearCandidateLast, record.count - 1);
        forEachAlternative(*entry, [&record, last](uint16_t cls) {
            for (int i = 1; i <= last; ++i) {
                if (record.candidates[i] == cls) {
                    hindi::PromoteOrInsertCandidate(record, cls);
                    return true;
                }
            }
            return false;
        });
        return;
    }
    // A reph read alone where no lower mark was found is the letter ra.
    static const int32_t kRephClass = HindiSequenceToClass(u"\u0930\u094D", 2);
    if (!cell->devanagari.lowerZone.has_value() || cell->devanagari.lowerZone->empty()) {
        if (kRephClass >= 0 && record.candidates[0] == kRephClass)
            hindi::PromoteOrInsertCandidate(record, HindiCodeToClass(0x0930));
    }
}

} // namespace

int FindSortedUtf16Entry(const char16_t* table, size_t count, size_t stride, const char16_t* key)
{
    if (table == nullptr || key == nullptr)
        return -1;
    size_t low = 0;
    size_t high = count;
    while (low < high) {
        const size_t middle = low + (high - low) / 2;
        const int order = Utf16Compare(key, table + middle * stride);
        if (order == 0)
            return static_cast<int>(middle);
        if (order < 0)
            high = middle;
        else
            low = middle + 1;
    }
    return -1;
}

void PromoteHindiSequenceAlternates(LineNode* line)
{
    std::array<char16_t, kConfusionSlotUnits> units {};
    for (LineNode* cell = line->firstChild; cell != nullptr; cell = cell->next) {
        if (readDevanagariCell(cell, units))
            promoteSequenceAlternate(cell, units.data());
    }
}

void PromoteSplitCellAlternates(LineNode* line)
{
    std::array<char16_t, kConfusionSlotUnits> units {};
    for (LineNode* cell = line->firstChild; cell != nullptr; cell = cell->next) {
        if (cell->devanagari.pieceKind != kLeftCutPiece || !readDevanagariCell(cell, units))
            continue;
        if (const HindiConfusionEntry* entry = findEntry(kHindiSplitCellAlternates, units.data())) {
            CellCandidateBlock& record = cell->result;
            forEachAlternative(*entry, [&record](uint16_t cls) {
                hindi::PromoteOrInsertCandidate(record, cls);
                return true;
            });
        }
    }
}
