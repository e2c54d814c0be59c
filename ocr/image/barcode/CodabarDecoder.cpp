#include "ocr/image/barcode/CodabarDecoder.h"

#include "ocr/image/barcode/NarrowWideClassifier.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace {

// Seven elements a character, and a narrow gap after each: the digits, '-' and '$' with two wide
// elements, the others with three.
constexpr int32_t kCharacterElements = 7;
constexpr int32_t kCharacterRuns = kCharacterElements + 1;
constexpr auto kCodabarPatterns = std::to_array<int32_t>({
    1111122, 1111221, 1112112, 2211111, 1121121, 2111121, 1211112, 1211211, 1221111, 2112111, // 0
    1112211, 1122111, 2111212, 2121112, 2121211, 1121212, // '-'
});
constexpr std::string_view kCodabarAlphabet = "0123456789-$:/.+";
static_assert(kCodabarAlphabet.size() == kCodabarPatterns.size());
static_assert(isPatternTable(
    kCodabarPatterns, {.elements = kCharacterElements, .widest = 2, .fewestModules = 9, .mostModules = 10}));

// What the classifier relies on, per data character (the gap after it counted as a narrow space).
constexpr int32_t kFewestNarrowBars = 1;
constexpr int32_t kFewestWideBars = 1;
constexpr int32_t kFewestNarrowSpaces = 3;

// The fewest elements of a kind (even places bars, odd ones spaces) of the given width in any
// character of the table.
constexpr int32_t fewestOfWidth(int32_t firstPlace, int32_t width)
{
    int32_t fewest = kCharacterRuns;
    for (const int32_t pattern : kCodabarPatterns) {
        int32_t found = firstPlace == 1 && width == 1 ? 1 : 0; // the gap
        for (int32_t place = 0; place < kCharacterElements; ++place) {
            int32_t divisor = 1;
            for (int32_t k = place + 1; k < kCharacterElements; ++k)
                divisor *= 10;
            if (place % 2 == firstPlace && pattern / divisor % 10 == width)
                ++found;
        }
        fewest = std::min(fewest, found);
    }
    return fewest;
}
static_assert(fewestOfWidth(0, 1) == kFewestNarrowBars && fewestOfWidth(0, 2) == kFewestWideBars
    && fewestOfWidth(1, 1) == kFewestNarrowSpaces);

struct FramePattern {
    CodabarFrameKind kind;
    ContiguousPattern<kCharacterElements> widths;
};
constexpr FramePattern kFramePatterns[] = {
    {.kind = CodabarA, .widths = ContiguousPattern({1, 1, 2, 2, 1, 2, 1})},
    {.kind = CodabarB, .widths = ContiguousPattern({1, 2, 1, 2, 1, 1, 2})},
    {.kind = CodabarC, .widths = ContiguousPattern({1, 1, 1, 2, 1, 2, 2})},
    {.kind = CodabarD, .widths = ContiguousPattern({1, 1, 1, 2, 2, 2, 1})},
};
static_assert(std::size(kFramePatterns) == CodabarD + 1 && rowsAtTheirKinds(kFramePatterns));
constexpr double kLimit = 2;
constexpr int32_t kFrameRuns = kCharacterRuns + kCharacterElements; // start, its gap, and stop
static_assert(kFrameRuns == 15);
constexpr double kTolerance = 0.5;

// The first kind (A, B, C, D) whose pre-test holds, or -1: each kind's widest elements stand out
// and its narrowest space is narrower than two others.
int32_t frameKindAt(const RunView& view, int32_t i)
{
    const auto narrower = [&](int32_t narrow, int32_t wide1, int32_t wide2) {
        return view[i + narrow] < view[i + wide1] && view[i + narrow] < view[i + wide2];
    };
    if (widerThanAll(view, i, 2, {0, 1, 4, 6}) && narrower(1, 3, 5))
        return CodabarA;
    if (widerThanAll(view, i, 6, {0, 2, 4, 5}) && narrower(5, 1, 3))
        return CodabarB;
    if (widerThanAll(view, i, 6, {0, 1, 2, 4}) && narrower(1, 3, 5))
        return CodabarC;
    if (widerThanAll(view, i, 4, {0, 1, 2, 6}) && narrower(1, 3, 5))
        return CodabarD;
    return -1;
}

// The kind's pattern a constant at the call, so that the error's loops unroll.
template <CodabarFrameKind kind> void offerFrameOfKind(CandidateSearch& search, const RunView& view, int32_t i)
{
    search.offer(i, patternError(view, i, kFramePatterns[kind].widths.span()), kind);
}

void offerFrame(CandidateSearch& search, const RunView& view, int32_t i)
{
    switch (frameKindAt(view, i)) {
    case CodabarA:
        return offerFrameOfKind<CodabarA>(search, view, i);
    case CodabarB:
        return offerFrameOfKind<CodabarB>(search, view, i);
    case CodabarC:
        return offerFrameOfKind<CodabarC>(search, view, i);
    case CodabarD:
        return offerFrameOfKind<CodabarD>(search, view, i);
    default:
        return;
    }
}

bool findSymbol(const RunView& view, SymbolCopy& copy, CodabarFrameKind& startKind, CodabarFrameKind& stopKind)
{
    const int32_t count = view.count;
    if (count < kCodabarFewestRuns)
        return false;
    CandidateSearch start;
    for (int32_t i = 0; i <= std::min(count - 47, 4); i += 2)
        offerFrame(start, view, i);
    if (!start.found(kLimit))
        return false;
    const auto spanFits = [&](int32_t stopIndex) {
        const int32_t span = stopIndex + 6 - start.index();
        return span >= 46 && (span - (kFrameRuns - 1)) % kCharacterRuns == 0;
    };
    const int32_t highest = evenAtOrBelow(count - 7);
    const int32_t lowest = std::max(count - 11, 40);
    if (!someCandidateFits(highest, lowest, spanFits))
        return false;
    CandidateSearch stop;
    for (int32_t i = highest; i >= lowest; i -= 2)
        offerFrame(stop, view, i);
    if (!stop.found(kLimit) || !spanFits(stop.index()))
        return false;
    const int32_t span = stop.index() + 6 - start.index();
    copy.length = span - (kFrameRuns - 1);
    view.copy(start.index() + kCharacterRuns, copy.length, copy.runs.data());
    copy.markSymbol(view, start.index(), stop.index() + 6);
    startKind = static_cast<CodabarFrameKind>(start.kind());
    stopKind = static_cast<CodabarFrameKind>(stop.kind());
    return true;
}

std::optional<BarcodeReading> readOneWay(const RunView& view)
{
    SymbolCopy copy;
    CodabarFrameKind start {};
    CodabarFrameKind stop {};
    const bool found = view.reversed ? FindCodabarSymbolReversed(copy, start, stop, view.runs, view.count)
                                     : FindCodabarSymbol(copy, start, stop, view.runs, view.count);
    std::string text;
    if (!found || !ClassifyCodabarWidths(copy) || !LookUpCodabarText(copy, start, stop, text))
        return std::nullopt;
    return readingOf(text, copy.length + kFrameRuns, copy);
}

} // namespace

bool DecodeCodabar(BarcodeTextSlot& text, int32_t& score, const int32_t* runs, int32_t count, BarcodeSymbologyMask mask)
{
    if (count < kCodabarFewestRuns || (mask & kBarcodeCodabar) == 0)
        return false;
    return readEitherWay(text, score, runs, count, readOneWay);
}

bool FindCodabarSymbol(
    SymbolCopy& copy, CodabarFrameKind& start, CodabarFrameKind& stop, const int32_t* runs, int32_t count)
{
    return findSymbol(RunView {runs, count, false}, copy, start, stop);
}

bool FindCodabarSymbolReversed(
    SymbolCopy& copy, CodabarFrameKind& start, CodabarFrameKind& stop, const int32_t* runs, int32_t count)
{
    return findSymbol(RunView {runs, count, true}, copy, start, stop);
}

// Codabar characters hold one to three wide bars and at most one wide space, so counting wide
// elements fails at some print ratio; what holds at every ratio is that each character has a wide
// and a narrow bar and at least three narrow spaces (its gap among them). The bars' extremes give
// their estimates; the spaces' narrowest share gives theirs, and a wide space exceeds it by as much
// as a wide bar exceeds a narrow one (ink that widens the bars narrows the spaces alike).
bool ClassifyCodabarWidths(SymbolCopy& copy)
{
    const int32_t n = copy.length / 2;
    const int32_t characters = copy.length / kCharacterRuns;
    const ElementKind bars {0, 2, n};
    const ElementKind spaces {1, 2, n};
    std::array<int32_t, kMaxBarcodeRuns / 2> widths;
    const std::span<int32_t> kindWidths(widths.data(), static_cast<size_t>(n));
    // The bars are classified before the spaces are measured: most symbols found by chance fail
    // at their bars. Only the spaces' narrow estimate is taken, so all but their narrowest share
    // count as the wide end, which leaves them unordered.
    NarrowWideEstimate bar {};
    NarrowWideEstimate space {};
    const int32_t narrowSpaces = characters * kFewestNarrowSpaces;
    if (!gatherKind(copy.runs.data(), bars, kindWidths)
        || !estimateByExtremes(kindWidths, characters * kFewestNarrowBars, characters * kFewestWideBars, bar)
        || !classifyNarrowWide(copy.runs.data(), bars, bar, kTolerance)
        || !gatherKind(copy.runs.data(), spaces, kindWidths)
        || !estimateByExtremes(kindWidths, narrowSpaces, n - narrowSpaces, space))
        return false;
    space.wide = space.narrow + (bar.wide - bar.narrow);
    return classifyNarrowWide(copy.runs.data(), spaces, space, kTolerance);
}

bool LookUpCodabarText(const SymbolCopy& copy, CodabarFrameKind start, CodabarFrameKind stop, std::string& text)
{
    text.assign(1, static_cast<char>('A' + start));
    for (int32_t at = 0; at + kCharacterRuns <= copy.length; at += kCharacterRuns) {
        const int32_t character
            = findPattern(patternNumber(copy.runs.data() + at, kCharacterElements), kCodabarPatterns);
        if (character < 0)
            return false;
        text += kCodabarAlphabet[static_cast<size_t>(character)];
    }
    text += static_cast<char>('A' + stop);
    return true;
}
