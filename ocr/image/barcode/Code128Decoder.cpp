/*
 * Reads a Code 128 symbol out of a list of run widths and returns its text. A start and a stop
 * character are searched near the two ends of the list, and the runs between them are copied in
 * the symbol's own order. The copied widths then become module counts, each group of six becomes a
 * value, the check value is tested, and only then is text made. The order is fixed: the lookup
 * compares exact module counts, so it finds nothing in raw widths. SymbolCopy carries the runs
 * through the steps, with the start kind passed beside it.
 */
#include "ocr/image/barcode/Code128Decoder.h"

#include "ocr/image/barcode/ModuleNormalizer.h"

#include <algorithm>
#include <array>

namespace {

constexpr int32_t kCharacterRuns = 6;
constexpr int32_t kCharacterModules = 11;

// Element widths of the values 0 to 102, as one number per character.
constexpr auto kCode128Patterns = std::to_array<int32_t>({
    212222, 222122, 222221, 121223, 121322, 131222, 122213, 122312, 132212, 221213, // 0
    221312, 231212, 112232, 122132, 122231, 113222, 123122, 123221, 223211, 221132, // 10
    221231, 213212, 223112, 312131, 311222, 321122, 321221, 312212, 322112, 322211, // 20
    212123, 212321, 232121, 111323, 131123, 131321, 112313, 132113, 132311, 211313, // 30
    231113, 231311, 112133, 112331, 132131, 113123, 113321, 133121, 313121, 211331, // 40
    231131, 213113, 213311, 213131, 311123, 311321, 331121, 312113, 312311, 332111, // 50
    314111, 221411, 431111, 111224, 111422, 121124, 121421, 141122, 141221, 112214, // 60
    112412, 122114, 122411, 142112, 142211, 241211, 221114, 413111, 241112, 134111, // 70
    111242, 121142, 121241, 114212, 124112, 124211, 411212, 421112, 421211, 212141, // 80
    214121, 412121, 111143, 111341, 131141, 114113, 114311, 411113, 411311, 113141, // 90
    114131, 311141, 411131, // 100
});
// The start characters follow the data values.
constexpr int32_t kStartValueA = 103;
// A value is its pattern's index in the table, so 103 entries leave 103, 104 and 105 free for the
// three start characters.
static_assert(kCode128Patterns.size() == kStartValueA);
static_assert(isPatternTable(kCode128Patterns,
    {.elements = kCharacterRuns, .widest = 4, .fewestModules = kCharacterModules, .mostModules = kCharacterModules}));

struct StartPattern {
    Code128StartKind kind;
    ContiguousPattern<kCharacterRuns> widths;
};
constexpr StartPattern kStartPatterns[] = {
    {.kind = Code128StartA, .widths = ContiguousPattern({2, 1, 1, 4, 1, 2})},
    {.kind = Code128StartB, .widths = ContiguousPattern({2, 1, 1, 2, 1, 4})},
    {.kind = Code128StartC, .widths = ContiguousPattern({2, 1, 1, 2, 3, 2})},
};
// The row index must equal the kind, because startError and NormalizeCode128Modules index the
// table by it.
static_assert(std::size(kStartPatterns) == Code128StartC + 1 && rowsAtTheirKinds(kStartPatterns));
static_assert(std::ranges::all_of(
    kStartPatterns, [](const StartPattern& start) { return start.widths.modules() == kCharacterModules; }));
// Seven runs of 13 modules, eight in bars and five in spaces. The run beyond a character's six
// makes a symbol's length 6 n + 7, with n counting the start, data and check characters.
constexpr ContiguousPattern kStopPattern({2, 3, 3, 1, 1, 1, 2});

constexpr int32_t kShift = 98;
// 98 and 99 switch only in code sets A and B; in code set C they are the digit pairs 98 and 99.
constexpr int32_t kCodeC = 99;
constexpr int32_t kCodeB = 100; // in code sets A and C
constexpr int32_t kCodeA = 101; // in code sets B and C

constexpr double kForwardLimit = 2;
constexpr double kReversedLimit = 3;

// The start, data and check characters of a found symbol.
int32_t charactersBeforeStop(const SymbolCopy& copy)
{
    // The shortest symbol, 43 runs, gives (43 - 7) / 6 = 6: the start, four data characters and
    // the check.
    return (copy.length - kStopPattern.runs()) / kCharacterRuns;
}

// The kind whose pre-test holds first (its widest element is the start's four-module one), or -1.
int32_t startKindAt(const RunView& view, int32_t i)
{
    if (widerThanAll(view, i, 3, {0, 1, 2, 4, 5}))
        return Code128StartA;
    if (widerThanAll(view, i, 5, {0, 1, 2, 3, 4}))
        return Code128StartB;
    // Start C stands out by its three-module bar at element 4, against neighbours of one or two
    // modules.
    if (widerThanAll(view, i, 4, {0, 1, 2, 3, 5}))
        return Code128StartC;
    return -1;
}

// The start's error with the kind's pattern a constant at each call, so that its loops unroll.
double startError(const RunView& view, int32_t i, int32_t kind)
{
    switch (kind) {
    case Code128StartA:
        return patternError(view, i, kStartPatterns[Code128StartA].widths.span());
    case Code128StartB:
        return patternError(view, i, kStartPatterns[Code128StartB].widths.span());
    default:
        return patternError(view, i, kStartPatterns[Code128StartC].widths.span());
    }
}

// Picks a start and a stop independently and then tests whether they can belong together; when
// they do not, no other pairing is tried. The copy and the kind are written only on success.
bool findSymbol(const RunView& view, double limit, SymbolCopy& copy, Code128StartKind& kind)
{
    const int32_t count = view.count;
    if (count < kCode128FewestRuns)
        return false;
    CandidateSearch start;
    // Steps of two keep the candidates on elements of one colour. The bound count - 43 leaves room
    // for the shortest symbol, so a list of 43 runs has the single candidate 0, while longer lists
    // allow up to 12 runs before the start.
    for (int32_t i = 0; i <= std::min(count - 43, 12); i += 2) {
        const int32_t candidateKind = startKindAt(view, i);
        if (candidateKind >= 0)
            start.offer(i, startError(view, i, candidateKind), candidateKind);
    }
    if (!start.found(limit))
        return false;
    CandidateSearch stop;
    // The mirror of the start search: the stop's seven runs may be followed by up to 12 others. It
    // cannot begin before run 36, where the stop of a 43-run symbol at run 0 lies.
    for (int32_t i = evenAtOrBelow(count - 7); i >= std::max(count - 19, 36); i -= 2) {
        if (widerThanAll(view, i, 1, {3, 4, 5}) && widerThanAll(view, i, 2, {0, 4, 6}))
            stop.offer(i, patternError(view, i, kStopPattern.span()));
    }
    if (!stop.found(limit))
        return false;
    const int32_t first = start.index();
    // The distance from the first run to the last, one less than the length. A start at 2 and a
    // stop at 44 give 48: 42 runs before the stop, which are seven whole characters, and a length
    // of 49.
    const int32_t span = stop.index() + 6 - first;
    if (span < 42 || (span - 6) % 6 != 0)
        return false;
    copy.length = span + 1;
    view.copy(first, copy.length, copy.runs.data());
    copy.markSymbol(view, first, first + span);
    kind = static_cast<Code128StartKind>(start.kind());
    return true;
}

// Appends the character of a value in code set A or B; other values give nothing.
void appendCharacter(std::string& text, int32_t codeSet, int32_t value)
{
    // Code set A holds the characters from space to underscore and then the control characters,
    // each of which gives a space. Value 33 is 'A' in both sets, while 65 is a control character
    // in A and 'a' in B.
    if (codeSet == Code128StartA) {
        if (value >= 0 && value <= 63)
            text += static_cast<char>(' ' + value);
        else if (value >= 64 && value <= 94)
            text += ' '; // a control character
    } else if (value >= 0 && value <= 94) {
        text += static_cast<char>(' ' + value);
    }
}

std::optional<BarcodeReading> readOneWay(const RunView& view)
{
    SymbolCopy copy;
    Code128StartKind kind {};
    // The search functions build their own view from the raw runs, which is how each direction
    // gets its own error limit.
    const bool found = view.reversed ? FindCode128SymbolReversed(copy, kind, view.runs, view.count)
                                     : FindCode128Symbol(copy, kind, view.runs, view.count);
    if (!found || !NormalizeCode128Modules(copy, kind))
        return std::nullopt;
    std::array<int32_t, kCode128MaxValues> values {};
    int32_t valueCount = 0;
    if (!LookUpCode128Values(copy, kind, values, valueCount))
        return std::nullopt;
    const std::span<const int32_t> read(values.data(), static_cast<size_t>(valueCount));
    // The sum is tested before formatting, since a wrongly read character can still be a valid
    // pattern.
    if (!CheckCode128Sum(read))
        return std::nullopt;
    return readingOf(FormatCode128Text(kind, read), copy.length, copy);
}

} // namespace

bool DecodeCode128(BarcodeTextSlot& text, int32_t& score, const int32_t* runs, int32_t count, BarcodeSymbologyMask mask)
{
    if (count < kCode128FewestRuns || (mask & kBarcodeCode128) == 0)
        return false;
    return readEitherWay(text, score, runs, count, readOneWay);
}

bool FindCode128Symbol(SymbolCopy& copy, Code128StartKind& kind, const int32_t* runs, int32_t count)
{
    return findSymbol(RunView {runs, count, false}, kForwardLimit, copy, kind);
}

bool FindCode128SymbolReversed(SymbolCopy& copy, Code128StartKind& kind, const int32_t* runs, int32_t count)
{
    return findSymbol(RunView {runs, count, true}, kReversedLimit, copy, kind);
}

// Takes the scale from the two characters whose patterns are already known, the start and the
// stop, and rewrites the copy's widths with it. The copy must come from a successful search with
// the same kind: a wrong kind gives wrong module sums.
bool NormalizeCode128Modules(SymbolCopy& copy, Code128StartKind kind)
{
    const int32_t last = copy.length - 1;
    // The start's three bars and the stop's four; the stop's first run is at last - 6.
    const std::array<int32_t, 7> bars = {0, 2, 4, last - 6, last - 4, last - 2, last};
    const std::array<int32_t, 6> spaces = {1, 3, 5, last - 5, last - 3, last - 1};
    const ContiguousPattern<kCharacterRuns>& start = kStartPatterns[kind].widths;
    // Bars and spaces are measured apart. For start B the seven bars hold 4 + 8 = 12 modules and
    // the six spaces 7 + 5 = 12; a 43-run symbol has 6 * 11 + 13 = 79 modules in all.
    const ModuleReference reference {
        .bars = bars,
        .barModules = start.barModules() + kStopPattern.barModules(),
        .spaces = spaces,
        .spaceModules = start.spaceModules() + kStopPattern.spaceModules(),
        .totalModules = charactersBeforeStop(copy) * kCharacterModules + kStopPattern.modules(),
    };
    // The characters LookUpCode128Values reads: the data and check characters after the start.
    const CharacterRuns characters {
        .first = kCharacterRuns,
        .characterRuns = kCharacterRuns,
        .count = std::min(charactersBeforeStop(copy), kCode128MaxValues) - 1,
        .table = kCode128Patterns,
    };
    return normalizeCharacterModules(copy.runs.data(), copy.length, reference, characters);
}

// Needs a normalized copy. On failure valueCount is left alone, though values may already be
// partly filled.
bool LookUpCode128Values(
    const SymbolCopy& copy, Code128StartKind kind, std::span<int32_t, kCode128MaxValues> values, int32_t& valueCount)
{
    const int32_t count = std::min(charactersBeforeStop(copy), kCode128MaxValues);
    if (count < 1)
        return false;
    // The start is not looked up: its patterns are not in the table, and the search has already
    // settled the kind.
    values[0] = kStartValueA + kind;
    for (int32_t c = 1; c < count; ++c) {
        const int32_t* character = copy.runs.data() + kCharacterRuns * c;
        const int32_t value = findPattern(patternNumber(character, kCharacterRuns), kCode128Patterns);
        if (value < 0)
            return false;
        values[static_cast<size_t>(c)] = value;
    }
    valueCount = count;
    return true;
}

// The start counts once and each data value is weighted by its position from 1. Start B and 'A'
// give 104 + 33 * 1 = 137, and 137 % 103 = 34 must be the last value.
bool CheckCode128Sum(std::span<const int32_t> values)
{
    if (values.size() < 2)
        return false;
    int64_t sum = values[0];
    for (size_t k = 1; k + 1 < values.size(); ++k)
        sum += static_cast<int64_t>(values[k]) * static_cast<int64_t>(k);
    return sum % 103 == values.back();
}

// Walks the values with a current code set that the switch characters change. Start C with 12, 34,
// 100, 33 and a check value gives "1234", changes to set B and adds "A".
std::string FormatCode128Text(Code128StartKind kind, std::span<const int32_t> values)
{
    std::string text;
    int32_t codeSet = kind;
    for (size_t k = 1; k + 1 < values.size(); ++k) {
        const int32_t value = values[k];
        // Code set C comes first because there 98 and 99 are digits and must not reach the shift
        // and switch tests below. A value of 5 gives both digits, "05".
        if (codeSet == Code128StartC) {
            if (value <= 99) {
                text += static_cast<char>('0' + value / 10);
                text += static_cast<char>('0' + value % 10);
            } else if (value == kCodeB) {
                codeSet = Code128StartB;
            } else if (value == kCodeA) {
                codeSet = Code128StartA;
            }
        } else if (value == kShift) {
            // The shift takes the next value in the other set and leaves codeSet as it is: in set
            // A, 98 followed by 65 gives 'a', and the value after that is read in set A again. The
            // extra ++k keeps the shifted value from being read twice.
            if (k + 2 < values.size()) // the shifted character, if any, lies before the check value
                appendCharacter(text, codeSet == Code128StartA ? Code128StartB : Code128StartA, values[++k]);
        } else if (value == kCodeC) {
            codeSet = Code128StartC;
        } else if (codeSet == Code128StartA && value == kCodeB) {
            codeSet = Code128StartB;
        } else if (codeSet == Code128StartB && value == kCodeA) {
            codeSet = Code128StartA;
        } else {
            // Values above 94 that are no switch in the current set also arrive here and add
            // nothing.
            appendCharacter(text, codeSet, value);
        }
    }
    return text;
}
