/*
 * Runs the width decoders over one list of runs and reports, as a bit mask, which of them read it.
 * RunsDecoding puts a small ring of recent lists in front of that, comparing count, mask and runs
 * before it reuses a result. The last two functions judge whether a reading can be relied on by
 * itself.
 */
#include "ocr/image/barcode/BarcodeDecoders.h"

#include <algorithm>
#include <bit>

namespace {

// An EAN-13 score tells the add-on read: the runs of the plain symbol and of the add-on.
constexpr int32_t kEan13TwoDigitAddOnScore = kEan13FewestRuns + eanAddOnRuns(2);
constexpr int32_t kEan13FiveDigitAddOnScore = kEan13FewestRuns + eanAddOnRuns(5);
static_assert(kEan13TwoDigitAddOnScore == 73 && kEan13FiveDigitAddOnScore == 91);

void dropEan13AddOn(BarcodeTextSlot& text, int32_t score)
{
    // A score of 91 means five add-on digits and 73 means two, so an 18-character text scored 91
    // keeps its first 13. Other scores cut nothing.
    const int32_t addOnDigits = score == kEan13FiveDigitAddOnScore ? 5 : score == kEan13TwoDigitAddOnScore ? 2 : 0;
    const int32_t length = barcodeTextLength(text);
    std::fill(text.begin() + std::max(length - addOnDigits, 0), text.end(), '\0');
}

} // namespace

uint32_t ReadRunsWithDecoders(DecoderSlots& slots, const int32_t* runs, int32_t count, BarcodeSymbologyMask mask)
{
    uint32_t read = 0;
    for (size_t d = 0; d < kBarcodeDecoderCount; ++d) {
        if (kBarcodeDecoders[d](slots.texts[d], slots.scores[d], runs, count, mask))
            read |= 1u << d;
    }
    // The bit is tested first because a slot whose decoder did not read may still hold an earlier
    // list's text and score.
    if ((read & (1u << kEan13Slot)) != 0)
        dropEan13AddOn(slots.texts[kEan13Slot], slots.scores[kEan13Slot]);
    return read;
}

uint32_t RunsDecoding::read(DecoderSlots& slots, const int32_t* runs, int32_t count, BarcodeSymbologyMask mask)
{
    // Clears the lowest set bit each round: a mask of binary 1010 visits slots 1 and 3.
    const auto eachRead = [](uint32_t read, auto copySlot) {
        for (; read != 0; read &= read - 1)
            copySlot(static_cast<size_t>(std::countr_zero(read)));
    };
    for (const Kept& kept : m_kept) {
        if (count != kept.count || mask != kept.mask || !std::equal(runs, runs + count, kept.runs.begin()))
            continue;
        eachRead(kept.read, [&](size_t d) {
            slots.texts[d] = kept.readings.texts[d];
            slots.scores[d] = kept.readings.scores[d];
        });
        return kept.read;
    }
    const uint32_t read = ReadRunsWithDecoders(slots, runs, count, mask);
    // Longer lists do not fit the fixed array, so they are answered without being kept.
    if (count < 0 || count > kMaxBarcodeRuns)
        return read;
    Kept& kept = m_kept[m_next];
    // The ring overwrites its oldest entry; a hit does not move an entry, so age counts from when
    // it was stored.
    m_next = (m_next + 1) % kKeptLists;
    std::copy_n(runs, count, kept.runs.begin());
    kept.count = count;
    kept.mask = mask;
    kept.read = read;
    eachRead(read, [&](size_t d) {
        kept.readings.texts[d] = slots.texts[d];
        kept.readings.scores[d] = slots.scores[d];
    });
    return read;
}

bool UpcEReadingCounts(const BarcodeTextSlot& text)
{
    // The first character is the number system, and texts of another length pass untested.
    return barcodeTextLength(text) != 8 || text[0] == '0';
}

bool BarcodeReadingStandsAlone(size_t slot, const BarcodeTextSlot& text)
{
    return barcodeSlotChecked(slot) && (slot != kUpcESlot || UpcEReadingCounts(text));
}
