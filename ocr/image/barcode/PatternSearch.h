#pragma once

// What every width decoder shares: reading a run list from either end, scoring a candidate start
// or stop character against its pattern of module widths, keeping the best candidate of a search,
// and looking a character's widths up in a pattern table.

#include "ocr/image/barcode/BarcodeRecords.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <optional>
#include <span>

// A run list read from its first run (a symbol the right way up) or from its last run backwards
// (a symbol upside down). Element k of a reversed view is run count - 1 - k, so the same search
// windows serve both readings.
struct RunView {
    const int32_t* runs;
    int32_t count;
    bool reversed;

    int32_t operator[](int32_t k) const { return runs[reversed ? count - 1 - k : k]; }
    // Copies length elements from first on, every step-th one, in the view's order.
    void copy(int32_t first, int32_t length, int32_t* out, int32_t step = 1) const;
};

// One element of a start or stop pattern: its place after the candidate's index (even places are
// bars, because candidates sit at bars) and its width in modules.
struct PatternElement {
    int32_t offset;
    int32_t width;
};

// A pattern whose elements follow one another from the candidate's index.
template <size_t N> struct ContiguousPattern {
    PatternElement elements[N];

    constexpr explicit ContiguousPattern(const int32_t (&widths)[N])
        : elements {}
    {
        for (size_t k = 0; k < N; ++k)
            elements[k] = {static_cast<int32_t>(k), widths[k]};
    }
    constexpr std::span<const PatternElement> span() const { return elements; }
    static constexpr int32_t runs() { return static_cast<int32_t>(N); }
    // The modules of the bars (even places) or of the spaces.
    constexpr int32_t barModules() const { return modulesFrom(0); }
    constexpr int32_t spaceModules() const { return modulesFrom(1); }
    constexpr int32_t modules() const { return barModules() + spaceModules(); }

private:
    constexpr int32_t modulesFrom(size_t first) const
    {
        int32_t modules = 0;
        for (size_t k = first; k < N; k += 2)
            modules += elements[k].width;
        return modules;
    }
};

// True when every row of a table indexed by a kind sits at its kind's place.
template <class Row, size_t N> constexpr bool rowsAtTheirKinds(const Row (&rows)[N])
{
    for (size_t k = 0; k < N; ++k) {
        if (static_cast<size_t>(rows[k].kind) != k)
            return false;
    }
    return true;
}

// A view's element index and those after it as a pointer and a step through the runs, so that
// the searches, which look at every candidate, index without testing the direction each time.
struct RunWalk {
    const int32_t* at;
    ptrdiff_t step;

    RunWalk(const RunView& view, int32_t index)
        : at(view.reversed ? view.runs + (view.count - 1 - index) : view.runs + index)
        , step(view.reversed ? -1 : 1)
    {
    }
    int32_t operator[](int32_t offset) const { return at[offset * step]; }
};

// The candidate's error: bars are divided by the bar unit (their widths' sum over their modules'
// sum), spaces by the space unit, and the distances of the quotients from the pattern's widths
// are summed. Without bars or spaces in the pattern that unit is unused. A unit that is not
// positive gives an error no search accepts. Inline: every row tries it at many candidates, and
// where the pattern is a constant its loops unroll at the call.
inline double patternError(const RunView& view, int32_t index, std::span<const PatternElement> pattern)
{
    const RunWalk walk(view, index);
    double barSum = 0;
    double spaceSum = 0;
    int32_t barModules = 0;
    int32_t spaceModules = 0;
    for (const PatternElement& element : pattern) {
        const bool bar = element.offset % 2 == 0;
        (bar ? barSum : spaceSum) += walk[element.offset];
        (bar ? barModules : spaceModules) += element.width;
    }
    const double barUnit = barModules > 0 ? barSum / barModules : 1;
    const double spaceUnit = spaceModules > 0 ? spaceSum / spaceModules : 1;
    if (barUnit <= 0 || spaceUnit <= 0)
        return std::numeric_limits<double>::infinity();
    double error = 0;
    for (const PatternElement& element : pattern) {
        const double unit = element.offset % 2 == 0 ? barUnit : spaceUnit;
        error += std::fabs(walk[element.offset] / unit - element.width);
    }
    return error;
}

// True when element wide of the candidate is strictly wider than every one of the others (which
// are never none). The widest of the others is taken without a branch: in a noisy row which of
// them stops the test is a coin's throw, which a branch at each would mispredict, and every
// candidate of every row is tested.
inline bool widerThanAll(const RunView& view, int32_t index, int32_t wide, std::initializer_list<int32_t> others)
{
    const RunWalk walk(view, index);
    int32_t widest = std::numeric_limits<int32_t>::min();
    for (const int32_t other : others)
        widest = std::max(widest, walk[other]);
    return walk[wide] > widest;
}

// The best candidate of a search. The first candidate sets the best error, and a later one
// replaces it only when the best error exceeds the later one's by more than half a module, so
// that the earliest of several near-equal candidates stands.
class CandidateSearch {
public:
    void offer(int32_t index, double error, int32_t kind = 0)
    {
        if (m_best > error + 0.5) {
            m_best = error;
            m_index = index;
            m_kind = kind;
        }
    }
    // True when a candidate was kept and its error is at most the limit.
    bool found(double limit) const { return m_index >= 0 && m_best <= limit; }
    int32_t index() const { return m_index; }
    int32_t kind() const { return m_kind; }

private:
    double m_best = 100;
    int32_t m_index = -1;
    int32_t m_kind = 0;
};

// The largest even value at most value: candidates always sit at bars.
inline int32_t evenAtOrBelow(int32_t value)
{
    return value - (value & 1);
}

// True when fits holds for some candidate from highest down to lowest (every second run). A symbol's
// stop must leave a span its characters fill, whichever candidate the stop search keeps: where no
// candidate can, the row is refused before any of them is weighed.
template <class Fits> bool someCandidateFits(int32_t highest, int32_t lowest, Fits fits)
{
    for (int32_t i = highest; i >= lowest; i -= 2) {
        if (fits(i))
            return true;
    }
    return false;
}

// The widths of a character (1 to 9 elements of single-digit widths) read as one decimal number,
// element 0 first, taking every step-th run.
int32_t patternNumber(const int32_t* runs, int32_t elements, int32_t step = 1);

// The place of the value in the table, searched in table order; -1 when it is not there.
int32_t findPattern(int32_t value, std::span<const int32_t> table);

// True when no value stands twice in the table: findPattern would never reach the later place.
constexpr bool allDistinct(std::span<const int32_t> table)
{
    for (size_t k = 0; k < table.size(); ++k) {
        for (size_t j = k + 1; j < table.size(); ++j) {
            if (table[j] == table[k])
                return false;
        }
    }
    return true;
}

// What every entry of a table of character widths shares: its number of elements, the widest an
// element may be, and the range of the modules of all its elements together.
struct PatternShape {
    int32_t elements;
    int32_t widest;
    int32_t fewestModules;
    int32_t mostModules;
};

// True when every entry of the table has the shape and no two entries are equal, so that a
// mistyped or doubled row fails the build.
constexpr bool isPatternTable(std::span<const int32_t> table, PatternShape shape)
{
    for (const int32_t entry : table) {
        int32_t rest = entry;
        int32_t modules = 0;
        for (int32_t k = 0; k < shape.elements; ++k, rest /= 10) {
            const int32_t width = rest % 10;
            if (width < 1 || width > shape.widest)
                return false;
            modules += width;
        }
        if (rest != 0 || modules < shape.fewestModules || modules > shape.mostModules)
            return false;
    }
    return allDistinct(table);
}

// A decoder's private copy of the runs of the symbol it found, in the symbol's own order; the
// decoder rewrites it into module counts or narrow and wide elements.
struct SymbolCopy {
    BarcodeRunList runs;
    int32_t length = 0;
    // The symbol's first and last runs in the list read, in list order whichever way the view
    // reads: what lies beside the symbol is measured from them.
    int32_t listFirst = 0;
    int32_t listLast = -1;

    // Records the symbol's runs first to last of the view.
    void markSymbol(const RunView& view, int32_t first, int32_t last);
};

// A reading of one orientation before it is written into the caller's slots, with the runs of
// the list it covers (see SymbolCopy).
struct BarcodeReading {
    BarcodeTextSlot text;
    int32_t score;
    int32_t listFirst = 0;
    int32_t listLast = -1;
};

// A reading covers a whole symbol only with light on both sides of it: the space before its first
// bar and the one after its last are each at least this many of the symbol's narrow elements
// wide. The list's own ends count as light: they are the picture's edges or quiet zones the
// reader cut the row at. A start or stop pattern found inside a longer symbol, or a symbol with
// text printed close beside it, has a narrower space there.
inline constexpr int32_t kQuietZoneModules = 6;
bool hasQuietZones(const int32_t* runs, int32_t count, int32_t first, int32_t last);

// The narrow width of the runs first to last: the mean of their narrower half, which are the narrow
// elements in every symbology read here, as a sum of widths over their count (at least 1).
struct NarrowWidth {
    int64_t sum = 0;
    int64_t count = 1;
};
NarrowWidth narrowWidthOf(const int32_t* runs, int32_t first, int32_t last);

// The flow of every width decoder: read the list as it stands and, when that fails, backwards;
// write the first reading into the slots. A reading without quiet zones on both sides (see
// hasQuietZones) counts as none. The slots are untouched when both fail. read(view) gives a
// std::optional<BarcodeReading>; it may keep what the first way found for the second.
template <class Read>
bool readEitherWay(BarcodeTextSlot& text, int32_t& score, const int32_t* runs, int32_t count, Read read)
{
    const auto covered = [&](const std::optional<BarcodeReading>& reading) {
        return reading && hasQuietZones(runs, count, reading->listFirst, reading->listLast);
    };
    std::optional<BarcodeReading> reading = read(RunView {runs, count, false});
    if (!covered(reading))
        reading = read(RunView {runs, count, true});
    if (!covered(reading))
        return false;
    text = reading->text;
    score = reading->score;
    return true;
}

// A reading of the text, or nothing when it does not fit a slot; with the symbol's runs when the
// copy is given.
std::optional<BarcodeReading> readingOf(std::string_view text, int32_t score);
std::optional<BarcodeReading> readingOf(std::string_view text, int32_t score, const SymbolCopy& copy);
