#include "ocr/image/barcode/BarcodeScan.h"

#include "ocr/image/barcode/BarcodeDecoders.h"
#include "ocr/image/barcode/BarcodeMultiScan.h"
#include "ocr/image/barcode/BarcodePicture.h"
#include "ocr/image/barcode/BarcodeRows.h"
#include "ocr/image/barcode/PostnetDecoder.h"
#include "ocr/image/barcode/ThreePassRows.h"
#include "ocr/image/barcode/TurnedCodeCheck.h"

#include <algorithm>
#include <bit>
#include <new>
#include <optional>
#include <vector>

namespace {

// A row of the pass is a hit when any decoder read it, except that a UPC-E reading decides alone
// for the decoders before it (see UpcEReadingCounts). evenPitchBars keeps the most bars on an even
// pitch a row showed (see CountEvenPitchBars) while POSTNET is in the mask, until a row shows
// kPostnetEvenPitchBars.
bool readRow(const BitmapPTR& picture, int32_t row, DecoderSlots& slots, RunsDecoding& decoding,
    BarcodeSymbologyMask mask, int32_t& evenPitchBars)
{
    BarcodeRunList runs;
    std::array<int32_t, kMaxBarcodeRuns> ends;
    int32_t count = 0;
    ExtractRowRuns(picture, runs, count, ends, row);
    // Only whether a row reached POSTNET's count matters: once one has, the rows are not counted.
    if ((mask & kBarcodePostnet) != 0 && evenPitchBars < kPostnetEvenPitchBars)
        evenPitchBars = std::max(evenPitchBars, CountEvenPitchBars(runs.data(), count));
    int32_t start = 0;
    int32_t stretch = 0;
    TrimRunsToQuietZones(runs.data(), count, start, stretch);
    const DecoderSlots before = slots;
    uint32_t read = decoding.read(slots, runs.data() + start, stretch, mask);
    if (read != 0) {
        const BarcodePixels pixels(picture);
        read = DropPiecesOfTurnedCodes(
            read, slots, before, [&](int32_t y, int32_t x) { return pixels.dark(pixels.row(y), x); }, pixels.width,
            pixels.height, row, stretchOfRow(runs.data(), ends, start, stretch, 1));
    }
    if ((read & (1u << kUpcESlot)) == 0)
        return read != 0;
    return UpcEReadingCounts(slots.texts[kUpcESlot]) || (read & ~((1u << (kUpcESlot + 1)) - 1)) != 0;
}

// The first look reads a few rows around the middle before anything is prepared, each row made
// two-level at the middle of the darkest and lightest greys around each pixel, as a fast reader
// would: the whole picture's preparation costs more than reading the one or two rows that settle
// most pictures.
// Where a grey row's two levels read nothing, the first few rows are read again from their greys
// (see ExtractRowEdgeRuns), which settles thin modules, slanted prints and soft photos without the
// sweeps that would find them later. A reading settles the picture only when one decoder alone
// read the row: of a symbology with a check character (with the quiet zones every reading has),
// or of one without (or a UPC-E that may be a piece of a longer symbol) when a second row reads
// the same. Anything else is left to the full reading below, which gives such pictures the same
// text.
constexpr int32_t kFirstLookRows = 15;
constexpr int32_t kFirstLookStepDivisor = 32;
constexpr int32_t kFirstLookGreyRows = 5;
// Rows whose greys span less than this have no bars a row threshold can find.
constexpr int32_t kFirstLookContrast = 32;
constexpr int32_t kFirstLookBlock = 16;
constexpr int32_t kFirstLookReach = 2;
// Where no row reads, bands of rows are read as one row of their mean greys: noise that breaks
// the bars of every single row averages out along bars that run down the band, where a slight
// turn only softens their edges. The bands lie one beside the other about the middle, so that two
// bands reading the same text of a symbology without a check character saw different pixels.
constexpr int32_t kFirstLookBandRows = 32;
constexpr int32_t kFirstLookBands = 3;

class FirstLook {
public:
    FirstLook(const BitmapPTR& picture, BarcodeSymbologyMask mask)
        : m_picture(picture)
        , m_mask(mask)
    {
    }

    std::optional<BarcodeTextSlot> read()
    {
        const int32_t height = m_picture.header->height;
        if (m_picture.header->bitCount != 1) {
            // A grey row and its two levels, each seen as a picture of one row.
            const size_t stride = static_cast<size_t>(dibStride(m_picture.header->width, 8));
            try {
                m_greyRow.resize(stride, 255);
                m_twoLevelRow.resize(stride, 255);
                const auto blocks
                    = static_cast<size_t>((int64_t {m_picture.header->width} + kFirstLookBlock - 1) / kFirstLookBlock);
                // Padded at both ends with extremes that change no minimum or maximum, so that
                // every block's neighbourhood has the same number of blocks (see makeTwoLevel).
                m_blockDarkest.assign(blocks + 2 * kFirstLookReach, 255);
                m_blockLightest.assign(blocks + 2 * kFirstLookReach, 0);
                m_bandSums.resize(stride);
            } catch (const std::bad_alloc&) {
                return std::nullopt;
            }
            m_greys.emplace(m_picture);
            m_rowHeader = *m_picture.header;
            m_rowHeader.height = 1;
            m_rowHeader.bitCount = 8;
        }
        const int32_t step = std::max(1, height / kFirstLookStepDivisor);
        const int32_t middle = height / 2;
        for (int32_t k = 0; k < kFirstLookRows; ++k) {
            const int32_t offset = (k + 1) / 2 * step;
            const int32_t row = k % 2 == 1 ? middle + offset : middle - offset;
            if (row < 0 || row >= height)
                break;
            if (const std::optional<BarcodeTextSlot> text
                = readRow(row, k < kFirstLookGreyRows ? SecondReading::Edges : SecondReading::None))
                return text;
            if (m_postnetBars && m_readRow != row)
                return std::nullopt;
        }
        return m_greys ? readBands() : std::nullopt;
    }

private:
    // How a grey row is read where its local two levels read nothing.
    enum class SecondReading { None, Edges, Mean };

    std::optional<BarcodeTextSlot> readRow(int32_t row, SecondReading second)
    {
        m_runScale = 1;
        if (!m_greys) {
            ExtractRowRuns(m_picture, m_runs, m_count, m_ends, row);
            return readTwoLevelRuns(row);
        }
        m_rowGreys = m_greys->greysOf(row, m_greyRow.data());
        return readGreys(row, second);
    }

    // The middle band, then the one below it and the one above, each read as a row of its mean
    // greys, at its local two levels and then at its mean grey (see makeTwoLevelAtMean): the mean
    // over a band keeps the edges a soft print blurs, which the row's extremes would move. A band
    // cut short by the picture's edge is read as far as it goes. Bands are told apart from rows by
    // their numbers below -1.
    std::optional<BarcodeTextSlot> readBands()
    {
        const int32_t height = m_picture.header->height;
        const int32_t width = m_picture.header->width;
        const int32_t middleFirst = (height - std::min(height, kFirstLookBandRows)) / 2;
        for (int32_t k = 0; k < kFirstLookBands; ++k) {
            const int32_t offset = (k + 1) / 2 * kFirstLookBandRows;
            const int32_t start = k % 2 == 1 ? middleFirst + offset : middleFirst - offset;
            const int32_t first = std::max(0, start);
            const int32_t end = std::min(height, start + kFirstLookBandRows);
            if (end - first < 2)
                continue;
            std::fill(m_bandSums.begin(), m_bandSums.end(), 0);
            for (int32_t row = first; row < end; ++row) {
                const uint8_t* greys = m_greys->greysOf(row, m_greyRow.data());
                for (int32_t x = 0; x < width; ++x)
                    m_bandSums[static_cast<size_t>(x)] += greys[x];
            }
            // The rounded mean in single precision, which runs as vector instructions where an
            // integer division does not, and is exact: the sum and the count are exact floats, and
            // the quotient, under 256, lies within 2^-16 of the true one, which is whole or at
            // least 1/rows from whole.
            const auto rows = static_cast<uint32_t>(end - first);
            const auto divisor = static_cast<float>(rows);
            for (int32_t x = 0; x < width; ++x)
                m_greyRow[static_cast<size_t>(x)]
                    = static_cast<uint8_t>(static_cast<float>(m_bandSums[static_cast<size_t>(x)] + rows / 2) / divisor);
            m_rowGreys = m_greyRow.data();
            if (const std::optional<BarcodeTextSlot> text = readGreys(-2 - k, SecondReading::Mean))
                return text;
        }
        return std::nullopt;
    }

    // The grey row at m_rowGreys, made two-level and, where that reads nothing, read the second way.
    std::optional<BarcodeTextSlot> readGreys(int32_t row, SecondReading second)
    {
        const int32_t width = m_picture.header->width;
        // The extremes as values, which the loop takes sixteen bytes an instruction.
        const uint8_t* greys = m_rowGreys;
        uint8_t darkest = 255;
        uint8_t lightest = 0;
        for (int32_t x = 0; x < width; ++x) {
            darkest = std::min(darkest, greys[x]);
            lightest = std::max(lightest, greys[x]);
        }
        if (lightest - darkest < kFirstLookContrast)
            return std::nullopt;
        m_rowLevel = static_cast<uint8_t>((darkest + lightest) / 2);
        m_runScale = 1;
        makeTwoLevel(darkest, lightest);
        ExtractRowRuns(BitmapPTR {&m_rowHeader, nullptr, m_twoLevelRow.data()}, m_runs, m_count, m_ends, 0);
        if (const std::optional<BarcodeTextSlot> text = readTwoLevelRuns(row))
            return text;
        if (second == SecondReading::None || m_readRow == row)
            return std::nullopt;
        if (second == SecondReading::Edges) {
            ExtractRowEdgeRuns(BitmapPTR {&m_rowHeader, nullptr, m_rowGreys}, m_runs, m_count, m_ends, 0);
            m_runScale = kEdgeRunScale;
        } else {
            makeTwoLevelAtMean();
            ExtractRowRuns(BitmapPTR {&m_rowHeader, nullptr, m_twoLevelRow.data()}, m_runs, m_count, m_ends, 0);
        }
        return readRuns(row);
    }

    // A soft print's narrow bars stay lighter than the middle of the extremes around them; the
    // mean grey, raised by the light beside the print, keeps them dark, as the whole picture's
    // threshold does for a soft picture.
    void makeTwoLevelAtMean()
    {
        const int32_t width = m_picture.header->width;
        int64_t sum = 0;
        for (int32_t x = 0; x < width; ++x)
            sum += m_rowGreys[x];
        const auto level = static_cast<uint8_t>(sum / width);
        for (int32_t x = 0; x < width; ++x)
            m_twoLevelRow[static_cast<size_t>(x)] = m_rowGreys[x] > level ? 255 : 0;
    }

    // Each pixel dark at or below the middle of the extremes around it (within kFirstLookReach
    // blocks of kFirstLookBlock pixels either side), as the picture's threshold makes them; where
    // those extremes span less than a quarter of the row's, at the middle of the row's: light that
    // falls across a print leaves each stretch of bars its own middle, and noise in a quiet zone
    // stays light.
    void makeTwoLevel(uint8_t darkest, uint8_t lightest)
    {
        const int32_t width = m_picture.header->width;
        const auto rowLevel = static_cast<uint8_t>((darkest + lightest) / 2);
        const int32_t range = lightest - darkest;
        const auto blocks = static_cast<int32_t>((int64_t {width} + kFirstLookBlock - 1) / kFirstLookBlock);
        // Block by block, so that the loops over a block's pixels run as vector instructions.
        const uint8_t* greys = m_rowGreys;
        uint8_t* twoLevel = m_twoLevelRow.data();
        for (int32_t b = 0; b < blocks; ++b) {
            const int32_t end = std::min(width, (b + 1) * kFirstLookBlock);
            uint8_t blockDarkest = 255;
            uint8_t blockLightest = 0;
            for (int32_t x = b * kFirstLookBlock; x < end; ++x) {
                blockDarkest = std::min(blockDarkest, greys[x]);
                blockLightest = std::max(blockLightest, greys[x]);
            }
            m_blockDarkest[static_cast<size_t>(b + kFirstLookReach)] = blockDarkest;
            m_blockLightest[static_cast<size_t>(b + kFirstLookReach)] = blockLightest;
        }
        // Block b's neighbourhood starts at b in the padded lists: a loop of a constant count.
        const uint8_t* paddedDarkest = m_blockDarkest.data();
        const uint8_t* paddedLightest = m_blockLightest.data();
        for (int32_t b = 0; b < blocks; ++b) {
            uint8_t localDarkest = 255;
            uint8_t localLightest = 0;
            for (int32_t n = b; n <= b + 2 * kFirstLookReach; ++n) {
                localDarkest = std::min(localDarkest, paddedDarkest[n]);
                localLightest = std::max(localLightest, paddedLightest[n]);
            }
            const uint8_t level = 4 * (localLightest - localDarkest) >= range
                ? static_cast<uint8_t>((localDarkest + localLightest) / 2)
                : rowLevel;
            const int32_t end = std::min(width, (b + 1) * kFirstLookBlock);
            for (int32_t x = b * kFirstLookBlock; x < end; ++x)
                twoLevel[x] = greys[x] > level ? 255 : 0;
        }
    }

    // The two-level runs of the row just extracted. A row that reads nothing and shows POSTNET's
    // bars (see CountEvenPitchBars) ends the first look, unless its greys read: POSTNET is read
    // over the whole picture, while thin modules of a width symbology that one level joins can
    // show bars on an even pitch too.
    std::optional<BarcodeTextSlot> readTwoLevelRuns(int32_t row)
    {
        std::optional<BarcodeTextSlot> text = readRuns(row);
        m_postnetBars = !text && m_readRow != row && (m_mask & kBarcodePostnet) != 0
            && CountEvenPitchBars(m_runs.data(), m_count) >= kPostnetEvenPitchBars;
        return text;
    }

    // The runs of the row just extracted.
    std::optional<BarcodeTextSlot> readRuns(int32_t row)
    {
        if (m_count <= kBusyRowChanges)
            return std::nullopt;
        // Runs equal to those of the row that gave the reading waiting for a second row read the
        // same (sharp prints are many equal rows): that is the second row.
        if (m_uncheckedRow >= 0 && m_uncheckedRow != row && m_count == m_uncheckedCount
            && std::equal(m_runs.begin(), m_runs.begin() + m_count, m_uncheckedRuns.begin()))
            return m_uncheckedText;
        int32_t start = 0;
        int32_t stretch = 0;
        TrimRunsToQuietZones(m_runs.data(), m_count, start, stretch);
        const DecoderSlots before = m_slots;
        uint32_t read = m_decoding.read(m_slots, m_runs.data() + start, stretch, m_mask);
        // Bands are many rows at once: the rows beside them are not looked at.
        if (read != 0 && row >= 0)
            read = dropPiecesOfTurnedCodes(
                read, before, row, stretchOfRow(m_runs.data(), m_ends, start, stretch, m_runScale));
        if (read != 0)
            m_readRow = row;
        if (!std::has_single_bit(read))
            return std::nullopt;
        const auto slot = static_cast<size_t>(std::countr_zero(read));
        const BarcodeTextSlot& text = m_slots.texts[slot];
        if (BarcodeReadingStandsAlone(slot, text))
            return text;
        if (m_uncheckedSlot == slot && m_uncheckedText == text && m_uncheckedRow != row)
            return text;
        m_uncheckedSlot = slot;
        m_uncheckedText = text;
        m_uncheckedRow = row;
        std::copy_n(m_runs.begin(), m_count, m_uncheckedRuns.begin());
        m_uncheckedCount = m_count;
        return std::nullopt;
    }

    // See DropPiecesOfTurnedCodes: the rows beside a grey row are made two-level at the middle of
    // its extremes.
    uint32_t dropPiecesOfTurnedCodes(uint32_t read, const DecoderSlots& before, int32_t row, const ReadStretch& stretch)
    {
        const int32_t width = m_picture.header->width;
        const int32_t height = m_picture.header->height;
        if (!m_greys) {
            const BarcodePixels pixels(m_picture);
            return DropPiecesOfTurnedCodes(
                read, m_slots, before, [&](int32_t y, int32_t x) { return pixels.dark(pixels.row(y), x); }, width,
                height, row, stretch);
        }
        m_besideRow.resize(m_greyRow.size());
        int32_t besideRow = -1;
        const auto dark = [&](int32_t y, int32_t x) {
            if (y != besideRow) {
                m_greys->row(y, m_besideRow.data());
                besideRow = y;
            }
            return m_besideRow[static_cast<size_t>(x)] <= m_rowLevel;
        };
        return DropPiecesOfTurnedCodes(read, m_slots, before, dark, width, height, row, stretch);
    }

    const BitmapPTR& m_picture;
    const BarcodeSymbologyMask m_mask;
    std::optional<BarcodeGreyRows> m_greys;
    BitmapInfoHeader m_rowHeader {};
    std::vector<uint8_t> m_greyRow;
    // The row being read: the picture's own where its greys need no conversion, else m_greyRow.
    uint8_t* m_rowGreys = nullptr;
    std::vector<uint8_t> m_twoLevelRow;
    std::vector<uint8_t> m_blockDarkest;
    std::vector<uint8_t> m_blockLightest;
    std::vector<uint32_t> m_bandSums;
    std::vector<uint8_t> m_besideRow;
    uint8_t m_rowLevel = 0;
    int32_t m_runScale = 1; // kEdgeRunScale for runs read from the greys' edges
    // The runs are read only as far as the latest row's count, and the waiting row's only once it
    // is kept (see RunsDecoding on clearing them).
    BarcodeRunList m_runs;
    std::array<int32_t, kMaxBarcodeRuns> m_ends;
    int32_t m_count = 0;
    DecoderSlots m_slots {};
    RunsDecoding m_decoding;
    size_t m_uncheckedSlot = kBarcodeDecoderCount;
    BarcodeTextSlot m_uncheckedText {};
    int32_t m_uncheckedRow = -1;
    BarcodeRunList m_uncheckedRuns;
    int32_t m_uncheckedCount = 0;
    int32_t m_readRow = -1; // the latest row that any decoder read
    bool m_postnetBars = false;
};

// The pictures prepare accepts.
bool readablePicture(const BitmapPTR& picture)
{
    if (picture.header == nullptr || picture.bits == nullptr)
        return false;
    const int32_t depth = picture.header->bitCount;
    if (depth != 1 && depth != 8 && depth != 24 && depth != 32)
        return false;
    if (depth == 8 && picture.palette == nullptr)
        return false;
    return picture.header->width > 0 && picture.header->height > 0;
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

// The other decoders: a reading confirmed by a second pass, else the bottom-up pass's, unless the
// decoder tests no check character and another pass read a different text: the rows across a
// turned code whose bars are too short for the rows beside them to show them going on (see
// BarsContinueBeyondStretch) read a different piece of it each.
Reading voteByAgreement(const std::array<DecoderSlots, kRowPasses>& passes, size_t slot)
{
    const auto agree = [&](RowPass a, RowPass b) {
        return passes[a].scores[slot] != 0 && passes[b].scores[slot] != 0
            && passes[a].texts[slot] == passes[b].texts[slot];
    };
    const std::optional<RowPass> confirmed = confirmedPass(agree);
    if (!confirmed && !barcodeSlotChecked(slot)) {
        for (const RowPass other : {TopDownPass, MiddleOutPass}) {
            if (passes[other].scores[slot] != 0 && !agree(BottomUpPass, other))
                return {};
        }
    }
    const RowPass chosen = confirmed.value_or(BottomUpPass);
    return {&passes[chosen].texts[slot], passes[chosen].scores[slot]};
}

} // namespace

bool LookAtBarcodeRows(const BitmapPTR& picture, BarcodeResult& result, BarcodeSymbologyMask mask)
{
    if (!readablePicture(picture))
        return false;
    const std::optional<BarcodeTextSlot> text = FirstLook(picture, mask).read();
    if (text)
        result.text = *text;
    return text.has_value();
}

bool BarcodeScanImage(const BitmapPTR& picture, BarcodeResult& result, BarcodeSymbologyMask mask)
{
    if (!readablePicture(picture))
        return false;
    if (LookAtBarcodeRows(picture, result, mask))
        return true;
    BarcodePicture grey;
    BarcodePicture prepared;
    if (!PrepareBarcodeGreyAndTwoLevels(picture, grey, prepared))
        return false;
    const BitmapPTR& twoLevel = prepared.bitmap();
    RowProfile profile;
    if (!MeasureRowProfile(twoLevel, 9, 10, profile))
        return false;

    std::array<DecoderSlots, kRowPasses> passes {};
    RunsDecoding decoding;
    int32_t evenPitchBars = 0;
    visitThreePassesOnce(BarcodePixels(twoLevel), [&](int32_t row, RowPass pass) {
        return profile.candidate(row) && readRow(twoLevel, row, passes[pass], decoding, mask, evenPitchBars);
    });
    Reading best;
    for (size_t slot = 0; slot < kBarcodeDecoderCount; ++slot) {
        const bool byScore = slot == kEan13Slot || slot == kEan8Slot || slot == kUpcESlot;
        const Reading reading = byScore ? voteByScore(passes, slot) : voteByAgreement(passes, slot);
        if (reading.score > best.score)
            best = reading;
    }
    // POSTNET follows every bar up and down the picture: it is read only when its reading could
    // still win, with a score above the best of the rows, and a row showed its bars.
    BarcodeTextSlot postnetText {};
    int32_t postnetScore = 0;
    if (best.score < kPostnetHighestScore && evenPitchBars >= kPostnetEvenPitchBars
        && DecodePostnet(twoLevel, postnetText, postnetScore, mask) && postnetScore > best.score)
        best = {&postnetText, postnetScore};
    if (best.text != nullptr) {
        result.text = *best.text;
        return true;
    }
    // Where the passes read nothing, the multi scan's sweeps below the threshold may: they read
    // again at a lower threshold where the light is uneven, cutting rows at quiet zones so that
    // print beside a code falls away, and then from the greys where modules are too thin for one
    // threshold. The multi scan's first sweep is left out: the passes have read its picture row by
    // row, and the rows it adds (cut at quiet zones, or a little less busy) the lower threshold's
    // sweep reads too. The first code is the reading, so the sweeps read a sparse share of the
    // rows: one code is many rows tall.
    const std::vector<BarcodeTextSlot> codes
        = ListBarcodesBelowThreshold(picture, grey, prepared, mask, SweepRows::Sparse);
    if (codes.empty()) {
        result.text[0] = '\0';
        return false;
    }
    result.text = codes.front();
    return true;
}
