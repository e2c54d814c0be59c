// Word spaces the space stage missed on a Western European line: before a capital that follows a
// small letter across a wide gap, and inside a run of letters the language does not know that falls
// into known words.

#include "ocr/alpha/frame1/FirstFrameLinePass.h"
#include "ocr/alpha/western/WesternCodeWords.h"
#include "ocr/alpha/western/WesternWordPasses.h"

#include <algorithm>
#include <optional>

using namespace western_words;

namespace {

constexpr int16_t kFrench = 2;
constexpr int16_t kItalian = 5;
constexpr int16_t kSpanish = 6;
constexpr int16_t kNorwegian = 9;
constexpr int16_t kFinnish = 11;
// A word this long is always examined: the dictionary holds none longer.
constexpr size_t kAlwaysExamined = 31;
constexpr size_t kLongestPart = 40;
// A run this long that is no word may be several.
constexpr size_t kLongRun = 13;

constexpr uint8_t kAGrave = 0xE0;
constexpr uint8_t kEGrave = 0xE8;

// What ends a word in these passes: every code but letters, digits, "(", "/" and "\", and in French
// an apostrophe between two letters.
bool isWordCode(int16_t variant, uint8_t previous, uint8_t code, uint8_t next)
{
    if (IsLetterCode(code) || code == '(' || code == '/' || code == '\\')
        return true;
    auto letter = [](uint8_t c) { return IsAsciiLetter(c) || IsNationalLetterCode(c); };
    return variant == kFrench && IsApostrophe(code) && letter(previous) && letter(next);
}

// The words of the capital-break pass: a separator joins a word of fewer than two characters and
// ends a longer one.
std::vector<CodeWord> breakWords(const FirstFrameLinePass& pass, LineNode* textLine)
{
    std::vector<CodeWord> words;
    CodeWord word;
    for (LineNode* c = textLine->firstChild; c != nullptr; c = c->next) {
        const uint8_t previous = c->previous != nullptr ? CodeOf(c->previous) : 0;
        const uint8_t next = c->next != nullptr ? CodeOf(c->next) : 0;
        const uint8_t code = CodeOf(c);
        if (!isWordCode(pass.variant, previous, code, next) && word.cells.size() >= 2) {
            words.push_back(std::move(word));
            word = {};
            continue;
        }
        word.cells.push_back(c);
        word.text.push_back(static_cast<char16_t>(code));
    }
    if (!word.cells.empty())
        words.push_back(std::move(word));
    return words;
}

// The part may stand alone: a word, or in Italian one of its one-letter words.
bool validPart(const FirstFrameLinePass& pass, std::u16string_view part)
{
    if (IsValid(pass, part))
        return true;
    if (pass.variant != kItalian)
        return false;
    return part == u"\xE8" || part == u"i" || part == u"e" || part == u"a" || part == u"o" || part == u"A";
}

struct Split {
    size_t at = 0; // letters before the space
    bool byFunctionWord = false; // made by "di" or "il"
};

// A one-letter prefix word of the language glued to the next word (two letters in Finnish).
size_t prefixLength(const FirstFrameLinePass& pass, const std::u16string& w, bool hyphenated)
{
    const auto first = static_cast<uint8_t>(w[0]);
    switch (pass.variant) {
    case kFrench:
        return first == kAGrave ? 1 : 0;
    case kItalian:
        return first == kEGrave || first == 'e' || first == 'i' ? 1 : 0;
    case kSpanish:
        return first == 'y' ? 1 : 0;
    case kNorwegian:
        return first == 'i' && !hyphenated && w.size() >= 4 ? 1 : 0;
    case kFinnish:
        return w.starts_with(u"of") ? 2 : 0;
    default:
        return 0;
    }
}

std::optional<size_t> splitAround(std::u16string_view w, std::u16string_view functionWord,
    const std::vector<double>& gaps, double average, bool afterFirst)
{
    const size_t k = w.find(functionWord);
    if (k == std::u16string_view::npos)
        return std::nullopt;
    const size_t end = k + functionWord.size();
    const bool before = k >= 1 && gaps[k - 1] > average;
    const bool after = end < w.size() && gaps[end - 1] > average;
    if (afterFirst ? after : !before && after)
        return end;
    if (before)
        return k;
    return std::nullopt;
}

// The longest known tails of a long run, cut from its end; the cut positions, or none when the run
// does not fall into enough pieces.
std::vector<size_t> longRunCuts(
    const FirstFrameLinePass& pass, const std::u16string& w, const std::vector<double>& gaps, double average)
{
    std::vector<size_t> cuts;
    std::vector<size_t> pieceLengths;
    size_t end = w.size();
    while (end >= 2) {
        std::optional<size_t> found;
        const size_t shortestStart = end > kLongestPart ? end - kLongestPart : 0;
        for (size_t start = shortestStart; start + 2 <= end; ++start) {
            const bool gapOk = start == 0 || (gaps[start - 1] > average && (pass.italic || gaps[start - 1] >= 2));
            if (gapOk && IsValid(pass, std::u16string_view(w).substr(start, end - start))) {
                found = start;
                break;
            }
        }
        if (!found)
            break;
        pieceLengths.push_back(end - *found);
        if (*found > 0)
            cuts.push_back(*found);
        end = *found;
    }
    if (end > 0)
        pieceLengths.push_back(end);
    const auto shortPieces = std::count_if(pieceLengths.begin(), pieceLengths.end(), [](size_t n) { return n < 3; });
    if (cuts.size() < 2 || shortPieces >= 2)
        return {};
    return cuts;
}

} // namespace

void InsertBreaksBeforeCapitals(FirstFrameLinePass& pass)
{
    LineNode* textLine = FirstTextLine(pass.area);
    if (textLine == nullptr)
        return;
    for (const CodeWord& word : breakWords(pass, textLine)) {
        for (size_t i = 1; i < word.cells.size(); ++i) {
            LineNode* cell = word.cells[i];
            const int32_t after = word.cells[i - 1]->box.right;
            if (BreaksAtCaseChange(static_cast<uint8_t>(word.text[i - 1]), static_cast<uint8_t>(word.text[i]),
                    cell->box.left - after, pass.spaceThreshold, pass.italic)
                && !InsertSpaceBefore(pass, cell, after + 1))
                return;
        }
    }
}

void SplitJoinedWords(FirstFrameLinePass& pass)
{
    LineNode* textLine = FirstTextLine(pass.area);
    if (textLine == nullptr)
        return;
    const std::vector<CodeWord> words = LineWords(textLine,
        [&](uint8_t previous, uint8_t code, uint8_t next) { return isWordCode(pass.variant, previous, code, next); });
    for (size_t index = 0; index < words.size(); ++index) {
        const CodeWord& word = words[index];
        const std::u16string& w = word.text;
        const size_t n = w.size();
        if (n < 3 || (n < kAlwaysExamined && IsValid(pass, w)))
            continue;
        const bool hyphenated = word.ender != nullptr && CodeOf(word.ender) == '-';
        const bool lastWord = word.ender == nullptr;
        const bool firstWord = index == 0 && word.cells.front() == textLine->firstChild;
        auto cellGap = [&](size_t i) { return GapBetween(word.cells[i], word.cells[i + 1]); };

        // A prefix word of the language, set apart by a gap or in an italic line.
        const size_t prefix = prefixLength(pass, w, hyphenated);
        if (prefix > 0 && (pass.italic || cellGap(prefix - 1) > 1)
            && IsValid(pass, std::u16string_view(w).substr(prefix))) {
            if (!InsertSpaceBefore(pass, word.cells[prefix], word.cells[prefix - 1]->box.right + 1))
                return;
            continue;
        }
        // Norwegian "i" glued behind a word.
        if (pass.variant == kNorwegian && n >= 4 && !hyphenated && w.back() == 'i'
            && IsValid(pass, std::u16string_view(w).substr(0, n - 1))) {
            if (!InsertSpaceBefore(pass, word.cells[n - 1], word.cells[n - 2]->box.right + 1))
                return;
            continue;
        }

        // The gaps, a French elision's counting half.
        std::vector<double> gaps(n - 1);
        double sum = 0;
        for (size_t i = 0; i + 1 < n; ++i) {
            double g = cellGap(i);
            if (pass.variant == kFrench && IsApostrophe(w[i + 1])
                && std::u16string_view(u"djln").find(w[i]) != std::u16string_view::npos) {
                g /= 2;
                if (g < 1)
                    g = 0;
            }
            gaps[i] = g;
            sum += g;
        }
        const auto widest = std::max_element(gaps.begin(), gaps.end());
        const double max = *widest;
        const double average = sum / static_cast<double>(n - 1);

        std::optional<Split> split;
        const auto p = static_cast<size_t>(widest - gaps.begin());
        if (((pass.italic && max > 0) || max > 1) && p + 1 < kLongestPart && n - (p + 1) < kLongestPart
            && validPart(pass, std::u16string_view(w).substr(0, p + 1))
            && validPart(pass, std::u16string_view(w).substr(p + 1)))
            split = Split {p + 1, false};
        if (!split) {
            if (const auto at = splitAround(w, u"di", gaps, average, false))
                split = Split {*at, true};
            else if (const auto il = splitAround(w, u"il", gaps, average, true))
                split = Split {*il, true};
        }
        if (!split && pass.italic) {
            const size_t f = w.find('f', 1);
            if (f != std::u16string::npos && IsValid(pass, std::u16string_view(w).substr(0, f))
                && IsValid(pass, std::u16string_view(w).substr(f)))
                split = Split {f, false};
        }
        if (split && !split->byFunctionWord) {
            const size_t right = n - split->at;
            if (hyphenated || (right < 3 && (lastWord || (firstWord && split->at < 3))))
                split.reset();
        }
        if (split && !pass.italic && max <= 0.8 * pass.spaceThreshold)
            split.reset();

        if (split) {
            if (!InsertSpaceBefore(pass, word.cells[split->at], word.cells[split->at - 1]->box.right + 1))
                return;
            continue;
        }
        if (n < kLongRun || IsValid(pass, w))
            continue;
        for (const size_t cut : longRunCuts(pass, w, gaps, average)) {
            if (!InsertSpaceBefore(pass, word.cells[cut], word.cells[cut - 1]->box.right + 1))
                return;
        }
    }
}
