/*
 * Reads a Code 93 symbol out of a list of run widths and returns its text. The runs from the start
 * character to the final bar are copied in the symbol's own order, scaled to module counts and
 * looked up six at a time. The values must then pass two check sums before text is made of them.
 * The steps depend on each other in that order, and normalizing and lookup must cover the same
 * characters, because normalizing already refuses a symbol with an unknown pattern.
 */
#include "ocr/image/barcode/Code93Decoder.h"

#include "ocr/image/barcode/ModuleNormalizer.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace {

constexpr int32_t kCharacterRuns = 6;
constexpr int32_t kCharacterModules = 9;

constexpr auto kCode93Patterns = std::to_array<int32_t>({
    131112, 111213, 111312, 111411, 121113, 121212, 121311, 111114, 131211, 141111, // 0
    211113, 211212, 211311, 221112, 221211, 231111, 112113, 112212, 112311, 122112, // A
    132111, 111123, 111222, 111321, 121122, 131121, 212112, 212211, 211122, 211221, // K
    221121, 222111, 112122, 112221, 122121, 123111, 121131, 311112, 311211, 321111, // U
    112131, 113121, 211131, 121221, 312111, 311121, 122211, // '/', then the four shifts
});
constexpr std::string_view kCode93Alphabet = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%";
constexpr size_t kFullAsciiShifts = 4;
// The values 43 to 46 are the shifts: they have patterns and count in the check sums, but have no
// letter in the alphabet.
static_assert(kCode93Patterns.size() == kCode93Alphabet.size() + kFullAsciiShifts);
static_assert(isPatternTable(kCode93Patterns,
    {.elements = kCharacterRuns, .widest = 4, .fewestModules = kCharacterModules, .mostModules = kCharacterModules}));

constexpr ContiguousPattern kStartPattern({1, 1, 1, 1, 4, 1});
// The first six runs equal the start pattern, so only the final bar and the place in the list tell
// the two apart.
constexpr ContiguousPattern kStopPattern({1, 1, 1, 1, 4, 1, 1}); // the stop character and the final bar
static_assert(kStartPattern.runs() == kCharacterRuns && kStartPattern.modules() == kCharacterModules);
constexpr double kLimit = 3;

std::optional<BarcodeReading> readOneWay(const RunView& view)
{
    SymbolCopy copy;
    // The raw runs are passed on, and the chosen function builds the view for its direction again.
    const bool found = view.reversed ? FindCode93SymbolReversed(copy, view.runs, view.count)
                                     : FindCode93Symbol(copy, view.runs, view.count);
    if (!found || !NormalizeCode93Modules(copy))
        return std::nullopt;
    std::array<int32_t, kCode93MaxValues> values {};
    int32_t valueCount = 0;
    if (!LookUpCode93Values(copy, values, valueCount))
        return std::nullopt;
    const std::span<const int32_t> read(values.data(), static_cast<size_t>(valueCount));
    if (!CheckCode93Sums(read))
        return std::nullopt;
    return readingOf(FormatCode93Text(read), copy.length, copy);
}

// Chooses the start and the stop separately, then accepts them only if whole characters fit
// between. The copy is written only on success.
bool findSymbol(const RunView& view, SymbolCopy& copy)
{
    const int32_t count = view.count;
    if (count < kCode93FewestRuns)
        return false;
    CandidateSearch start;
    // The shortest symbol has 49 runs: the start, six characters and the seven-run stop, 6 + 36 +
    // 7. Up to 12 runs may lie before it, and steps of two keep to elements of one colour.
    for (int32_t i = 0; i <= std::min(count - 49, 12); i += 2) {
        if (widerThanAll(view, i, 4, {0, 1, 2, 3, 5}))
            start.offer(i, patternError(view, i, kStartPattern.span()));
    }
    if (!start.found(kLimit))
        return false;
    CandidateSearch stop;
    // Starts at the last place where seven runs fit and goes back at most 12 runs. The floor of 42
    // is where the stop of a 49-run symbol at run 0 begins, well beyond the last start candidate,
    // 12.
    for (int32_t i = evenAtOrBelow(count - 7); i >= std::max(count - 19, 42); i -= 2) {
        if (widerThanAll(view, i, 4, {0, 1, 2, 3, 5, 6}))
            stop.offer(i, patternError(view, i, kStopPattern.span()));
    }
    if (!stop.found(kLimit))
        return false;
    const int32_t first = start.index();
    // The distance from the first run to the final bar, one less than the length. Start 0 and stop
    // 48 give 54, and 54 - 6 = 48 runs before the stop are eight characters, the start included.
    const int32_t span = stop.index() + 6 - first;
    if (span < 48 || (span - 6) % 6 != 0)
        return false;
    copy.length = span + 1;
    view.copy(first, copy.length, copy.runs.data());
    copy.markSymbol(view, first, first + span);
    return true;
}

// A check value: the values weighted 1, 2, ... from the right, the weight starting over after
// maxWeight, modulo 47.
int32_t weightedCheck(std::span<const int32_t> values, int32_t maxWeight)
{
    int64_t sum = 0;
    int32_t weight = 1;
    // Testing k before lowering it lets the unsigned index stop at zero, and an empty span gives
    // 0. The values 1, 2, 3 give 3 * 1 + 2 * 2 + 1 * 3 = 10; with a maxWeight of 20 the 21st value
    // from the right has weight 1 again.
    for (size_t k = values.size(); k-- > 0;) {
        sum += static_cast<int64_t>(values[k]) * weight;
        weight = weight == maxWeight ? 1 : weight + 1;
    }
    return static_cast<int32_t>(sum % 47);
}

} // namespace

bool DecodeCode93(BarcodeTextSlot& text, int32_t& score, const int32_t* runs, int32_t count, BarcodeSymbologyMask mask)
{
    if (count < kCode93FewestRuns || (mask & kBarcodeCode93) == 0)
        return false;
    return readEitherWay(text, score, runs, count, readOneWay);
}

bool FindCode93Symbol(SymbolCopy& copy, const int32_t* runs, int32_t count)
{
    return findSymbol(RunView {runs, count, false}, copy);
}

bool FindCode93SymbolReversed(SymbolCopy& copy, const int32_t* runs, int32_t count)
{
    return findSymbol(RunView {runs, count, true}, copy);
}

// Uses the start and the stop, whose patterns are known, as the ruler for the whole symbol. The
// copy must come from a successful search, as the places below count from both of its ends.
bool NormalizeCode93Modules(SymbolCopy& copy)
{
    const int32_t last = copy.length - 1;
    const std::array<int32_t, 7> bars = {0, 2, 4, last - 6, last - 4, last - 2, last};
    const std::array<int32_t, 6> spaces = {1, 3, 5, last - 5, last - 3, last - 1};
    const int32_t characters = (copy.length - kStopPattern.runs()) / kCharacterRuns; // the start's included
    // Bars and spaces have separate sums: 6 + 7 = 13 modules in the seven bars and 3 + 3 = 6 in
    // the six spaces. A 49-run symbol has 7 * 9 + 10 = 73 modules in all.
    const ModuleReference reference {
        .bars = bars,
        .barModules = kStartPattern.barModules() + kStopPattern.barModules(),
        .spaces = spaces,
        .spaceModules = kStartPattern.spaceModules() + kStopPattern.spaceModules(),
        .totalModules = characters * kCharacterModules + kStopPattern.modules(),
    };
    // The characters LookUpCode93Values reads: those between the start and the stop.
    const CharacterRuns read {
        .first = kStartPattern.runs(),
        .characterRuns = kCharacterRuns,
        .count
        = std::min((copy.length - kStartPattern.runs() - kStopPattern.runs()) / kCharacterRuns, kCode93MaxValues),
        .table = kCode93Patterns,
    };
    return normalizeCharacterModules(copy.runs.data(), copy.length, reference, read);
}

// Expects module counts in the copy. Start and stop give no value, so a 49-run copy gives (49 -
// 13) / 6 = 6 values. On a failed lookup valueCount is not set, although some values may be
// written.
bool LookUpCode93Values(const SymbolCopy& copy, std::span<int32_t, kCode93MaxValues> values, int32_t& valueCount)
{
    const int32_t count
        = std::min((copy.length - kStartPattern.runs() - kStopPattern.runs()) / kCharacterRuns, kCode93MaxValues);
    if (count < 0)
        return false;
    for (int32_t c = 0; c < count; ++c) {
        const int32_t* character = copy.runs.data() + kStartPattern.runs() + kCharacterRuns * c;
        const int32_t value = findPattern(patternNumber(character, kCharacterRuns), kCode93Patterns);
        if (value < 0)
            return false;
        values[static_cast<size_t>(c)] = value;
    }
    valueCount = count;
    return true;
}

bool CheckCode93Sums(std::span<const int32_t> values)
{
    // At least one data value must stand before the two check values.
    if (values.size() < 3)
        return false;
    const size_t data = values.size() - 2;
    // The second sum takes in the first check value. For the data value 10 the first check is 10
    // and the second 10 * 2 + 10 * 1 = 30, so 10, 10, 30 passes.
    return weightedCheck(values.first(data), 20) == values[data]
        && weightedCheck(values.first(data + 1), 15) == values[data + 1];
}

std::string FormatCode93Text(std::span<const int32_t> values)
{
    std::string text;
    // Leaves out the two check values. Writing the bound as k + 2 keeps the unsigned size from
    // wrapping when there are fewer than two values; the text is then empty.
    for (size_t k = 0; k + 2 < values.size(); ++k) {
        const int32_t value = values[k];
        const bool inAlphabet = value >= 0 && value < static_cast<int32_t>(kCode93Alphabet.size());
        text += inAlphabet ? kCode93Alphabet[static_cast<size_t>(value)] : ' ';
    }
    return text;
}
