#include "ocr/image/barcode/BarcodeScan.h"

#include "ocr/image/barcode/BarcodeDecoders.h"
#include "ocr/image/barcode/BarcodeMultiScan.h"
#include "ocr/image/barcode/BarcodePicture.h"
#include "ocr/image/barcode/BarcodeRows.h"
#include "ocr/image/barcode/PostnetDecoder.h"
#include "ocr/image/barcode/ThreePassRows.h"

#include <vector>

namespace {

// A row of the pass is a hit when any decoder read it, except that a UPC-E reading decides alone
// for the decoders before it (see UpcEReadingCounts). A row whose whole run list no decoder read is
// marked in readInVain.
bool readRow(const BitmapPTR& picture, int32_t row, DecoderSlots& slots, BarcodeSymbologyMask mask,
    std::vector<uint8_t>& readInVain)
{
    BarcodeRunList runs;
    std::array<int32_t, kMaxBarcodeRuns> ends;
    int32_t count = 0;
    ExtractRowRuns(picture, runs, count, ends, row);
    int32_t start = 0;
    int32_t stretch = 0;
    TrimRunsToQuietZones(runs.data(), count, start, stretch);
    const uint32_t read = ReadRunsWithDecoders(slots, runs.data() + start, stretch, mask);
    if (read == 0 && start == 0 && stretch == count)
        readInVain[static_cast<size_t>(row)] = 1;
    if ((read & (1u << kUpcESlot)) == 0)
        return read != 0;
    return UpcEReadingCounts(slots.texts[kUpcESlot]) || (read & ~((1u << (kUpcESlot + 1)) - 1)) != 0;
}

struct Reading {
    const BarcodeTextSlot* text = nullptr;
    int32_t score = 0;
};

// EAN and UPC readings: the best-scored pass (a reading with its add-on over one without), later
// passes winning ties.
Reading voteByScore(const std::array<DecoderSlots, kRowPasses>& passes, size_t slot)
{
    size_t best = 0;
    for (size_t p = 1; p < kRowPasses; ++p) {
        if (passes[p].scores[slot] >= passes[best].scores[slot])
            best = p;
    }
    return {&passes[best].texts[slot], passes[best].scores[slot]};
}

// The other decoders: a reading confirmed by a second pass, else the bottom-up pass's.
Reading voteByAgreement(const std::array<DecoderSlots, kRowPasses>& passes, size_t slot)
{
    const RowPass chosen = confirmedPass([&](RowPass a, RowPass b) {
        return passes[a].scores[slot] != 0 && passes[b].scores[slot] != 0
            && passes[a].texts[slot] == passes[b].texts[slot];
    }).value_or(BottomUpPass);
    return {&passes[chosen].texts[slot], passes[chosen].scores[slot]};
}

} // namespace

bool BarcodeScanImage(const BitmapPTR& picture, BarcodeResult& result, BarcodeSymbologyMask mask)
{
    BarcodePicture prepared;
    if (!prepared.prepare(picture))
        return false;
    const BitmapPTR& twoLevel = prepared.bitmap();
    RowProfile profile;
    if (!MeasureRowProfile(twoLevel, 9, 10, profile))
        return false;

    std::array<DecoderSlots, kRowPasses> passes {};
    std::vector<uint8_t> readInVain(profile.changes.size(), 0);
    visitThreePassesOnce(BarcodePixels(twoLevel), [&](int32_t row, RowPass pass) {
        return profile.candidate(row) && readRow(twoLevel, row, passes[pass], mask, readInVain);
    });
    Reading best;
    for (size_t slot = 0; slot < kBarcodeDecoderCount; ++slot) {
        const bool byScore = slot == kEan13Slot || slot == kEan8Slot || slot == kUpcESlot;
        const Reading reading = byScore ? voteByScore(passes, slot) : voteByAgreement(passes, slot);
        if (reading.score > best.score)
            best = reading;
    }
    // POSTNET follows every bar up and down the picture: it is read only when its reading could
    // still win, with a score above the best of the rows.
    BarcodeTextSlot postnetText {};
    int32_t postnetScore = 0;
    if (best.score < kPostnetHighestScore && DecodePostnet(twoLevel, postnetText, postnetScore, mask)
        && postnetScore > best.score)
        best = {&postnetText, postnetScore};
    if (best.text != nullptr) {
        result.text = *best.text;
        return true;
    }
    // Where the passes read nothing, the multi scan's way may: it reads rows the passes leave as
    // not busy enough, cuts rows at quiet zones so that print beside a code falls away, and reads
    // again at a lower threshold where the light is uneven. Its first code is the reading. Its
    // first sweep reads the picture prepared here, on which POSTNET has been read already, and
    // skips the rows the passes read whole in vain.
    const std::vector<BarcodeTextSlot> codes = ListPreparedImageBarcodes(
        picture, prepared, mask, static_cast<BarcodeSymbologyMask>(mask & ~kBarcodePostnet), readInVain);
    if (codes.empty()) {
        result.text[0] = '\0';
        return false;
    }
    result.text = codes.front();
    return true;
}
