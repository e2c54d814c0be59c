#include "ocr/alpha/central-european/CentralEuropeanWordChecks.h"

#include "ocr/alpha/common/CharClassifier.h"
#include "ocr/alpha/frame1/LinePass.h"

#include <algorithm>
#include <bit>
#include <memory>
#include <new>
#include <vector>

namespace {

// Misreadings, written letters meant <- letters read, matched unit for unit.
struct RuleText {
    std::u16string_view meant;
    std::u16string_view read;
};

constexpr RuleText kTwoForOne[]
    = {{u"B", u"I3"}, {u"M", u"NI"}, {u"M", u"Nl"}, {u"N", u"IV"}, {u"N", u"lv"}, {u"W", u"IN"}, {u"W", u"VY"},
        {u"d", u"ci"}, {u"d", u"cl"}, {u"h", u"ll"}, {u"h", u"lr"}, {u"m", u"in"}, {u"m", u"ln"}, {u"m", u"nl"},
        {u"m", u"nz"}, {u"m", u"rn"}, {u"n", u"ii"}, {u"n", u"ri"}, {u"v", u"\\/"}, {u"w", u"vv"}};
static_assert(std::size(kTwoForOne) == 20);

constexpr RuleText kOneForTwo[]
    = {{u"AA", u"M"}, {u"LU", u"W"}, {u"LU", u"w"}, {u"TT", u"n"}, {u"cj", u"q"}, {u"cl", u"d"}, {u"ct", u"a"},
        {u"ct", u"d"}, {u"CT", u"n"}, {u"fi", u"A"}, {u"fi", u"h"}, {u"fl", u"A"}, {u"fl", u"H"}, {u"fr", u"h"},
        {u"ft", u"h"}, {u"ft", u"A"}, {u"ic", u"k"}, {u"in", u"m"}, {u"ir", u"u"}, {u"le", u"k"}, {u"li", u"U"},
        {u"il", u"U"}, {u"lj", u"U"}, {u"ll", u"U"}, {u"ln", u"h"}, {u"ln", u"m"}, {u"lo", u"b"}, {u"ni", u"m"},
        {u"nn", u"m"}, {u"re", u"m"}, {u"ri", u"n"}, {u"rn", u"m"}, {u"ro", u"m"}, {u"rt", u"n"}, {u"ru", u"m"},
        {u"rz", u"m"}, {u"rz", u"n"}, {u"ti", u"U"}, {u"tl", u"d"}, {u"tt", u"u"}, {u"íô", u"đ"}};
static_assert(std::size(kOneForTwo) == 41);

constexpr RuleText kTwoForTwo[] = {{u"Li", u"Ij"}, {u"ch", u"d1"}, {u"ch", u"dl"}, {u"on", u"(m"}, {u"on", u"cm"},
    {u"on", u"rm"}, {u"fu", u"hl"}, {u"fu", u"ht"}, {u"fu", u"hJ"}, {u"ki", u"ld"}, {u"kl", u"ld"}, {u"kt", u"ld"},
    {u"mr", u"nu"}, {u"rm", u"nn"}, {u"ur", u"lu"}, {u"ôŢ", u"đj"}};
static_assert(std::size(kTwoForTwo) == 16);

constexpr RuleText kThreeForTwo[] = {{u"ww", u"vwv"}};
constexpr RuleText kThreeForOne[] = {{u"m", u"iii"}};

constexpr RuleText kOneForOne[]
    = {{u"A", u"R"}, {u"A", u"Á"}, {u"A", u"Ä"}, {u"E", u"F"}, {u"F", u"E"}, {u"G", u"a"}, {u"G", u"q"}, {u"H", u"M"},
        {u"I", u"l"}, {u"O", u"Q"}, {u"a", u"o"}, {u"b", u"h"}, {u"c", u"o"}, {u"e", u"c"}, {u"e", u"o"}, {u"f", u"E"},
        {u"f", u"l"}, {u"f", u"t"}, {u"g", u"y"}, {u"g", u"9"}, {u"h", u"b"}, {u"i", u"J"}, {u"i", u"j"}, {u"i", u"l"},
        {u"j", u"i"}, {u"l", u"I"}, {u"l", u"J"}, {u"l", u"i"}, {u"l", u"j"}, {u"l", u"1"}, {u"n", u"D"}, {u"n", u"o"},
        {u"o", u"n"}, {u"o", u"u"}, {u"o", u"v"}, {u"r", u"l"}, {u"r", u"t"}, {u"s", u"5"}, {u"t", u"f"}, {u"t", u"r"},
        {u"u", u"v"}, {u"u", u"o"}, {u"v", u"y"}, {u"y", u"v"}, {u"Š", u"S"}, {u"Ś", u"S"}, {u"ź", u"ż"}, {u"ł", u"f"},
        {u"ł", u"l"}, {u"ł", u"t"}, {u"ą", u"q"}, {u"ľ", u"f"}, {u"Á", u"A"}, {u"É", u"E"}, {u"Ń", u"N"}, {u"Ö", u"O"},
        {u"Ú", u"O"}, {u"Ú", u"U"}, {u"ß", u"é"}, {u"á", u"ó"}, {u"ĺ", u"č"}, {u"ç", u"đ"}, {u"í", u"I"}, {u"í", u"i"},
        {u"ď", u"d"}, {u"ó", u"ď"}, {u"ő", u"Ó"}, {u"ő", u"Ö"}, {u"ő", u"í"}, {u"ő", u"ö"}, {u"ü", u"u"}, {u"ü", u"ú"}};
static_assert(std::size(kOneForOne) == 72);

// The rules of a position: at most this many of each list.
constexpr size_t kRulesPerPosition = 19;
// The substitutions are tried at this many positions of a word at most.
constexpr int kSubstitutionPositions = 16;
// Dictionary look-ups one word may cost. Three substitutions at sixteen positions could try
// millions of spellings; the search keeps its order of tries and stops here.
constexpr int kLookupBudgetPerWord = 20000;
constexpr size_t kLongestLineWord = 253;

struct Rule {
    std::u16string_view meant;
    std::u16string_view read;
    int16_t kind;
};

struct RuleTables {
    std::vector<Rule> changing; // one for two, two for one, three for one, two for two, three for two
    std::vector<Rule> oneForOne;
};

const RuleTables& ruleTables()
{
    static const RuleTables tables = [] {
        RuleTables t;
        auto add = [](std::vector<Rule>& to, std::span<const RuleText> rules, int16_t kind) {
            for (const RuleText& r : rules)
                to.push_back({r.meant, r.read, kind});
        };
        add(t.changing, kOneForTwo, 21);
        add(t.changing, kTwoForOne, 12);
        add(t.changing, kThreeForOne, 13);
        add(t.changing, kTwoForTwo, 22);
        add(t.changing, kThreeForTwo, 23);
        add(t.oneForOne, kOneForOne, 11);
        return t;
    }();
    return tables;
}

// Spelling trials of one word, within its budget of look-ups.
class WordSearch {
public:
    WordSearch(const LinePass& pass, std::u16string_view text, WordCandidateList& corrections)
        : m_pass(pass)
        , m_word(text)
        , m_corrections(corrections)
    {
        const RuleTables& rules = ruleTables();
        const size_t n = m_word.size();
        m_changing.resize(n);
        m_oneForOne.resize(n);
        for (size_t p = 0; p < n; ++p) {
            for (const Rule& r : rules.changing) {
                if (m_changing[p].size() < kRulesPerPosition
                    && std::u16string_view(m_word).substr(p).starts_with(r.read))
                    m_changing[p].push_back(&r);
            }
            for (const Rule& r : rules.oneForOne) {
                if (m_oneForOne[p].size() < kRulesPerPosition && m_word[p] == r.read[0])
                    m_oneForOne[p].push_back(&r);
            }
        }
    }

    bool singleRule()
    {
        for (size_t p = 0; p < m_word.size(); ++p) {
            for (const Rule* r : m_changing[p]) {
                const std::u16string candidate = apply(m_word, p, *r);
                if (valid(candidate)) {
                    m_corrections.count = 0;
                    const WordEditOperation edit {static_cast<int16_t>(p), r->kind};
                    InsertWordCandidate(m_corrections, candidate, 0, std::span(&edit, 1));
                    return true;
                }
            }
        }
        return false;
    }

    void substitutions()
    {
        std::vector<size_t> positions;
        for (size_t p = 0; p < m_word.size() && positions.size() < kSubstitutionPositions; ++p) {
            if (!m_oneForOne[p].empty())
                positions.push_back(p);
        }
        const auto n = static_cast<int>(m_word.size());
        const int most = std::min(3, std::max(1, n / 4));
        const uint32_t masks = (1U << positions.size()) - 1;
        for (int m = 1; m <= most && !spent(); ++m) {
            for (uint32_t mask = 1; mask <= masks && !spent(); ++mask) {
                if (std::popcount(mask) != m)
                    continue;
                std::vector<size_t> chosen;
                for (size_t i = 0; i < positions.size(); ++i) {
                    if ((mask & (1U << i)) != 0)
                        chosen.push_back(positions[i]);
                }
                combinations(chosen);
            }
        }
    }

private:
    static std::u16string apply(std::u16string_view word, size_t p, const Rule& r)
    {
        std::u16string out(word.substr(0, p));
        out += r.meant;
        out += word.substr(p + r.read.size());
        return out;
    }

    bool spent() const { return m_lookups >= kLookupBudgetPerWord; }

    bool valid(const std::u16string& text)
    {
        // The search never makes a word longer than a correction holds.
        if (text.size() > kLongestCorrectedText || spent())
            return false;
        ++m_lookups;
        return m_pass.checkWord(text) == kWordFound;
    }

    // Every choice of one rule per chosen position, the last position varying fastest.
    void combinations(const std::vector<size_t>& chosen)
    {
        const size_t m = chosen.size();
        std::vector<size_t> pick(m, 0);
        while (!spent()) {
            std::u16string candidate = m_word;
            std::vector<WordEditOperation> edits;
            for (size_t j = 0; j < m; ++j) {
                candidate[chosen[j]] = m_oneForOne[chosen[j]][pick[j]]->meant[0];
                edits.push_back({static_cast<int16_t>(chosen[j]), 11});
            }
            const auto cost = static_cast<int32_t>(3 * m);
            if (valid(candidate))
                InsertWordCandidate(m_corrections, candidate, cost, edits);
            else
                withOneMoreRule(candidate, chosen, edits, cost);
            size_t j = m;
            while (j > 0) {
                --j;
                if (++pick[j] < m_oneForOne[chosen[j]].size())
                    break;
                pick[j] = 0;
                if (j == 0)
                    return;
            }
        }
    }

    void withOneMoreRule(const std::u16string& candidate, const std::vector<size_t>& chosen,
        std::vector<WordEditOperation> edits, int32_t cost)
    {
        const size_t n = m_word.size();
        for (size_t p2 = 0; p2 < n && !spent(); ++p2) {
            for (const Rule* r : m_changing[p2]) {
                if (2 * (chosen.size() + r->read.size()) > n + 1)
                    continue;
                const bool overlaps = std::any_of(
                    chosen.begin(), chosen.end(), [&](size_t c) { return c >= p2 && c < p2 + r->read.size(); });
                if (overlaps)
                    continue;
                const std::u16string second = apply(candidate, p2, *r);
                if (valid(second)) {
                    edits.push_back({static_cast<int16_t>(p2), r->kind});
                    InsertWordCandidate(m_corrections, second, cost, edits);
                    edits.pop_back();
                }
            }
        }
    }

    const LinePass& m_pass;
    std::u16string m_word;
    WordCandidateList& m_corrections;
    std::vector<std::vector<const Rule*>> m_changing;
    std::vector<std::vector<const Rule*>> m_oneForOne;
    int m_lookups = 0;
};

// A word of the line: its cells, their letters, and the separator that ended it (0 at the line's
// end).
struct LineWord {
    std::vector<LineNode*> cells;
    std::u16string letters;
    char16_t ender = 0;
};

bool isSeparator(char16_t c)
{
    return std::u16string_view(u" ,.:;?-()").find(c) != std::u16string_view::npos;
}

// The words of the line; letterOf gives a cell's letter (a space for a space cell).
template <typename LetterOf> std::vector<LineWord> lineWords(LineNode* textLine, LetterOf letterOf)
{
    std::vector<LineWord> words;
    LineWord word;
    for (LineNode* c = textLine->firstChild; c != nullptr; c = c->next) {
        const char16_t letter = c->spaceFlag != 0 || c->result.count == 0 ? u' ' : letterOf(c);
        if (isSeparator(letter)) {
            word.ender = letter;
            words.push_back(std::move(word));
            word = {};
            continue;
        }
        if (word.letters.size() < kLongestLineWord) {
            word.cells.push_back(c);
            word.letters.push_back(letter);
        }
    }
    words.push_back(std::move(word));
    std::erase_if(words, [](const LineWord& w) { return w.cells.empty(); });
    return words;
}

void widen(LineNode* cell, const LineNode* other)
{
    cell->box.top = std::max(cell->box.top, other->box.top);
    cell->box.bottom = std::min(cell->box.bottom, other->box.bottom);
}

// Applies the edits of a correction to the word's cells: letters become the classes of the
// corrected text, pieces merge, and a cell read for two letters is cut at its middle. A cell whose
// box changes loses its bitmap, which no longer fits it.
void applyCorrection(LinePass& pass, LineNode* first, const WordCandidate& correction)
{
    const std::u16string& text = correction.word;
    auto take = [&](LineNode* cell, size_t k) {
        const uint16_t cls = pass.tables.classOf(text[k]);
        // A letter without class is no edit.
        if (cls != kNoClass && cell->result.count > 0)
            cell->result.candidates[0] = cls;
    };
    LineNode* c = first;
    int o = 0;
    size_t k = 0;
    for (int e = 0; e < correction.editCount; ++e) {
        const WordEditOperation edit = correction.edits[static_cast<size_t>(e)];
        for (; o < edit.position && c != nullptr; ++o, ++k)
            c = c->next;
        if (c == nullptr || k >= text.size())
            return;
        LineNode* d = c->next;
        LineNode* after = d != nullptr ? d->next : nullptr;
        switch (edit.kind) {
        case 11:
            take(c, k);
            k += 1;
            o = edit.position + 1;
            c = d;
            break;
        case 12:
        case 13: {
            const int pieces = edit.kind == 12 ? 1 : 2;
            if (d == nullptr || (pieces == 2 && after == nullptr))
                return;
            take(c, k);
            LineNode* last = pieces == 1 ? d : after;
            c->box.right = last->box.right;
            widen(c, d);
            if (pieces == 2)
                widen(c, after);
            LineNode* next = last->next;
            RemoveComponentNode(pass.area, d);
            if (pieces == 2)
                RemoveComponentNode(pass.area, after);
            FreeCellBitmap(c);
            k += 1;
            o = edit.position + 1 + pieces;
            c = next;
            break;
        }
        case 21: {
            if (k + 1 >= text.size())
                return;
            const int16_t mid = static_cast<int16_t>((c->box.left + c->box.right) / 2);
            const LineBox right {mid, c->box.top, c->box.right, c->box.bottom};
            LineNode* inserted
                = InsertComponentNode(pass.area, FirstTextLine(pass.area), c, d, right, c->creationValue);
            if (inserted == nullptr)
                return;
            take(c, k);
            c->box.right = mid;
            FreeCellBitmap(c);
            inserted->positionFlags = c->positionFlags;
            inserted->positionWeight = kWeightNone;
            inserted->result.count = 1;
            inserted->result.distances[0] = c->result.distances[0];
            inserted->result.candidates[0] = c->result.candidates[0];
            take(inserted, k + 1);
            k += 2;
            o = edit.position + 1;
            c = d;
            break;
        }
        case 22:
            if (d == nullptr || k + 1 >= text.size())
                return;
            take(c, k);
            take(d, k + 1);
            k += 2;
            o = edit.position + 2;
            c = after;
            break;
        case 23: {
            if (d == nullptr || after == nullptr || k + 1 >= text.size())
                return;
            const auto mid = static_cast<int16_t>((c->box.left + after->box.right) / 2);
            take(c, k);
            c->box.right = mid;
            widen(c, d);
            take(d, k + 1);
            d->box.left = mid;
            d->box.right = after->box.right;
            widen(d, after);
            LineNode* next = after->next;
            RemoveComponentNode(pass.area, after);
            FreeCellBitmap(c);
            FreeCellBitmap(d);
            k += 2;
            o = edit.position + 3;
            c = next;
            break;
        }
        default:
            return;
        }
    }
}

// A space cell between the two cells of a word; false when no node can be had.
bool insertSpace(LinePass& pass, LineNode* previous, LineNode* cell, int16_t left)
{
    const LineBox box {left, cell->box.top, static_cast<int16_t>(cell->box.left - 1), cell->box.bottom};
    LineNode* space
        = InsertComponentNode(pass.area, FirstTextLine(pass.area), previous, cell, box, cell->creationValue);
    if (space == nullptr)
        return false;
    MakeSpaceNode(space);
    return true;
}

// The letter of a cell that holds its code, once the line is converted.
auto codeLetterOf(const LinePass& pass)
{
    return [&pass](const LineNode* cell) { return UnitOfCode(pass.tables, cell->result.candidates[0]); };
}

} // namespace

int CorrectWordByConfusionRules(const LinePass& pass, std::u16string_view text, WordCandidateList& corrections)
{
    if (text.size() < 2 || text.size() > kLongestCorrectedText)
        return 0;
    WordSearch search(pass, text, corrections);
    if (search.singleRule())
        return 1;
    search.substitutions();
    return 0;
}

int CheckAndCorrectCentralEuropeanWord(const LinePass& pass, std::u16string_view text, WordCandidateList& corrections)
{
    corrections.count = 0;
    if (!pass.words.available())
        return -1;
    if (text.size() > kLongestCorrectedText)
        return -2;
    if (pass.checkWord(text) == kWordFound) {
        InsertWordCandidate(corrections, text, 0, {});
        return 0;
    }
    if (CorrectWordByConfusionRules(pass, text, corrections) == 1)
        return 1;
    return corrections.count > 0 ? 2 : -3;
}

void CorrectCentralEuropeanLineWords(LinePass& pass)
{
    LineNode* textLine = FirstTextLine(pass.area);
    if (textLine == nullptr)
        return;
    const std::vector<LineWord> words = lineWords(textLine, [&](const LineNode* c) {
        const uint16_t cls = c->result.candidates[0];
        return cls < pass.tables.classCodes.size() ? UnitOfCode(pass.tables, pass.tables.classCodes[cls]) : u' ';
    });
    for (const LineWord& word : words) {
        if (word.letters.size() < 2)
            continue;
        std::unique_ptr<WordCandidateList> corrections(new (std::nothrow) WordCandidateList);
        if (corrections == nullptr)
            return;
        const int answer = CheckAndCorrectCentralEuropeanWord(pass, word.letters, *corrections);
        if (answer == 1 || answer == 2)
            applyCorrection(pass, word.cells.front(), corrections->records[0]);
    }
}

void SplitWordsAtCaseChange(LinePass& pass)
{
    LineNode* textLine = FirstTextLine(pass.area);
    if (textLine == nullptr)
        return;
    for (const LineWord& word : lineWords(textLine, codeLetterOf(pass))) {
        for (size_t i = 1; i < word.letters.size(); ++i) {
            LineNode* previous = word.cells[i - 1];
            LineNode* cell = word.cells[i];
            if (BreaksAtCaseChange(word.letters[i - 1], word.letters[i], cell->box.left - previous->box.right,
                    pass.spaceThreshold, pass.italic)
                && !insertSpace(pass, previous, cell, static_cast<int16_t>(previous->box.right + 1)))
                break;
        }
    }
}

void SplitRunTogetherWords(LinePass& pass)
{
    LineNode* textLine = FirstTextLine(pass.area);
    if (textLine == nullptr)
        return;
    auto valid = [&](std::u16string_view text) { return pass.checkWord(text) == kWordFound; };
    for (const LineWord& word : lineWords(textLine, codeLetterOf(pass))) {
        const std::u16string& w = word.letters;
        const size_t n = w.size();
        if (n <= 30 && (n < 3 || valid(w)))
            continue;
        auto gapAfter = [&](size_t i) { return std::max(0, word.cells[i + 1]->box.left - word.cells[i]->box.right); };
        size_t s = 0;
        if ((w.starts_with(u"if") || w.starts_with(u"of")) && (pass.italic || gapAfter(1) >= 2) && valid(w.substr(2))) {
            s = 2;
        } else if (pass.variant == 2 && w.starts_with(u"i") && (pass.italic || gapAfter(0) >= 2)
            && valid(w.substr(1))) {
            s = 1;
        } else {
            int widest = -1;
            size_t h = 0;
            for (size_t i = 0; i + 1 < n; ++i) {
                if (gapAfter(i) > widest) {
                    widest = gapAfter(i);
                    h = i;
                }
            }
            const size_t head = h + 1;
            if (((pass.italic && widest > 0) || widest > 1) && head <= 35 && n - head <= 35
                && valid(std::u16string_view(w).substr(0, head)) && valid(std::u16string_view(w).substr(head))) {
                const bool shortStart = word.cells.front() == textLine->firstChild && head <= 3 && n - head < 4;
                const bool broken = word.ender == 0 || word.ender == u'-';
                if (!shortStart && !broken && widest > 0.8 * pass.spaceThreshold)
                    s = head;
            }
        }
        if (s == 0)
            continue;
        LineNode* cell = word.cells[s];
        LineNode* previous = word.cells[s - 1];
        const auto left = static_cast<int16_t>(std::min(previous->box.right + 1, cell->box.left - 1));
        if (!insertSpace(pass, previous, cell, left))
            return;
    }
}
