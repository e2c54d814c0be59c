#include "ocr/image/barcode/TwoOfFiveDecoder.h"

#include "ocr/image/barcode/NarrowWideClassifier.h"

#include <algorithm>
#include <array>
#include <limits>

namespace {

// The ten digits' elements, 1 narrow and 2 wide, the same in the three symbologies.
constexpr auto kDigitPatterns
    = std::to_array<int32_t>({11221, 21112, 12112, 22111, 11212, 21211, 12211, 11122, 21121, 12121});
static_assert(kDigitPatterns.size() == 10);
static_assert(isPatternTable(kDigitPatterns, {.elements = 5, .widest = 2, .fewestModules = 7, .mostModules = 7}));

// A start or stop character: the shapes it may be printed in (elements scored, spaces may be left
// out), of which the nearest counts, and the pre-test.
struct FramePattern {
    std::span<const std::span<const PatternElement>> shapes;
    bool (*preTest)(const RunView& view, int32_t i);

    // Inlined into each search, where the layout is a constant: the shapes' loops unroll there.
    [[gnu::always_inline]] double error(const RunView& view, int32_t i) const
    {
        double best = std::numeric_limits<double>::infinity();
        for (const std::span<const PatternElement> shape : shapes)
            best = std::min(best, patternError(view, i, shape));
        return best;
    }
    // The place of the last element, the same in every shape.
    constexpr int32_t lastOffset() const
    {
        for (const std::span<const PatternElement> shape : shapes) {
            if (shape.empty() || shape.back().offset != shapes.front().back().offset)
                return -1;
        }
        return shapes.empty() ? -1 : shapes.front().back().offset;
    }
};

// What sets the members apart in finding a symbol.
struct TwoOfFiveLayout {
    int32_t fewestRuns;
    FramePattern start;
    FramePattern stop;
    int32_t stopEnd; // the symbol's last run, from the stop candidate's index
    int32_t stopLowest; // the lowest stop index tried
    int32_t frameRuns; // the runs of start and stop (and the runs between them and the data)
    int32_t characterRuns; // the span beyond the frame is a multiple of this
    int32_t firstCopied; // from the start's index
    int32_t copyStep;
    int32_t (*copiedRuns)(int32_t span);
    int32_t narrowStartRuns = 0; // the start's first runs that are all narrow elements
};

constexpr PatternElement kInterleavedStart[] = {{0, 1}, {1, 1}, {2, 1}, {3, 1}};
constexpr PatternElement kInterleavedStop[] = {{0, 2}, {2, 1}}; // the space between is not scored
constexpr PatternElement kIndustrialStart[] = {{0, 2}, {2, 2}, {4, 1}}; // bars only
constexpr PatternElement kIndustrialStop[] = {{0, 2}, {2, 1}, {4, 2}};
constexpr std::span<const PatternElement> kInterleavedStartShapes[] = {kInterleavedStart};
constexpr std::span<const PatternElement> kInterleavedStopShapes[] = {kInterleavedStop};
constexpr std::span<const PatternElement> kIndustrialStartShapes[] = {kIndustrialStart};
constexpr std::span<const PatternElement> kIndustrialStopShapes[] = {kIndustrialStop};

// Matrix start and stop: a wide bar, then narrow space, bar, space, bar. Generators print the wide
// bar as wide as a data element (two or three modules) or a module wider still (zint: four
// modules beside three-module wide elements).
constexpr ContiguousPattern<5> kMatrixFrames[] = {
    ContiguousPattern({2, 1, 1, 1, 1}),
    ContiguousPattern({3, 1, 1, 1, 1}),
    ContiguousPattern({4, 1, 1, 1, 1}),
};
constexpr std::span<const PatternElement> kMatrixFrameShapes[]
    = {kMatrixFrames[0].span(), kMatrixFrames[1].span(), kMatrixFrames[2].span()};
static_assert(std::size(kMatrixFrameShapes) == std::size(kMatrixFrames));
// The frame's narrow elements, from the frame's first run: the classifier's narrow estimates.
constexpr int32_t kMatrixFrameNarrowBars[] = {2, 4};
constexpr int32_t kMatrixFrameNarrowSpaces[] = {1, 3};
constexpr bool narrowInEveryFrame(std::span<const int32_t> places)
{
    for (const ContiguousPattern<5>& frame : kMatrixFrames) {
        for (const int32_t place : places) {
            if (frame.elements[place].width != 1)
                return false;
        }
    }
    return true;
}
constexpr int32_t kMatrix2of5FrameRuns = kMatrixFrames[0].runs();
constexpr int32_t kMatrixDigitRuns = 6; // five elements and the gap
static_assert(narrowInEveryFrame(kMatrixFrameNarrowBars) && narrowInEveryFrame(kMatrixFrameNarrowSpaces));
// Both frames' narrow bars; both frames' narrow spaces and the gaps after the start and before the
// stop.
constexpr int32_t kMatrixNarrowBarsMeasured = 2 * static_cast<int32_t>(std::size(kMatrixFrameNarrowBars));
constexpr int32_t kMatrixNarrowSpacesMeasured = 2 * static_cast<int32_t>(std::size(kMatrixFrameNarrowSpaces)) + 2;

bool barsAtLeastAsWideAsSpaces(const RunView& view, int32_t i)
{
    return std::min(view[i], view[i + 2]) >= std::max(view[i + 1], view[i + 3]);
}

bool firstWiderThanNext(const RunView& view, int32_t i)
{
    return widerThanAll(view, i, 0, {1, 2});
}

// Industrial start (wide, wide, narrow bars) and stop (wide, narrow, wide): each wide bar is wider
// than the narrow bar and than both spaces.
bool industrialStartShape(const RunView& view, int32_t i)
{
    return widerThanAll(view, i, 0, {4, 1, 3}) && widerThanAll(view, i, 2, {4, 1, 3});
}

bool industrialStopShape(const RunView& view, int32_t i)
{
    return widerThanAll(view, i, 0, {2, 1, 3}) && widerThanAll(view, i, 4, {2, 1, 3});
}

bool matrixFrameShape(const RunView& view, int32_t i)
{
    return widerThanAll(view, i, 0, {1, 2, 3, 4});
}

constexpr TwoOfFiveLayout kInterleaved {
    .fewestRuns = kInterleaved2of5FewestRuns,
    .start = {.shapes = kInterleavedStartShapes, .preTest = barsAtLeastAsWideAsSpaces},
    .stop = {.shapes = kInterleavedStopShapes, .preTest = firstWiderThanNext},
    .stopEnd = 2,
    .stopLowest = 24,
    .frameRuns = 7,
    .characterRuns = 10,
    .firstCopied = 4,
    .copyStep = 1,
    .copiedRuns = [](int32_t span) { return span - 6; },
    .narrowStartRuns = 4,
};
constexpr TwoOfFiveLayout kIndustrial {
    .fewestRuns = kIndustrial2of5FewestRuns,
    .start = {.shapes = kIndustrialStartShapes, .preTest = industrialStartShape},
    .stop = {.shapes = kIndustrialStopShapes, .preTest = industrialStopShape},
    .stopEnd = 4,
    .stopLowest = 46,
    .frameRuns = 11,
    .characterRuns = 10,
    .firstCopied = 6,
    .copyStep = 2,
    .copiedRuns = [](int32_t span) { return (span - 10) / 2; },
};
constexpr TwoOfFiveLayout kMatrix {
    .fewestRuns = kMatrix2of5FewestRuns,
    .start = {.shapes = kMatrixFrameShapes, .preTest = matrixFrameShape},
    .stop = {.shapes = kMatrixFrameShapes, .preTest = matrixFrameShape},
    .stopEnd = 4,
    .stopLowest = 30,
    .frameRuns = 2 * kMatrix2of5FrameRuns + 1, // and the gap after the start
    .characterRuns = kMatrixDigitRuns,
    .firstCopied = 0,
    .copyStep = 1,
    .copiedRuns = [](int32_t span) { return span + 1; },
};

// The stop's last element ends the symbol, and the lowest stop tried is the shortest symbol's.
constexpr bool stopFits(const TwoOfFiveLayout& layout)
{
    return layout.stopEnd == layout.stop.lastOffset() && layout.stopLowest == layout.fewestRuns - 1 - layout.stopEnd;
}
static_assert(stopFits(kInterleaved) && stopFits(kIndustrial) && stopFits(kMatrix));
// The shortest symbols hold four digits (Interleaved: two pairs).
static_assert(kInterleaved.fewestRuns == kInterleaved.frameRuns + 2 * kInterleaved.characterRuns);
static_assert(kIndustrial.fewestRuns == kIndustrial.frameRuns + 4 * kIndustrial.characterRuns);
static_assert(kMatrix.fewestRuns == kMatrix.frameRuns + 4 * kMatrix.characterRuns);

constexpr double kFrameLimit = 1;
constexpr double kTolerance = 0.5;

// Whether none of the start's narrow runs is wider than the widest data run of its kind (bar or
// space): where light falls off or the focus is soft, the first bars of a code run together, and
// the blots they make have the start's shape at a larger scale, with the code's first digits
// inside them.
bool narrowStartFitsData(const RunView& view, int32_t start, int32_t narrowRuns, int32_t dataFirst, int32_t dataEnd)
{
    std::array<int32_t, 2> widest {};
    for (int32_t i = dataFirst; i < dataEnd; ++i) {
        int32_t& ofKind = widest[static_cast<size_t>((i - start) % 2)];
        ofKind = std::max(ofKind, view[i]);
    }
    for (int32_t k = 0; k < narrowRuns; ++k) {
        if (view[start + k] > widest[static_cast<size_t>(k % 2)])
            return false;
    }
    return true;
}

// The layout is a template argument, so that its pre-tests and frame shapes are constants at the
// search: the pre-tests inline and the shapes' loops unroll.
template <const TwoOfFiveLayout& layout> bool findSymbol(const RunView& view, SymbolCopy& copy)
{
    const int32_t count = view.count;
    if (count < layout.fewestRuns)
        return false;
    CandidateSearch start;
    for (int32_t i = 0; i <= std::min(count - layout.fewestRuns, 4); i += 2) {
        if (layout.start.preTest(view, i))
            start.offer(i, layout.start.error(view, i));
    }
    if (!start.found(kFrameLimit))
        return false;
    const auto spanFits = [&](int32_t stopIndex) {
        const int32_t span = stopIndex + layout.stopEnd - start.index();
        return span >= layout.fewestRuns - 1 && (span - (layout.frameRuns - 1)) % layout.characterRuns == 0;
    };
    const int32_t highest = evenAtOrBelow(count - 1 - layout.stopEnd);
    const int32_t lowest = std::max(count - 5 - layout.stopEnd, layout.stopLowest);
    if (!someCandidateFits(highest, lowest, spanFits))
        return false;
    CandidateSearch stop;
    for (int32_t i = highest; i >= lowest; i -= 2) {
        if (layout.stop.preTest(view, i))
            stop.offer(i, layout.stop.error(view, i));
    }
    if (!stop.found(kFrameLimit) || !spanFits(stop.index()))
        return false;
    const int32_t span = stop.index() + layout.stopEnd - start.index();
    if (layout.narrowStartRuns > 0
        && !narrowStartFitsData(
            view, start.index(), layout.narrowStartRuns, start.index() + layout.firstCopied, stop.index()))
        return false;
    copy.length = layout.copiedRuns(span);
    view.copy(start.index() + layout.firstCopied, copy.length, copy.runs.data(), layout.copyStep);
    copy.markSymbol(view, start.index(), stop.index() + layout.stopEnd);
    return true;
}

// Digits of five elements each: groups of groupRuns runs from the first, the digit's elements
// every step-th run from each offset.
bool lookUpDigits(const SymbolCopy& copy, int32_t first, int32_t end, int32_t groupRuns,
    std::initializer_list<int32_t> offsets, int32_t step, std::string& text)
{
    text.clear();
    for (int32_t at = first; at + groupRuns <= end; at += groupRuns) {
        for (const int32_t offset : offsets) {
            const int32_t digit = findPattern(patternNumber(copy.runs.data() + at + offset, 5, step), kDigitPatterns);
            if (digit < 0)
                return false;
            text += static_cast<char>('0' + digit);
        }
    }
    return true;
}

template <bool (*Find)(SymbolCopy&, const int32_t*, int32_t),
    bool (*FindReversed)(SymbolCopy&, const int32_t*, int32_t), bool (*Classify)(SymbolCopy&),
    bool (*LookUp)(const SymbolCopy&, std::string&), int32_t (*ScoreOf)(int32_t copied)>
std::optional<BarcodeReading> readOneWay(const RunView& view)
{
    SymbolCopy copy;
    const bool found = view.reversed ? FindReversed(copy, view.runs, view.count) : Find(copy, view.runs, view.count);
    std::string text;
    if (!found || !Classify(copy) || !LookUp(copy, text))
        return std::nullopt;
    return readingOf(text, ScoreOf(copy.length), copy);
}

// The data runs and the frame's.
constexpr int32_t interleavedScore(int32_t copied)
{
    return copied + kInterleaved.frameRuns;
}

// Industrial weighs its data bars and its frame's runs twice: 2 x data bars + 22.
constexpr int32_t industrialScore(int32_t copied)
{
    return 2 * (copied + kIndustrial.frameRuns);
}

constexpr int32_t matrixScore(int32_t copied)
{
    return copied;
}

// The scores of the shortest symbols: Interleaved and Matrix count the symbol's runs, Industrial
// its four digits' 20 bars.
static_assert(interleavedScore(kInterleaved.copiedRuns(kInterleaved.fewestRuns - 1)) == kInterleaved.fewestRuns);
static_assert(industrialScore(kIndustrial.copiedRuns(kIndustrial.fewestRuns - 1)) == 2 * 20 + 22);
static_assert(matrixScore(kMatrix.copiedRuns(kMatrix.fewestRuns - 1)) == kMatrix.fewestRuns);

} // namespace

bool DecodeInterleaved2of5(
    BarcodeTextSlot& text, int32_t& score, const int32_t* runs, int32_t count, BarcodeSymbologyMask mask)
{
    if (count < kInterleaved2of5FewestRuns || (mask & kBarcodeInterleaved2of5) == 0)
        return false;
    return readEitherWay(text, score, runs, count,
        readOneWay<FindInterleaved2of5Symbol, FindInterleaved2of5SymbolReversed, ClassifyInterleaved2of5Widths,
            LookUpInterleaved2of5Digits, interleavedScore>);
}

bool DecodeIndustrial2of5(
    BarcodeTextSlot& text, int32_t& score, const int32_t* runs, int32_t count, BarcodeSymbologyMask mask)
{
    if (count < kIndustrial2of5FewestRuns || (mask & kBarcodeIndustrial2of5) == 0)
        return false;
    return readEitherWay(text, score, runs, count,
        readOneWay<FindIndustrial2of5Symbol, FindIndustrial2of5SymbolReversed, ClassifyIndustrial2of5Bars,
            LookUpIndustrial2of5Digits, industrialScore>);
}

bool DecodeMatrix2of5(
    BarcodeTextSlot& text, int32_t& score, const int32_t* runs, int32_t count, BarcodeSymbologyMask mask)
{
    if (count < kMatrix2of5FewestRuns || (mask & kBarcodeMatrix2of5) == 0)
        return false;
    return readEitherWay(text, score, runs, count,
        readOneWay<FindMatrix2of5Symbol, FindMatrix2of5SymbolReversed, ClassifyMatrix2of5Widths, LookUpMatrix2of5Digits,
            matrixScore>);
}

bool FindInterleaved2of5Symbol(SymbolCopy& copy, const int32_t* runs, int32_t count)
{
    return findSymbol<kInterleaved>(RunView {runs, count, false}, copy);
}

bool FindInterleaved2of5SymbolReversed(SymbolCopy& copy, const int32_t* runs, int32_t count)
{
    return findSymbol<kInterleaved>(RunView {runs, count, true}, copy);
}

bool FindIndustrial2of5Symbol(SymbolCopy& copy, const int32_t* runs, int32_t count)
{
    return findSymbol<kIndustrial>(RunView {runs, count, false}, copy);
}

bool FindIndustrial2of5SymbolReversed(SymbolCopy& copy, const int32_t* runs, int32_t count)
{
    return findSymbol<kIndustrial>(RunView {runs, count, true}, copy);
}

bool FindMatrix2of5Symbol(SymbolCopy& copy, const int32_t* runs, int32_t count)
{
    return findSymbol<kMatrix>(RunView {runs, count, false}, copy);
}

bool FindMatrix2of5SymbolReversed(SymbolCopy& copy, const int32_t* runs, int32_t count)
{
    return findSymbol<kMatrix>(RunView {runs, count, true}, copy);
}

bool ClassifyInterleaved2of5Widths(SymbolCopy& copy)
{
    const int32_t n = copy.length / 2;
    for (const ElementKind kind : {ElementKind {0, 2, n}, ElementKind {1, 2, n}}) {
        NarrowWideEstimate estimate {};
        if (!estimateBySortedFractions(copy.runs.data(), kind, 3 * n / 5, 2 * n / 5, estimate)
            || !classifyNarrowWide(copy.runs.data(), kind, estimate, kTolerance))
            return false;
    }
    return true;
}

bool ClassifyIndustrial2of5Bars(SymbolCopy& copy)
{
    const ElementKind bars {0, 1, copy.length};
    NarrowWideEstimate estimate {};
    return estimateBySortedFractions(copy.runs.data(), bars, 3 * copy.length / 5, 2 * copy.length / 5, estimate)
        && classifyNarrowWide(copy.runs.data(), bars, estimate, kTolerance, true);
}

// The narrow estimates come from the start and stop characters' narrow elements and the gaps
// beside them. Matrix symbols are printed with wide elements two to three times the narrow ones,
// so the wide estimates come from the digits: two of each digit's five elements are wide, and a
// wide element exceeds the narrow one of its kind by the same amount whether bar or space (ink
// that widens the bars narrows the spaces alike). The frame's wide bar, whose width varies between
// printers, is left out.
bool ClassifyMatrix2of5Widths(SymbolCopy& copy)
{
    if (copy.length < kMatrix2of5FewestRuns)
        return false;
    int32_t* runs = copy.runs.data();
    const int32_t stop = copy.length - kMatrix2of5FrameRuns; // the stop's first run
    double narrowBar = 0;
    double narrowSpace = runs[kMatrix2of5FrameRuns] + runs[stop - 1];
    for (const int32_t frame : {0, stop}) {
        for (const int32_t place : kMatrixFrameNarrowBars)
            narrowBar += runs[frame + place];
        for (const int32_t place : kMatrixFrameNarrowSpaces)
            narrowSpace += runs[frame + place];
    }
    narrowBar /= kMatrixNarrowBarsMeasured;
    narrowSpace /= kMatrixNarrowSpacesMeasured;
    if (narrowBar <= 0 || narrowSpace <= 0)
        return false;

    std::array<double, kMaxBarcodeRuns> excess;
    int32_t elements = 0;
    for (int32_t at = kMatrix2of5FrameRuns + 1; at + kMatrixDigitRuns <= stop; at += kMatrixDigitRuns) {
        for (int32_t k = 0; k < 5; ++k)
            excess[static_cast<size_t>(elements++)] = runs[at + k] - (k % 2 == 0 ? narrowBar : narrowSpace);
    }
    NarrowWideEstimate spread {};
    if (!estimateByExtremes(
            std::span(excess.data(), static_cast<size_t>(elements)), 3 * elements / 5, 2 * elements / 5, spread))
        return false;
    const double wideExcess = spread.wide - spread.narrow;
    const ElementKind barsBeforeStop {2, 2, (stop - 2) / 2};
    const ElementKind stopNarrowBars {stop + 2, 2, 2};
    const ElementKind spaces {1, 2, copy.length / 2};
    return classifyNarrowWide(runs, barsBeforeStop, {narrowBar, narrowBar + wideExcess}, kTolerance)
        && classifyNarrowWide(runs, stopNarrowBars, {narrowBar, narrowBar + wideExcess}, kTolerance)
        && classifyNarrowWide(runs, spaces, {narrowSpace, narrowSpace + wideExcess}, kTolerance);
}

bool LookUpInterleaved2of5Digits(const SymbolCopy& copy, std::string& text)
{
    return lookUpDigits(copy, 0, copy.length, 10, {0, 1}, 2, text);
}

bool LookUpIndustrial2of5Digits(const SymbolCopy& copy, std::string& text)
{
    return lookUpDigits(copy, 0, copy.length, 5, {0}, 1, text);
}

bool LookUpMatrix2of5Digits(const SymbolCopy& copy, std::string& text)
{
    return lookUpDigits(
        copy, kMatrix2of5FrameRuns + 1, copy.length - kMatrix2of5FrameRuns, kMatrixDigitRuns, {0}, 1, text);
}
