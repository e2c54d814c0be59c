/*
 * Puts each word of a line into one script, Latin or the module's own, and writes the changed
 * letters into the cells. The cells become an indexed list of letters, a rule of the module types
 * each one, and the runs between separators are the words; dictionary, letter types and e-mail
 * position then pick the spelling. Letters, mapped texts and chosen text share their indexes, so
 * the look-alike maps must keep the length. The Russian pass decides from left to right and merges
 * cells before and after; the Greek pass lets the whole line vote once its words are judged.
 */
#include "ocr/alpha/russian-greek/ScriptChoice.h"

#include "ocr/alpha/common/CandidateMoves.h"
#include "ocr/alpha/common/CharClassifier.h"
#include "ocr/alpha/frame1/ContextPass.h"
#include "ocr/alpha/frame1/FirstFrameLinePass.h"
#include "ocr/alpha/frame1/WordRepairEdits.h"
#include "ocr/alpha/russian-greek/GreekCellResplit.h"
#include "ocr/alpha/russian-greek/GreekModule.h"
#include "ocr/alpha/russian-greek/RussianGreekWords.h"
#include "ocr/alpha/russian-greek/RussianModule.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Words are decided Latin (1), own script by the letters (2), own script by the dictionary (3),
// own script for want of letters (4), or left (0).
enum Decision : uint8_t { kUndecided = 0, kLatin = 1, kOwnByLetters = 2, kOwnByDictionary = 3, kOwnByDefault = 4 };

// The e-mail address of a line: an "@" and the first "." after it with no space between, at most 15
// characters apart.
constexpr size_t kEmailSpan = 15;

// The index of an entry is also its place in each text built from the list. type stays 0 until a
// module's rules fill it, and 0 counts as part of a word, so wordsOf must run after the typing.
struct LineLetter {
    LineNode* cell;
    char16_t letter;
    uint8_t type;
};

struct LineWordSpan {
    size_t begin;
    size_t end;
};

bool isLatinLetter(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool isDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

bool isCyrillic(char16_t c)
{
    return (c >= 0x0410 && c <= 0x044F) || c == u'Ё' || c == u'ё';
}

bool isGreek(char16_t c)
{
    return c >= 0x0386 && c <= 0x03CE;
}

char16_t letterOf(const FirstFrameLinePass& pass, const LineNode* cell)
{
    // Space cells, cells without candidates and classes outside the table read as a space, which
    // the typing turns into a separator and which ends the e-mail search. Testing count first
    // keeps candidates[0] of an empty block from being used.
    if (cell->spaceFlag != 0 || cell->result.count == 0 || cell->result.candidates[0] >= pass.tables.classCount)
        return u' ';
    return pass.module.classCharacter(cell->result.candidates[0]);
}

// The line's cells with their letters; types are filled by the module's rules.
std::vector<LineLetter> lineLetters(const FirstFrameLinePass& pass)
{
    std::vector<LineLetter> letters;
    LineNode* textLine = FirstTextLine(pass.area);
    if (textLine == nullptr)
        return letters;
    for (LineNode* c = textLine->firstChild; c != nullptr; c = c->next)
        letters.push_back({c, letterOf(pass, c), 0});
    return letters;
}

std::vector<LineWordSpan> wordsOf(const std::vector<LineLetter>& letters)
{
    std::vector<LineWordSpan> words;
    for (size_t i = 0; i < letters.size();) {
        if (letters[i].type == kScriptSeparator) {
            ++i;
            continue;
        }
        size_t j = i;
        while (j < letters.size() && letters[j].type != kScriptSeparator)
            ++j;
        words.push_back({i, j});
        i = j;
    }
    return words;
}

std::u16string textOf(const std::vector<LineLetter>& letters, LineWordSpan word)
{
    std::u16string text;
    for (size_t i = word.begin; i < word.end; ++i)
        text.push_back(letters[i].letter);
    return text;
}

struct EmailContext {
    size_t at = SIZE_MAX;
    size_t dot = SIZE_MAX;

    bool onLine() const { return at != SIZE_MAX && dot != SIZE_MAX; }
    // The words just before the "@" and the "." and the word just after the ".".
    bool touches(LineWordSpan word) const
    {
        return onLine() && dot - at <= kEmailSpan && (word.end == at || word.end == dot || word.begin == dot + 1);
    }
};

EmailContext emailOf(const std::vector<LineLetter>& letters)
{
    EmailContext email;
    for (size_t i = 0; i < letters.size(); ++i) {
        if (letters[i].letter == u'@')
            email.at = i;
    }
    if (email.at == SIZE_MAX)
        return email;
    for (size_t i = email.at + 1; i < letters.size() && letters[i].letter != u' '; ++i) {
        if (letters[i].letter == u'.') {
            email.dot = i;
            break;
        }
    }
    return email;
}

// The cell takes the class of its new letter: from its candidates when there, else in place of its
// last candidate.
void takeLetter(FirstFrameLinePass& pass, LineNode* cell, char16_t letter)
{
    const uint16_t cls = pass.tables.classOf(letter);
    if (cls == kNoClass || cell->result.count == 0)
        return;
    if (cell->result.candidates[0] == cls || PromoteIfPresent(cell->result, cls) == 1)
        return;
    ReplaceLastCandidate(cell->result, cls);
}

// The cell receives a candidate just better than its best, which goes first (at ten candidates the
// last gives way).
void receive(LineNode* cell, uint16_t cls)
{
    CellCandidateBlock& r = cell->result;
    if (cls == kNoClass || r.count == 0)
        return;
    const uint16_t best = r.distances[0];
    const int32_t capacity = kRussianModule.candidateCapacity;
    // With 3 candidates the new one goes to slot 3 and the count becomes 4; with 10 it overwrites
    // slot 9 and the count stays 10.
    const int slot = std::min<int>(r.count, capacity - 1);
    r.count = static_cast<uint16_t>(std::min<int>(r.count + 1, capacity));
    r.candidates[slot] = cls;
    // The step below the best stops at 0, since 0 - 1 would wrap to 65535 and give the new first
    // class the worst distance.
    r.distances[slot] = best > 0 ? static_cast<uint16_t>(best - 1) : 0;
    PromoteCandidate(r, slot);
}

// The second cell of a ligature receives its letters (the last ends first) and the first cell's ink.
void joinLigature(FirstFrameLinePass& pass, LineNode* first, LineNode* second, std::u16string_view letters)
{
    for (const char16_t c : letters)
        receive(second, pass.tables.classOf(c));
    MergeCells(pass, second, first);
}

bool isSoftOrHardSign(char16_t c)
{
    return c == u'Ъ' || c == u'Ь' || c == u'ъ' || c == u'ь' || c == u'b';
}

void joinRussianLigatures(FirstFrameLinePass& pass)
{
    LineNode* textLine = FirstTextLine(pass.area);
    if (textLine == nullptr)
        return;
    for (LineNode* p = textLine->firstChild; p != nullptr && p->next != nullptr;) {
        LineNode* n = p->next;
        const char16_t a = letterOf(pass, p);
        const char16_t b = letterOf(pass, n);
        std::u16string_view letters;
        if (a == u'J' && (b == u'1' || b == u'l' || (b == u'I' && n->box.left <= p->box.right)))
            letters = u"лЛ";
        else if (isSoftOrHardSign(a) && b == u'I')
            letters = u"ыЫ";
        else if (a == u'<' && b == u'<')
            letters = u"«";
        else if (a == u'>' && b == u'>')
            letters = u"»";
        if (letters.empty() || p->spaceFlag != 0 || n->spaceFlag != 0) {
            p = n;
            continue;
        }
        joinLigature(pass, p, n, letters);
        p = n->next;
    }
}

// Letters outside these two sets count as proof of their script: s and N of Latin, Ж and Л of
// Cyrillic. Adding a letter to a set takes that vote away from it.
constexpr std::u16string_view kLatinWithCyrillicTwin = u"ABCDEHKMOPTXabcekmnopruxy";
constexpr std::u16string_view kCyrillicWithLatinTwin = u"АВГДЕЗИКМНОПРСТУХЬабвгдезикмнопрстухь";

bool has(std::u16string_view set, char16_t c)
{
    return set.find(c) != std::u16string_view::npos;
}

void typeRussianLetters(const FirstFrameLinePass& pass, std::vector<LineLetter>& letters)
{
    const int32_t imageRight = pass.lineImage.header != nullptr ? pass.lineImage.header->width - 1 : -1;
    for (size_t i = 0; i < letters.size(); ++i) {
        LineLetter& l = letters[i];
        const char16_t c = l.letter;
        if (isDigit(c)) {
            l.type = kScriptDigit;
        } else if (isLatinLetter(c)) {
            // An l after such a sign may be the stem of a ы. Neither it nor a Latin letter that
            // ends the line at the picture's last column counts as proof of Latin, so both are
            // typed as look-alikes.
            const bool afterSign = c == u'l' && i > 0 && isSoftOrHardSign(letters[i - 1].letter);
            const bool atImageEnd = i + 1 == letters.size() && l.cell->box.right == imageRight;
            l.type = has(kLatinWithCyrillicTwin, c) || afterSign || atImageEnd ? kScriptLatin | kScriptLookAlike
                                                                               : kScriptLatin | kScriptLatinOnly;
        } else if (isCyrillic(c)) {
            l.type = has(kCyrillicWithLatinTwin, c) ? kScriptOwn | kScriptLookAlike : kScriptOwn | kScriptOwnOnly;
        } else {
            l.type = kScriptSeparator;
        }
    }
}

bool anyType(const std::vector<LineLetter>& letters, LineWordSpan word, uint8_t bit)
{
    for (size_t i = word.begin; i < word.end; ++i) {
        if ((letters[i].type & bit) == bit && letters[i].type != kScriptSeparator)
            return true;
    }
    return false;
}

// Digits, punctuation and the letters that read alike in every script.
bool allNeutral(std::u16string_view text)
{
    return std::all_of(text.begin(), text.end(),
        [](char16_t c) { return isDigit(c) || !(isLatinLetter(c) || isCyrillic(c)) || has(u"OolI", c); });
}

// Writes the chosen letters into the cells whose letter changed.
void writeBack(
    FirstFrameLinePass& pass, const std::vector<LineLetter>& letters, const std::u16string& chosen, bool russian)
{
    for (size_t i = 0; i < letters.size(); ++i) {
        const char16_t old = letters[i].letter;
        if (chosen[i] == old || letters[i].type == kScriptSeparator)
            continue;
        LineNode* cell = letters[i].cell;
        CellCandidateBlock& r = cell->result;
        // A "T" read for an "m" of the same ink keeps the "m" it was close to.
        if (russian && (old == u'Т' || old == u'т') && r.count > 1
            && r.candidates[1] == pass.tables.classOf(old == u'Т' ? u'M' : u'm')) {
            // Reached only when a Т or т was to become another letter, so the runner-up m
            // overrides that choice; a word kept Cyrillic keeps its т.
            PromoteCandidate(r, 1);
            continue;
        }
        if (russian)
            takeLetter(pass, cell, chosen[i]);
        else if (old == u'w' || old == u'W')
            SplitLatinDoubleU(pass, cell);
        else
            PromoteOrInsertCandidate(r, pass.tables.classOf(chosen[i]));
    }
}

// Ъ Ь ъ ь or b before a "1" or "l", beside a Cyrillic letter, are one ы.
void joinYeru(FirstFrameLinePass& pass, const std::vector<LineLetter>& letters, const std::u16string& chosen)
{
    for (size_t i = 0; i + 1 < letters.size(); ++i) {
        if (!isSoftOrHardSign(chosen[i]) || (chosen[i + 1] != u'1' && chosen[i + 1] != u'l'))
            continue;
        const bool before = i > 0 && chosen[i - 1] > 0x7F;
        const bool after = i + 2 < chosen.size() && chosen[i + 2] > 0x7F;
        if (!before && !after)
            continue;
        auto isSmall = [](char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'а' && c <= u'я') || c == u'ё'; };
        // A small letter on either side makes the small ы end first: "ь1" after a м gives ы, then
        // Ы. Between capitals the Ы leads.
        const bool small = (i > 0 && isSmall(chosen[i - 1])) || (i + 2 < chosen.size() && isSmall(chosen[i + 2]));
        joinLigature(pass, letters[i].cell, letters[i + 1].cell, small ? u"Ыы" : u"ыЫ");
        ++i;
    }
}

int russianLookup(const FirstFrameLinePass& pass, std::u16string_view word)
{
    return LookupRussianWordLong(pass.words, word);
}

} // namespace

int PromoteOrInsertCandidate(CellCandidateBlock& block, uint16_t cls)
{
    return PromoteOrInsertCandidate(block, cls, kGreekModule.candidateCapacity);
}

void ChooseRussianWordScript(FirstFrameLinePass& pass)
{
    // The joins come before the letters are listed, because they change the cells and letters the
    // list and its indexes are built from.
    joinRussianLigatures(pass);
    std::vector<LineLetter> letters = lineLetters(pass);
    typeRussianLetters(pass, letters);
    const EmailContext email = emailOf(letters);
    std::u16string chosen;
    for (const LineLetter& l : letters)
        chosen.push_back(l.letter);
    // The verdict on the word just before, read only by the rule for words without proof. A number
    // resets it, so a Latin word does not sway the word after a number.
    uint8_t previous = kUndecided;
    for (const LineWordSpan word : wordsOf(letters)) {
        const std::u16string text = textOf(letters, word);
        const std::u16string latin = ToLatinLookAlikes(text);
        const std::u16string cyrillic = ToCyrillicLookAlikes(text);
        // A number stays digits: its 0, 3 and 6 are no О, З and б.
        if (std::all_of(text.begin(), text.end(), isDigit)) {
            previous = kUndecided;
            continue;
        }
        uint8_t decision = kUndecided;
        // The order of the tests is the rule. A Latin form in the dictionary beats a Cyrillic one,
        // so a word found in both goes Latin. A Cyrillic-only letter beats a Latin-only one, so a
        // mixed word goes Cyrillic. An e-mail address on the line turns the words Latin that
        // neither the dictionary nor a Cyrillic-only letter has settled. kOwnByDefault and
        // kOwnByLetters both take the Cyrillic form and differ only in the digit rule below.
        if (russianLookup(pass, latin) == kWordFound || email.touches(word))
            decision = kLatin;
        else if (russianLookup(pass, cyrillic) == kWordFound)
            decision = kOwnByDictionary;
        else if (anyType(letters, word, kScriptOwnOnly))
            decision = kOwnByLetters;
        else if (anyType(letters, word, kScriptLatinOnly) || email.onLine())
            decision = kLatin;
        else if (!allNeutral(latin) && !anyType(letters, word, kScriptOwn) && previous == kLatin)
            decision = kLatin;
        else
            decision = allNeutral(latin) ? kOwnByDefault : kOwnByLetters;
        const std::u16string& form = decision == kLatin ? latin : cyrillic;
        for (size_t i = word.begin; i < word.end; ++i) {
            char16_t c = form[i - word.begin];
            // A 0, 3 or 6 among Latin letters or at a word's edge stays a digit.
            if (decision == kOwnByLetters && isDigit(letters[i].letter) && has(u"036", letters[i].letter)) {
                // The left neighbour is taken as already chosen, the right one as read, because
                // the loop has not reached it yet. In "3aж" the 3 starts the word before an ASCII
                // a and stays a digit; in "3ж" the ж is beyond ASCII and the 3 becomes З.
                const bool leftLatin = i == 0 || !isCyrillic(chosen[i - 1]);
                const bool rightAscii = i + 1 == letters.size() || letters[i + 1].letter < 0x80;
                if (leftLatin && rightAscii)
                    c = letters[i].letter;
            }
            chosen[i] = c;
        }
        previous = decision;
    }
    // The letters are written before the ы joins; written afterwards, a changed letter could
    // displace the ы a joined cell has just received.
    writeBack(pass, letters, chosen, true);
    joinYeru(pass, letters, chosen);
}

int IsGreekLookAlikeShape(char16_t c, uint16_t flags, uint16_t distance, int32_t height, int32_t referenceHeight)
{
    const bool far = distance > 1399;
    // The limit is 1.2 times the line's height in whole numbers: at a reference of 20 a height of
    // 23 is short (230 < 240) and 24 is not.
    const bool isShort = 10 * height < 12 * referenceHeight;
    // These shapes pass for look-alikes unless three things speak against it together: a distance
    // of at most 1399, the position flag set, and a height of at least 1.2 times the reference.
    if (has(u"VΓΛΠ", c))
        return far || (flags & 0x04) == 0 || isShort ? 1 : 0;
    if (c == u'η')
        return far || (flags & 0x08) == 0 || isShort ? 1 : 0;
    if (has(u"erκτ", c))
        return far || (flags & 0x02) == 0 ? 1 : 0;
    if (c == u'Θ' || c == u'θ')
        return far || isShort ? 1 : 0;
    // The reverse of η: a good match without the flag makes the look-alike, and a weak match does
    // not.
    if (c == u'γ')
        return !far && (flags & 0x08) == 0 ? 1 : 0;
    if (c < 0x80)
        return has(u"01ABEHIKMNOPTUXYZaiklnopuv", c) ? 1 : 0;
    // The accented letters, ΐ and the letters drawn unlike any Latin one.
    if (has(u"ΆΈΉΊΌΎΏΐΔΞΣΦΨΩΪΫάέήΰβδζλξςσφψωϊϋόύώ", c))
        return 0;
    return isGreek(c) ? 1 : 0;
}

void ChooseGreekWordScript(FirstFrameLinePass& pass)
{
    std::vector<LineLetter> letters = lineLetters(pass);
    const int32_t referenceHeight = pass.state.charHeight;
    for (LineLetter& l : letters) {
        const char16_t c = l.letter;
        const LineNode* cell = l.cell;
        const uint16_t d = cell->result.count > 0 ? cell->result.distances[0] : 0;
        const bool alike = IsGreekLookAlikeShape(
                               c, static_cast<uint16_t>(cell->positionFlags), d, cell->box.height(), referenceHeight)
            == 1;
        // A letter without a twin proves its script only at a distance under 2100. A Σ at 2500
        // gets kScriptOwn alone: it still counts in the line's tallies but cannot make its word
        // kOwnByLetters.
        if (isDigit(c))
            l.type = kScriptDigit;
        else if (isLatinLetter(c))
            l.type = static_cast<uint8_t>(kScriptLatin | (alike ? kScriptLookAlike : d < 2100 ? kScriptLatinOnly : 0));
        else if (isGreek(c))
            l.type = static_cast<uint8_t>(kScriptOwn | (alike ? kScriptLookAlike : d < 2100 ? kScriptOwnOnly : 0));
        else
            l.type = kScriptSeparator;
    }
    std::u16string line;
    for (const LineLetter& l : letters)
        line.push_back(l.letter);
    // The whole line is mapped at once, because the Latin map looks at neighbouring letters of its
    // output. The words are then cut from both results by the line's own indexes.
    const std::u16string latin = GreekToLatinLookAlikes(line);
    const std::u16string greek = ToGreekLookAlikes(line);
    const EmailContext email = emailOf(letters);
    const std::vector<LineWordSpan> words = wordsOf(letters);
    std::vector<uint8_t> decisions(words.size(), kUndecided);
    bool greekByDictionary = false;
    int latinOnly = 0;
    int greekOnly = 0;
    int latinLetters = 0;
    int greekLetters = 0;
    for (size_t w = 0; w < words.size(); ++w) {
        const LineWordSpan word = words[w];
        if (email.touches(word)) {
            decisions[w] = kLatin;
            continue;
        }
        const size_t n = word.end - word.begin;
        const bool latinFound = LookupGreekWordFolded(pass.words, latin.substr(word.begin, n)) == kWordFound;
        const bool greekFound = LookupGreekWordFolded(pass.words, greek.substr(word.begin, n)) == kWordFound;
        // A word is settled here when just one spelling is in the dictionary. Both or neither says
        // nothing, so its letters are asked, and only on that path do they enter the line's
        // tallies.
        if (latinFound != greekFound) {
            decisions[w] = latinFound ? kLatin : kOwnByLetters;
            greekByDictionary = greekByDictionary || greekFound;
            continue;
        }
        for (size_t i = word.begin; i < word.end; ++i) {
            const uint8_t t = letters[i].type;
            latinOnly += (t & kScriptLatinOnly) != 0 ? 1 : 0;
            greekOnly += (t & kScriptOwnOnly) != 0 ? 1 : 0;
            latinLetters += (t & kScriptLatin) != 0 ? 1 : 0;
            greekLetters += (t & kScriptOwn) != 0 ? 1 : 0;
        }
        // A word of Latin look-alikes without digits can pass every test and stay undecided.
        // kOwnByDictionary marks a word with digits and no Greek letter here, and the last step
        // gives it the Latin form.
        if (anyType(letters, word, kScriptOwnOnly))
            decisions[w] = kOwnByLetters;
        else if (anyType(letters, word, kScriptLatinOnly) || email.onLine())
            decisions[w] = kLatin;
        else if (anyType(letters, word, kScriptOwn))
            decisions[w] = kOwnByDefault;
        else if (anyType(letters, word, kScriptDigit))
            decisions[w] = kOwnByDictionary;
    }
    if (!greekByDictionary && !words.empty()) {
        const auto count
            = [&](uint8_t d) { return static_cast<int>(std::count(decisions.begin(), decisions.end(), d)); };
        const int nL = count(kLatin);
        const int nG = count(kOwnByLetters);
        const auto N = static_cast<int>(words.size());
        // A Latin-only letter carries both bits and so counts twice, a plain look-alike once; the
        // Greek side is weighed the same way.
        const bool lettersLatin = latinOnly + latinLetters >= 2 * (greekOnly + greekLetters);
        // Without a word Greek by its letters, one Latin word in three is enough (3 * 1 >= 3).
        // With one or two, the proving letters must stand at least 4 to 1, so 8 to 2 passes and 7
        // to 2 does not. On a line of fewer than six words with one Greek word and at least one
        // Latin, 3 to 1 is enough and 7 to 2 passes. Both of these also need lettersLatin.
        bool allLatin = false;
        if (nG == 0 && 3 * nL >= N)
            allLatin = true;
        else if (nG <= 2)
            allLatin = (latinOnly >= 4 * greekOnly && lettersLatin)
                || (N < 6 && nG <= 1 && nL >= nG && latinOnly >= 3 * greekOnly && lettersLatin);
        if (!allLatin && N == 1 && latinOnly > 0 && 3 * greekOnly <= latinOnly)
            allLatin = true;
        if (allLatin)
            std::fill(decisions.begin(), decisions.end(), uint8_t {kLatin});
    }
    // Turns a single open word between two Latin ones. In the order Latin, open, open, Latin each
    // open word has an open neighbour, so both stay; the first and last words are not visited.
    for (size_t w = 1; w + 1 < words.size(); ++w) {
        if ((decisions[w] == kUndecided || decisions[w] == kOwnByDefault) && decisions[w - 1] == kLatin
            && decisions[w + 1] == kLatin)
            decisions[w] = kLatin;
    }
    std::u16string chosen = line;
    for (size_t w = 0; w < words.size(); ++w) {
        const bool toLatin = decisions[w] == kLatin || decisions[w] == kOwnByDictionary;
        for (size_t i = words[w].begin; i < words[w].end; ++i)
            chosen[i] = toLatin ? latin[i] : greek[i];
    }
    writeBack(pass, letters, chosen, false);
}
