#include "ocr/image/barcode/BarcodeMultiScan.h"

#include "ocr/image/barcode/BarcodeDecoders.h"
#include "ocr/image/barcode/BarcodePicture.h"
#include "ocr/image/barcode/BarcodeRows.h"
#include "ocr/image/barcode/PostnetDecoder.h"
#include "ocr/image/barcode/TurnedCodeCheck.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <vector>

namespace {

constexpr int32_t kMaxCodes = 10;
constexpr int32_t kShortestStretch = 41; // a stretch must hold more runs than this less one
constexpr int32_t kQuietZoneFactor = 10;
constexpr int32_t kNarrowestMean = 3;
constexpr int32_t kMostWeakRows = 9; // rows of a code may be this many weak rows apart
// The sweep of the rows' greys reads every third candidate row: modules that one threshold loses
// are as thin over the code's whole height, and reading the greys costs more than two levels.
constexpr int32_t kGreyRowStep = 3;
// A reader that needs one code reads every third candidate row of the two-level sweeps and every
// sixth of the grey one: a code is many rows tall, and two rows of one apart still confirm a
// reading of a symbology without a check character.
constexpr int32_t kSparseRowStep = 3;

struct ListedCode {
    BarcodeTextSlot text;
    int32_t left;
    int32_t right;
    int32_t lastRow;
    bool checked; // read by a decoder that tests a check character
    int32_t rows; // rows that read the text
};

// NextRunSegment with the mean width of the row's runs kept in mean between the calls of one row
// (negative before the first that needs it).
std::optional<RunStretch> nextRunSegment(const int32_t* widths, int32_t count, int32_t position, int64_t& mean);

struct StretchCode {
    const BarcodeTextSlot* text;
    size_t slot;
};

// The reading of the latest decoder in slot order that read the stretch, if any. A UPC-E reading
// that may be a piece of a longer symbol (see UpcEReadingCounts) yields to any other decoder's
// reading of the stretch, and stands when there is none.
std::optional<StretchCode> codeOfStretch(
    DecoderSlots& slots, RunsDecoding& decoding, const int32_t* runs, int32_t count, BarcodeSymbologyMask mask)
{
    const uint32_t read = decoding.read(slots, runs, count, mask);
    const uint32_t upcE = 1u << kUpcESlot;
    for (size_t d = kBarcodeDecoderCount; d-- > 0;) {
        const uint32_t bit = 1u << d;
        if ((read & bit) == 0)
            continue;
        if (bit == upcE && !UpcEReadingCounts(slots.texts[d]) && (read & ~upcE) != 0)
            continue;
        return StretchCode {&slots.texts[d], d};
    }
    return std::nullopt;
}

class CodeList {
public:
    explicit CodeList(const RowProfile& profile)
        : m_profile(profile)
    {
    }

    bool full() const { return m_codes.size() == kMaxCodes; }

    // The codes a reader can trust: those of a symbology without a check character only when two
    // rows read the same text.
    std::vector<ListedCode> codes() const
    {
        std::vector<ListedCode> trusted;
        std::copy_if(m_codes.begin(), m_codes.end(), std::back_inserter(trusted),
            [](const ListedCode& code) { return code.checked || code.rows > 1; });
        return trusted;
    }

    void add(const BarcodeTextSlot& text, int32_t left, int32_t right, int32_t row, bool checked)
    {
        if (!full())
            m_codes.push_back({text, left, right, row, checked, 1});
    }

    // Lists the reading, or merges it into the code it continues. A text as long as the listed one
    // takes its place, unless the listed one was read twice and the new one differs: a row that
    // noise misread does not undo what two rows agreed on.
    void offer(const BarcodeTextSlot& text, int32_t left, int32_t right, int32_t row, bool checked)
    {
        const bool fresh = m_codes.empty() || weakRowsBetween(m_lastReadRow, row) > kMostWeakRows;
        m_lastReadRow = row;
        if (!fresh) {
            for (ListedCode& code : m_codes) {
                if (weakRowsBetween(code.lastRow, row) > kMostWeakRows || !overlapByHalf(code, left, right))
                    continue;
                const int32_t length = barcodeTextLength(text);
                const int32_t listedLength = barcodeTextLength(code.text);
                const bool same = text == code.text;
                if (same || length > listedLength || (length == listedLength && code.rows < 2)) {
                    code.rows = same ? code.rows + 1 : 1;
                    code.checked = checked;
                    code.text = text;
                    code.left = std::min(code.left, left);
                    code.right = std::max(code.right, right);
                    code.lastRow = row;
                }
                return;
            }
        }
        add(text, left, right, row, checked);
    }

private:
    // Rows strictly between the two that change less than half as often as a candidate row.
    int32_t weakRowsBetween(int32_t from, int32_t to) const
    {
        int32_t weak = 0;
        for (int32_t r = std::min(from, to) + 1; r < std::max(from, to); ++r) {
            if (2 * m_profile.changes[static_cast<size_t>(r)] < m_profile.threshold)
                ++weak;
        }
        return weak;
    }

    static bool overlapByHalf(const ListedCode& code, int32_t left, int32_t right)
    {
        const int32_t overlap = std::min(code.right, right) - std::max(code.left, left);
        const int32_t narrower = std::min(code.right - code.left, right - left);
        return 2 * overlap > narrower;
    }

    const RowProfile& m_profile;
    std::vector<ListedCode> m_codes;
    int32_t m_lastReadRow = 0;
};

// changes, when given, are the rows' change counts, made already for the same picture.
// grey, when given, is the picture's grey copy: a third as many rows are read, each from its greys
// (see ExtractRowEdgeRuns), and POSTNET, which reads two levels, is not.
std::vector<ListedCode> sweep(const BitmapPTR& picture, BarcodeSymbologyMask mask, SweepRows rows,
    const std::vector<int32_t>* changes = nullptr, const BitmapPTR* grey = nullptr)
{
    RowProfile profile;
    if (changes != nullptr && changes->size() == static_cast<size_t>(picture.header->height)) {
        profile.changes = *changes;
        if (!SetRowProfileThreshold(profile, 7, 10))
            return {};
    } else if (!MeasureRowProfile(picture, 7, 10, profile)) {
        return {};
    }
    CodeList list(profile);
    DecoderSlots slots {};
    RunsDecoding decoding;
    BarcodeRunList runs;
    std::array<int32_t, kMaxBarcodeRuns> ends;
    const int32_t rowStep = (grey != nullptr ? kGreyRowStep : 1) * (rows == SweepRows::Sparse ? kSparseRowStep : 1);
    // A row whose pixels repeat those of the row before it, which gave no code, gives none either:
    // the decoders see the same runs. Sharp prints are many such rows.
    const BarcodePixels pixels(picture);
    const size_t rowBytes = (static_cast<size_t>(pixels.width) * static_cast<size_t>(pixels.depth) + 7) / 8;
    int32_t silentRow = -1;
    // Only whether a row showed POSTNET's bars matters, and only where POSTNET is read.
    const bool countEvenPitch = grey == nullptr && (mask & kBarcodePostnet) != 0;
    int32_t evenPitchBars = 0;
    const int32_t runScale = grey != nullptr ? kEdgeRunScale : 1;
    // See BarsContinueBeyondStretch: the two levels tell the rows beside a row read from its greys too.
    // A UPC-E reading that may be a piece of a longer symbol (see BarcodeReadingStandsAlone) is
    // looked at from the ends of its own runs: a row that leaves a turned EAN-13 after its centre
    // guard has light after it, and the stretch may hold print farther on.
    const auto pieceOfTurnedCode
        = [&](const StretchCode& code, int32_t row, const int32_t* runs, int32_t start, int32_t length) {
              const auto barsContinue = [&](int32_t first, int32_t count) {
                  return BarsContinueBeyondStretch([&](int32_t y, int32_t x) { return pixels.dark(pixels.row(y), x); },
                      pixels.width, pixels.height, row, stretchOfRow(runs, ends, first, count, runScale));
              };
              if (!barcodeSlotChecked(code.slot))
                  return barsContinue(start, length);
              BarcodeReading upcE {};
              return !BarcodeReadingStandsAlone(code.slot, *code.text) && ReadUpcERuns(runs + start, length, upcE)
                  && barsContinue(start + upcE.listFirst, upcE.listLast - upcE.listFirst + 1);
          };
    for (int32_t row = 0; row < picture.header->height && !list.full(); ++row) {
        if (!profile.candidate(row) || row % rowStep != 0)
            continue;
        if (grey == nullptr && silentRow >= 0 && row == silentRow + 1
            && std::memcmp(pixels.row(row), pixels.row(silentRow), rowBytes) == 0) {
            silentRow = row;
            continue;
        }
        bool offered = false;
        int32_t count = 0;
        if (grey != nullptr)
            ExtractRowEdgeRuns(*grey, runs, count, ends, row);
        else
            ExtractRowRuns(picture, runs, count, ends, row);
        if (countEvenPitch && evenPitchBars < kPostnetEvenPitchBars)
            evenPitchBars = std::max(evenPitchBars, CountEvenPitchBars(runs.data(), count));
        int32_t position = 0;
        int64_t mean = -1;
        while (!list.full()) {
            const std::optional<RunStretch> stretch = nextRunSegment(runs.data(), count, position, mean);
            if (!stretch)
                break;
            const int32_t length = stretch->end - stretch->start;
            if (length > 0 && (length > kShortestStretch - 1 || position == 0)) {
                const std::optional<StretchCode> code
                    = codeOfStretch(slots, decoding, runs.data() + stretch->start, length, mask);
                // The stretch lies within the row's runs and holds at least one, so both ends index them.
                if (code && !pieceOfTurnedCode(*code, row, runs.data(), stretch->start, length)) {
                    offered = true;
                    list.offer(*code->text, ends[static_cast<size_t>(stretch->start)],
                        ends[static_cast<size_t>(stretch->end - 1)], row, barcodeSlotChecked(code->slot));
                }
            }
            position = stretch->end;
        }
        silentRow = offered ? -1 : row;
    }
    BarcodeTextSlot postnetText {};
    int32_t postnetScore = 0;
    if (grey == nullptr && evenPitchBars >= kPostnetEvenPitchBars
        && DecodePostnet(picture, postnetText, postnetScore, mask) && postnetScore > 0)
        list.add(postnetText, 0, picture.header->width, picture.header->height - 1, true);
    return list.codes();
}

} // namespace

std::optional<RunStretch> NextRunSegment(const int32_t* widths, int32_t count, int32_t position)
{
    int64_t mean = -1;
    return nextRunSegment(widths, count, position, mean);
}

namespace {

std::optional<RunStretch> nextRunSegment(const int32_t* widths, int32_t count, int32_t position, int64_t& mean)
{
    const bool first = position == 0;
    if (count - position < kShortestStretch)
        return first ? std::optional<RunStretch>({0, count}) : std::nullopt;
    if (mean < 0) {
        int64_t sum = 0;
        for (int32_t k = 0; k < count; ++k)
            sum += widths[k];
        mean = sum / count;
    }
    if (mean < kNarrowestMean)
        return first ? std::optional<RunStretch>({0, count}) : std::nullopt;
    const auto nextWide = [&](int32_t from) {
        while (from < count && widths[from] <= kQuietZoneFactor * mean)
            ++from;
        return from;
    };
    const int32_t wide = nextWide(position);
    if (wide == count)
        return RunStretch {position, count};
    // The stretch begins at the bar after a wide space, or after the space that follows a wide bar.
    const int32_t start = std::min(wide + (wide % 2 == 1 ? 1 : 2), count);
    if (start - position < kShortestStretch - 1)
        return RunStretch {start, nextWide(start)};
    return RunStretch {position, wide};
}

// The second and third sweeps (see ScanImageForBarcodes), given the first sweep's codes (none where
// it did not run).
std::vector<ListedCode> sweepBelowThreshold(const BitmapPTR& picture, const BarcodePicture& grey,
    BarcodePicture& prepared, BarcodeSymbologyMask mask, SweepRows rows, std::vector<ListedCode> codes)
{
    const int32_t depth = picture.header->bitCount;
    bool lowerMade = false;
    // The lower threshold's row counts, made once for the second sweep and the grey one; the
    // lower threshold's picture is made from the grey copy, which the grey sweep reads.
    std::vector<int32_t> lowerChanges;
    if (depth == 24 || depth == 32 || (depth == 8 && codes.empty())) {
        const int32_t firstThreshold = prepared.threshold();
        lowerMade = prepared.prepareFromGrey(grey, firstThreshold * 3 / 4);
        if (lowerMade) {
            RowProfile lowerProfile;
            MeasureRowProfile(prepared.bitmap(), 7, 10, lowerProfile);
            lowerChanges = std::move(lowerProfile.changes);
            std::vector<ListedCode> second = sweep(prepared.bitmap(), mask, rows, &lowerChanges);
            if (second.size() > codes.size())
                codes = std::move(second);
        }
    }
    // Modules too thin for one threshold: where neither sweep read anything, the rows busy at the
    // lower threshold are read again from their greys.
    if (codes.empty() && lowerMade)
        codes = sweep(prepared.bitmap(), static_cast<BarcodeSymbologyMask>(mask & ~kBarcodePostnet), rows,
            &lowerChanges, &grey.bitmap());
    return codes;
}

std::vector<BarcodeTextSlot> textsOf(const std::vector<ListedCode>& codes)
{
    std::vector<BarcodeTextSlot> texts;
    for (const ListedCode& code : codes)
        texts.push_back(code.text);
    return texts;
}

} // namespace

bool PrepareBarcodeGreyAndTwoLevels(const BitmapPTR& picture, BarcodePicture& grey, BarcodePicture& prepared)
{
    if (picture.header != nullptr && picture.header->bitCount == 1)
        return prepared.prepare(picture);
    return grey.prepareGrey(picture) && prepared.prepareFromGrey(grey, 0);
}

std::vector<BarcodeTextSlot> ListImageBarcodes(const BitmapPTR& picture, BarcodeSymbologyMask mask)
{
    BarcodePicture grey;
    BarcodePicture prepared;
    if (!PrepareBarcodeGreyAndTwoLevels(picture, grey, prepared))
        return {};
    std::vector<ListedCode> codes = sweep(prepared.bitmap(), mask, SweepRows::Every);
    return textsOf(sweepBelowThreshold(picture, grey, prepared, mask, SweepRows::Every, std::move(codes)));
}

std::vector<BarcodeTextSlot> ListBarcodesBelowThreshold(const BitmapPTR& picture, const BarcodePicture& grey,
    BarcodePicture& prepared, BarcodeSymbologyMask mask, SweepRows rows)
{
    return textsOf(sweepBelowThreshold(picture, grey, prepared, mask, rows, {}));
}

int32_t ScanImageForBarcodes(const BitmapPTR& picture, std::string& text, BarcodeSymbologyMask mask)
{
    text.clear();
    const std::vector<BarcodeTextSlot> codes = ListImageBarcodes(picture, mask);
    for (const BarcodeTextSlot& code : codes) {
        if (!text.empty())
            text += '\n';
        text.append(code.data(), static_cast<size_t>(barcodeTextLength(code)));
    }
    return static_cast<int32_t>(codes.size());
}
