/*
 * Corrects the characters of a recognised line after reading, choosing the rules by language and
 * line kind. PostProcessLineText sends CJK lines to their own pass; for four Western languages it
 * first inserts missing spaces and then repairs letters and digits inside words. The space rules
 * combine two kinds of evidence, a gap that is wide next to its neighbours and a dictionary lookup
 * of the glued token. They work on a lowered byte string whose index i stands for the i-th child,
 * so string and child list must be rebuilt together after each insertion. Corrections of a code go
 * through the candidate list, where slot 0 is the character's reading.
 */
#include "ocr/dispatch/WesternLineRules.h"

#include "ocr/core/OcrModeMask.h"
#include "ocr/dispatch/CjkLatinRules.h"
#include "ocr/dispatch/CjkRecut.h"
#include "ocr/image/PageTree.h"
#include "ocr/words/BaseForms.h"

#include <algorithm>
#include <array>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

namespace {

constexpr uint16_t kSpace = 32;
constexpr uint8_t kAGrave = 0xE0;
constexpr std::string_view kSeparators = " ,.:;?";

// The function words of each language, Windows-1252 and small, searched in this order.
constexpr std::string_view kFrenchWords[]
    = {"\xE0", "avant", "avec", "chez", "dans", "de", "la", "un", "des", "en", "par", "pour", "sans", "sous", "sur",
        "vers", "vu", "d\xE8s", "et", "ne", "ni", "ou", "mais", "que", "car", "donc", "or", "soit", "si"};
// The literal for 0xFC followed by "ber" is split because a hex escape takes in as many hex digits
// as follow, and b and e would be read as part of it.
constexpr std::string_view kGermanWords[]
    = {"wenn", "weil", "bis", "als", "da", "seit", "damit", "ob", "da\xDF", "und", "oder", "denn", "aber", "dass",
        "durch", "gegen", "ohne", "um", "an", "auf", "in", "vor", "ein", "am", "von", "dazu", "f\xFCr",
        "\xFC"
        "ber",
        "zu", "das"};
constexpr std::string_view kItalianWords[] = {"il", "di", "da", "con", "in", "tra", "fra", "su", "per", "io", "tu",
    "noi", "voi", "lei", "lui", "loro", "a", "e", "\xE8", "una", "che", "non", "un", "dal"};
constexpr std::string_view kSpanishWords[]
    = {"que", "y", "o", "a", "como", "si", "pero", "donde", "sino", "ante", "con", "bajo", "de", "en", "por", "sin",
        "para", "tras", "yo", "t\xFA", "\xE9l", "la", "te", "nos", "le", "os", "una", "un", "unas", "los", "el", "las"};
static_assert(std::size(kFrenchWords) == 29 && std::size(kGermanWords) == 30 && std::size(kItalianWords) == 24
    && std::size(kSpanishWords) == 32);

// Other languages get an empty span, which makes the word loop of the caller do nothing.
std::span<const std::string_view> functionWords(uint16_t language)
{
    switch (language) {
    case OcrFrench:
        return kFrenchWords;
    case OcrGerman:
        return kGermanWords;
    case OcrItalian:
        return kItalianWords;
    case OcrSpanish:
        return kSpanishWords;
    default:
        return {};
    }
}

// Answers 0 for a missing node or an empty candidate list; 0 passes none of the letter tests, so
// the end of the line acts like a non-letter.
uint16_t firstCode(const PageNode* c)
{
    return c != nullptr && c->candCount > 0 ? c->candCodes[0] : uint16_t {0};
}

bool isAsciiLetter(uint16_t code)
{
    return (code >= 'A' && code <= 'Z') || (code >= 'a' && code <= 'z');
}

bool isTextLetter(uint8_t byte)
{
    return isAsciiLetter(byte) || byte >= 192;
}

bool isRunLetter(uint16_t code)
{
    return code == '\'' || IsLatin1Letter(code);
}

std::vector<PageNode*> children(PageNode* line)
{
    std::vector<PageNode*> list;
    for (PageNode* c = line != nullptr ? line->firstChild : nullptr; c != nullptr; c = c->next)
        list.push_back(c);
    return list;
}

// True when the word is known: the word services find a base form of it.
bool isKnownWord(uint16_t language, const std::u16string& word)
{
    std::u16string base;
    return DerivePrototypeWord(OcrModeMask {language}, word, base, false) != 0;
}

// Letters counted from the byte on to the next separator (forward) or back to the previous one.
int runToSeparator(const std::string& text, size_t from, bool forward)
{
    // Counts whatever is not a separator, digits and hyphens included, starting with the byte at
    // from itself. The signed index lets the backward walk step below 0 and stop.
    int n = 0;
    for (auto i = static_cast<ptrdiff_t>(from); i >= 0 && i < static_cast<ptrdiff_t>(text.size());
         i += forward ? 1 : -1) {
        if (kSeparators.find(text[static_cast<size_t>(i)]) != std::string_view::npos)
            break;
        ++n;
    }
    return n;
}

// Edges are inclusive, so touching boxes give 1 and the free columns between two characters are
// this value less 1. Overlapping boxes give 0 or less.
int gapBetween(const PageNode* left, const PageNode* right)
{
    return right->box.left - left->box.right;
}

} // namespace

PageNode* InsertSpaceCharacter(PageNodePool& pool, PageNode* line, PageNode* left, PageNode* right)
{
    // The box covers the free columns and the height the neighbours share: a left neighbour ending
    // at 20 and a right one starting at 30 give 21 to 29. Both neighbours must exist.
    const PageBox box {static_cast<int16_t>(left->box.right + 1), std::max(left->box.top, right->box.top),
        static_cast<int16_t>(right->box.left - 1), std::min(left->box.bottom, right->box.bottom)};
    PageNode* space = InsertPageCharNode(pool, line, left, right, box, 0);
    if (space == nullptr)
        return nullptr;
    space->candCodes[0] = kSpace;
    space->candDist[0] = 0;
    space->candCount = 1;
    space->resultCount = 1;
    return space;
}

// The result is signed, so codes from 128 up come back negative (192 becomes 224, returned as
// -32); cast it to uint8_t before comparing with a code.
int8_t ToLowerLatin1(uint8_t code)
{
    const bool capital = (code >= 'A' && code <= 'Z') || (code >= 192 && code <= 222);
    return static_cast<int8_t>(capital ? code + 32 : code);
}

bool IsLatin1Letter(uint16_t code)
{
    return isAsciiLetter(code) || (code >= 192 && code <= 255);
}

// A character without candidates still adds a zero byte, which keeps the index equal to the
// child's position. Codes above 255 are cut to their low byte.
std::string LineToLowerText(const PageNode* line)
{
    std::string text;
    for (const PageNode* c = line != nullptr ? line->firstChild : nullptr; c != nullptr; c = c->next)
        text.push_back(static_cast<char>(ToLowerLatin1(static_cast<uint8_t>(firstCode(c)))));
    return text;
}

// Letters keep their case here, unlike in LineToLowerText. Backward, the walk first finds the
// run's left end and then collects in reading order up to the character, so the result is never
// reversed.
std::u16string CollectLetterRun(const PageNode* character, bool forward)
{
    std::u16string run;
    if (character == nullptr || !isRunLetter(firstCode(character)))
        return run;
    const PageNode* start = character;
    if (!forward) {
        while (start->prev != nullptr && isRunLetter(firstCode(start->prev)))
            start = start->prev;
    }
    for (const PageNode* c = start; c != nullptr && isRunLetter(firstCode(c)); c = c->next) {
        run.push_back(static_cast<char16_t>(firstCode(c)));
        if (!forward && c == character)
            break;
    }
    return run;
}

// Compares free columns, scaled by 100000 to keep fractions of the mean. The join needs at least
// six times the mean of the neighbouring gaps, where touching or overlapping letters are left out.
// Gaps of 3, 2 and 1 give (2 + 1) / 2 = 1.5, so the join needs 9 free columns, a g of 10. Without
// a usable gap the limit is 6 columns. A count below 2 has no gap to compare with and fails.
bool GapStandsOut(const PageNode* character, int count, int direction)
{
    if (character == nullptr || count < 2)
        return false;
    const bool after = direction == kGapAfter;
    const PageNode* neighbour = after ? character->next : character->prev;
    if (neighbour == nullptr)
        return false;
    const int64_t g = after ? gapBetween(character, neighbour) : gapBetween(neighbour, character);
    int64_t k = 0;
    int64_t sum = 0;
    const PageNode* c = neighbour;
    for (int i = 0; i < count - 1; ++i) {
        const PageNode* d = after ? c->next : c->prev;
        if (d == nullptr)
            break;
        const int gap = after ? gapBetween(c, d) : gapBetween(d, c);
        if (gap >= 2) {
            ++k;
            sum += gap - 1;
        }
        c = d;
    }
    const int64_t mean = k > 0 ? sum * 100000 / k : 0;
    return g * 100000 - 100000 >= (mean > 0 ? 6 * mean : 600000);
}

// Takes the words in table order and looks for each along the whole line. A hit is split off only
// when it touches a space on one side and a letter on the other, the gap at the join stands out
// and the lookup does not speak for the glued token.
void SplitGluedFunctionWords(PageNodePool& pool, PageNode* line, uint16_t language)
{
    const std::span<const std::string_view> words = functionWords(language);
    std::string text = LineToLowerText(line);
    std::vector<PageNode*> chars = children(line);
    for (const std::string_view w : words) {
        size_t from = 0;
        for (size_t s = text.find(w, from); s != std::string::npos; s = text.find(w, from)) {
            const size_t e = s + w.size() - 1;
            from = e + 1;
            const auto length = static_cast<int>(w.size());
            if (e >= 4 && s > 0 && text[s - 1] == ' ' && e + 1 < text.size()
                && isTextLetter(static_cast<uint8_t>(text[e + 1]))) {
                // Glued to the next word.
                const int n = runToSeparator(text, s, true);
                // In " dansla " the word "dans" has length 4 and n is 6, so the gap after "s" is
                // measured against the one between the 2 letters that follow.
                if (n <= length || !GapStandsOut(chars[e], n - length, kGapAfter))
                    continue;
                const std::u16string token = CollectLetterRun(chars[s], true);
                // A token that is itself a known word is still split when the rest behind the
                // function word is known too.
                const bool split = !isKnownWord(language, token)
                    || (token.size() > w.size() && isKnownWord(language, token.substr(w.size())));
                if (split && InsertSpaceCharacter(pool, line, chars[e], chars[e + 1])) {
                    text = LineToLowerText(line);
                    chars = children(line);
                }
            } else if (e + 3 < text.size() && text[e + 1] == ' ' && s > 0
                && isTextLetter(static_cast<uint8_t>(text[s - 1]))) {
                // Glued to the word before.
                const int n = runToSeparator(text, e, false);
                if (n <= length || !GapStandsOut(chars[s], n - length, kGapBefore))
                    continue;
                const std::u16string token = CollectLetterRun(chars[e], false);
                const auto u = static_cast<int>(token.size());
                // German splits on the gap alone. Elsewhere a known token is split only if it has
                // fewer than three letters and is shorter than n, that is, when a character such
                // as a digit cut the letter run short.
                const bool split = language == OcrGerman || !isKnownWord(language, token) || (u < 3 && u < n);
                if (split && InsertSpaceCharacter(pool, line, chars[s - 1], chars[s])) {
                    text = LineToLowerText(line);
                    chars = children(line);
                    // The new space moves the word one place on, to end at e + 1. Searching on
                    // from there would find a one-letter word such as "y" a second time.
                    from = e + 2;
                }
            }
        }
    }
}

// Handles a small "à" glued to the following or the preceding letter. The join must have more than
// one and a half times the free columns of the next letter gap: with a gap of 7 at the join, a
// letter gap of 4 passes (45 < 60) and one of 5 does not (60 < 60). The lookup then decides.
void SplitGluedAGrave(PageNodePool& pool, PageNode* line)
{
    for (PageNode* r = line != nullptr ? line->firstChild : nullptr; r != nullptr; r = r->next) {
        if (firstCode(r) != kAGrave)
            continue;
        PageNode* q = r->next;
        PageNode* p = r->prev;
        const auto plainLetter = [](const PageNode* c) { return firstCode(c) >= 65 && firstCode(c) <= 122; };
        if (q != nullptr && plainLetter(q) && (p == nullptr || !IsLatin1Letter(firstCode(p)))
            && CollectLetterRun(r, true).size() >= 2 && q->next != nullptr && gapBetween(r, q) > 3
            && 15 * (gapBetween(q, q->next) - 1) < 10 * (gapBetween(r, q) - 1)) {
            const std::u16string run = CollectLetterRun(r, true);
            if (!isKnownWord(OcrFrench, run) || isKnownWord(OcrFrench, run.substr(1)))
                InsertSpaceCharacter(pool, line, r, q);
        } else if (p != nullptr && plainLetter(p) && (q == nullptr || !IsLatin1Letter(firstCode(q)))
            && CollectLetterRun(r, false).size() >= 2 && p->prev != nullptr && gapBetween(p, r) >= 4
            && 15 * (gapBetween(p->prev, p) - 1) < 10 * (gapBetween(p, r) - 1)) {
            // There is no test of the remainder on this side: a known word ending in "à" stays
            // whole.
            if (!isKnownWord(OcrFrench, CollectLetterRun(r, false)))
                InsertSpaceCharacter(pool, line, p, r);
        }
    }
}

// Needs a neighbour on both sides, so the first and last characters are never changed. "maIson"
// becomes "maison"; a "0" becomes "O" only between two capitals, as in "N0N", and "o" otherwise.
void FixCaseAndDigitsInWords(PageNode* line)
{
    for (PageNode* c = line != nullptr ? line->firstChild : nullptr; c != nullptr; c = c->next) {
        const PageNode* p = c->prev;
        const PageNode* q = c->next;
        if (p == nullptr || q == nullptr || !isAsciiLetter(firstCode(p)) || c->candCount == 0)
            continue;
        const uint16_t before = firstCode(p);
        const uint16_t after = firstCode(q);
        const uint16_t code = firstCode(c);
        if (after >= 'a' && after <= 'z' && code >= 'A' && code <= 'Z')
            PromoteCandidate(c, static_cast<uint16_t>(code + 32), 0);
        if (!isAsciiLetter(after))
            continue;
        const auto upper = [](uint16_t x) { return x >= 'A' && x <= 'Z'; };
        if (firstCode(c) == '0')
            PromoteCandidate(c, upper(before) && upper(after) ? uint16_t {'O'} : uint16_t {'o'}, 0);
        else if (firstCode(c) == '1')
            PromoteCandidate(c, uint16_t {'l'}, 0);
    }
}

void PostProcessLineText(BitmapPTR page, const OcrRecogParams& params, PageNodePool& pool, PageNode* line)
{
    if (line == nullptr)
        return;
    if (params.language <= OcrKorean && line->attr != PageLineAttr::Alphabetic) {
        PostProcessCjkLine(page, params, pool, line);
        return;
    }
    const uint16_t language = params.language;
    if (language != OcrFrench && language != OcrGerman && language != OcrItalian && language != OcrSpanish)
        return;
    // The splits come before the case fixes because a letter behind a new space no longer counts
    // as inside a word.
    SplitGluedFunctionWords(pool, line, language);
    if (language == OcrFrench)
        SplitGluedAGrave(pool, line);
    FixCaseAndDigitsInWords(line);
}

// The line must not be null; PostProcessLineText checks that. Children are sorted before the steps
// that depend on their order and again after cells were merged or recut, and each path that gets
// past the direction test leaves them in order 1.
void PostProcessCjkLine(BitmapPTR page, const OcrRecogParams& params, PageNodePool& pool, PageNode* line)
{
    if (line->direction() != 0)
        return;
    const uint16_t language = params.language;
    SortPageChildren(line, 1);
    if (params.rotation == 1 || params.rotation == 3) {
        MergeStackedDots(pool, line);
        RecutRotatedCjkCells(page, params, pool, line);
    }
    SortPageChildren(line, 1);
    ApplyLatinRulesInCjkLine(language, line, params.rotation, params.classWord);
    // The raised-comma pass reads each character after the one before it in reading order.
    const bool backwards = params.rotation == 2 || params.rotation == 3;
    SortPageChildren(line, backwards ? 0 : 1);
    RaisedCommaPass(language, line);
    if (backwards)
        SortPageChildren(line, 1);
}

void PromoteCandidate(PageNode* character, uint16_t code, int position)
{
    constexpr int kCapacity = 10;
    if (character == nullptr || position < 0 || position >= kCapacity)
        return;
    const int count = std::min<int>(character->candCount, kCapacity);
    const auto* found = std::find(character->candCodes, character->candCodes + count, code);
    if (found != character->candCodes + count) {
        SwapCandidates(character, static_cast<int>(found - character->candCodes), position);
        return;
    }
    // The place is clamped so that the list stays without holes, and an appended code gets
    // distance 0. Inserting C at 0 into A, B with distances 10, 20 gives C, A, B with 10, 10, 20.
    const int newCount = std::min(count + 1, kCapacity);
    const int at = std::min(position, newCount - 1);
    const uint16_t distance = at < count ? character->candDist[at] : uint16_t {0};
    for (int i = newCount - 1; i > at; --i) {
        character->candCodes[i] = character->candCodes[i - 1];
        character->candDist[i] = character->candDist[i - 1];
        character->candAux[i] = character->candAux[i - 1];
    }
    character->candCodes[at] = code;
    character->candDist[at] = distance;
    character->candCount = static_cast<uint16_t>(newCount);
    character->resultCount = static_cast<uint16_t>(newCount);
}

// The limits are those of the ten slots, not of candCount, so the caller must pick places that
// hold candidates.
void SwapCandidates(PageNode* character, int i, int j)
{
    if (character == nullptr || i < 0 || j < 0 || i >= 10 || j >= 10)
        return;
    std::swap(character->candCodes[i], character->candCodes[j]);
    std::swap(character->candDist[i], character->candDist[j]);
    std::swap(character->candAux[i], character->candAux[j]);
}

bool HasCandidateAmongFirstFive(const PageNode* character, uint16_t code)
{
    if (character == nullptr)
        return false;
    const int count = std::min<int>(character->candCount, 5);
    return std::find(character->candCodes, character->candCodes + count, code) != character->candCodes + count;
}

// The answer depends on language and orientation alone and does not tell whether a yen sign was
// replaced. Later candidates keep theirs.
int ReplaceYenWithBackslash(const OcrRecogParams& params, PageNode* line)
{
    constexpr uint16_t kYen = 165;
    constexpr uint16_t kBackslash = 92;
    const bool acts = (params.vertical == 1 && (params.rotation == 1 || params.rotation == 3))
        || (params.vertical == 0 && (params.rotation == 0 || params.rotation == 2));
    if (!acts)
        return 0;
    if (params.language == OcrJapanese) {
        for (PageNode* c = line != nullptr ? line->firstChild : nullptr; c != nullptr; c = c->next) {
            if (c->candCount > 0 && c->candCodes[0] == kYen)
                c->candCodes[0] = kBackslash;
        }
    }
    return params.language >= OcrFrench && params.language <= 15 ? 1 : 0;
}
