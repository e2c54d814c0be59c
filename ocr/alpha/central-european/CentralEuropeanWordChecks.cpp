/*
 * Repairs misread words in a recognized line and puts missing spaces back. Each pass first cuts
 * the line into words that point to their cells, then edits the linked cells in place. The
 * correction pass runs while cells still hold class numbers: it searches the misreading tables for
 * a spelling the word check accepts and replays its edits on the cells. The two splitting passes
 * need the line converted to codes, since they read each cell's letter from its code. Each gathers
 * the words afresh, so the second one sees the spaces the first has inserted.
 */
#include "ocr/alpha/central-european/CentralEuropeanWordChecks.h"

#include "ocr/alpha/common/CharClassifier.h"
#include "ocr/alpha/frame1/FirstFrameLinePass.h"

#include <algorithm>
#include <memory>
#include <new>
#include <vector>

namespace {

// Misreadings: letters read, then the letters meant, matched unit for unit.
constexpr Misreading kTwoForOne[]
    = {{u"I3", u"B"}, {u"NI", u"M"}, {u"Nl", u"M"}, {u"IV", u"N"}, {u"lv", u"N"}, {u"IN", u"W"}, {u"VY", u"W"},
        {u"ci", u"d"}, {u"cl", u"d"}, {u"ll", u"h"}, {u"lr", u"h"}, {u"in", u"m"}, {u"ln", u"m"}, {u"nl", u"m"},
        {u"nz", u"m"}, {u"rn", u"m"}, {u"ii", u"n"}, {u"ri", u"n"}, {u"\\/", u"v"}, {u"vv", u"w"}};
// A row added or removed must change this number too, or the build stops.
static_assert(std::size(kTwoForOne) == 20);

// The opposite direction: one cell was read where two letters stand. A reading may have several
// rows, as "d" for "cl", "ct" or "tl", and the word check decides which of them makes a word.
constexpr Misreading kOneForTwo[]
    = {{u"M", u"AA"}, {u"W", u"LU"}, {u"w", u"LU"}, {u"n", u"TT"}, {u"q", u"cj"}, {u"d", u"cl"}, {u"a", u"ct"},
        {u"d", u"ct"}, {u"n", u"CT"}, {u"A", u"fi"}, {u"h", u"fi"}, {u"A", u"fl"}, {u"H", u"fl"}, {u"h", u"fr"},
        {u"h", u"ft"}, {u"A", u"ft"}, {u"k", u"ic"}, {u"m", u"in"}, {u"u", u"ir"}, {u"k", u"le"}, {u"U", u"li"},
        {u"U", u"il"}, {u"U", u"lj"}, {u"U", u"ll"}, {u"h", u"ln"}, {u"m", u"ln"}, {u"b", u"lo"}, {u"m", u"ni"},
        {u"m", u"nn"}, {u"m", u"re"}, {u"n", u"ri"}, {u"m", u"rn"}, {u"m", u"ro"}, {u"n", u"rt"}, {u"m", u"ru"},
        {u"m", u"rz"}, {u"n", u"rz"}, {u"U", u"ti"}, {u"d", u"tl"}, {u"u", u"tt"}, {u"đ", u"íô"}};
static_assert(std::size(kOneForTwo) == 41);

constexpr Misreading kTwoForTwo[] = {{u"Ij", u"Li"}, {u"d1", u"ch"}, {u"dl", u"ch"}, {u"(m", u"on"}, {u"cm", u"on"},
    {u"rm", u"on"}, {u"hl", u"fu"}, {u"ht", u"fu"}, {u"hJ", u"fu"}, {u"ld", u"ki"}, {u"ld", u"kl"}, {u"ld", u"kt"},
    {u"nu", u"mr"}, {u"nn", u"rm"}, {u"lu", u"ur"}, {u"đj", u"ôŢ"}};
static_assert(std::size(kTwoForTwo) == 16);

constexpr Misreading kThreeForTwo[] = {{u"vwv", u"ww"}};
constexpr Misreading kThreeForOne[] = {{u"iii", u"m"}};

constexpr Misreading kOneForOne[]
    = {{u"R", u"A"}, {u"Á", u"A"}, {u"Ä", u"A"}, {u"F", u"E"}, {u"E", u"F"}, {u"a", u"G"}, {u"q", u"G"}, {u"M", u"H"},
        {u"l", u"I"}, {u"Q", u"O"}, {u"o", u"a"}, {u"h", u"b"}, {u"o", u"c"}, {u"c", u"e"}, {u"o", u"e"}, {u"E", u"f"},
        {u"l", u"f"}, {u"t", u"f"}, {u"y", u"g"}, {u"9", u"g"}, {u"b", u"h"}, {u"J", u"i"}, {u"j", u"i"}, {u"l", u"i"},
        {u"i", u"j"}, {u"I", u"l"}, {u"J", u"l"}, {u"i", u"l"}, {u"j", u"l"}, {u"1", u"l"}, {u"D", u"n"}, {u"o", u"n"},
        {u"n", u"o"}, {u"u", u"o"}, {u"v", u"o"}, {u"l", u"r"}, {u"t", u"r"}, {u"5", u"s"}, {u"f", u"t"}, {u"r", u"t"},
        {u"v", u"u"}, {u"o", u"u"}, {u"y", u"v"}, {u"v", u"y"}, {u"S", u"Š"}, {u"S", u"Ś"}, {u"ż", u"ź"}, {u"f", u"ł"},
        {u"l", u"ł"}, {u"t", u"ł"}, {u"q", u"ą"}, {u"f", u"ľ"}, {u"A", u"Á"}, {u"E", u"É"}, {u"N", u"Ń"}, {u"O", u"Ö"},
        {u"O", u"Ú"}, {u"U", u"Ú"}, {u"é", u"ß"}, {u"ó", u"á"}, {u"č", u"ĺ"}, {u"đ", u"ç"}, {u"I", u"í"}, {u"i", u"í"},
        {u"d", u"ď"}, {u"ď", u"ó"}, {u"Ó", u"ő"}, {u"Ö", u"ő"}, {u"í", u"ő"}, {u"ö", u"ő"}, {u"u", u"ü"}, {u"ú", u"ü"}};
static_assert(std::size(kOneForOne) == 72);

// The tables are matched to the members of MisreadingRows by position, so their order here has to
// follow that type.
constexpr MisreadingRows kMisreadings {kOneForOne, kOneForTwo, kTwoForOne, kThreeForOne, kTwoForTwo, kThreeForTwo};

// One-letter words that print runs into the word after them, by variant: the Polish "i" and the
// Hungarian article "a" ("A" starting a sentence, where a kerned pair leaves little gap after it).
struct RunInLetters {
    int16_t variant;
    std::u16string_view letters;
};
constexpr RunInLetters kRunInLetters[] = {{2, u"i"}, {3, u"aA"}};

bool runsIntoNextWord(int16_t variant, char16_t letter)
{
    return std::any_of(std::begin(kRunInLetters), std::end(kRunInLetters), [&](const RunInLetters& row) {
        return row.variant == variant && row.letters.find(letter) != std::u16string_view::npos;
    });
}

// Dictionary look-ups one word may cost. Three substitutions at sixteen positions could try
// millions of spellings; the search keeps its order of tries and stops here.
constexpr int kLookupBudgetPerWord = 20000;
constexpr size_t kLongestLineWord = 253;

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
        // letterOf is called only for a cell with at least one candidate, so it may read
        // candidates[0] without a check. A cell without candidates divides words as a space does.
        const char16_t letter = c->spaceFlag != 0 || c->result.count == 0 ? u' ' : letterOf(c);
        if (isSeparator(letter)) {
            word.ender = letter;
            words.push_back(std::move(word));
            word = {};
            continue;
        }
        // Letters past the limit are dropped, but the word still runs on to its separator, so its
        // tail doesn't become a word of its own.
        if (word.letters.size() < kLongestLineWord) {
            word.cells.push_back(c);
            word.letters.push_back(letter);
        }
    }
    // The last word has no separator and keeps ender 0. Neighbouring separators leave empty words,
    // erased below: "ab, cd" gives "ab" with ender ',', an empty word, and "cd" with ender 0.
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
void applyCorrection(FirstFrameLinePass& pass, LineNode* first, const WordCandidate& correction)
{
    const std::u16string& text = correction.word;
    auto take = [&](LineNode* cell, size_t k) {
        const uint16_t cls = pass.tables.classOf(text[k]);
        // A letter without class is no edit.
        if (cls != kNoClass && cell->result.count > 0)
            cell->result.candidates[0] = cls;
    };
    LineNode* c = first;
    // o counts the cells as they were read and k the letters of the corrected text; edit positions
    // refer to o and must ascend. With "clrn" corrected to "dm", the first edit at 0 leaves o at 2
    // and k at 1, so the edit at 2 gives its cell the letter 'm'.
    int o = 0;
    size_t k = 0;
    for (int e = 0; e < correction.editCount; ++e) {
        const WordEditOperation edit = correction.edits[static_cast<size_t>(e)];
        // Cells between two edits keep their letters, so both counters advance together.
        for (; o < edit.position && c != nullptr; ++o, ++k)
            c = c->next;
        if (c == nullptr || k >= text.size())
            return;
        LineNode* d = c->next;
        LineNode* after = d != nullptr ? d->next : nullptr;
        switch (edit.kind) {
        case kEditOneForOne:
            take(c, k);
            k += 1;
            o = edit.position + 1;
            c = d;
            break;
        case kEditTwoForOne:
        case kEditThreeForOne: {
            const int pieces = edit.kind == kEditTwoForOne ? 1 : 2;
            // Checked before anything is written, so a line that is too short leaves this cell as
            // it was. Edits already applied stay.
            if (d == nullptr || (pieces == 2 && after == nullptr))
                return;
            take(c, k);
            LineNode* last = pieces == 1 ? d : after;
            c->box.right = last->box.right;
            widen(c, d);
            if (pieces == 2)
                widen(c, after);
            // Fetched before the pieces are removed, since the walk can't go on from a removed
            // node.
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
        case kEditOneForTwo: {
            if (k + 1 >= text.size())
                return;
            // A cell from 10 to 21 is cut at 15 into 10 to 15 and 15 to 21. The right half is
            // built from the box before c is narrowed, and when no node can be had c stays whole.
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
            // The count must be set before take, which skips a cell without candidates. The copied
            // class stays if the second letter has no class.
            inserted->result.count = 1;
            inserted->result.distances[0] = c->result.distances[0];
            inserted->result.candidates[0] = c->result.candidates[0];
            take(inserted, k + 1);
            k += 2;
            o = edit.position + 1;
            c = d;
            break;
        }
        case kEditTwoForTwo:
            if (d == nullptr || k + 1 >= text.size())
                return;
            take(c, k);
            take(d, k + 1);
            k += 2;
            o = edit.position + 2;
            c = after;
            break;
        case kEditThreeForTwo: {
            if (d == nullptr || after == nullptr || k + 1 >= text.size())
                return;
            // Three cells spanning 10 to 40 become two, 10 to 25 and 25 to 40. The third is
            // removed only after its right edge and height have gone into the second.
            const auto mid = static_cast<int16_t>((c->box.left + after->box.right) / 2);
            take(c, k);
            c->box.right = mid;
            // Comes before d is merged with the third cell, so that c takes in the height of d
            // alone.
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
        // An unknown kind gives no way to advance o and k, so the remaining edits can't be placed.
        default:
            return;
        }
    }
}

// A space cell between the two cells of a word; false when no node can be had.
bool insertSpace(FirstFrameLinePass& pass, LineNode* previous, LineNode* cell, int16_t left)
{
    // Fills the columns from left up to the one before the cell: with left 21 and a cell starting
    // at 26, the space covers 21 to 25.
    const LineBox box {left, cell->box.top, static_cast<int16_t>(cell->box.left - 1), cell->box.bottom};
    LineNode* space
        = InsertComponentNode(pass.area, FirstTextLine(pass.area), previous, cell, box, cell->creationValue);
    if (space == nullptr)
        return false;
    MakeSpaceNode(space);
    return true;
}

// The letter of a cell that holds its code, once the line is converted.
auto codeLetterOf(const FirstFrameLinePass& pass)
{
    return [&pass](const LineNode* cell) { return UnitOfCode(pass.tables, cell->result.candidates[0]); };
}

} // namespace

int CorrectWordByConfusionRules(
    const FirstFrameLinePass& pass, std::u16string_view text, WordCandidateList& corrections)
{
    // Returns without touching the list, so the caller has to empty it beforehand, as
    // CheckAndCorrectCentralEuropeanWord does.
    if (text.size() < 2 || text.size() > kLongestCorrectedText)
        return 0;
    WordRepairSearch search {.isWord = [&](std::u16string_view w) { return pass.checkWord(w) == kWordFound; },
        .mayRead = {},
        .inkAgrees = {},
        .lookups = kLookupBudgetPerWord,
        .mostSubstitutions = 3,
        .longestSpelling = kLongestCorrectedText};
    return SearchWordRepairs(kMisreadings, text, search, corrections);
}

int CheckAndCorrectCentralEuropeanWord(
    const FirstFrameLinePass& pass, std::u16string_view text, WordCandidateList& corrections)
{
    corrections.count = 0;
    if (!pass.words.available())
        return -1;
    if (text.size() > kLongestCorrectedText)
        return -2;
    // A known word is listed without edits and answered with 0, so the line pass leaves its cells
    // alone.
    if (pass.checkWord(text) == kWordFound) {
        InsertWordCandidate(corrections, text, 0, {});
        return 0;
    }
    if (CorrectWordByConfusionRules(pass, text, corrections) == 1)
        return 1;
    // The search answers 0 both for several substitutions and for no result; the list's count
    // tells them apart. An unknown one-letter word ends as -3, because the search refuses it.
    return corrections.count > 0 ? 2 : -3;
}

void CorrectCentralEuropeanLineWords(FirstFrameLinePass& pass)
{
    LineNode* textLine = FirstTextLine(pass.area);
    if (textLine == nullptr)
        return;
    // The words are gathered before any edit. This is sound because a correction removes or
    // inserts cells only within its own word, so the cell pointers of later words stay valid. A
    // class beyond the code table reads as a space and thus divides words.
    const std::vector<LineWord> words = lineWords(textLine, [&](const LineNode* c) {
        const uint16_t cls = c->result.candidates[0];
        return cls < pass.tables.classCodes.size() ? UnitOfCode(pass.tables, pass.tables.classCodes[cls]) : u' ';
    });
    for (const LineWord& word : words) {
        if (word.letters.size() < 2)
            continue;
        std::unique_ptr<WordCandidateList> corrections(new (std::nothrow) WordCandidateList);
        // Without memory the pass ends, and the remaining words stay as they were read.
        if (corrections == nullptr)
            return;
        const int answer = CheckAndCorrectCentralEuropeanWord(pass, word.letters, *corrections);
        // Only the first record is applied. The walk along next from the first cell matches the
        // letters, because every separator ends a word and its cells are therefore neighbours.
        if (answer == 1 || answer == 2)
            applyCorrection(pass, word.cells.front(), corrections->records[0]);
    }
}

void SplitWordsAtCaseChange(FirstFrameLinePass& pass)
{
    LineNode* textLine = FirstTextLine(pass.area);
    if (textLine == nullptr)
        return;
    for (const LineWord& word : lineWords(textLine, codeLetterOf(pass))) {
        // An inserted space joins the line but not word.cells, so the indices stay right and one
        // word can be split at several places.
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

void SplitRunTogetherWords(FirstFrameLinePass& pass)
{
    LineNode* textLine = FirstTextLine(pass.area);
    if (textLine == nullptr)
        return;
    auto valid = [&](std::u16string_view text) { return pass.checkWord(text) == kWordFound; };
    for (const LineWord& word : lineWords(textLine, codeLetterOf(pass))) {
        const std::u16string& w = word.letters;
        const size_t n = w.size();
        // One and two letters are too short to split, and a known word stays whole. Above 30
        // letters a split is tried even if the word check accepts the word.
        if (n <= 30 && (n < 3 || valid(w)))
            continue;
        // Overlapping boxes count as a gap of 0. The index needs a cell after it, so i + 1 must be
        // below n.
        auto gapAfter = [&](size_t i) { return std::max(0, word.cells[i + 1]->box.left - word.cells[i]->box.right); };
        size_t s = 0;
        // s becomes the index of the second word's first cell. Here only the rest is looked up:
        // "ifabc" is split after "if" when "abc" is a word and the gap after the 'f' is at least
        // 2, or the print is italic.
        if ((w.starts_with(u"if") || w.starts_with(u"of")) && (pass.italic || gapAfter(1) >= 2) && valid(w.substr(2))) {
            // The same for a single letter: with variant 2, "idom" becomes "i dom" if "dom" is a
            // word. Neither this case nor the one above goes through the line-position and
            // threshold tests below.
            s = 2;
        } else if (runsIntoNextWord(pass.variant, w.front()) && (pass.italic || gapAfter(0) >= 2)
            && valid(w.substr(1))) {
            s = 1;
        } else {
            int widest = -1;
            size_t h = 0;
            for (size_t i = 0; i + 1 < n; ++i) {
                // The strict comparison keeps the first of equal gaps: gaps of 1, 4 and 4 give h =
                // 1, so the head has two letters.
                if (gapAfter(i) > widest) {
                    widest = gapAfter(i);
                    h = i;
                }
            }
            const size_t head = h + 1;
            if (((pass.italic && widest > 0) || widest > 1) && head <= 35 && n - head <= 35
                && valid(std::u16string_view(w).substr(0, head)) && valid(std::u16string_view(w).substr(head))) {
                // Very short pairs at the start of the line are left whole, such as three letters
                // and three.
                const bool shortStart = word.cells.front() == textLine->firstChild && head <= 3 && n - head < 4;
                // A word ended by the line's end or a hyphen may continue elsewhere, so two known
                // halves don't settle that it is two words.
                const bool broken = word.ender == 0 || word.ender == u'-';
                // With a space threshold of 10 the gap must exceed 8, so 9 splits and 8 doesn't.
                if (!shortStart && !broken && widest > 0.8 * pass.spaceThreshold)
                    s = head;
            }
        }
        if (s == 0)
            continue;
        LineNode* cell = word.cells[s];
        LineNode* previous = word.cells[s - 1];
        // In italic print the cells may touch or overlap. With the previous cell ending at 20 and
        // the next starting at 20, left is 19 and the space is one column wide, so its left edge
        // never passes its right.
        const auto left = static_cast<int16_t>(std::min(previous->box.right + 1, cell->box.left - 1));
        if (!insertSpace(pass, previous, cell, left))
            return;
    }
}
