#include "ocr/image/barcode/EanUpcDecoder.h"

#include "ocr/image/barcode/ModuleNormalizer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <span>
#include <string>

namespace {

// The widths of the L codes of the digits 0 to 9 (space first); R codes have the same widths.
constexpr auto kLCodes = std::to_array<int32_t>({3211, 2221, 2122, 1411, 1132, 1231, 1114, 1312, 1213, 3112});
constexpr int32_t kDigitCount = 10;
constexpr int32_t kDigitModules = 7;
static_assert(kLCodes.size() == kDigitCount);
static_assert(isPatternTable(kLCodes,
    {.elements = kEanUpcDigitRuns, .widest = 4, .fewestModules = kDigitModules, .mostModules = kDigitModules}));

constexpr int32_t backwards(int32_t widths)
{
    int32_t reversed = 0;
    for (int32_t k = 0; k < kEanUpcDigitRuns; ++k, widths /= 10)
        reversed = reversed * 10 + widths % 10;
    return reversed;
}

// G codes: the L widths backwards. None is an L code, so that a digit reads in one set only.
constexpr std::array<int32_t, kDigitCount> kGCodes = [] {
    std::array<int32_t, kDigitCount> codes {};
    std::ranges::transform(kLCodes, codes.begin(), backwards);
    return codes;
}();
static_assert(kGCodes[0] == 1123 && kGCodes[9] == 2113);
static_assert(std::ranges::none_of(kGCodes, [](int32_t code) { return std::ranges::count(kLCodes, code) != 0; }));

// Parity patterns: one bit a digit, the first digit in the highest bit, set for a G code.
constexpr auto kEan13FirstDigitParity
    = std::to_array<int32_t>({0x00, 0x0B, 0x0D, 0x0E, 0x13, 0x19, 0x1C, 0x15, 0x16, 0x1A});
// UPC-E: number system 0 with check digit 0 to 9, then number system 1, each of whose patterns is
// number system 0's with every digit's parity turned.
constexpr auto kUpcEParity = std::to_array<int32_t>({0x38, 0x34, 0x32, 0x31, 0x2C, 0x26, 0x23, 0x2A, 0x29, 0x25, //
    0x07, 0x0B, 0x0D, 0x0E, 0x13, 0x19, 0x1C, 0x15, 0x16, 0x1A});
constexpr int32_t kUpcEAllGParity = 0x3F;
constexpr auto kFiveDigitAddOnParity
    = std::to_array<int32_t>({0x18, 0x14, 0x12, 0x11, 0x0C, 0x06, 0x03, 0x0A, 0x09, 0x05});
static_assert(kEan13FirstDigitParity.size() == kDigitCount && allDistinct(kEan13FirstDigitParity));
static_assert(kUpcEParity.size() == 2 * kDigitCount && allDistinct(kUpcEParity));
static_assert([] {
    for (size_t check = 0; check < kDigitCount; ++check) {
        if (kUpcEParity[kDigitCount + check] != (kUpcEParity[check] ^ kUpcEAllGParity))
            return false;
    }
    return true;
}());
static_assert(kFiveDigitAddOnParity.size() == kDigitCount && allDistinct(kFiveDigitAddOnParity));

// Where a family member keeps its guards, digits and add-on. The gap before an add-on is the run
// right after the plain symbol, so its index is the plain length.
struct EanUpcLayout {
    int32_t plainLength;
    std::span<const int32_t> guardBars;
    std::span<const int32_t> guardSpaces;
    double guardLimit;
    double fiveDigitLimit;
    double twoDigitLimit;
    int32_t plainModules;
    // The digits between the start and centre guards (the first of which take G codes too when
    // leftTakesG), and those between the centre and end guards.
    int32_t leftDigits;
    bool leftTakesG;
    int32_t rightDigits;
};

constexpr int32_t kTwoDigitAddOnRuns = eanAddOnRuns(2);
constexpr int32_t kFiveDigitAddOnRuns = eanAddOnRuns(5);
constexpr int32_t kTwoDigitAddOnModules = 20;
constexpr int32_t kFiveDigitAddOnModules = 47;

constexpr auto kEan13GuardBars = std::to_array<int32_t>({0, 2, 28, 30, 56, 58});
constexpr auto kEan13GuardSpaces = std::to_array<int32_t>({1, 27, 29, 31, 57});
constexpr auto kEan8GuardBars = std::to_array<int32_t>({0, 2, 20, 22, 40, 42});
constexpr auto kEan8GuardSpaces = std::to_array<int32_t>({1, 19, 21, 23, 41});
constexpr auto kUpcEGuardBars = std::to_array<int32_t>({0, 2, 28, 30, 32});
constexpr auto kUpcEGuardSpaces = std::to_array<int32_t>({1, 27, 29, 31});

constexpr EanUpcLayout kEan13 {
    .plainLength = kEan13FewestRuns,
    .guardBars = kEan13GuardBars,
    .guardSpaces = kEan13GuardSpaces,
    .guardLimit = 4,
    .fiveDigitLimit = 4,
    .twoDigitLimit = 4.0 / 3,
    .plainModules = 95,
    .leftDigits = 6,
    .leftTakesG = true,
    .rightDigits = 6,
};
constexpr EanUpcLayout kEan8 {
    .plainLength = kEan8FewestRuns,
    .guardBars = kEan8GuardBars,
    .guardSpaces = kEan8GuardSpaces,
    .guardLimit = 4,
    .fiveDigitLimit = 4,
    .twoDigitLimit = 4.0 / 3,
    .plainModules = 67,
    .leftDigits = 4,
    .leftTakesG = false,
    .rightDigits = 4,
};
constexpr EanUpcLayout kUpcE {
    .plainLength = kUpcEFewestRuns,
    .guardBars = kUpcEGuardBars,
    .guardSpaces = kUpcEGuardSpaces,
    .guardLimit = 2,
    .fiveDigitLimit = 2,
    .twoDigitLimit = 1,
    .plainModules = 51,
    .leftDigits = 6,
    .leftTakesG = true,
    .rightDigits = 0,
};

// The guards lie within the plain symbol, which ends on a guard bar.
constexpr bool guardsFit(const EanUpcLayout& layout)
{
    return layout.guardBars.back() == layout.plainLength - 1 && layout.guardSpaces.back() < layout.plainLength;
}
static_assert(guardsFit(kEan13) && guardsFit(kEan8) && guardsFit(kUpcE));
// The digits fill the plain symbol between its guards: EAN-13 and EAN-8 end on an end guard, UPC-E
// on its own.
static_assert(kEanUpcEndGuardRuns + kEanUpcDigitRuns * kEan13.leftDigits + kEanUpcCentreGuardRuns
        + kEanUpcDigitRuns * kEan13.rightDigits + kEanUpcEndGuardRuns
    == kEan13.plainLength);
static_assert(kEanUpcEndGuardRuns + kEanUpcDigitRuns * kEan8.leftDigits + kEanUpcCentreGuardRuns
        + kEanUpcDigitRuns * kEan8.rightDigits + kEanUpcEndGuardRuns
    == kEan8.plainLength);
static_assert(kEanUpcEndGuardRuns + kEanUpcDigitRuns * kUpcE.leftDigits + kUpcEEndGuardRuns == kUpcE.plainLength
    && kUpcE.rightDigits == 0);

// patternError over the guards, whose elements are a module each: a bar's term |w / unit - 1|,
// with the unit the bars' sum over their count n, is |n w - sum| / sum, so the terms are summed in
// integers and divided once for the bars and once for the spaces. Every row is searched for the
// guards of three layouts both ways, so the layout is a template argument: its guard places are
// constants and the loops unroll.
template <const EanUpcLayout& layout> double guardError(const int32_t* at, ptrdiff_t step)
{
    constexpr size_t kBars = layout.guardBars.size();
    constexpr size_t kSpaces = layout.guardSpaces.size();
    int64_t barSum = 0;
    for (size_t k = 0; k < kBars; ++k)
        barSum += at[layout.guardBars[k] * step];
    int64_t spaceSum = 0;
    for (size_t k = 0; k < kSpaces; ++k)
        spaceSum += at[layout.guardSpaces[k] * step];
    if (barSum <= 0 || spaceSum <= 0)
        return std::numeric_limits<double>::infinity();
    int64_t barTerms = 0;
    for (size_t k = 0; k < kBars; ++k)
        barTerms += std::abs(int64_t {kBars} * at[layout.guardBars[k] * step] - barSum);
    int64_t spaceTerms = 0;
    for (size_t k = 0; k < kSpaces; ++k)
        spaceTerms += std::abs(int64_t {kSpaces} * at[layout.guardSpaces[k] * step] - spaceSum);
    return static_cast<double>(barTerms) / static_cast<double>(barSum)
        + static_cast<double>(spaceTerms) / static_cast<double>(spaceSum);
}

// The guard search looks at the candidates 0, 2, ..., 12 of a view.
constexpr int32_t kLastGuardCandidate = 12;
using GuardLanes = int32_t __attribute__((vector_size(16)));
using GuardErrors = double __attribute__((vector_size(32)));
constexpr int32_t kGuardLanes = 4;
// Two groups of four candidates: errors of candidates past the last are left as they fall.
constexpr int32_t kGuardCandidates = 2 * kGuardLanes;
static_assert(kLastGuardCandidate / 2 + 1 <= kGuardCandidates);
constexpr int32_t kWidestGuardRun = 1 << 24;

// guardError of the four candidates of a group into errors, from lanes(offset), the element at the
// offset from each of them: the same integer sums and terms in 32 bits, so the same errors.
template <const EanUpcLayout& layout, class Lanes>
void groupGuardErrors(Lanes lanes, int32_t group, std::array<double, kGuardCandidates>& errors)
{
    constexpr size_t kBars = layout.guardBars.size();
    constexpr size_t kSpaces = layout.guardSpaces.size();
    GuardLanes barSum {};
    for (size_t k = 0; k < kBars; ++k)
        barSum += lanes(layout.guardBars[k]);
    GuardLanes spaceSum {};
    for (size_t k = 0; k < kSpaces; ++k)
        spaceSum += lanes(layout.guardSpaces[k]);
    const auto absolute = [](GuardLanes value) {
        const GuardLanes sign = value >> 31;
        return (value ^ sign) - sign;
    };
    GuardLanes barTerms {};
    for (size_t k = 0; k < kBars; ++k)
        barTerms += absolute(static_cast<int32_t>(kBars) * lanes(layout.guardBars[k]) - barSum);
    GuardLanes spaceTerms {};
    for (size_t k = 0; k < kSpaces; ++k)
        spaceTerms += absolute(static_cast<int32_t>(kSpaces) * lanes(layout.guardSpaces[k]) - spaceSum);
    // Lanes without bars or spaces are divided by 1 here and get their error below.
    const GuardLanes empty = (barSum <= 0) | (spaceSum <= 0);
    const GuardErrors quotients
        = __builtin_convertvector(barTerms, GuardErrors) / __builtin_convertvector(barSum | (empty & 1), GuardErrors)
        + __builtin_convertvector(spaceTerms, GuardErrors)
            / __builtin_convertvector(spaceSum | (empty & 1), GuardErrors);
    std::memcpy(errors.data() + kGuardLanes * group, &quotients, sizeof quotients);
    if ((empty[0] | empty[1] | empty[2] | empty[3]) != 0) {
        for (int32_t lane = 0; lane < kGuardLanes; ++lane) {
            if (empty[lane] != 0)
                errors[static_cast<size_t>(kGuardLanes * group + lane)] = std::numeric_limits<double>::infinity();
        }
    }
}

// Every second of the eight runs from at, first to last or (backwards) last to first.
GuardLanes everySecondRun(const int32_t* at, bool backwards)
{
    GuardLanes low;
    GuardLanes high;
    std::memcpy(&low, at, sizeof low);
    std::memcpy(&high, at + kGuardLanes, sizeof high);
    return backwards ? __builtin_shufflevector(low, high, 7, 5, 3, 1) : __builtin_shufflevector(low, high, 0, 2, 4, 6);
}

// guardError of the candidates 0, 2, ..., last (even, at most kLastGuardCandidate) into
// errors[i / 2], four candidates at a time: the element at one offset from four candidates two
// apart is every second of eight neighbouring runs. A group reads up to 2 x kGuardLanes - 1 runs
// past its last candidate's last, whose errors are left as they fall: a list that reaches that far
// is read in place, a shorter one through a copy in the view's order with those runs cleared. The
// sums are taken in 32 bits; with a run read too wide for them (or negative), each candidate goes
// through guardError.
template <const EanUpcLayout& layout>
void guardErrors(const RunView& view, int32_t last, std::array<double, kGuardCandidates>& errors)
{
    const int32_t used = last + layout.plainLength;
    const int32_t reach = used + 2 * kGuardLanes - 1;
    const auto inRange = [](const int32_t* runs, int32_t count) {
        uint32_t seen = 0;
        for (int32_t k = 0; k < count; ++k)
            seen |= static_cast<uint32_t>(runs[k]);
        return seen < static_cast<uint32_t>(kWidestGuardRun);
    };
    if (view.count >= reach) {
        // Element e of a backward view is run count - 1 - e: the eight runs from e on in the view
        // end at that run.
        const int32_t* first = view.reversed ? view.runs + (view.count - reach) : view.runs;
        if (inRange(first, reach)) {
            for (int32_t group = 0; 2 * kGuardLanes * group <= last; ++group) {
                const auto lanes = [&](int32_t offset) {
                    const int32_t element = 2 * kGuardLanes * group + offset;
                    return view.reversed ? everySecondRun(view.runs + (view.count - 2 * kGuardLanes - element), true)
                                         : everySecondRun(view.runs + element, false);
                };
                groupGuardErrors<layout>(lanes, group, errors);
            }
            return;
        }
    } else {
        std::array<int32_t, static_cast<size_t>(2 * kGuardLanes * 2 + layout.plainLength + 2 * kGuardLanes)> runs;
        view.copy(0, used, runs.data());
        std::fill_n(runs.begin() + used, 2 * kGuardLanes - 1, 0);
        if (inRange(runs.data(), used)) {
            for (int32_t group = 0; 2 * kGuardLanes * group <= last; ++group) {
                const auto lanes = [&](int32_t offset) {
                    return everySecondRun(runs.data() + 2 * kGuardLanes * group + offset, false);
                };
                groupGuardErrors<layout>(lanes, group, errors);
            }
            return;
        }
    }
    const RunWalk walk(view, 0);
    for (int32_t i = 0; i <= last; i += 2)
        errors[static_cast<size_t>(i / 2)] = guardError<layout>(walk.at + i * walk.step, walk.step);
}

// The guards of a layout that read the same from either end of the symbol: each guard place has
// its mirror place (counted from the symbol's last run) among the guards of its kind.
constexpr bool guardsReadBothWays(const EanUpcLayout& layout)
{
    const auto mirrored = [&](std::span<const int32_t> places) {
        return std::ranges::all_of(
            places, [&](int32_t place) { return std::ranges::count(places, layout.plainLength - 1 - place) == 1; });
    };
    return mirrored(layout.guardBars) && mirrored(layout.guardSpaces);
}
static_assert(guardsReadBothWays(kEan13) && guardsReadBothWays(kEan8) && !guardsReadBothWays(kUpcE));

// The guard errors of one run list's candidates, read forwards and then backwards. Where the
// guards read the same both ways and the list is at most kLastGuardCandidate runs longer than the
// symbol, backward candidate i covers the runs of forward candidate (count - plain length - i),
// its guard places mirrored: the same integer sums and terms, so the same errors, which the
// forward search kept. Only the order of offering them differs, and with it which of near-equal
// candidates the backward search keeps. Every row is searched both ways by EAN-13 and EAN-8.
template <const EanUpcLayout& layout> class ListGuardErrors {
public:
    // guardErrors of the view's candidates 0, 2, ..., last; the forward view's come first.
    void of(const RunView& view, int32_t last, std::array<double, kGuardCandidates>& errors)
    {
        const int32_t beside = view.count - layout.plainLength;
        if constexpr (guardsReadBothWays(layout)) {
            // The forward search's last candidate is the list's runs beside the symbol exactly
            // when those are even and few enough for every candidate to be searched.
            if (view.reversed && m_forwardLast == beside) {
                for (int32_t i = 0; i <= last; i += 2)
                    errors[static_cast<size_t>(i / 2)] = m_forward[static_cast<size_t>((beside - i) / 2)];
                return;
            }
        }
        guardErrors<layout>(view, last, errors);
        if constexpr (guardsReadBothWays(layout)) {
            if (!view.reversed) {
                m_forward = errors;
                m_forwardLast = last;
            }
        }
    }

private:
    std::array<double, kGuardCandidates> m_forward {};
    int32_t m_forwardLast = -1; // none before the forward search
};

// The 5-digit add-on test: its guard and separator bars over a seventh of their sum, its spaces
// over a fifth of theirs; the guard's two-module bar must stand out and the rest lie near 1.
// Every row whose guards match tries it, and most fail at the two-module bar: that is tested on
// the widths first, as dividing them all by one positive unit keeps their order.
bool looksLikeFiveDigitAddOn(const RunView& view, int32_t at, double limit)
{
    const std::array<int32_t, 6> bars = {1, 3, 9, 15, 21, 27};
    const std::array<int32_t, 5> spaces = {2, 8, 14, 20, 26};
    const int32_t wideBar = view[at + 3];
    for (const int32_t bar : bars) {
        if (bar != 3 && view[at + bar] >= wideBar)
            return false;
    }
    double barSum = 0;
    double spaceSum = 0;
    for (const int32_t bar : bars)
        barSum += view[at + bar];
    for (const int32_t space : spaces)
        spaceSum += view[at + space];
    const double barUnit = barSum / 7;
    const double spaceUnit = spaceSum / 5;
    if (barUnit <= 0 || spaceUnit <= 0)
        return false;
    double error = 0;
    for (const int32_t bar : bars) {
        if (bar != 3)
            error += std::fabs(view[at + bar] / barUnit - 1);
    }
    for (const int32_t space : spaces)
        error += std::fabs(view[at + space] / spaceUnit - 1);
    return error < limit;
}

// The 2-digit add-on test: bars over a quarter of the guard's and separator's bars; the two spaces
// over that unit and then over their mean.
bool looksLikeTwoDigitAddOn(const RunView& view, int32_t at, double limit)
{
    // The guard's two-module bar against the other bars on their widths first (see
    // looksLikeFiveDigitAddOn).
    if (view[at + 1] >= view[at + 3] || view[at + 9] >= view[at + 3])
        return false;
    const double barUnit = (view[at + 1] + view[at + 3] + view[at + 9]) / 4.0;
    if (barUnit <= 0)
        return false;
    const double space1 = view[at + 2] / barUnit;
    const double space2 = view[at + 8] / barUnit;
    const double spaceMean = (space1 + space2) / 2;
    if (spaceMean <= 0)
        return false;
    const std::array<double, 4> others
        = {view[at + 1] / barUnit, view[at + 9] / barUnit, space1 / spaceMean, space2 / spaceMean};
    const double wideBar = view[at + 3] / barUnit;
    double error = 0;
    for (const double other : others) {
        if (other >= wideBar)
            return false;
        error += std::fabs(other - 1);
    }
    return error < limit;
}

// The guards and modules normalising measures a symbol of the layout by, length runs long with
// its gap and add-on.
ModuleReference moduleReferenceOf(const EanUpcLayout& layout, int32_t length)
{
    const int32_t addOn = length - layout.plainLength;
    const int32_t addOnModules = addOn == kFiveDigitAddOnRuns ? kFiveDigitAddOnModules
        : addOn == kTwoDigitAddOnRuns                         ? kTwoDigitAddOnModules
                                                              : 0;
    return {
        .bars = layout.guardBars,
        .barModules = static_cast<int32_t>(layout.guardBars.size()),
        .spaces = layout.guardSpaces,
        .spaceModules = static_cast<int32_t>(layout.guardSpaces.size()),
        .totalModules = layout.plainModules + addOnModules,
        .skippedRun = layout.plainLength,
    };
}

// Whether normalising the symbol at the view's element first, length runs long, finds its module
// units (see findModuleUnits), from the same integer sums taken over the list: most rows whose
// guards match by chance fail there, and are refused before their runs are copied.
bool moduleUnitsFit(const RunView& view, int32_t first, int32_t length, const EanUpcLayout& layout)
{
    const ModuleReference reference = moduleReferenceOf(layout, length);
    const int32_t* runs = view.reversed ? view.runs + (view.count - first - length) : view.runs + first;
    int64_t sum = 0;
    for (int32_t k = 0; k < length; ++k)
        sum += runs[k];
    const RunWalk walk(view, first);
    if (reference.skippedRun < length)
        sum -= walk[reference.skippedRun];
    const auto sumAt = [&](std::span<const int32_t> places) {
        int64_t placesSum = 0;
        for (const int32_t place : places)
            placesSum += walk[place];
        return placesSum;
    };
    ModuleUnits units {};
    return moduleUnitsOfSums(sum, sumAt(reference.bars), sumAt(reference.spaces), reference, units);
}

// See FindEan13Symbol; the guard errors are the list's (see ListGuardErrors).
template <const EanUpcLayout& layout>
bool findSymbol(const RunView& view, ListGuardErrors<layout>& listErrors, SymbolCopy& copy)
{
    const int32_t count = view.count;
    if (count < layout.plainLength)
        return false;
    CandidateSearch guards;
    const int32_t last = evenAtOrBelow(std::min(count - layout.plainLength, kLastGuardCandidate));
    std::array<double, kGuardCandidates> errors;
    listErrors.of(view, last, errors);
    for (int32_t i = 0; i <= last; i += 2)
        guards.offer(i, errors[static_cast<size_t>(i / 2)]);
    if (!guards.found(layout.guardLimit))
        return false;
    const int32_t i = guards.index();
    const int32_t gap = i + layout.plainLength;
    int32_t length = layout.plainLength;
    if (count - i > layout.plainLength + kFiveDigitAddOnRuns - 1
        && looksLikeFiveDigitAddOn(view, gap, layout.fiveDigitLimit))
        length = layout.plainLength + kFiveDigitAddOnRuns;
    else if (count - i > layout.plainLength + kTwoDigitAddOnRuns - 1
        && looksLikeTwoDigitAddOn(view, gap, layout.twoDigitLimit))
        length = layout.plainLength + kTwoDigitAddOnRuns;
    if (!moduleUnitsFit(view, i, length, layout))
        return false;
    copy.length = length;
    view.copy(i, length, copy.runs.data());
    copy.markSymbol(view, i, i + length - 1);
    return true;
}

// findSymbol on a list searched one way only.
template <const EanUpcLayout& layout> bool findSymbolOfList(const RunView& view, SymbolCopy& copy)
{
    ListGuardErrors<layout> listErrors;
    return findSymbol(view, listErrors, copy);
}

// The first run of the right half's digits: after the start guard, the left half's digits and the
// centre guard.
constexpr int32_t rightHalfRun(int32_t leftDigits)
{
    return kEanUpcEndGuardRuns + leftDigits * kEanUpcDigitRuns + kEanUpcCentreGuardRuns;
}

// Digits are at most EAN-13's and the longer add-on's, which fill the array.
void appendDigit(EanUpcDigits& digits, int32_t digit)
{
    digits.digits[static_cast<size_t>(digits.count++)] = digit;
}

// Reads count digits of four runs each from the run first on (every stride-th run), L codes or,
// when allowed, G codes; the parity out has one bit a digit (first digit highest), set for G.
bool decodeDigitRun(const SymbolCopy& copy, int32_t first, int32_t stride, int32_t count, bool allowG,
    EanUpcDigits& digits, int32_t& parity)
{
    parity = 0;
    for (int32_t d = 0; d < count; ++d) {
        const int32_t code = patternNumber(copy.runs.data() + first + d * stride, 4);
        int32_t digit = findPattern(code, kLCodes);
        parity <<= 1;
        if (digit < 0 && allowG) {
            digit = findPattern(code, kGCodes);
            parity |= 1;
        }
        if (digit < 0)
            return false;
        appendDigit(digits, digit);
    }
    return true;
}

// The add-on digits after the gap, when the copy holds an add-on; each digit's parity must carry
// the add-on's own check.
bool decodeAddOn(const SymbolCopy& copy, const EanUpcLayout& layout, EanUpcDigits& digits)
{
    const int32_t addOn = copy.length - layout.plainLength;
    if (addOn != kFiveDigitAddOnRuns && addOn != kTwoDigitAddOnRuns)
        return true;
    const int32_t firstDigit = digits.count;
    const int32_t count = addOn == kFiveDigitAddOnRuns ? 5 : 2;
    int32_t parity = 0;
    const int32_t first = layout.plainLength + kEanAddOnGapRuns + kEanAddOnGuardRuns;
    if (!decodeDigitRun(copy, first, kEanUpcDigitRuns + kEanAddOnSeparatorRuns, count, true, digits, parity))
        return false;
    const int32_t* d = digits.digits.data() + firstDigit;
    if (count == 2)
        return parity == (d[0] * 10 + d[1]) % 4;
    // Digits are 0 to 9, so the check is too.
    const auto check = static_cast<size_t>((3 * (d[0] + d[2] + d[4]) + 9 * (d[1] + d[3])) % 10);
    return parity == kFiveDigitAddOnParity[check];
}

// The runs of the digits of the plain symbol as modules, each digit looked up as soon as its runs
// are: a row whose guards matched by chance mostly fails at its first digits, and the rest of the
// symbol then need not be rewritten. The digits are read again by the decoding; a digit that is no
// code of its half fails that reading, so failing here returns what it would.
bool normalize(SymbolCopy& copy, const EanUpcLayout& layout)
{
    const ModuleReference reference = moduleReferenceOf(layout, copy.length);
    int32_t* runs = copy.runs.data();
    ModuleUnits units {};
    if (!findModuleUnits(runs, copy.length, reference, units))
        return false;
    int32_t rewritten = 0;
    const auto digitsRead = [&](int32_t first, int32_t count, bool takesG) {
        for (int32_t d = 0; d < count; ++d) {
            const int32_t digit = first + d * kEanUpcDigitRuns;
            if (!rewriteAsModules(runs, rewritten, digit + kEanUpcDigitRuns, units, reference.skippedRun))
                return false;
            rewritten = digit + kEanUpcDigitRuns;
            const int32_t code = patternNumber(runs + digit, kEanUpcDigitRuns);
            if (findPattern(code, kLCodes) < 0 && (!takesG || findPattern(code, kGCodes) < 0))
                return false;
        }
        return true;
    };
    return digitsRead(kEanUpcEndGuardRuns, layout.leftDigits, layout.leftTakesG)
        && digitsRead(rightHalfRun(layout.leftDigits), layout.rightDigits, false)
        && rewriteAsModules(runs, rewritten, copy.length, units, reference.skippedRun);
}

// (10 - weighted sum mod 10) mod 10 over the digits before the check digit.
int32_t weightedCheckDigit(std::span<const int32_t> digits, int32_t evenWeight, int32_t oddWeight)
{
    int32_t sum = 0;
    for (size_t k = 0; k < digits.size(); ++k)
        sum += digits[k] * (k % 2 == 0 ? evenWeight : oddWeight);
    return (10 - sum % 10) % 10;
}

std::string textOf(const EanUpcDigits& digits, int32_t skipped)
{
    std::string text;
    for (int32_t k = skipped; k < digits.count; ++k)
        text += static_cast<char>('0' + digits.digits[static_cast<size_t>(k)]);
    return text;
}

std::optional<BarcodeReading> readEan13(const RunView& view, ListGuardErrors<kEan13>& listErrors)
{
    SymbolCopy copy;
    EanUpcDigits digits;
    if (!findSymbol(view, listErrors, copy) || !NormalizeEan13Modules(copy) || !DecodeEan13Digits(copy, digits)
        || !CheckEan13Digit(digits))
        return std::nullopt;
    return readingOf(textOf(digits, digits.digits[0] == 0 ? 1 : 0), copy.length, copy);
}

std::optional<BarcodeReading> readEan8(const RunView& view, ListGuardErrors<kEan8>& listErrors)
{
    SymbolCopy copy;
    EanUpcDigits digits;
    if (!findSymbol(view, listErrors, copy) || !NormalizeEan8Modules(copy) || !DecodeEan8Digits(copy, digits)
        || !CheckEan8Digit(digits))
        return std::nullopt;
    return readingOf(textOf(digits, 0), copy.length, copy);
}

enum class UpcEOutcome { Read, NotRead, Refused };

UpcEOutcome readUpcE(const RunView& view, ListGuardErrors<kUpcE>& listErrors, BarcodeReading& reading)
{
    SymbolCopy copy;
    EanUpcDigits digits;
    if (!findSymbol(view, listErrors, copy) || !NormalizeUpcEModules(copy) || !DecodeUpcEDigits(copy, digits))
        return UpcEOutcome::NotRead;
    if (!hasQuietZones(view.runs, view.count, copy.listFirst, copy.listLast))
        return UpcEOutcome::Refused;
    const std::optional<BarcodeReading> read = readingOf(textOf(digits, 0), copy.length, copy);
    if (!read)
        return UpcEOutcome::NotRead;
    reading = *read;
    return UpcEOutcome::Read;
}

} // namespace

bool DecodeEan13(BarcodeTextSlot& text, int32_t& score, const int32_t* runs, int32_t count, BarcodeSymbologyMask mask)
{
    if (count < kEan13FewestRuns || (mask & kBarcodeEan13) == 0)
        return false;
    ListGuardErrors<kEan13> listErrors;
    return readEitherWay(text, score, runs, count, [&](const RunView& view) { return readEan13(view, listErrors); });
}

bool DecodeEan8(BarcodeTextSlot& text, int32_t& score, const int32_t* runs, int32_t count, BarcodeSymbologyMask mask)
{
    if (count < kEan8FewestRuns || (mask & kBarcodeEan8) == 0)
        return false;
    ListGuardErrors<kEan8> listErrors;
    return readEitherWay(text, score, runs, count, [&](const RunView& view) { return readEan8(view, listErrors); });
}

bool DecodeUpcE(BarcodeTextSlot& text, int32_t& score, const int32_t* runs, int32_t count, BarcodeSymbologyMask mask)
{
    BarcodeReading reading {};
    if ((mask & kBarcodeUpcE) == 0 || !ReadUpcERuns(runs, count, reading))
        return false;
    text = reading.text;
    score = reading.score;
    return true;
}

bool ReadUpcERuns(const int32_t* runs, int32_t count, BarcodeReading& reading)
{
    if (count < kUpcEFewestRuns)
        return false;
    ListGuardErrors<kUpcE> listErrors;
    UpcEOutcome outcome = readUpcE(RunView {runs, count, false}, listErrors, reading);
    if (outcome == UpcEOutcome::NotRead)
        outcome = readUpcE(RunView {runs, count, true}, listErrors, reading);
    return outcome == UpcEOutcome::Read;
}

bool FindEan13Symbol(SymbolCopy& copy, const int32_t* runs, int32_t count)
{
    return findSymbolOfList<kEan13>(RunView {runs, count, false}, copy);
}

bool FindEan13SymbolReversed(SymbolCopy& copy, const int32_t* runs, int32_t count)
{
    return findSymbolOfList<kEan13>(RunView {runs, count, true}, copy);
}

bool FindEan8Symbol(SymbolCopy& copy, const int32_t* runs, int32_t count)
{
    return findSymbolOfList<kEan8>(RunView {runs, count, false}, copy);
}

bool FindEan8SymbolReversed(SymbolCopy& copy, const int32_t* runs, int32_t count)
{
    return findSymbolOfList<kEan8>(RunView {runs, count, true}, copy);
}

bool FindUpcESymbol(SymbolCopy& copy, const int32_t* runs, int32_t count)
{
    return findSymbolOfList<kUpcE>(RunView {runs, count, false}, copy);
}

bool FindUpcESymbolReversed(SymbolCopy& copy, const int32_t* runs, int32_t count)
{
    return findSymbolOfList<kUpcE>(RunView {runs, count, true}, copy);
}

bool NormalizeEan13Modules(SymbolCopy& copy)
{
    return normalize(copy, kEan13);
}

bool NormalizeEan8Modules(SymbolCopy& copy)
{
    return normalize(copy, kEan8);
}

bool NormalizeUpcEModules(SymbolCopy& copy)
{
    return normalize(copy, kUpcE);
}

bool DecodeEan13Digits(const SymbolCopy& copy, EanUpcDigits& digits)
{
    digits.count = 1; // the first digit comes from the left half's parity
    int32_t parity = 0;
    if (!decodeDigitRun(copy, kEanUpcEndGuardRuns, kEanUpcDigitRuns, 6, true, digits, parity))
        return false;
    const int32_t first = findPattern(parity, kEan13FirstDigitParity);
    if (first < 0)
        return false;
    digits.digits[0] = first;
    int32_t rightParity = 0;
    return decodeDigitRun(copy, rightHalfRun(6), kEanUpcDigitRuns, 6, false, digits, rightParity)
        && decodeAddOn(copy, kEan13, digits);
}

bool DecodeEan8Digits(const SymbolCopy& copy, EanUpcDigits& digits)
{
    digits.count = 0;
    int32_t parity = 0;
    return decodeDigitRun(copy, kEanUpcEndGuardRuns, kEanUpcDigitRuns, 4, false, digits, parity)
        && decodeDigitRun(copy, rightHalfRun(4), kEanUpcDigitRuns, 4, false, digits, parity)
        && decodeAddOn(copy, kEan8, digits);
}

bool DecodeUpcEDigits(const SymbolCopy& copy, EanUpcDigits& digits)
{
    digits.count = 1; // the number system comes from the parity
    int32_t parity = 0;
    if (!decodeDigitRun(copy, kEanUpcEndGuardRuns, kEanUpcDigitRuns, 6, true, digits, parity))
        return false;
    const int32_t pattern = findPattern(parity, kUpcEParity);
    if (pattern < 0)
        return false;
    digits.digits[0] = pattern / kDigitCount;
    appendDigit(digits, pattern % kDigitCount);
    return decodeAddOn(copy, kUpcE, digits);
}

bool CheckEan13Digit(const EanUpcDigits& digits)
{
    return digits.count >= 13 && weightedCheckDigit(std::span(digits.digits.data(), 12), 1, 3) == digits.digits[12];
}

bool CheckEan8Digit(const EanUpcDigits& digits)
{
    return digits.count >= 8 && weightedCheckDigit(std::span(digits.digits.data(), 7), 3, 1) == digits.digits[7];
}
