#include "ocr/alpha/frame1/DictionaryCorrection.h"

#include "ocr/alpha/common/CellReadings.h"
#include "ocr/alpha/frame1/ContextPass.h"
#include "ocr/alpha/frame1/FirstFrameLinePass.h"
#include "ocr/alpha/frame1/WordRepairEdits.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace {

// In tenths of the first distance: how far behind a settled capital's small letter may be when the
// cell's size rules the capital out.
constexpr int32_t kSmallBySizeWithin = 20;
// In tenths of the first distance: how far behind a dictionary-only letter its best rival must be
// for the letter to stand.
constexpr int32_t kDictionaryOnlyClearBy = 13;
// The dictionary look-ups that swapping a word's close second candidates may cost, and how many of
// its cells may change at once: two close swaps make "slova" of "stava".
constexpr int kCandidateSwapLookups = 120;
constexpr size_t kMostCandidateSwaps = 2;

uint8_t kindOf(const FirstFrameLinePass& pass, uint16_t cls)
{
    return cls < pass.tables.kinds.size() ? pass.tables.kinds[cls] : 0;
}

uint8_t kindOf(const FirstFrameLinePass& pass, const LineNode* cell)
{
    return kindOf(pass, FirstClass(cell));
}

// Cells read with a shape that another class shares closely: their doubt limits are higher.
bool looksLikeOthers(const FirstFrameLinePass& pass, const LineNode* cell, uint16_t cls)
{
    return pass.context.in(cls, kSizeLookAlike) || (cell->positionFlags & 0x40) != 0 || pass.isOneOf(cls, U"568");
}

int lookAlikeLimit(const FirstFrameLinePass& pass, const LineNode* cell)
{
    const uint16_t cls = FirstClass(cell);
    if (pass.is(cls, U'/') && pass.italic)
        return 180;
    const bool narrow = cls < pass.tables.shapes.size() && (pass.tables.shapes[cls] & kShapeNarrow) != 0;
    return looksLikeOthers(pass, cell, cls) || narrow ? 160 : 120;
}

// The cells of a word, from its first up to the cell that ended it.
template <typename Visit> void forEachCell(const WordText& word, Visit visit)
{
    for (LineNode* c = word.first; c != nullptr && c != word.end; c = c->next)
        visit(c);
}

// The words of the line, each as the word reader takes it.
template <typename Visit> void forEachWord(const FirstFrameLinePass& pass, LineNode* textLine, Visit visit)
{
    for (LineNode* start = textLine->firstChild; start != nullptr;) {
        const WordText word = ExtractWordAt(pass.reader, start, pass.italic);
        if (word.first == nullptr)
            break;
        start = word.nextStart;
        visit(word);
    }
}

int longestCorrectedWord(const FirstFrameLinePass& pass)
{
    return pass.module.words.textLetters - 1;
}

// Moves the class to the front: promoted when it is a candidate, else written into the last slot.
void takeClass(CellCandidateBlock& block, uint16_t cls)
{
    if (cls == kNoClass || block.count == 0 || block.candidates[0] == cls)
        return;
    if (PromoteIfPresent(block, cls) == 0)
        ReplaceLastCandidate(block, cls);
}

// The counterpart's position when it is the second or third candidate and not far worse.
int closeCounterpart(const FirstFrameLinePass& pass, const LineNode* cell, int32_t ratioTenths)
{
    const CellCandidateBlock& b = cell->result;
    const uint16_t other = pass.context.counterpart(b.candidates[0]);
    for (int k = 1; k <= 2 && k < b.count; ++k) {
        if (b.candidates[k] != other)
            continue;
        const bool far = b.distances[k] >= 1600 && 10 * b.distances[k] >= ratioTenths * b.distances[0];
        return far ? -1 : k;
    }
    return -1;
}

// A capital whose small letter has its shape, only smaller (Ç Ö Ü Ş), standing no higher than that
// small letter does: a mark above reaches no higher than the line's tall letters, the top of a
// letter with its mark below stays within a third of the way from the small letters' top to theirs.
bool standsAsSmallLetter(const FirstFrameLinePass& pass, const LineNode* cell, uint16_t cls)
{
    if (!pass.context.in(cls, kSizeLookAlike) || kindOf(pass, cls) != kKindUpper)
        return false;
    const LineLevels& levels = pass.state.levels;
    const bool markAbove
        = pass.module.nationalDetachedMarks.find(pass.module.classCharacter(cls)) != std::u16string_view::npos;
    const int32_t reach = markAbove ? levels.top : levels.xHeight + (levels.top - levels.xHeight) / 3;
    return cell->box.top <= reach;
}

// Step 2 of the Turkish form: İ Ç Ö Ü Ş and i ç ö ü ş take the case of their neighbours; at a
// word's start, where a capital is as likely as a small letter, the cell's height decides.
void settleLookAlikeCases(const FirstFrameLinePass& pass, LineNode* textLine)
{
    auto kind = [&](const LineNode* c) { return kindOf(pass, c); };
    for (LineNode* c = textLine->firstChild; c != nullptr; c = c->next) {
        if (c->spaceFlag != 0 || c->result.count == 0)
            continue;
        const uint16_t cls = FirstClass(c);
        const LineNode* prev = c->previous;
        const LineNode* next = c->next;
        const LineNode* next2 = next != nullptr ? next->next : nullptr;
        if (pass.context.in(cls, kCaseByNeighboursUpper)) {
            const int k = closeCounterpart(pass, c, 14);
            if (k < 0)
                continue;
            const bool wordStart = prev == nullptr || IsSpaceCell(prev);
            if (wordStart && next != nullptr && !IsSpaceCell(next) && kind(next) == kKindLower
                && standsAsSmallLetter(pass, c, cls))
                PromoteCandidate(c->result, k);
            if (prev == nullptr)
                continue;
            const bool between = !IsSpaceCell(prev) && next != nullptr && !IsSpaceCell(next)
                && ((kind(prev) == kKindLower && kind(next) == kKindLower)
                    || ((kind(prev) == kKindUpper || kind(prev) == kKindSymbol) && kind(next) == kKindLower
                        && (next2 == nullptr || IsSpaceCell(next2) || kind(next2) == kKindLower
                            || kind(next2) == kKindSymbol)));
            const bool wordEnd
                = !IsSpaceCell(prev) && kind(prev) == kKindLower && (next == nullptr || IsSpaceCell(next));
            if (between || wordEnd)
                PromoteCandidate(c->result, k);
        } else if (pass.context.in(cls, kCaseByNeighboursLower)) {
            const int k = closeCounterpart(pass, c, 13);
            if (k < 0 || prev == nullptr || next == nullptr || IsSpaceCell(next) || kind(next) != kKindUpper)
                continue;
            if ((!IsSpaceCell(prev) && kind(prev) == kKindUpper)
                || (IsSpaceCell(prev) && next2 != nullptr && !IsSpaceCell(next2) && kind(next2) == kKindUpper))
                PromoteCandidate(c->result, k);
        }
    }
}

// A national capital with a small counterpart takes it inside a word of small letters: every one
// in the Central European form, the module's settled capitals in the others.
void settleNationalCapitals(const FirstFrameLinePass& pass, LineNode* textLine)
{
    auto small = [&](const LineNode* c) { return c != nullptr && !IsSpaceCell(c) && kindOf(pass, c) == kKindLower; };
    const auto shared = static_cast<uint16_t>(pass.module.sharedClasses.size());
    const std::u16string_view settled = pass.module.context.settledCapitals;
    auto isSettled = [&](uint16_t cls) {
        return settled.empty() || settled.find(pass.module.classCharacter(cls)) != std::u16string_view::npos;
    };
    for (LineNode* c = textLine->firstChild; c != nullptr; c = c->next) {
        const uint16_t cls = FirstClass(c);
        if (c->spaceFlag != 0 || cls == kNoClass || cls < shared || kindOf(pass, cls) != kKindUpper || !isSettled(cls))
            continue;
        const int k = CandidatePosition(c->result, pass.context.counterpart(cls));
        // The classifier sees both cases at one size: a settled capital whose mark stands above it
        // yet reaches no higher than the line's capitals is its small letter, even well behind.
        const bool markAbove = !settled.empty()
            && pass.module.nationalDetachedMarks.find(pass.module.classCharacter(cls)) != std::u16string_view::npos;
        const int32_t within = markAbove && c->box.top <= pass.state.levels.top ? kSmallBySizeWithin : 13;
        if (k < 0 || 10 * c->result.distances[k] > within * c->result.distances[0])
            continue;
        const LineNode* prev = c->previous;
        const LineNode* next = c->next;
        const LineNode* next2 = next != nullptr ? next->next : nullptr;
        bool take = false;
        if (prev != nullptr && !IsSpaceCell(prev)) {
            take = (small(prev) && small(next))
                || (kindOf(pass, prev) == kKindUpper && small(next)
                    && (next2 == nullptr || IsSpaceCell(next2) || small(next2)))
                || (small(prev) && (next == nullptr || IsSpaceCell(next)));
        } else if (small(next)) {
            // A capital at the start of a word is small when it is no taller than the small letter
            // after it.
            const int32_t h = c->box.height();
            take = ((next->positionFlags & 0x4) != 0 && 10 * h <= 11 * next->box.height())
                || ((next->positionFlags & 0x2) != 0 && 10 * h <= 15 * next->box.height());
        }
        if (take)
            PromoteCandidate(c->result, k);
    }
}

// The position of the module's dictionary-only pair whose first letter the class is; npos if none.
size_t dictionaryOnlyPair(const FirstFrameLinePass& pass, uint16_t cls)
{
    const std::u16string_view pairs = pass.module.context.dictionaryOnlyPairs;
    for (size_t k = 0; k + 1 < pairs.size(); k += 2) {
        if (pass.is(cls, pairs[k]))
            return k;
    }
    return std::u16string_view::npos;
}

// True when the dictionary holds the word as read or in its plain spelling: word lists mostly spell
// loan words without their circumflexes (dahil for dâhil).
bool holdsSpelling(const FirstFrameLinePass& pass, std::u16string_view text)
{
    if (pass.checkWord(text) == kWordFound)
        return true;
    const std::u16string_view pairs = pass.module.context.dictionaryOnlyPairs;
    std::u16string plain(text);
    for (char16_t& letter : plain) {
        for (size_t k = 0; k + 1 < pairs.size(); k += 2)
            letter = letter == pairs[k] ? pairs[k + 1] : letter;
    }
    return plain != text && pass.checkWord(plain) == kWordFound;
}

// The word as holdsSpelling takes it, or two such words run together where small print lost the
// space between them.
bool holdsWord(const FirstFrameLinePass& pass, std::u16string_view text)
{
    if (holdsSpelling(pass, text))
        return true;
    for (size_t at = 2; at + 2 <= text.size(); ++at) {
        if (holdsSpelling(pass, text.substr(0, at)) && holdsSpelling(pass, text.substr(at)))
            return true;
    }
    return false;
}

// A cell read as a dictionary-only letter keeps it in a word the dictionary holds, when its best
// rival stands clearly behind. A close rival takes its place (noise drew the mark on an ü or an i);
// a clear mark in a word the dictionary does not hold leaves the plain letter.
void settleDictionaryOnlyLetters(const FirstFrameLinePass& pass, LineNode* textLine)
{
    const std::u16string_view pairs = pass.module.context.dictionaryOnlyPairs;
    if (pairs.empty())
        return;
    forEachWord(pass, textLine, [&](const WordText& word) {
        bool held = false;
        bool asked = false;
        forEachCell(word, [&](LineNode* c) {
            CellCandidateBlock& b = c->result;
            const size_t pair = b.count > 0 ? dictionaryOnlyPair(pass, b.candidates[0]) : std::u16string_view::npos;
            if (pair == std::u16string_view::npos)
                return;
            if (!asked) {
                held = holdsWord(pass, word.text);
                asked = true;
            }
            int rival = -1;
            for (int k = 1; k < b.count && rival < 0; ++k)
                rival = dictionaryOnlyPair(pass, b.candidates[k]) == std::u16string_view::npos ? k : -1;
            const bool clear = rival < 0 || 10 * b.distances[rival] >= kDictionaryOnlyClearBy * b.distances[0];
            if (!clear)
                PromoteCandidate(b, rival);
            else if (!held)
                takeClass(b, pass.tables.classOf(pairs[pair + 1]));
        });
    });
}

// The cells of a word, one a letter, whose second candidate is a letter close behind the first.
std::vector<std::pair<size_t, LineNode*>> closeSeconds(const FirstFrameLinePass& pass, const WordText& word)
{
    std::vector<std::pair<size_t, LineNode*>> cells;
    size_t at = 0;
    bool oneALetter = true;
    forEachCell(word, [&](LineNode* c) {
        const CellCandidateBlock& b = c->result;
        oneALetter = oneALetter && at < word.text.size();
        if (b.count >= 2 && (kindOf(pass, b.candidates[1]) & 1) != 0
            && IsCloseCandidate(b, b.candidates[1], word.text.size()))
            cells.emplace_back(at, c);
        ++at;
    });
    if (!oneALetter || at != word.text.size())
        cells.clear();
    return cells;
}

// Repairs a word the dictionary does not hold with the close second candidates of one or two of its
// cells, the fewest that make it a word, within the look-up budget. Two repairs of that many cells
// are a guess, and the word stays as read; true when it was repaired.
bool swapCloseSeconds(const FirstFrameLinePass& pass, const WordText& word)
{
    const std::vector<std::pair<size_t, LineNode*>> cells = closeSeconds(pass, word);
    int lookups = kCandidateSwapLookups;
    std::vector<size_t> chosen;
    std::vector<size_t> repair;
    int repairs = 0;
    std::u16string work(word.text);
    // Tries every choice of `left` more cells after `from`; false when the budget ran out.
    auto tryChoices = [&](auto& self, size_t from, size_t left) -> bool {
        if (left == 0) {
            if (lookups-- <= 0)
                return false;
            if (pass.checkWord(work) == kWordFound && ++repairs == 1)
                repair = chosen;
            return true;
        }
        for (size_t i = from; i < cells.size(); ++i) {
            const auto [at, cell] = cells[i];
            work[at] = pass.reader.letterOfClass(cell->result.candidates[1]);
            chosen.push_back(i);
            const bool more = self(self, i + 1, left - 1);
            chosen.pop_back();
            work[at] = word.text[at];
            if (!more)
                return false;
        }
        return true;
    };
    for (size_t swaps = 1; swaps <= kMostCandidateSwaps && repairs == 0; ++swaps) {
        if (!tryChoices(tryChoices, 0, swaps))
            return false;
    }
    if (repairs != 1)
        return false;
    for (const size_t i : repair)
        PromoteCandidate(cells[i].second->result, 1);
    return true;
}

} // namespace

bool TryCandidatesInWord(const FirstFrameLinePass& pass, LineNode* cell, std::u16string_view word, int position)
{
    std::u16string work(word);
    CellCandidateBlock& b = cell->result;
    if (b.count < 2 || position < 0 || position >= static_cast<int>(work.size()))
        return false;
    const uint16_t first = b.candidates[0];
    int32_t bound = 0;
    if (work[static_cast<size_t>(position)] == u'/') {
        bound = 2300;
    } else {
        int32_t d = b.distances[0];
        if (pass.context.counterpart(first) == b.candidates[1])
            d = std::min<int32_t>(d, b.distances[1]);
        const int32_t f = looksLikeOthers(pass, cell, first) || (pass.is(first, U'/') && pass.italic) ? 9 : 7;
        bound = d * (static_cast<int32_t>(work.size()) * f + 128) >> 7;
    }
    for (int k = 1; k < b.count; ++k) {
        const uint16_t c = b.candidates[k];
        if (pass.is(first, U'c') && pass.is(c, U'e'))
            bound = bound * 11 / 10;
        if (cell->positionWeight >= 2 && ClassFitsPosition(pass.tables, c, cell->positionFlags) == 0
            && (10 * b.distances[k] >= 9 * b.distances[0]
                || (b.distances[0] <= pass.module.context.sameShapeTriedAbove
                    && pass.context.in(c, kSameShapeCasePair)))) {
            const bool strokeLetters = pass.isOneOf(first, U"trc") && pass.isOneOf(c, U"trc") && first != c;
            if (!strokeLetters && (kindOf(pass, first) & kKindSymbol) == 0)
                continue;
        }
        if ((kindOf(pass, c) & 1) == 0 || b.distances[k] >= bound)
            continue;
        work[static_cast<size_t>(position)] = pass.reader.letterOfClass(c);
        if (pass.checkWord(work) == kWordFound) {
            PromoteCandidate(b, k);
            return true;
        }
    }
    return false;
}

void CorrectWordsByDictionary(FirstFrameLinePass& pass)
{
    LineNode* textLine = FirstTextLine(pass.area);
    if (textLine == nullptr)
        return;
    settleDictionaryOnlyLetters(pass, textLine);
    const int longest = longestCorrectedWord(pass);
    for (LineNode* start = textLine->firstChild; start != nullptr;) {
        const WordText word = ExtractWordAt(pass.reader, start, pass.italic);
        if (word.first == nullptr)
            break;
        start = word.nextStart;
        const auto n = static_cast<int>(word.text.size());
        if (n < 2 || n > longest || CountWordDigits(word.text) > 1 || pass.checkWord(word.text) != kWordNotFound)
            continue;
        bool corrected = false;
        int i = 0;
        forEachCell(word, [&](LineNode* c) {
            if (!corrected && i < n && LookAlikeMargin(pass.tables, c->result) < lookAlikeLimit(pass, c))
                corrected = TryCandidatesInWord(pass, c, word.text, i);
            ++i;
        });
        if (!corrected)
            corrected = swapCloseSeconds(pass, word);
        LineNode* p = word.end;
        if (corrected || n > longest - 1 || p == nullptr || p->spaceFlag != 0
            || !pass.context.in(FirstClass(p), kJoiningSymbol)
            || !(pass.is(FirstClass(p), U'/') || LookAlikeMargin(pass.tables, p->result) < 120))
            continue;
        // The sign may be a letter that joins the word to the next one.
        const char16_t sign = pass.reader.letterOfClass(FirstClass(p));
        LineNode* after = p->next;
        if (after != nullptr && after->spaceFlag == 0 && kindOf(pass, after) != kKindSymbol) {
            const WordText second = ExtractWordAt(pass.reader, after, pass.italic);
            const auto m = static_cast<int>(second.text.size());
            if (n + m <= longest - 1 && CountWordDigits(second.text) == 0) {
                const std::u16string joined = word.text + sign + second.text;
                if (TryCandidatesInWord(pass, p, joined, n)) {
                    start = second.nextStart;
                    continue;
                }
            }
        } else {
            TryCandidatesInWord(pass, p, word.text + sign, n);
        }
        start = p->next;
    }
}

void HarmoniseLetterCase(FirstFrameLinePass& pass)
{
    LineNode* textLine = FirstTextLine(pass.area);
    if (textLine == nullptr)
        return;
    forEachWord(pass, textLine, [&](const WordText& word) {
        if (word.text.size() < 4 || pass.checkWord(word.text) != kWordFound)
            return;
        int upper = 0;
        int lower = 0;
        forEachCell(word, [&](LineNode* c) {
            // A letter without another case (ß) says nothing of the word's.
            if (c == word.first || pass.context.counterpart(FirstClass(c)) == kNoClass)
                return;
            upper += kindOf(pass, c) == kKindUpper ? 1 : 0;
            lower += kindOf(pass, c) == kKindLower ? 1 : 0;
        });
        if (upper == lower)
            return;
        const uint8_t from = upper > lower ? kKindLower : kKindUpper;
        forEachCell(word, [&](LineNode* c) {
            if (kindOf(pass, c) == from && (from == kKindLower || c != word.first))
                takeClass(c->result, pass.context.counterpart(FirstClass(c)));
        });
    });
    if (pass.module.context.settlesEveryNationalCapital || !pass.module.context.settledCapitals.empty())
        settleNationalCapitals(pass, textLine);
    else
        settleLookAlikeCases(pass, textLine);
}
