// Signs and letters read in place of one another in Western European words: a capital I before an
// apostrophe is the l of an elided article in French and Italian ("I'homme"); brackets, slashes,
// guillemets and quotes read inside words are the letters they stand for, or the reverse; letters
// read among digits are digits. A word changes only when the changed word is one of the language's.

#include "ocr/alpha/common/CandidateMoves.h"
#include "ocr/alpha/common/CellReadings.h"
#include "ocr/alpha/frame1/ContextPass.h"
#include "ocr/alpha/frame1/FirstFrameLinePass.h"
#include "ocr/alpha/western/WesternCodeWords.h"
#include "ocr/alpha/western/WesternEuropeanModule.h"
#include "ocr/alpha/western/WesternLetterRepairs.h"
#include "ocr/alpha/western/WesternWordPasses.h"

#include <algorithm>
#include <string>
#include <vector>

using namespace western_words;

namespace {

constexpr int16_t kItalian = 5;
constexpr uint8_t kAGrave = 0xE0;
constexpr uint8_t kUAcute = 0xFA;
// A "dze" read this poorly in one of its first two cells is an Italian "che".
constexpr uint16_t kPoorDistance = 1750;

// Word characters of the passes: letters and these signs.
constexpr std::u16string_view kBracketSigns = u"()/[\\-";
constexpr std::u16string_view kApostropheSigns = u"()/[\\'\x92-";
constexpr std::u16string_view kDigitSigns = u"$%,-";

std::vector<CodeWord> wordsOf(FirstFrameLinePass& pass, std::u16string_view signs)
{
    return LineWords(FirstTextLine(pass.area), LettersAnd(signs));
}

// Writes the changed letters of the word into its cells.
void writeWord(const CodeWord& word, std::u16string_view text)
{
    for (size_t i = 0; i < word.cells.size() && i < text.size(); ++i) {
        if (word.text[i] != text[i])
            WriteCode(word.cells[i], static_cast<uint8_t>(text[i]));
    }
}

std::u16string without(std::u16string_view text, std::u16string_view characters)
{
    std::u16string out;
    for (const char16_t c : text) {
        if (characters.find(c) == std::u16string_view::npos)
            out.push_back(c);
    }
    return out;
}

bool hasAny(std::u16string_view text, std::u16string_view characters)
{
    return text.find_first_of(characters) != std::u16string_view::npos;
}

// Italian words whose misreadings are settled without the dictionary.
void fixItalianWords(FirstFrameLinePass& pass)
{
    struct Fixed {
        std::u16string_view read;
        std::u16string_view meant;
    };
    constexpr Fixed kFixed[] = {{u"aLI", u"all"}, {u"d\xE0l", u"dal"}, {u"iI", u"il"}, {u"Ia", u"la"}};
    for (const CodeWord& word : wordsOf(pass, kBracketSigns)) {
        for (const Fixed& f : kFixed) {
            if (word.text == f.read)
                writeWord(word, f.meant);
        }
        if (word.text == u"dze"
            && (word.cells[0]->result.distances[0] > kPoorDistance
                || word.cells[1]->result.distances[0] > kPoorDistance))
            writeWord(word, u"che");
    }
}

// "E" opening and "J" closing a word are brackets; "(" inside a word is a "c" and "[" an "I".
void fixBrackets(FirstFrameLinePass& pass)
{
    for (const CodeWord& word : wordsOf(pass, kBracketSigns)) {
        const std::u16string& w = word.text;
        if (!hasAny(w, u"()[EJ") || IsValid(pass, w))
            continue;
        std::u16string brackets = w;
        if (brackets.front() == 'E')
            brackets.front() = '[';
        if (brackets.back() == 'J')
            brackets.back() = ']';
        if (brackets != w && IsValid(pass, without(brackets, u"[] "))) {
            writeWord(word, brackets);
            continue;
        }
        std::u16string letters = w;
        std::replace(letters.begin(), letters.end(), '(', 'c');
        std::replace(letters.begin(), letters.end(), '[', 'I');
        if (letters != w && IsValid(pass, letters) && !IsValid(pass, without(w, u"([")))
            writeWord(word, letters);
    }
}

// The first of the sign in the word becomes the first of the letters that makes it valid.
bool readSignAsLetter(FirstFrameLinePass& pass, const CodeWord& word, size_t at, std::u16string_view letters)
{
    std::u16string changed = word.text;
    for (const char16_t letter : letters) {
        changed[at] = letter;
        if (IsValid(pass, changed)) {
            writeWord(word, changed);
            return true;
        }
    }
    return false;
}

// A "/" is an "i" or an "l"; a ")" inside a word an "l".
void fixSlashes(FirstFrameLinePass& pass)
{
    for (const CodeWord& word : wordsOf(pass, kBracketSigns)) {
        const std::u16string& w = word.text;
        if (w.size() < 4 || IsValid(pass, w))
            continue;
        const size_t slash = w.find('/');
        if (slash != std::u16string::npos && readSignAsLetter(pass, word, slash, u"il"))
            continue;
        const size_t bracket = w.find(')');
        if (bracket != std::u16string::npos && bracket + 1 < w.size())
            readSignAsLetter(pass, word, bracket, u"l");
    }
}

void fixEndings(FirstFrameLinePass& pass)
{
    for (const CodeWord& word : wordsOf(pass, kBracketSigns)) {
        const std::u16string& w = word.text;
        if (w.size() > 3 && w.ends_with(u"n\xF9") && !IsValid(pass, w))
            writeWord(word, w.substr(0, w.size() - 2) + u"mi");
    }
}

// "ri" read as "n" and an apostrophe.
void fixNApostrophe(FirstFrameLinePass& pass)
{
    for (const CodeWord& word : wordsOf(pass, kApostropheSigns)) {
        const std::u16string& w = word.text;
        if (IsApostrophe(w.back()) && IsValid(pass, std::u16string_view(w).substr(0, w.size() - 1)))
            continue;
        const size_t at = w.find(u"n'");
        if (w.size() <= 3 || at == std::u16string::npos || IsValid(pass, w))
            continue;
        std::u16string changed = w;
        changed.replace(at, 2, u"ri");
        if (IsValid(pass, changed) || IsValid(pass, std::u16string_view(changed).substr(0, changed.size() - 1)))
            writeWord(word, changed);
    }
}

// Italian "a un" read as one word "auri"; then an "à" inside a word is an "a".
bool fixItalianAuri(FirstFrameLinePass& pass)
{
    for (const CodeWord& word : wordsOf(pass, kBracketSigns)) {
        if (word.text != u"auri")
            continue;
        LineNode* a = word.cells[0];
        LineNode* u = word.cells[1];
        LineNode* r = word.cells[2];
        LineNode* i = word.cells[3];
        if (GapBetween(a, u) < 3 * GapBetween(u, r))
            continue;
        if (!InsertSpaceBefore(pass, u, a->box.right + 1))
            return false;
        r->box.right = i->box.right;
        r->box.top = std::max(r->box.top, i->box.top);
        r->box.bottom = std::min(r->box.bottom, i->box.bottom);
        WriteCode(r, 'n');
        FreeCellBitmap(i);
        RemoveComponentNode(pass.area, i);
    }
    for (const CodeWord& word : wordsOf(pass, kApostropheSigns)) {
        const std::u16string& w = word.text;
        if (w.size() <= 3 || IsValid(pass, w))
            continue;
        const size_t at = w.find(static_cast<char16_t>(kAGrave), 1);
        if (at == std::u16string::npos || at + 1 >= w.size())
            continue;
        std::u16string changed = w;
        changed[at] = 'a';
        if (IsValid(pass, changed))
            writeWord(word, changed);
    }
    return true;
}

// Guillemets read as letters at a word's end ("v", "o", "x") or start ("o", "q", "r"), where the
// cell's candidates hold the guillemet (a round letter that only made a word of the rest, as the o
// of Finnish "osti", stays), and a quote read as "ú".
void fixGuillemets(FirstFrameLinePass& pass)
{
    LineNode* textLine = FirstTextLine(pass.area);
    const std::vector<CodeWord> words = wordsOf(pass, kApostropheSigns);
    // Separators are counted from the line's start, the one that ends the word included: a closing
    // guillemet follows words.
    int separators = 0;
    size_t next = 0;
    for (LineNode* c = textLine->firstChild; c != nullptr; c = c->next) {
        if (next >= words.size() || c != words[next].cells.front()) {
            ++separators;
            continue;
        }
        const CodeWord& word = words[next++];
        c = word.cells.back();
        if (word.ender != nullptr) {
            ++separators;
            c = word.ender;
        }
        const std::u16string& w = word.text;
        if (w.size() >= 4 && separators >= 2 && std::u16string_view(u"vox").find(w.back()) != std::u16string_view::npos
            && CandidatePosition(word.cells.back()->result, kClosingGuillemet) > 0 && !IsValid(pass, w)
            && IsValid(pass, std::u16string_view(w).substr(0, w.size() - 1)))
            WriteCode(word.cells.back(), kClosingGuillemet);
        if (word.ender == nullptr)
            break;
    }
    for (const CodeWord& word : wordsOf(pass, kApostropheSigns)) {
        const std::u16string& w = word.text;
        if (w.size() > 3 && std::u16string_view(u"oqr").find(w.front()) != std::u16string_view::npos
            && CandidatePosition(word.cells.front()->result, kOpeningGuillemet) > 0 && !IsValid(pass, w)
            && IsValid(pass, std::u16string_view(w).substr(1)))
            WriteCode(word.cells.front(), kOpeningGuillemet);
    }
    for (const CodeWord& word : wordsOf(pass, kApostropheSigns)) {
        const std::u16string& w = word.text;
        if (w.size() < 4 || IsValid(pass, w))
            continue;
        if (static_cast<uint8_t>(w.front()) == kUAcute && IsValid(pass, std::u16string_view(w).substr(1)))
            WriteCode(word.cells.front(), '"');
        else if (static_cast<uint8_t>(w.back()) == kUAcute
            && IsValid(pass, std::u16string_view(w).substr(0, w.size() - 1)))
            WriteCode(word.cells.back(), kClosingGuillemet);
    }
}

// The digit a letter is read for among digits.
char16_t digitLookAlike(char16_t c)
{
    switch (c) {
    case 'o':
    case 'O':
        return '0';
    case 'l':
    case 'I':
        return '1';
    case 'z':
        return '2';
    case 's':
        return '5';
    case 'b':
        return '6';
    default:
        return 0;
    }
}

void fixDigits(FirstFrameLinePass& pass)
{
    constexpr std::u16string_view kNumberCharacters = u"$%,0123456789";
    for (const CodeWord& word : wordsOf(pass, kDigitSigns)) {
        const std::u16string& w = word.text;
        std::u16string digits = w;
        size_t numberCharacters = 0;
        bool allDigitLike = true;
        for (char16_t& c : digits) {
            if (kNumberCharacters.find(c) != std::u16string_view::npos)
                ++numberCharacters;
            else if (digitLookAlike(c) != 0)
                c = digitLookAlike(c);
            else
                allDigitLike = false;
        }
        if (numberCharacters >= 2 && allDigitLike && digits != w)
            writeWord(word, digits);
    }
}

} // namespace

bool RepairSignsInWords(FirstFrameLinePass& pass)
{
    LineNode* textLine = FirstTextLine(pass.area);
    if (textLine == nullptr || (pass.variant != 2 && pass.variant != kItalian))
        return true;
    const uint16_t bar = pass.tables.classOf(U'I');
    const uint16_t l = pass.tables.classOf(U'l');
    for (LineNode* c = textLine->firstChild; c != nullptr; c = c->next) {
        if (c->spaceFlag == 0 && FirstClass(c) == bar && c->next != nullptr && c->next->spaceFlag == 0
            && (pass.is(FirstClass(c->next), U'\'') || pass.is(FirstClass(c->next), U'’'))) {
            if (PromoteIfPresent(c->result, l) == 0)
                ReplaceLastCandidate(c->result, l);
        }
    }
    return true;
}

void ReplaceLetterPairInWords(FirstFrameLinePass& pass, std::u16string_view pair, std::u16string_view replacement)
{
    for (const CodeWord& word : wordsOf(pass, kApostropheSigns)) {
        const std::u16string& w = word.text;
        // An apostrophe or hyphen closing the line may belong to a word the next line goes on with.
        if (word.ender == nullptr && (IsApostrophe(w.back()) || w.back() == '-'))
            continue;
        const size_t at = w.find(pair);
        if (w.size() <= 3 || at == std::u16string::npos || IsValid(pass, w))
            continue;
        std::u16string changed = w;
        changed.replace(at, pair.size(), replacement);
        if (IsValid(pass, changed) || IsValid(pass, std::u16string_view(changed).substr(0, changed.size() - 1)))
            writeWord(word, changed);
    }
}

bool ValidateLineWords(FirstFrameLinePass& pass)
{
    if (FirstTextLine(pass.area) == nullptr)
        return true;
    if (pass.variant == kItalian)
        fixItalianWords(pass);
    fixBrackets(pass);
    fixSlashes(pass);
    fixEndings(pass);
    fixNApostrophe(pass);
    ReplaceLetterPairInWords(pass, u"n\xFA", u"mi");
    ReplaceLetterPairInWords(pass, u"n\xF9", u"mi");
    if (pass.variant == kItalian && !fixItalianAuri(pass))
        return true;
    fixGuillemets(pass);
    fixDigits(pass);
    JoinSignHalves(pass);
    return true;
}

bool RunWesternWordPasses(FirstFrameLinePass& pass)
{
    if (!ReadDashesByLength(pass))
        return false;
    InsertBreaksBeforeCapitals(pass);
    SplitJoinedWords(pass);
    SplitJoinedWords(pass);
    // Once the words are split, a misread run inside one can be found in the dictionary.
    ApplyDictionaryRepairs(pass, CellLetters::Codes);
    if (!ValidateLineWords(pass))
        return false;
    SplitJoinedWords(pass);
    return true;
}
