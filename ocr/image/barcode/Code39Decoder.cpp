/*
 * Reads a Code 39 symbol out of a list of run widths and returns its text. The two '*' characters
 * are found near the ends of the list and only the data between them is copied. The copied runs
 * are sorted into narrow and wide, after which each character is looked up as a nine-digit number
 * of ones and twos. Classifying must come before the lookup, and both rely on the copy holding
 * whole groups of ten runs.
 */
#include "ocr/image/barcode/Code39Decoder.h"

#include "ocr/image/barcode/NarrowWideClassifier.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace {

// Nine elements a character, three of them wide, and a narrow gap after each character.
constexpr int32_t kCharacterElements = 9;
constexpr int32_t kCharacterRuns = kCharacterElements + 1;
constexpr auto kCode39Patterns = std::to_array<int32_t>({
    111221211, 211211112, 112211112, 212211111, 111221112, 211221111, 112221111, 111211212, 211211211, 112211211, // 0
    211112112, 112112112, 212112111, 111122112, 211122111, 112122111, 111112212, 211112211, 112112211, 111122211, // A
    211111122, 112111122, 212111121, 111121122, 211121121, 112121121, 111111222, 211111221, 112111221, 111121221, // K
    221111112, 122111112, 222111111, 121121112, 221121111, 122121111, 121111212, 221111211, 122111211, 121212111, // U
    121211121, 121112121, 111212121, // '/'
});
constexpr std::string_view kCode39Alphabet = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%";
static_assert(kCode39Alphabet.size() == kCode39Patterns.size());
// Nine elements of one or two modules that add up to 12 have exactly three wide ones, so the
// module count also checks the number of wide elements.
static_assert(isPatternTable(
    kCode39Patterns, {.elements = kCharacterElements, .widest = 2, .fewestModules = 12, .mostModules = 12}));

// This pattern is not in kCode39Patterns, so a '*' among the data makes the lookup fail.
constexpr ContiguousPattern kStarPattern({1, 2, 1, 1, 2, 1, 2, 1, 1});
static_assert(kStarPattern.runs() == kCharacterElements);
constexpr double kLimit = 3;
constexpr int32_t kFrameRuns = kCharacterRuns + kCharacterElements; // '*', its gap, and '*'
static_assert(kFrameRuns == 19);
constexpr double kTolerance = 0.8;

// The '*' pre-test: its two wide bars stand out from the narrow elements.
bool looksLikeStar(const RunView& view, int32_t i)
{
    // Element 1 is left out of both comparisons because it is the '*' character's wide space.
    return widerThanAll(view, i, 4, {0, 2, 3, 5, 7, 8}) && widerThanAll(view, i, 6, {0, 2, 3, 5, 7, 8});
}

bool findSymbol(const RunView& view, SymbolCopy& copy)
{
    const int32_t count = view.count;
    if (count < kCode39FewestRuns)
        return false;
    CandidateSearch start;
    // 59 runs are two '*', a gap and four data characters with their gaps: 19 + 4 * 10. At most
    // four runs may lie before the start, and the stop search below allows four after the end.
    for (int32_t i = 0; i <= std::min(count - 59, 4); i += 2) {
        if (looksLikeStar(view, i))
            start.offer(i, patternError(view, i, kStarPattern.span()));
    }
    if (!start.found(kLimit))
        return false;
    CandidateSearch stop;
    for (int32_t i = evenAtOrBelow(count - 9); i >= std::max(count - 13, 50); i -= 2) {
        if (looksLikeStar(view, i))
            stop.offer(i, patternError(view, i, kStarPattern.span()));
    }
    if (!stop.found(kLimit))
        return false;
    // The distance from the first run to the last, so the frame counts as 18 here. A start at 0
    // and a stop at 60 give 68, and 68 - 18 = 50 data runs are five characters.
    const int32_t span = stop.index() + 8 - start.index();
    if (span < 58 || (span - (kFrameRuns - 1)) % kCharacterRuns != 0)
        return false;
    copy.length = span - (kFrameRuns - 1);
    // Skips the first '*' and its gap, so that a character starts at every tenth run of the copy.
    // The marked range below still covers both '*' characters.
    view.copy(start.index() + kCharacterRuns, copy.length, copy.runs.data());
    copy.markSymbol(view, start.index(), stop.index() + 8);
    return true;
}

std::optional<BarcodeReading> readOneWay(const RunView& view)
{
    SymbolCopy copy;
    const bool found = view.reversed ? FindCode39SymbolReversed(copy, view.runs, view.count)
                                     : FindCode39Symbol(copy, view.runs, view.count);
    std::string text;
    if (!found || !ClassifyCode39Widths(copy) || !LookUpCode39Text(copy, text))
        return std::nullopt;
    // The copy lacks the frame, so its 19 runs are added back for the score: 40 data runs score
    // 59.
    return readingOf(text, copy.length + kFrameRuns, copy);
}

} // namespace

bool DecodeCode39(BarcodeTextSlot& text, int32_t& score, const int32_t* runs, int32_t count, BarcodeSymbologyMask mask)
{
    if (count < kCode39FewestRuns || (mask & kBarcodeCode39) == 0)
        return false;
    return readEitherWay(text, score, runs, count, readOneWay);
}

bool FindCode39Symbol(SymbolCopy& copy, const int32_t* runs, int32_t count)
{
    return findSymbol(RunView {runs, count, false}, copy);
}

bool FindCode39SymbolReversed(SymbolCopy& copy, const int32_t* runs, int32_t count)
{
    return findSymbol(RunView {runs, count, true}, copy);
}

bool ClassifyCode39Widths(SymbolCopy& copy)
{
    // Bars and spaces alternate, so each kind has half the runs. For 40 runs n is 20: 12 narrow
    // and 8 wide bars, 16 narrow and 4 wide spaces, the gaps counted as narrow spaces. Both
    // estimates are made from the measured widths before either kind is classified.
    const int32_t n = copy.length / 2;
    const ElementKind bars {0, 2, n};
    const ElementKind spaces {1, 2, n};
    NarrowWideEstimate barEstimate {};
    NarrowWideEstimate spaceEstimate {};
    return estimateBySortedFractions(copy.runs.data(), bars, 3 * n / 5, 2 * n / 5, barEstimate)
        && estimateBySortedFractions(copy.runs.data(), spaces, 4 * n / 5, copy.length / 10, spaceEstimate)
        && classifyNarrowWide(copy.runs.data(), bars, barEstimate, kTolerance)
        && classifyNarrowWide(copy.runs.data(), spaces, spaceEstimate, kTolerance);
}

// Needs a classified copy. Each step passes ten runs but reads nine, so the gap's width plays no
// part. On failure the text keeps the characters read so far, and the caller must drop it.
bool LookUpCode39Text(const SymbolCopy& copy, std::string& text)
{
    text.clear();
    for (int32_t at = 0; at + kCharacterRuns <= copy.length; at += kCharacterRuns) {
        const int32_t character
            = findPattern(patternNumber(copy.runs.data() + at, kCharacterElements), kCode39Patterns);
        if (character < 0)
            return false;
        text += kCode39Alphabet[static_cast<size_t>(character)];
    }
    return true;
}
