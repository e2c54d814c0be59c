/*
 * Corrects recognized words on a Hindi text line after the cells have been read. All passes work
 * on words gathered between spaces and break signs, kept as text together with the cells behind
 * it, and change a cell by moving another class to the front of its candidates. One pass looks up
 * unknown words and swaps a single doubtful cell if that yields a dictionary word. Another decides
 * whether a colon after a Devanagari letter is really a visarga, using the same lookup and then
 * the neighbours. The last evens out mixed case in Latin words and needs no dictionary.
 */
#include "ocr/alpha/frame2/hindi/HindiDictionaryPasses.h"

#include "ocr/alpha/frame2/hindi/HindiCandidates.h"
#include "ocr/alpha/frame2/hindi/HindiClassFlags.h"
#include "ocr/alpha/frame2/hindi/HindiClassTests.h"
#include "ocr/alpha/frame2/hindi/HindiClasses.h"
#include "ocr/words/HindiWords.h"

#include <algorithm>
#include <string_view>

namespace {

constexpr uint16_t kColonClass = HindiSingleClass(u':');
constexpr uint16_t kDoubleQuoteClass = HindiSingleClass(u'"');
constexpr uint16_t kSingleQuoteClass = HindiSingleClass(u'\'');
constexpr uint16_t kDandaClass = HindiSingleClass(0x0964);
constexpr uint16_t kDoubleDandaClass = HindiSingleClass(0x0965);
constexpr uint16_t kDevanagariDigitLast = HindiSingleClass(0x096F);
constexpr uint16_t kSmallA = HindiSingleClass(u'a');
constexpr uint16_t kCapitalA = HindiSingleClass(u'A');
constexpr uint16_t kLatinLetters = 26;
// The case pass converts letters by a constant offset between the two alphabets, which is correct
// only while both are laid out without gaps.
static_assert(
    HindiSingleClass(u'z') == kSmallA + kLatinLetters - 1 && HindiSingleClass(u'Z') == kCapitalA + kLatinLetters - 1,
    "each case's letters lie in alphabetical order");

// Competitor ratios below these let a cell try its other candidates.
constexpr uint16_t kProneRatio = 160;
constexpr uint16_t kPlainRatio = 120;

uint16_t bestClass(const LineNode* node)
{
    return node->result.candidates[0];
}

bool isBreak(const LineNode* node)
{
    return node->spaceFlag != 0 || IsWordBreakClass(bestClass(node)) != 0;
}

// A Devanagari reading other than a digit.
bool isDevanagariLetterClass(uint16_t cls)
{
    return IsDevanagariClass(cls) && !IsDevanagariDigitClass(cls);
}

size_t asciiDigits(std::u16string_view text)
{
    return static_cast<size_t>(
        std::count_if(text.begin(), text.end(), [](char16_t c) { return c >= u'0' && c <= u'9'; }));
}

// Gathers the cells from `first` up to the next space or word-break cell into `word`, each while
// its sequence fits `room`; a cell that has none or does not fit is left out, or ends the gathering
// with `endAtMisfit`. The cell that stopped it, none at the line's end.
LineNode* gatherWord(LineNode* first, size_t room, bool endAtMisfit, HindiWordText& word)
{
    word = {};
    LineNode* node = first;
    for (; node != nullptr && !isBreak(node); node = node->next) {
        const std::span<const char16_t> units = GetHindiClassSequence(bestClass(node));
        if (units.empty() || word.text.size() + units.size() > room) {
            if (endAtMisfit)
                return node;
            continue;
        }
        for (const char16_t unit : units)
            word.text += unit >= u'A' && unit <= u'Z' ? static_cast<char16_t>(unit + 32) : unit;
        // Index of the cell's last unit, not one past it: cells of one and three units give ends 0
        // and 3.
        word.ends.push_back(word.text.size() - 1);
        word.nodes.push_back(node);
    }
    return node;
}

// The lookup reports success as 0.
bool isFound(const HindiWordPass& pass, std::u16string_view word)
{
    return LookupHindiWord(pass.dictionary, word) == 0;
}

// The dictionary loop over a word that is not found: the first of its cells with a near competitor
// that finds a reading making it a word. True when one did.
bool correctWord(const HindiWordPass& pass, const HindiWordText& word)
{
    for (size_t i = 0; i < word.nodes.size(); ++i) {
        LineNode* node = word.nodes[i];
        // Confusion-prone classes get the wider limit, so they are tried even when their nearest
        // competitor is further away.
        const uint16_t limit = IsConfusionProneClass(bestClass(node)) != 0 ? kProneRatio : kPlainRatio;
        if (CompetitorDistanceRatio(node->result, pass.lookAlikes, pass.lookAlikeCounts) < limit
            && TryHindiWordCandidates(pass, node, word, i) != 0)
            return true;
    }
    return false;
}

// Lengths are counted in UTF-16 units, not in cells or visible characters.
bool isLookUpLength(const HindiWordText& word)
{
    return word.text.size() >= kShortestHindiWord && word.text.size() <= kLongestHindiLineWord;
}

// A sign that ends a visarga's word: any ASCII sign but the quotation marks, danda, double danda.
bool isClosingSign(uint16_t cls)
{
    return (IsSignClass(cls) && cls != kDoubleQuoteClass && cls != kSingleQuoteClass) || cls == kDandaClass
        || cls == kDoubleDandaClass;
}

// A class whose sequence begins with क, ख, प or फ, which a visarga often stands before.
bool beginsVisargaFollower(uint16_t cls)
{
    const std::span<const char16_t> units = GetHindiClassSequence(cls);
    return !units.empty() && (units[0] == 0x0915 || units[0] == 0x0916 || units[0] == 0x092A || units[0] == 0x092B);
}

// True when the neighbours and the gap g keep the visarga of a word the dictionary did not settle.
bool keepsVisarga(const HindiWordPass& pass, const HindiWordText& word, const LineNode* colon, LineNode* wordEnd,
    int32_t gap, int32_t typicalHeight)
{
    const LineNode* next = colon->next;
    if (colon != wordEnd && next != nullptr && isDevanagariLetterClass(bestClass(next)))
        return true;
    // With a typical height of 40 a gap of up to 8 counts as near. The products are taken in 64
    // bits so that they cannot overflow.
    const bool near = int64_t {gap} * 100 <= int64_t {typicalHeight} * 20;
    if (!near)
        return false;
    if (next != nullptr) {
        if (next->spaceFlag == 0 && isClosingSign(bestClass(next)))
            return true;
        const LineNode* after = next->next;
        if (next->spaceFlag != 0 && after != nullptr && after->spaceFlag == 0
            && (isClosingSign(bestClass(after)) || beginsVisargaFollower(bestClass(after))))
            return true;
    }
    // The word before the colon decides: a dictionary word ends there, so the colon is punctuation.
    // A colon first in its word, or beyond the units gathered, has no such word before it: it stays.
    const auto at = std::find(word.nodes.begin(), word.nodes.end(), colon);
    if (at == word.nodes.begin() || at == word.nodes.end())
        return false;
    // The entry before the colon's gives the last unit of the preceding text: if it is 3, the
    // first four units are looked up.
    const size_t before = word.ends[static_cast<size_t>(at - word.nodes.begin()) - 1];
    return !isFound(pass, std::u16string_view(word.text).substr(0, before + 1));
}

} // namespace

int IsWordBreakClass(uint16_t cls)
{
    // The range covers the danda, the double danda and the Devanagari digits, so digits of that
    // script separate words too.
    return IsSignClass(cls) || (cls >= kDandaClass && cls <= kDevanagariDigitLast) ? 1 : 0;
}

int IsConfusionProneClass(uint16_t cls)
{
    constexpr std::u16string_view kProneCodes
        = u"cgoprsuvwxzCGOPSUVWXZ09-_',.\u090D\u090E\u090F\u0910\u0924\u0939\u093D\u0966";
    constexpr std::u16string_view kProneSequence = u"\u0924\u094D\u0924";
    // Classes below kHindiSingleClasses index the code table directly; those above stand for
    // sequences, of which only त्त is prone.
    if (cls < kHindiSingleClasses)
        return kProneCodes.find(kHindiSingleCodes[cls]) != std::u16string_view::npos ? 1 : 0;
    const std::span<const char16_t> units = GetHindiClassSequence(cls);
    return cls != kHindiVisargaClass && std::u16string_view(units.data(), units.size()) == kProneSequence ? 1 : 0;
}

// Skips leading breaks and collects one word, leaving out cells that do not fit the length limit.
// Callers loop until nextStart is null or the count is 0; they may pass the same variable as start
// and nextStart, since start is taken by value.
size_t NextHindiWord(LineNode* start, HindiWordText& word, LineNode*& nextStart)
{
    word = {};
    LineNode* first = start;
    while (first != nullptr && isBreak(first))
        first = first->next;
    if (first == nullptr) {
        nextStart = nullptr;
        return 0;
    }
    LineNode* stop = gatherWord(first, kLongestHindiLineWord, false, word);
    // The break that ended the word is stepped over as well.
    nextStart = stop != nullptr ? stop->next : nullptr;
    return word.nodes.size();
}

// Puts each further candidate of cell i into the word in turn, in the record's order, and keeps
// the first that makes a dictionary word. The record changes only on success.
int TryHindiWordCandidates(const HindiWordPass& pass, LineNode* node, const HindiWordText& word, size_t i)
{
    CellCandidateBlock& record = node->result;
    if (record.count < 2 || i >= word.nodes.size())
        return 0;
    const auto units = static_cast<uint32_t>(
        std::count_if(word.text.begin(), word.text.end(), [](char16_t c) { return c != kZeroWidthJoiner; }));
    const uint32_t best = record.distances[0];
    // For a best distance of 1000 and four units, weight 7 gives a limit of 1218 and weight 9
    // gives 1281; a candidate must stay below it.
    const uint32_t weight = IsConfusionProneClass(record.candidates[0]) != 0 ? 9 : 7;
    // A longer word tolerates a further reading: best x (weight x units + 128) / 128.
    const uint32_t limit = ((weight * units + 128) * best) >> 7;
    // Cell i covers the units from head to ends[i] inclusive, and the trial word replaces just
    // that stretch.
    const size_t head = i == 0 ? 0 : word.ends[i - 1] + 1;
    const std::u16string_view before = std::u16string_view(word.text).substr(0, head);
    const std::u16string_view after = std::u16string_view(word.text).substr(word.ends[i] + 1);
    const int count = std::min<int>(record.count, kMaxCandidates);
    for (int k = 1; k < count; ++k) {
        const uint16_t cls = record.candidates[k];
        const uint32_t distance = record.distances[k];
        if (!IsDevanagariClass(cls))
            continue;
        // A candidate that contradicts a confidently measured shape is considered only if it is
        // clearly nearer: with a best distance of 1000 it needs less than 900.
        if (hindi::ClassFitsShapeFlags(cls, node->devanagari.shapeFlags) == 0 && node->devanagari.shapeConfidence >= 2
            && distance * 10 >= best * 9)
            continue;
        if ((HindiClassCategory(cls) & kHindiLetter) == 0 || distance >= limit)
            continue;
        const std::span<const char16_t> units = GetHindiClassSequence(cls);
        std::u16string trial(before);
        trial.append(units.begin(), units.end());
        trial += after;
        if (isFound(pass, trial)) {
            hindi::MoveCandidateToFront(record, k);
            return 1;
        }
    }
    return 0;
}

void CorrectHindiWordsByDictionary(LineNode* textLine, const HindiWordPass& pass)
{
    if (pass.dictionary.empty())
        return;
    HindiWordText word;
    LineNode* next = textLine->firstChild;
    while (next != nullptr && NextHindiWord(next, word, next) > 0) {
        // Words with two or more ASCII digits are left alone, and so are those already in the
        // dictionary.
        if (isLookUpLength(word) && asciiDigits(word.text) <= 1 && !isFound(pass, word.text))
            correctWord(pass, word);
    }
}

// Works by assumption and retreat: a plausible colon is first made a visarga, the word is judged
// with it in place, and the colon is put back if neither the dictionary nor the surroundings
// support the change.
void ResolveColonOrVisarga(LineNode* textLine, const HindiWordPass& pass, int32_t typicalHeight)
{
    LineNode* node = textLine->firstChild;
    while (node != nullptr) {
        const LineNode* previous = node->previous;
        if (node->spaceFlag != 0 || node->result.count == 0 || bestClass(node) != kColonClass || previous == nullptr
            || previous->spaceFlag != 0 || !isDevanagariLetterClass(bestClass(previous))) {
            node = node->next;
            continue;
        }
        const std::span<const char16_t> units = GetHindiClassSequence(bestClass(previous));
        const int32_t gap = node->box.left - previous->box.right;
        const char16_t last = units.empty() ? 0 : units.back();
        // After an anusvara, nukta, virama or joiner the colon stays, as it does after a wide gap:
        // at a typical height of 40 a gap of 12 is still considered, 13 is not.
        if (last == 0x0902 || last == kNukta || last == kVirama || last == kZeroWidthJoiner
            || int64_t {gap} * 100 > int64_t {typicalHeight} * 30) {
            node = node->next;
            continue;
        }
        // Must precede the gathering below: a cell that still reads as a colon is a word break and
        // would cut the word short at this point.
        hindi::PromoteOrInsertCandidate(node->result, kHindiVisargaClass);
        LineNode* start = node;
        while (start->previous != nullptr && !isBreak(start->previous))
            start = start->previous;
        LineNode* end = node;
        while (end->next != nullptr && !isBreak(end->next))
            end = end->next;
        HindiWordText word;
        // Gathering stops at the first misfit, so the text is an unbroken beginning of the word;
        // in a long word the colon may lie beyond it, which keepsVisarga handles.
        gatherWord(start, kLongestColonWord, true, word);
        // A word is settled if it is in the dictionary as it stands, or if changing one cell makes
        // it so. The neighbours are consulted only when both fail.
        const bool settled = isLookUpLength(word)
            && (isFound(pass, word.text) || (asciiDigits(word.text) <= 1 && correctWord(pass, word)));
        if (!settled && !keepsVisarga(pass, word, node, end, gap, typicalHeight))
            hindi::PromoteOrInsertCandidate(node->result, kColonClass);
        // Resumes at the break that ended the word, which may itself be a colon and then gets its
        // own turn.
        node = end->next;
    }
}

void UnifyHindiLatinWordCase(LineNode* textLine)
{
    const auto isSmall = [](uint16_t cls) { return cls >= kSmallA && cls < kSmallA + kLatinLetters; };
    const auto isCapital = [](uint16_t cls) { return cls >= kCapitalA && cls < kCapitalA + kLatinLetters; };
    HindiWordText word;
    LineNode* next = textLine->firstChild;
    while (next != nullptr && NextHindiWord(next, word, next) > 0) {
        // Counted from the classes because the gathered text has already lost its case.
        const auto small = static_cast<size_t>(std::count_if(
            word.nodes.begin(), word.nodes.end(), [&](const LineNode* n) { return isSmall(bestClass(n)); }));
        const auto capital = static_cast<size_t>(std::count_if(
            word.nodes.begin(), word.nodes.end(), [&](const LineNode* n) { return isCapital(bestClass(n)); }));
        // Only words of at least four cells, made up entirely of Latin letters and with a clear
        // majority, are changed; a tie gives no direction.
        if (word.nodes.size() <= 3 || small + capital != word.nodes.size() || small == capital)
            continue;
        // The first cell is exempt, so an initial capital survives: in HeLlo three small letters
        // outvote two capitals, and only the L is to become l.
        for (size_t i = 1; i < word.nodes.size(); ++i) {
            const uint16_t cls = bestClass(word.nodes[i]);
            if (small > capital && isCapital(cls))
                hindi::PromoteCandidate(word.nodes[i]->result, static_cast<uint16_t>(cls - kCapitalA + kSmallA));
            else if (capital > small && isSmall(cls))
                hindi::PromoteCandidate(word.nodes[i]->result, static_cast<uint16_t>(cls - kSmallA + kCapitalA));
        }
    }
}
