/*
 * Runs four passes over the cells of a line and edits them in place. A walk gathers the cells
 * between two breaks into a PassWord, whose text and nodes run in parallel; a rule decides on the
 * text and the gaps, then changes the nodes. The text is a snapshot that edits do not refresh, so
 * rules decide before they edit, and a later pass reads the cells again. Order matters, as a space
 * put in by one pass ends a word for the next. The word list guards the splits and bracket
 * repairs, but not the case-boundary spaces, the numbers or the quotes.
 */
#include "ocr/alpha/frame2/english/EnglishWordPasses.h"

#include "ocr/alpha/frame2/NeighbourRules.h"
#include "ocr/alpha/frame2/SecondFrameLinePass.h"
#include "ocr/alpha/frame2/WordSpaces.h"
#include "ocr/alpha/frame2/english/EnglishSuggestions.h"
#include "ocr/alpha/frame2/english/EnglishWords.h"

#include <algorithm>
#include <functional>
#include <numeric>
#include <string>
#include <vector>

namespace {

constexpr uint8_t kSpace = ' ';
// The characters a word of the passes holds.
constexpr size_t kMostHeld = 253;
// The distance of a cell a correction cut from another.
constexpr uint16_t kCutCellDistance = 1800;
// The longest part a split may leave, and the length from which a non-word is cut into pieces.
constexpr size_t kLongestPart = 30;
constexpr size_t kLongRunWord = 13;

// A null node, a space node and a cell without candidates all read as a space, so the ends of the
// line act as breaks and `previous` or `next` can be passed unchecked.
uint8_t codeOf(const LineNode* n)
{
    if (n == nullptr || n->spaceFlag != 0 || n->result.count == 0)
        return kSpace;
    return static_cast<uint8_t>(n->result.candidates[0] & 0xFF);
}

void setCode(LineNode* n, uint8_t code)
{
    n->result.candidates[0] = code;
}

// Vertical coordinates grow upwards here: tops 20 and 24 with bottoms 2 and 0 unite to top 24 and
// bottom 0.
LineBox unite(const LineBox& a, const LineBox& b)
{
    return {std::min(a.left, b.left), std::max(a.top, b.top), std::max(a.right, b.right), std::min(a.bottom, b.bottom)};
}

// A cell whose box changes leaves its bitmap, which no longer fits it.
void setBox(LineNode* n, const LineBox& box)
{
    FreeCellBitmap(n);
    n->box = box;
}

int32_t gapBetween(const LineNode* p, const LineNode* q)
{
    return q->box.left - p->box.right;
}

struct PassWord {
    // The cell of text[i] is nodes[i]; a decision on letters reaches the cells through this
    // pairing.
    std::vector<LineNode*> nodes;
    std::string text;
    LineNode* end = nullptr; // the breaking node that ended it; none at the line's end
};

// Whether a character belongs to a word, given its neighbours' characters.
using WordCharacter = std::function<bool(uint8_t previous, uint8_t character, uint8_t next)>;

// The word from `start` on: its first character is the first that belongs to a word. With
// `shortBreaks`, a break that comes before the word has two characters is taken into it.
PassWord nextWord(LineNode* start, const WordCharacter& inWord, bool shortBreaks = false)
{
    PassWord word;
    for (LineNode* n = start; n != nullptr; n = n->next) {
        const uint8_t c = codeOf(n);
        const uint8_t previous = n->spaceFlag != 0 ? kSpace : codeOf(n->previous);
        const uint8_t next = n->spaceFlag != 0 ? kSpace : codeOf(n->next);
        if (!inWord(previous, c, next)) {
            if (word.nodes.empty())
                continue;
            // With `shortBreaks`, "a", space, "b" gives the single text "a b": the space arrives
            // when one character is held and is taken in as the second.
            if (!(shortBreaks && word.nodes.size() < 2)) {
                word.end = n;
                break;
            }
        }
        // Past the limit the walk still runs on to the real break, so the rest of an overlong word
        // is dropped rather than returned as another word.
        if (word.nodes.size() < kMostHeld) {
            word.nodes.push_back(n);
            word.text.push_back(static_cast<char>(c));
        }
    }
    return word;
}

bool englishWordCharacter(uint8_t previous, uint8_t c, uint8_t next)
{
    return IsWordBreak(previous, c, next) == 0;
}

// Calls `visit` with each word of the line; the walk goes on after the word's end.
template <typename Visit>
void forEachWord(LineNode* textLine, const WordCharacter& inWord, bool shortBreaks, Visit visit)
{
    LineNode* n = textLine->firstChild;
    bool first = true;
    while (n != nullptr) {
        PassWord word = nextWord(n, inWord, shortBreaks);
        if (word.nodes.empty())
            return;
        // Taken before the visit, which may remove or insert cells of this word; the node after
        // the break lies outside it. The breaking node itself is skipped.
        LineNode* after = word.end != nullptr ? word.end->next : nullptr;
        if (!visit(word, first))
            return;
        first = false;
        n = after;
    }
}

LineNode* textLineOf(const SecondFrameLinePass& pass)
{
    return FirstTextLine(pass.area);
}

bool isWord(const SecondFrameLinePass& pass, std::string_view text)
{
    return IsEnglishWord(pass.words, text) == 1;
}

// A cell after `node` from column `left` to `right`, read as the code with a cut cell's distance.
LineNode* insertCutCell(SecondFrameLinePass& pass, LineNode* node, int32_t left, int32_t right, uint8_t code)
{
    const LineBox box {static_cast<int16_t>(left), node->box.top, static_cast<int16_t>(right), node->box.bottom};
    LineNode* cell = InsertComponentNode(pass.area, textLineOf(pass), node, node->next, box, node->creationValue);
    if (cell == nullptr)
        return nullptr;
    // The quote test of joinQuotes reads these flags, and with a count of 0 codeOf would take the
    // new cell for a break.
    cell->positionFlags = node->positionFlags;
    cell->result.count = 1;
    cell->result.candidates[0] = code;
    cell->result.distances[0] = kCutCellDistance;
    return cell;
}

int16_t at(int32_t column)
{
    return static_cast<int16_t>(column);
}

// One substitution made on the cells it covers; false when a cell could not be had.
bool applyEdit(SecondFrameLinePass& pass, std::span<LineNode* const> cells, WordEdit edit)
{
    // In the table number the tens digit counts the cells afterwards and the units digit those
    // before: 12 joins two cells into one, 21 cuts one into two, 32 makes three of two.
    const LetterSubstitution s = SubstitutionOf(edit);
    const auto code = [&](size_t i) { return static_cast<uint8_t>(s.replacement[i]); };
    switch (edit.table()) {
    case 11:
    case 22:
    case 33:
        for (size_t i = 0; i < cells.size(); ++i)
            setCode(cells[i], code(i));
        return true;
    case 12:
    case 13: {
        LineBox box = cells[0]->box;
        for (size_t i = 1; i < cells.size(); ++i) {
            box = unite(box, cells[i]->box);
            RemoveComponentNode(pass.area, cells[i]);
        }
        setBox(cells[0], box);
        setCode(cells[0], code(0));
        return true;
    }
    case 21: {
        LineNode* cell = cells[0];
        // The right edge is read before setBox moves it. A cell from 10 to 30 becomes 10 to 20,
        // and the inserted cell takes 20 to 30.
        const int32_t right = cell->box.right;
        const int32_t middle = (cell->box.left + right) / 2;
        setBox(cell, {cell->box.left, cell->box.top, at(middle), cell->box.bottom});
        setCode(cell, code(0));
        return insertCutCell(pass, cell, middle, right, code(1)) != nullptr;
    }
    case 23: {
        // Middle and union need the boxes as read, so they come before both setBox calls. Cells at
        // 10 to 16, 18 to 24 and 26 to 40 become 10 to 25 and 25 to 40.
        const int32_t middle = (cells[0]->box.left + cells[2]->box.right) / 2;
        const LineBox second = unite(cells[1]->box, cells[2]->box);
        setBox(cells[0], {cells[0]->box.left, cells[0]->box.top, at(middle), cells[0]->box.bottom});
        setBox(cells[1], {at(middle), second.top, cells[2]->box.right, second.bottom});
        setCode(cells[0], code(0));
        setCode(cells[1], code(1));
        RemoveComponentNode(pass.area, cells[2]);
        return true;
    }
    case 32: {
        const int32_t left = cells[0]->box.left;
        const int32_t right = cells[1]->box.right;
        // Cut in thirds by integer division: from 10 to 40 the cuts fall at 20 and 30.
        const int32_t span = right - left;
        setBox(cells[0], {at(left), cells[0]->box.top, at(left + span / 3), cells[0]->box.bottom});
        setBox(cells[1], {at(left + span / 3), cells[1]->box.top, at(left + 2 * span / 3), cells[1]->box.bottom});
        setCode(cells[0], code(0));
        setCode(cells[1], code(1));
        return insertCutCell(pass, cells[1], left + 2 * span / 3, right, code(2)) != nullptr;
    }
    default:
        return true;
    }
}

// The suggestion's edits in position order, over the cells of the word as it was read.
bool applySuggestion(SecondFrameLinePass& pass, const PassWord& word, const WordSuggestion& suggestion)
{
    // Positions index word.nodes, not the linked list, so a cell added or removed by one edit does
    // not shift the position of the next.
    for (size_t e = 0; e < suggestion.editCount; ++e) {
        const WordEdit edit = suggestion.edits[e];
        const size_t length = SubstitutionOf(edit).pattern.size();
        // An edit that does not fit stops here and keeps those already made: position 4 with
        // length 2 overruns 5 cells. True lets the walk go on.
        if (length == 0 || edit.position + length > word.nodes.size())
            return true;
        if (!applyEdit(pass, std::span(word.nodes).subspan(edit.position, length), edit))
            return false;
    }
    return true;
}

bool placeCapitalI(LineNode* cell)
{
    PlaceClassAtRank(cell->result, 'I', 0);
    return true;
}

// Rule 1: "if", "If" or "of" run into the next word.
bool splitIfOrOf(SecondFrameLinePass& pass, const PassWord& word)
{
    const std::string& t = word.text;
    if (t.size() < 3 || (t[0] != 'I' && t[0] != 'i' && t[0] != 'o') || t[1] != 'f'
        || !(pass.italic || gapBetween(word.nodes[1], word.nodes[2]) >= 2))
        return false;
    if (!isWord(pass, std::string_view(t).substr(2))) {
        if (t[2] != 'l' || !isWord(pass, "I" + t.substr(3)))
            return false;
        placeCapitalI(word.nodes[2]);
    }
    InsertSpaceNode(pass.area, textLineOf(pass), word.nodes[1], word.nodes[2]);
    return true;
}

// Rule 2: a word ending in a capital I read as "l" after a wide gap.
bool splitFinalI(SecondFrameLinePass& pass, const PassWord& word, int type)
{
    const std::string& t = word.text;
    const size_t n = t.size();
    if (n < 4 || type == 3 || t[n - 1] != 'l')
        return false;
    const LineNode* last = word.nodes[n - 1];
    const int32_t gap = gapBetween(word.nodes[n - 2], last);
    // The gap must exceed a fifth of the letter's height and twice the gap before it. With height
    // 20 and a previous gap of 2, a gap of 5 passes (50 > 40, 5 > 4) and 4 fails (40 <= 40).
    if (10 * gap <= 2 * last->box.height() || gap <= 2 * gapBetween(word.nodes[n - 3], word.nodes[n - 2])
        || !isWord(pass, std::string_view(t).substr(0, n - 1)))
        return false;
    placeCapitalI(word.nodes[n - 1]);
    InsertSpaceNode(pass.area, textLineOf(pass), word.nodes[n - 2], word.nodes[n - 1]);
    return true;
}

std::vector<int32_t> gapsOf(const PassWord& word)
{
    // gaps[i] lies between nodes[i] and nodes[i + 1]; overlapping boxes count as 0.
    std::vector<int32_t> gaps;
    for (size_t i = 1; i < word.nodes.size(); ++i)
        gaps.push_back(std::max(0, gapBetween(word.nodes[i - 1], word.nodes[i])));
    return gaps;
}

// Rule 3: the cut at the word's widest gap, when both parts are words.
bool splitAtWidestGap(SecondFrameLinePass& pass, const PassWord& word, int type, bool firstWord)
{
    const std::vector<int32_t> gaps = gapsOf(word);
    if (gaps.empty())
        return false;
    // The first of equal gaps is taken. The loop then moves the cut to the first later gap before
    // an "i" that is at most 1 narrower, provided at least three letters stay on the left.
    size_t widest = static_cast<size_t>(std::max_element(gaps.begin(), gaps.end()) - gaps.begin());
    constexpr size_t kLatestI = 3;
    for (size_t i = widest + 1; i < gaps.size(); ++i) {
        if (gaps[i] >= gaps[widest] - 1 && i + 1 >= kLatestI && word.text[i + 1] == 'i') {
            widest = i;
            break;
        }
    }
    const int32_t gap = gaps[widest];
    const std::string_view left = std::string_view(word.text).substr(0, widest + 1);
    const std::string_view right = std::string_view(word.text).substr(widest + 1);
    // The test of short parts holds for a line's first word and for one that runs to its end:
    // there "isit" is not cut into "is" and "it".
    if (!(gap > 1 || (gap == 1 && pass.italic)) || left.size() > kLongestPart || right.size() > kLongestPart
        || type == 3 || ((firstWord || type == 2) && left.size() <= 2 && right.size() < 3))
        return false;
    if (!isWord(pass, left) || !isWord(pass, right))
        return false;
    // The space needs more than 0.8 of the threshold: with 10, a gap of 9 gets one and 8 does not.
    // The answer is true either way, so splitLongWord is not tried.
    if (10 * gap > 8 * pass.spaceThreshold)
        InsertSpaceNode(pass.area, textLineOf(pass), word.nodes[widest], word.nodes[widest + 1]);
    return true;
}

// Rule 4: a long non-word cut from its end into the longest words it holds.
bool splitLongWord(SecondFrameLinePass& pass, const PassWord& word)
{
    const size_t n = word.text.size();
    if (n < kLongRunWord)
        return false;
    const std::vector<int32_t> gaps = gapsOf(word);
    // At least 13 letters mean at least 12 gaps, so the divisor is not 0.
    const int32_t mean = std::accumulate(gaps.begin(), gaps.end(), 0) / static_cast<int32_t>(gaps.size());
    std::vector<size_t> cuts;
    size_t shortPieces = 0;
    size_t length = n;
    while (length >= 2) {
        size_t found = 0;
        for (size_t m = std::min(length, kLongestPart); m >= 2 && found == 0; --m) {
            const size_t start = length - m;
            // A piece may begin at the word's start or after a gap above the mean, which in
            // upright text must also be at least 2.
            const bool opens = start == 0 || (gaps[start - 1] > mean && (gaps[start - 1] >= 2 || pass.italic));
            if (opens && isWord(pass, std::string_view(word.text).substr(start, m)))
                found = m;
        }
        if (found == 0)
            break;
        shortPieces += found < 3 ? 1 : 0;
        length -= found;
        if (length > 0)
            cuts.push_back(length);
    }
    // Nothing is inserted before this test. If the gaps open each piece, "thisisthehouse" gives
    // "house", "the", "is" and "this": cuts at 9, 6 and 4 with one two-letter piece, so it passes.
    if (cuts.size() < 2 || shortPieces > 1)
        return false;
    for (const size_t cut : cuts)
        InsertSpaceNode(pass.area, textLineOf(pass), word.nodes[cut - 1], word.nodes[cut]);
    return true;
}

// Brackets read as letters and letters read as brackets: "E" and "J" around a word, "(" and "[".
void repairBrackets(SecondFrameLinePass& pass, const PassWord& word)
{
    const std::string& t = word.text;
    if (t.find_first_of("()[EJ") == std::string::npos || isWord(pass, t))
        return;
    std::string fixed = t;
    if (fixed.front() == 'E')
        fixed.front() = '[';
    const size_t j = fixed.find('J');
    if (j != std::string::npos && j + 1 == fixed.size())
        fixed.back() = ']';
    if (fixed != t) {
        std::string bare;
        std::copy_if(fixed.begin(), fixed.end(), std::back_inserter(bare), [](char c) { return c != '[' && c != ']'; });
        const bool caseBreak = std::adjacent_find(bare.begin(), bare.end(), [](char a, char b) {
            return IsAsciiLower(static_cast<uint8_t>(a)) && IsAsciiUpper(static_cast<uint8_t>(b));
        }) != bare.end();
        if (!bare.empty() && isWord(pass, bare) && !caseBreak) {
            for (size_t i = 0; i < t.size(); ++i)
                setCode(word.nodes[i], static_cast<uint8_t>(fixed[i]));
        }
        // Once the bracket reading has changed anything, it alone decides; the opposite reading is
        // not tried even when this one was refused.
        return;
    }
    std::string unchanged;
    for (char& c : fixed) {
        if (c == '(')
            c = 'c';
        else if (c == '[')
            c = 'I';
        else
            unchanged.push_back(c);
    }
    // If the untouched letters are already a word, the bracket is taken as real: "(at" stays
    // although "cat" is a word, while "(ome" becomes "come".
    if (fixed == t || !isWord(pass, fixed) || (!unchanged.empty() && isWord(pass, unchanged)))
        return;
    for (size_t i = 0; i < t.size(); ++i)
        setCode(word.nodes[i], static_cast<uint8_t>(fixed[i]));
}

constexpr std::string_view kNumberCharacters = "$%,0123456789";
constexpr std::string_view kLettersInNumbers = "oOlIzsb";
constexpr std::string_view kDigitsOfLetters = "0011256";

// Letters read in a number: o O l I z s b as the digits they look like.
void repairNumber(const PassWord& word)
{
    const std::string& t = word.text;
    const auto numeric
        = std::count_if(t.begin(), t.end(), [](char c) { return kNumberCharacters.find(c) != std::string_view::npos; });
    const bool onlyNumberLike = std::all_of(t.begin(), t.end(), [](char c) {
        return kNumberCharacters.find(c) != std::string_view::npos
            || kLettersInNumbers.find(c) != std::string_view::npos;
    });
    // Two number characters are needed: "1O0" has two and becomes "100", "lO5" has one and is
    // left. A "-" is held in the word but is in neither set, so it rules the repair out.
    if (numeric < 2 || !onlyNumberLike)
        return;
    for (size_t i = 0; i < t.size(); ++i) {
        const size_t letter = kLettersInNumbers.find(t[i]);
        if (letter != std::string_view::npos)
            setCode(word.nodes[i], static_cast<uint8_t>(kDigitsOfLetters[letter]));
    }
}

// Two high marks close together are one double quote.
void joinQuotes(SecondFrameLinePass& pass)
{
    constexpr int16_t kHigh = 0x80;
    auto highMark = [](const LineNode* n) {
        const uint8_t c = codeOf(n);
        return n->spaceFlag == 0 && (c == '.' || c == '\'') && (n->positionFlags & kHigh) != 0;
    };
    // `p` outlives a join, so p->next then leads past the removed `q`. As `p` now reads as a
    // double quote, a third mark is not joined to it.
    for (LineNode* p = textLineOf(pass)->firstChild; p != nullptr && p->next != nullptr; p = p->next) {
        LineNode* q = p->next;
        if (!highMark(p) || !highMark(q) || gapBetween(p, q) - 1 > 3 * p->box.width())
            continue;
        setBox(p, unite(p->box, q->box));
        setCode(p, '"');
        RemoveComponentNode(pass.area, q);
    }
}

} // namespace

void ApplyWordSuggestions(SecondFrameLinePass& pass)
{
    forEachWord(textLineOf(pass), englishWordCharacter, false, [&](const PassWord& word, bool) {
        // A word before a hyphen that is the last node may be only half of one, so it is left
        // uncorrected.
        const bool hyphenAtEnd = word.end != nullptr && codeOf(word.end) == '-' && word.end->next == nullptr;
        if (word.text.size() < 2 || hyphenAtEnd)
            return true;
        SuggestionList list;
        const int answer = SuggestEnglishWord(pass.words, word.text, list);
        if (answer != 1 && answer != 2)
            return true;
        return applySuggestion(pass, word, list.records[0]);
    });
}

void InsertCaseBoundarySpaces(SecondFrameLinePass& pass)
{
    const int32_t g = pass.spaceThreshold;
    forEachWord(textLineOf(pass), englishWordCharacter, true, [&](const PassWord& word, bool) {
        for (size_t k = 1; k < word.text.size(); ++k) {
            LineNode* cell = word.nodes[k];
            LineNode* previous = cell->previous;
            if (!IsAsciiLower(static_cast<uint8_t>(word.text[k - 1]))
                || !IsAsciiUpper(static_cast<uint8_t>(word.text[k])) || previous == nullptr)
                continue;
            const int32_t gap = gapBetween(previous, cell);
            // With a threshold of 10, upright text needs a gap of 9 (90 >= 85) and italic text one
            // of 7 (21 >= 20).
            const bool wide = pass.italic ? 3 * gap >= 2 * g : 10 * gap >= 8 * g + 5;
            if (wide && InsertSpaceNode(pass.area, textLineOf(pass), previous, cell) == nullptr)
                return false;
        }
        return true;
    });
}

void SplitRunTogetherWords(SecondFrameLinePass& pass)
{
    forEachWord(textLineOf(pass), englishWordCharacter, false, [&](const PassWord& word, bool first) {
        const size_t n = word.text.size();
        if (n < 3 || (n <= kLongestPart && isWord(pass, word.text)))
            return true;
        // 2 when the word runs to the line's end, 3 before a hyphen, 1 before another break.
        const int type = word.end == nullptr ? 2 : codeOf(word.end) == '-' ? 3 : 1;
        // The first rule that answers true ends the chain; a later one would work on a text that
        // may no longer match the cells.
        splitIfOrOf(pass, word) || splitFinalI(pass, word, type) || splitAtWidestGap(pass, word, type, first)
            || splitLongWord(pass, word);
        return true;
    });
}

bool RepairBracketsNumbersAndQuotes(SecondFrameLinePass& pass)
{
    forEachWord(
        textLineOf(pass), [](uint8_t, uint8_t c, uint8_t) { return IsBracketWordBreak(c) == 0 || c == '-'; }, false,
        [&](const PassWord& word, bool) {
            repairBrackets(pass, word);
            return true;
        });
    forEachWord(
        textLineOf(pass), [](uint8_t, uint8_t c, uint8_t) { return IsNumberWordBreak(c) == 0 || c == '-'; }, false,
        [&](const PassWord& word, bool) {
            repairNumber(word);
            return true;
        });
    joinQuotes(pass);
    return true;
}

bool RunEnglishWordPasses(SecondFrameLinePass& pass)
{
    // The passes read the line's first child without a test of their own.
    if (textLineOf(pass) == nullptr)
        return false;
    ApplyWordSuggestions(pass);
    InsertCaseBoundarySpaces(pass);
    SplitRunTogetherWords(pass);
    return RepairBracketsNumbersAndQuotes(pass);
}
