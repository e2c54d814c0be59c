#include "ocr/image/barcode/EanUpcDecoder.h"

#include "ocr/image/barcode/ModuleNormalizer.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <string>

namespace {

// The widths of the L codes of the digits 0 to 9 (space first); R codes have the same widths.
constexpr std::array<int32_t, 10> kLCodes = {3211, 2221, 2122, 1411, 1132, 1231, 1114, 1312, 1213, 3112};
// G codes: the L widths backwards.
constexpr std::array<int32_t, 10> kGCodes = {1123, 1222, 2212, 1141, 2311, 1321, 4111, 2131, 3121, 2113};

// Parity patterns: one bit a digit, the first digit in the highest bit, set for a G code.
constexpr std::array<int32_t, 10> kEan13FirstDigitParity = {0x00, 0x0B, 0x0D, 0x0E, 0x13, 0x19, 0x1C, 0x15, 0x16, 0x1A};
// UPC-E: number system 0 with check digit 0 to 9, then number system 1.
constexpr std::array<int32_t, 20> kUpcEParity = {0x38, 0x34, 0x32, 0x31, 0x2C, 0x26, 0x23, 0x2A, 0x29, 0x25, //
    0x07, 0x0B, 0x0D, 0x0E, 0x13, 0x19, 0x1C, 0x15, 0x16, 0x1A};
constexpr std::array<int32_t, 10> kFiveDigitAddOnParity = {0x18, 0x14, 0x12, 0x11, 0x0C, 0x06, 0x03, 0x0A, 0x09, 0x05};

// Where a family member keeps its guards, digits and add-on. The gap before an add-on is the run
// right after the plain symbol, so its index is the plain length.
struct EanUpcLayout {
    BarcodeSymbologyMask bit;
    int32_t plainLength;
    std::span<const int32_t> guardBars;
    std::span<const int32_t> guardSpaces;
    double guardLimit;
    double fiveDigitLimit;
    double twoDigitLimit;
    int32_t plainModules;
};

constexpr int32_t kTwoDigitAddOnRuns = 14; // gap, guard 3, digit 4, separator 2, digit 4
constexpr int32_t kFiveDigitAddOnRuns = 32;
constexpr int32_t kTwoDigitAddOnModules = 20;
constexpr int32_t kFiveDigitAddOnModules = 47;

constexpr std::array<int32_t, 6> kEan13GuardBars = {0, 2, 28, 30, 56, 58};
constexpr std::array<int32_t, 5> kEan13GuardSpaces = {1, 27, 29, 31, 57};
constexpr std::array<int32_t, 6> kEan8GuardBars = {0, 2, 20, 22, 40, 42};
constexpr std::array<int32_t, 5> kEan8GuardSpaces = {1, 19, 21, 23, 41};
constexpr std::array<int32_t, 5> kUpcEGuardBars = {0, 2, 28, 30, 32};
constexpr std::array<int32_t, 4> kUpcEGuardSpaces = {1, 27, 29, 31};

constexpr EanUpcLayout kEan13 {kBarcodeEan13, kEan13FewestRuns, kEan13GuardBars, kEan13GuardSpaces, 4, 4, 4.0 / 3, 95};
constexpr EanUpcLayout kEan8 {kBarcodeEan8, kEan8FewestRuns, kEan8GuardBars, kEan8GuardSpaces, 4, 4, 4.0 / 3, 67};
constexpr EanUpcLayout kUpcE {kBarcodeUpcE, kUpcEFewestRuns, kUpcEGuardBars, kUpcEGuardSpaces, 2, 2, 1, 51};

// More runs than this in the list beyond a UPC-E reading make it a piece of something longer.
constexpr int32_t kUpcEMostClutterRuns = 12;

double guardError(const RunView& view, int32_t i, const EanUpcLayout& layout)
{
    std::array<PatternElement, 11> guards {};
    size_t count = 0;
    for (const int32_t bar : layout.guardBars)
        guards[count++] = {bar, 1};
    for (const int32_t space : layout.guardSpaces)
        guards[count++] = {space, 1};
    return patternError(view, i, std::span(guards.data(), count));
}

// The 5-digit add-on test: its guard and separator bars over a seventh of their sum, its spaces
// over a fifth of theirs; the guard's two-module bar must stand out and the rest lie near 1.
bool looksLikeFiveDigitAddOn(const RunView& view, int32_t at, double limit)
{
    const std::array<int32_t, 6> bars = {1, 3, 9, 15, 21, 27};
    const std::array<int32_t, 5> spaces = {2, 8, 14, 20, 26};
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
    const double wideBar = view[at + 3] / barUnit;
    double error = 0;
    for (const int32_t bar : bars) {
        if (bar == 3)
            continue;
        const double normalised = view[at + bar] / barUnit;
        if (normalised >= wideBar)
            return false;
        error += std::fabs(normalised - 1);
    }
    for (const int32_t space : spaces)
        error += std::fabs(view[at + space] / spaceUnit - 1);
    return error < limit;
}

// The 2-digit add-on test: bars over a quarter of the guard's and separator's bars; the two spaces
// over that unit and then over their mean.
bool looksLikeTwoDigitAddOn(const RunView& view, int32_t at, double limit)
{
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

bool findSymbol(const RunView& view, const EanUpcLayout& layout, SymbolCopy& copy)
{
    const int32_t count = view.count;
    if (count < layout.plainLength)
        return false;
    CandidateSearch guards;
    for (int32_t i = 0; i <= std::min(count - layout.plainLength, 12); i += 2)
        guards.offer(i, guardError(view, i, layout));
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
    copy.length = length;
    view.copy(i, length, copy.runs.data());
    return true;
}

bool normalize(SymbolCopy& copy, const EanUpcLayout& layout)
{
    const int32_t addOn = copy.length - layout.plainLength;
    const int32_t addOnModules = addOn == kFiveDigitAddOnRuns ? kFiveDigitAddOnModules
        : addOn == kTwoDigitAddOnRuns                         ? kTwoDigitAddOnModules
                                                              : 0;
    const ModuleReference reference {
        .bars = layout.guardBars,
        .barModules = static_cast<int32_t>(layout.guardBars.size()),
        .spaces = layout.guardSpaces,
        .spaceModules = static_cast<int32_t>(layout.guardSpaces.size()),
        .totalModules = layout.plainModules + addOnModules,
        .skippedRun = layout.plainLength,
    };
    return normalizeModules(copy.runs.data(), copy.length, reference);
}

// Reads count digits of four runs each from the run first on (every stride-th run), L codes or,
// when allowed, G codes; the parity out has one bit a digit (first digit highest), set for G.
bool decodeDigitRun(const SymbolCopy& copy, int32_t first, int32_t stride, int32_t count, bool allowG,
    EanUpcDigits& digits, int32_t& parity)
{
    parity = 0;
    for (int32_t d = 0; d < count; ++d) {
        const int32_t code = patternNumber(&copy.runs[first + d * stride], 4);
        int32_t digit = findPattern(code, kLCodes);
        parity <<= 1;
        if (digit < 0 && allowG) {
            digit = findPattern(code, kGCodes);
            parity |= 1;
        }
        if (digit < 0)
            return false;
        digits.digits[digits.count++] = digit;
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
    if (!decodeDigitRun(copy, layout.plainLength + 4, 6, count, true, digits, parity))
        return false;
    const int32_t* d = &digits.digits[firstDigit];
    if (count == 2)
        return parity == (d[0] * 10 + d[1]) % 4;
    const int32_t check = (3 * (d[0] + d[2] + d[4]) + 9 * (d[1] + d[3])) % 10;
    return parity == kFiveDigitAddOnParity[check];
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
        text += static_cast<char>('0' + digits.digits[k]);
    return text;
}

std::optional<BarcodeReading> readEan13(const RunView& view)
{
    SymbolCopy copy;
    const bool found = view.reversed ? FindEan13SymbolReversed(copy, view.runs, view.count)
                                     : FindEan13Symbol(copy, view.runs, view.count);
    EanUpcDigits digits;
    if (!found || !NormalizeEan13Modules(copy) || !DecodeEan13Digits(copy, digits) || !CheckEan13Digit(digits))
        return std::nullopt;
    return readingOf(textOf(digits, digits.digits[0] == 0 ? 1 : 0), copy.length);
}

std::optional<BarcodeReading> readEan8(const RunView& view)
{
    SymbolCopy copy;
    const bool found = view.reversed ? FindEan8SymbolReversed(copy, view.runs, view.count)
                                     : FindEan8Symbol(copy, view.runs, view.count);
    EanUpcDigits digits;
    if (!found || !NormalizeEan8Modules(copy) || !DecodeEan8Digits(copy, digits) || !CheckEan8Digit(digits))
        return std::nullopt;
    return readingOf(textOf(digits, 0), copy.length);
}

enum class UpcEOutcome { Read, NotRead, Refused };

UpcEOutcome readUpcE(const RunView& view, BarcodeReading& reading)
{
    SymbolCopy copy;
    const bool found = view.reversed ? FindUpcESymbolReversed(copy, view.runs, view.count)
                                     : FindUpcESymbol(copy, view.runs, view.count);
    EanUpcDigits digits;
    if (!found || !NormalizeUpcEModules(copy) || !DecodeUpcEDigits(copy, digits))
        return UpcEOutcome::NotRead;
    if (view.count - copy.length > kUpcEMostClutterRuns)
        return UpcEOutcome::Refused;
    const std::optional<BarcodeReading> read = readingOf(textOf(digits, 0), copy.length);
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
    return readEitherWay(text, score, runs, count, readEan13);
}

bool DecodeEan8(BarcodeTextSlot& text, int32_t& score, const int32_t* runs, int32_t count, BarcodeSymbologyMask mask)
{
    if (count < kEan8FewestRuns || (mask & kBarcodeEan8) == 0)
        return false;
    return readEitherWay(text, score, runs, count, readEan8);
}

bool DecodeUpcE(BarcodeTextSlot& text, int32_t& score, const int32_t* runs, int32_t count, BarcodeSymbologyMask mask)
{
    if (count < kUpcEFewestRuns || (mask & kBarcodeUpcE) == 0)
        return false;
    BarcodeReading reading {};
    UpcEOutcome outcome = readUpcE(RunView {runs, count, false}, reading);
    if (outcome == UpcEOutcome::NotRead)
        outcome = readUpcE(RunView {runs, count, true}, reading);
    if (outcome != UpcEOutcome::Read)
        return false;
    text = reading.text;
    score = reading.score;
    return true;
}

bool FindEan13Symbol(SymbolCopy& copy, const int32_t* runs, int32_t count)
{
    return findSymbol(RunView {runs, count, false}, kEan13, copy);
}

bool FindEan13SymbolReversed(SymbolCopy& copy, const int32_t* runs, int32_t count)
{
    return findSymbol(RunView {runs, count, true}, kEan13, copy);
}

bool FindEan8Symbol(SymbolCopy& copy, const int32_t* runs, int32_t count)
{
    return findSymbol(RunView {runs, count, false}, kEan8, copy);
}

bool FindEan8SymbolReversed(SymbolCopy& copy, const int32_t* runs, int32_t count)
{
    return findSymbol(RunView {runs, count, true}, kEan8, copy);
}

bool FindUpcESymbol(SymbolCopy& copy, const int32_t* runs, int32_t count)
{
    return findSymbol(RunView {runs, count, false}, kUpcE, copy);
}

bool FindUpcESymbolReversed(SymbolCopy& copy, const int32_t* runs, int32_t count)
{
    return findSymbol(RunView {runs, count, true}, kUpcE, copy);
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
    if (!decodeDigitRun(copy, 3, 4, 6, true, digits, parity))
        return false;
    const int32_t first = findPattern(parity, kEan13FirstDigitParity);
    if (first < 0)
        return false;
    digits.digits[0] = first;
    int32_t rightParity = 0;
    return decodeDigitRun(copy, 32, 4, 6, false, digits, rightParity) && decodeAddOn(copy, kEan13, digits);
}

bool DecodeEan8Digits(const SymbolCopy& copy, EanUpcDigits& digits)
{
    digits.count = 0;
    int32_t parity = 0;
    return decodeDigitRun(copy, 3, 4, 4, false, digits, parity) && decodeDigitRun(copy, 24, 4, 4, false, digits, parity)
        && decodeAddOn(copy, kEan8, digits);
}

bool DecodeUpcEDigits(const SymbolCopy& copy, EanUpcDigits& digits)
{
    digits.count = 1; // the number system comes from the parity
    int32_t parity = 0;
    if (!decodeDigitRun(copy, 3, 4, 6, true, digits, parity))
        return false;
    const int32_t pattern = findPattern(parity, kUpcEParity);
    if (pattern < 0)
        return false;
    digits.digits[0] = pattern / 10;
    digits.digits[digits.count++] = pattern % 10;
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
