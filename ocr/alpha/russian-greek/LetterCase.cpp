/*
 * Settles the case of recognised letters in an area's first text line by changing which candidate
 * comes first in a cell's result. The steps run in a fixed order on the same cells: neighbours,
 * then letter heights for Russian, then the pattern of each word. A later step reads the first
 * candidates as the earlier ones left them, so the order affects the outcome. What differs between
 * the two scripts sits in a constant table of letter sets and function pointers, and one helper
 * class applies it. Vertical coordinates grow upwards here: a larger top means a higher letter.
 */
#include "ocr/alpha/russian-greek/LetterCase.h"

#include "ocr/alpha/common/CandidateMoves.h"
#include "ocr/alpha/common/CellReadings.h"
#include "ocr/alpha/frame1/FirstFrameLinePass.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace {

// What tells the two modules' case passes apart.
struct CaseScript {
    // The letters the neighbour rules look at, by case, and those never made capitals at a word's
    // start by their height.
    bool (*neighbourCapital)(char16_t c);
    bool (*neighbourSmall)(char16_t c);
    std::u16string_view tallAtStartExceptions;
    // How many candidates after the first the counterpart is looked for among.
    int counterpartReach;
    // The capitals and small letters whose shape tells their case in the word pattern.
    std::u16string_view distinctCapitals;
    std::u16string_view distinctSmall;
    // The letters the word pattern changes.
    bool (*changesCase)(const FirstFrameLinePass& pass, uint16_t cls);
    // A case counterpart beyond the code page's folds (Greek Υ and γ); 0 for none.
    char16_t (*otherCounterpart)(char16_t c);
};

bool isCyrillic(char16_t c)
{
    return (c >= u'А' && c <= u'я') || c == u'Ё' || c == u'ё';
}

bool isCyrillicCapital(char16_t c)
{
    return (c >= u'А' && c <= u'Я') || c == u'Ё';
}

bool isCyrillicSmall(char16_t c)
{
    return (c >= u'а' && c <= u'я') || c == u'ё';
}

// The Russian letters whose case is only their size: every Cyrillic letter but А Б Е а б е and Ё ё,
// with the Latin c k o p s v w x z.
bool isRussianSameShape(char16_t c)
{
    constexpr std::u16string_view kLatin = u"ckopsvwxzCKOPSVWXZ";
    constexpr std::u16string_view kDistinct = u"АБЕабеЁё";
    return kLatin.find(c) != std::u16string_view::npos
        || (isCyrillic(c) && kDistinct.find(c) == std::u16string_view::npos);
}

// А and Е are left out because their small forms have shapes of their own, so the classifier's
// choice is kept against the neighbours.
bool russianNeighbourCapital(char16_t c)
{
    return isCyrillicCapital(c) && c != u'А' && c != u'Е';
}

bool russianNeighbourSmall(char16_t c)
{
    return isCyrillicSmall(c) && c != u'а' && c != u'е';
}

bool russianChangesCase(const FirstFrameLinePass& pass, uint16_t cls)
{
    return cls < pass.tables.classCount && isCyrillic(pass.module.classCharacter(cls));
}

bool isGreekCapital(char16_t c)
{
    // The range starts at Α and so leaves out the accented capitals such as Ά, which precede it in
    // Unicode; Ϋ comes just after its end.
    return c >= u'Α' && c <= u'Ϊ';
}

bool isGreekSmall(char16_t c)
{
    // Final ς lies inside the range but has no capital of its own, so it is taken out.
    return (c >= u'α' && c <= u'ϊ') && c != u'ς';
}

bool sameInBothCases(const FirstFrameLinePass& pass, uint16_t cls)
{
    return cls < pass.tables.shapes.size() && (pass.tables.shapes[cls] & kShapeSameInBothCases) != 0;
}

// Υ and γ pass without the same-shape flag, because their pairing comes from greekUpsilonAndGamma
// and not from equal shapes.
bool greekChangesCase(const FirstFrameLinePass& pass, uint16_t cls)
{
    if (cls >= pass.tables.classCount)
        return false;
    const char16_t c = pass.module.classCharacter(cls);
    return (sameInBothCases(pass, cls) && (isGreekCapital(c) || isGreekSmall(c))) || c == u'Υ' || c == u'γ';
}

char16_t greekUpsilonAndGamma(char16_t c)
{
    return c == u'Υ' ? u'γ' : c == u'γ' ? u'Υ' : 0;
}

// The null last entry does double duty: it means there are no extra pairs, and it is what
// isGreek() tests.
constexpr CaseScript kRussian {
    russianNeighbourCapital, russianNeighbourSmall, u"йф", 3, u"АЕ", u"ае", russianChangesCase, nullptr};
constexpr CaseScript kGreek {isGreekCapital, isGreekSmall, u"θ", 2, u"ΆΈΉΊΌΎΏΑΒΔΕΗΜΝΞΣΩΫ", u"ΐάέήίΰαβδεζηλμξςσωϊϋόύώ",
    greekChangesCase, greekUpsilonAndGamma};

// Holds references to the pass and the script, so both must outlive it. The methods are const, yet
// those taking a non-const cell or line reorder the candidates in the cells.
class LetterCase {
public:
    LetterCase(FirstFrameLinePass& pass, const CaseScript& script)
        : m_pass(pass)
        , m_script(script)
    {
    }

    // A class outside the table gives 0, which belongs to none of the letter sets, so such a cell
    // drops out of the letter tests.
    char16_t letter(const LineNode* c) const
    {
        const uint16_t cls = FirstClass(c);
        return cls < m_pass.tables.classCount ? m_pass.module.classCharacter(cls) : 0;
    }
    uint8_t kind(const LineNode* c) const
    {
        const uint16_t cls = FirstClass(c);
        return cls < m_pass.tables.kinds.size() ? m_pass.tables.kinds[cls] : 0;
    }
    // Accepts null, so callers can hand over a neighbour pointer without checking it first.
    bool real(const LineNode* c) const { return c != nullptr && c->spaceFlag == 0 && c->result.count > 0; }
    bool ofKind(const LineNode* c, uint8_t k) const { return real(c) && kind(c) == k; }
    bool isGreek() const { return m_script.otherCounterpart != nullptr; }
    const std::vector<uint16_t>& shapes() const { return m_pass.tables.shapes; }

    // The script's own pair goes first: for Greek, Υ leads to the class of γ and back. Other
    // classes use the context's table. The result can be kNoClass, which callers must test before
    // using it.
    uint16_t counterpartOf(uint16_t cls) const
    {
        if (m_script.otherCounterpart != nullptr && cls < m_pass.tables.classCount) {
            const char16_t other = m_script.otherCounterpart(m_pass.module.classCharacter(cls));
            if (other != 0)
                return m_pass.tables.classOf(other);
        }
        return m_pass.context.counterpart(cls);
    }

    // The counterpart's place among the first candidates when it is close enough (tenths of the
    // first distance, or below 1600); -1 when not.
    int closeCounterpart(const LineNode* c, int32_t ratioTenths) const
    {
        const CellCandidateBlock& b = c->result;
        const uint16_t other = counterpartOf(b.candidates[0]);
        if (other == kNoClass)
            return -1;
        // The reach keeps a counterpart far down the list from being taken, and the count keeps
        // the loop inside the filled candidates.
        for (int k = 1; k <= m_script.counterpartReach && k < b.count; ++k) {
            if (b.candidates[k] != other)
                continue;
            // With a ratio of 13 and a first distance of 2000, the counterpart must lie below
            // 2600. With a first distance of 1000, the ratio alone would stop at 1300, but the
            // fixed limit still admits 1500.
            return b.distances[k] < 1600 || 10 * b.distances[k] < ratioTenths * b.distances[0] ? k : -1;
        }
        return -1;
    }

    // Makes the letter the other case: its counterpart candidate, or the counterpart forced.
    void turn(LineNode* c) const
    {
        // There is no distance test here, unlike closeCounterpart: the word pattern outweighs the
        // classifier's distances. A class with no counterpart leaves the cell as it was.
        const uint16_t other = counterpartOf(FirstClass(c));
        if (other != kNoClass && PromoteIfPresent(c->result, other) == 0)
            ReplaceLastCandidate(c->result, other);
    }

    // A letter whose two cases look alike takes the case of its neighbours.
    void byNeighbours(LineNode* textLine) const
    {
        // Goes left to right, so a letter changed here is seen in its new case when the next one
        // looks back at it.
        for (LineNode* c = textLine->firstChild; c != nullptr; c = c->next) {
            if (!real(c))
                continue;
            const char16_t l = letter(c);
            // Greek letters must carry the same-shape flag. Russian ones are filtered by the
            // neighbour predicates alone.
            if (isGreek() && !sameInBothCases(m_pass, FirstClass(c)))
                continue;
            if (m_script.neighbourCapital(l))
                capitalByNeighbours(c);
            else if (m_script.neighbourSmall(l))
                smallByNeighbours(c, l);
        }
    }

    void capitalByNeighbours(LineNode* c) const
    {
        const int k = closeCounterpart(c, 14);
        const LineNode* prev = c->previous;
        // Without a real cell before it, a capital stays: the first letter of a word may well be a
        // true capital.
        if (k < 0 || !real(prev))
            return;
        const LineNode* next = c->next;
        const LineNode* next2 = next != nullptr ? next->next : nullptr;
        bool take = false;
        // Inside a word, a capital between two small letters turns small. After a capital or
        // symbol it also needs a small letter next, and then a small letter, symbol, space or line
        // end: "КОт" becomes "Кот", but a capital after the "т" would block it. For the final
        // Greek Ι, a previous capital 40 high must have its top more than 8 above that of the Ι.
        if (real(next)) {
            take = (ofKind(prev, kKindLower) && ofKind(next, kKindLower))
                || ((ofKind(prev, kKindUpper) || ofKind(prev, kKindSymbol)) && ofKind(next, kKindLower)
                    && (next2 == nullptr || IsSpaceCell(next2) || ofKind(next2, kKindLower)
                        || ofKind(next2, kKindSymbol)));
        } else {
            // The last letter of its word takes the case of the letter before it; a Greek capital
            // Ι does so too after a capital much taller than itself.
            take = ofKind(prev, kKindLower)
                || (isGreek() && letter(c) == u'Ι' && ofKind(prev, kKindUpper)
                    && prev->box.height() < 5 * (prev->box.top - c->box.top));
        }
        if (take)
            PromoteCandidate(c->result, k);
    }

    void smallByNeighbours(LineNode* c, char16_t l) const
    {
        // The ratio is 13 here against 14 for capitals, so turning a letter into a capital needs a
        // slightly closer counterpart.
        const int k = closeCounterpart(c, 13);
        const LineNode* next = c->next;
        // A real next cell is required, so the last letter of a word is not raised here. The check
        // also makes next->next valid below.
        if (k < 0 || !real(next))
            return;
        const LineNode* prev = c->previous;
        const LineNode* next2 = next->next;
        bool take = false;
        if (prev == nullptr || IsSpaceCell(prev)) {
            // At a word's start, two capitals must follow, or the letter must stand clearly above
            // the next one: a letter 30 high needs a top more than 5 higher. The excepted letters
            // are tall even as small ones, so height proves nothing for them.
            take = (ofKind(next, kKindUpper) && ofKind(next2, kKindUpper))
                || (m_script.tallAtStartExceptions.find(l) == std::u16string_view::npos && kind(next) != kKindSymbol
                    && 6 * (c->box.top - next->box.top) > c->box.height());
        } else {
            // Further into the word, one capital on one side is not enough; both neighbours must
            // be capitals.
            take = ofKind(prev, kKindUpper) && ofKind(next, kKindUpper);
        }
        if (take)
            PromoteCandidate(c->result, k);
    }

    // Each word's letters follow its case pattern: a word of small letters loses a stray capital,
    // a word of capitals its small letters.
    void byWordPattern(LineNode* textLine) const
    {
        for (LineNode* start = textLine->firstChild; start != nullptr;) {
            const WordText word = ExtractWordAt(m_pass.reader, start, m_pass.italic);
            if (word.first == nullptr)
                break;
            // Moves on before the letters are examined, so the continue below cannot repeat the
            // same word.
            start = word.nextStart;
            int capitals = 0;
            int smalls = 0;
            bool distinctCapitalAfterFirst = false;
            bool otherCapitalAfterFirst = false;
            bool distinctSmall = false;
            int position = 0;
            for (LineNode* c = word.first; c != nullptr && c != word.end; c = c->next, ++position) {
                const char16_t l = letter(c);
                if (kind(c) == kKindUpper) {
                    ++capitals;
                    const bool distinct = m_script.distinctCapitals.find(l) != std::u16string_view::npos;
                    // A capital in first place is normal in a word of small letters, so it is no
                    // evidence. One with a shape of its own later in the word is strong evidence
                    // that the whole word is in capitals.
                    distinctCapitalAfterFirst = distinctCapitalAfterFirst || (position > 0 && distinct);
                    otherCapitalAfterFirst = otherCapitalAfterFirst || (position > 0 && !distinct);
                } else if (kind(c) == kKindLower) {
                    ++smalls;
                    distinctSmall = distinctSmall || m_script.distinctSmall.find(l) != std::u16string_view::npos;
                }
            }
            // In "ДОм" there are two capitals, one small letter and no distinct small one, so the
            // word counts as capitals and "м" is raised. In "пОезд" one capital faces four small
            // letters, so the word counts as small.
            const bool mostlySmall = capitals < 2 || distinctSmall || capitals < smalls;
            // Matters for a word with one capital after its first cell and no small letters at
            // all: nothing there supports lowering the capital.
            const bool smallEnough = smalls >= capitals || distinctSmall;
            const bool small = !distinctCapitalAfterFirst && mostlySmall;
            // Skips a small-letter word that has no stray capital to lower. Past this point, small
            // means lower the strays, and otherwise raise the small letters.
            if (small && !(otherCapitalAfterFirst && smallEnough))
                continue;
            for (LineNode* c = word.first; c != nullptr && c != word.end; c = c->next) {
                const uint16_t cls = FirstClass(c);
                if (!m_script.changesCase(m_pass, cls))
                    continue;
                // The first letter keeps its capital in a small-letter word, but in a word of
                // capitals it is raised like the others.
                if (small ? (c != word.first && kind(c) == kKindUpper) : kind(c) == kKindLower)
                    turn(c);
            }
        }
    }

private:
    FirstFrameLinePass& m_pass;
    const CaseScript& m_script;
};

// The line's small and capital heights, and the bounds a letter's height is judged by.
struct CaseHeights {
    // Zero in a field means that the height or bound could not be measured.
    int32_t small = 0; // S
    int32_t capital = 0; // T
    int32_t smallBound = 0; // O
    int32_t capitalBound = 0; // H
};

bool isShapeDistinct(char16_t c)
{
    constexpr std::u16string_view kDistinct = u"adeghmquADEFGNQRUY23456789АБЕабе";
    return kDistinct.find(c) != std::u16string_view::npos;
}

// The top of the line's tallest letter.
int32_t highestLetterTop(const LetterCase& lc, const LineNode* textLine)
{
    // Stays at INT32_MIN when no letter qualifies, which the caller must allow for.
    int32_t top = INT32_MIN;
    for (const LineNode* c = textLine->firstChild; c != nullptr; c = c->next) {
        if (lc.real(c) && (lc.kind(c) & 1) != 0 && c->result.distances[0] < 2700)
            top = std::max<int32_t>(top, c->box.top);
    }
    return top;
}

// A letter of body height only (а, е) measured as reaching the capitals' line while a letter of the
// line stands clearly above it: the line's levels were taken from its small letters (a short line
// whose only tall letter is its first), and its height is the small letters'.
bool smallMeasuredTall(const LetterCase& lc, const LineNode* c, int32_t highestTop)
{
    const uint16_t cls = FirstClass(c);
    // The widening to 64 bits keeps the subtraction from overflowing when the highest top is still
    // INT32_MIN. For a letter 30 high, the line's highest top must be more than 3 above its own.
    return (c->positionFlags & 0x4) != 0 && cls < lc.shapes().size() && (lc.shapes()[cls] & kShapeBodyOnly) != 0
        && 10 * (static_cast<int64_t>(highestTop) - c->box.top) > c->box.height();
}

// Averages the heights of letters whose shape alone settles their case, so a wrong case elsewhere
// does not spoil the measure. If there are none, it compares neighbouring letters with each other.
CaseHeights measureHeights(const LetterCase& lc, const LineNode* textLine)
{
    int64_t sSum = 0, sCount = 0, tSum = 0, tCount = 0, aSum = 0, aCount = 0;
    const int32_t highestTop = highestLetterTop(lc, textLine);
    for (const LineNode* c = textLine->firstChild; c != nullptr; c = c->next) {
        if (!lc.real(c))
            continue;
        const int32_t h = c->box.height();
        const uint32_t d = c->result.distances[0];
        if (isShapeDistinct(lc.letter(c)) && d < 1800) {
            const bool misplaced = smallMeasuredTall(lc, c, highestTop);
            // Flag 0x2 sends the height to the small average and 0x4 to the capital one. A
            // misplaced letter goes to the small average despite its 0x4.
            if ((c->positionFlags & 0x2) != 0 || misplaced) {
                sSum += h;
                ++sCount;
            }
            if ((c->positionFlags & 0x4) != 0 && !misplaced) {
                tSum += h;
                ++tCount;
            }
        }
        // This wider average takes in any letter below the looser distance limit, and serves only
        // the fallback below.
        if ((lc.kind(c) & 1) != 0 && d < 2700) {
            aSum += h;
            ++aCount;
        }
    }
    if (sCount == 0 && tCount == 0 && aCount > 0) {
        const int64_t a = aSum / aCount;
        int64_t bSum = 0, bCount = 0;
        for (const LineNode* c = textLine->firstChild; c != nullptr; c = c->next) {
            const int32_t h = c->box.height();
            // Drops outliers such as specks and joined letters: with an average of 30, heights
            // from 21 to 59 stay in.
            if (lc.real(c) && (lc.kind(c) & 1) != 0 && c->result.distances[0] < 2700 && 2 * a < 3 * h && h < 2 * a) {
                bSum += h;
                ++bCount;
            }
        }
        const int64_t b = bCount > 0 ? bSum / bCount : a;
        bool allSameShape = true;
        const auto letterInBand = [&](const LineNode* c) {
            return lc.real(c) && (lc.kind(c) & 1) != 0 && c->result.distances[0] < 2700 && 3 * c->box.height() > 2 * b
                && c->box.height() < 2 * b;
        };
        for (const LineNode* c = textLine->firstChild; c != nullptr; c = c->next) {
            if (!letterInBand(c))
                continue;
            allSameShape = allSameShape && isRussianSameShape(lc.letter(c));
            const LineNode* n = c->next;
            if (!letterInBand(n))
                continue;
            const int32_t m = std::min(c->box.height(), n->box.height());
            // Heights 20 and 30 on one baseline differ by more than a tenth of 20 and their
            // bottoms agree, so the pair shows both cases and 20 joins the small average. Without
            // the alignment test, a raised or lowered mark could pass for a small letter.
            const bool differ = 10 * std::abs(c->box.height() - n->box.height()) > m;
            const bool aligned
                = 10 * std::abs(c->box.top - n->box.top) < m || 10 * std::abs(c->box.bottom - n->box.bottom) < m;
            if (differ && aligned) {
                sSum += m;
                ++sCount;
            }
        }
        // No pair differed in size and no letter in the band has a shape that shows its case, so
        // the common height is taken as that of small letters.
        if (sCount == 0 && allSameShape) {
            sSum = b;
            sCount = 1;
        }
    }
    CaseHeights heights;
    heights.small = sCount > 0 ? static_cast<int32_t>(sSum / sCount) : 0;
    heights.capital = tCount > 0 ? static_cast<int32_t>(tSum / tCount) : 0;
    // Two averages this close do not separate the cases: with small 20, a capital average of 23 is
    // dropped and one of 24 is kept.
    if (heights.small > 0 && heights.capital > 0 && 10 * heights.capital < 12 * heights.small)
        heights.capital = 0;
    // Small 20 gives bounds 22 and 24. If a capital average of 30 is also known, the code below
    // moves the upper bound to 27. With capitals alone at 30, the bounds are 24 and 27.
    if (heights.small >= 1) {
        heights.smallBound = 11 * heights.small / 10;
        heights.capitalBound = 12 * heights.small / 10;
    }
    if (heights.capital > 0) {
        heights.capitalBound = 9 * heights.capital / 10;
        if (heights.small == 0)
            heights.smallBound = 8 * heights.capital / 10;
    }
    return heights;
}

// The Cyrillic letters of one shape in both cases take the case their height says.
void byHeights(const LetterCase& lc, LineNode* textLine, const CaseHeights& k)
{
    // A zero bound means measureHeights found nothing to judge by.
    const int32_t O = k.smallBound;
    if (O <= 0)
        return;
    constexpr std::u16string_view kTallCapitals = u"ДРУЦЩ";
    constexpr std::u16string_view kDescendingSmall = u"друцщ";
    const auto wordStart = [&](const LineNode* c) {
        return c->previous == nullptr || IsSpaceCell(c->previous) || lc.kind(c->previous) == kKindSymbol;
    };
    const auto beforeSmall = [&](const LineNode* c) {
        const LineNode* n = c->next;
        // With small 20 and a bound of 22, the next cell must be 15 to 22 high. The lower limit
        // keeps out flat marks, and falls away when the small height is unknown.
        return lc.real(n) && n->box.height() <= O && 3 * k.small <= 4 * n->box.height();
    };
    for (LineNode* c = textLine->firstChild; c != nullptr; c = c->next) {
        if (!lc.real(c))
            continue;
        const char16_t l = lc.letter(c);
        // The Cyrillic test is needed as well, since isRussianSameShape also accepts Latin
        // letters.
        if (!isCyrillic(l) || !isRussianSameShape(l))
            continue;
        const int k3 = lc.closeCounterpart(c, 13);
        if (k3 < 0)
            continue;
        const int32_t h = c->box.height();
        const uint16_t cls = FirstClass(c);
        const bool descends = cls < lc.shapes().size() && (lc.shapes()[cls] & kShapeDescending) != 0;
        bool take = false;
        if (isCyrillicCapital(l)) {
            if (h <= O) {
                take = true;
            } else if (kTallCapitals.find(l) != std::u16string_view::npos) {
                const LineNode* p = c->previous;
                // The second letter of a two-letter word has no small letter after it to compare
                // with, so the capital before it serves: with a bound of 22, the tops must be at
                // least 5 apart.
                const bool twoLetterSecond = lc.real(p) && (lc.kind(p) & 1) != 0
                    && (p->previous == nullptr || IsSpaceCell(p->previous) || lc.kind(p->previous) == kKindSymbol)
                    && !(lc.real(c->next) && (lc.kind(c->next) & 1) != 0) && p->box.height() > k.capitalBound
                    && 5 * std::abs(p->box.top - c->box.top) > O;
                // Small forms of these letters reach below the line, so their full height can look
                // like a capital's. A top level with the next small letter's, within a tenth of
                // the bound, gives them away. beforeSmall must come first, as it proves that
                // c->next exists.
                take = (wordStart(c) && beforeSmall(c) && 10 * std::abs(c->box.top - c->next->box.top) <= O)
                    || twoLetterSecond;
            }
        } else if (l != u'й' && !descends && h > k.capitalBound) {
            // й is left out because its breve adds height, and descending letters because their
            // tails do, so a large height does not make either a capital.
            take = true;
        } else if (kDescendingSmall.find(l) != std::u16string_view::npos && wordStart(c) && beforeSmall(c)) {
            // Tails make height useless here too, so the tops decide: with a bound of 22, they
            // must be at least 5 apart from the next small letter's.
            take = 5 * std::abs(c->box.top - c->next->box.top) > O;
        }
        if (take)
            PromoteCandidate(c->result, k3);
    }
}

// The neighbours, then (Russian) the line's letter heights, then each word's case pattern.
void correctCase(FirstFrameLinePass& pass, const CaseScript& script, bool byLineHeights)
{
    LineNode* textLine = FirstTextLine(pass.area);
    if (textLine == nullptr || textLine->firstChild == nullptr)
        return;
    const LetterCase lc(pass, script);
    lc.byNeighbours(textLine);
    // The heights are measured once, before byHeights promotes anything, so its own changes cannot
    // shift the bounds while it runs.
    if (byLineHeights)
        byHeights(lc, textLine, measureHeights(lc, textLine));
    lc.byWordPattern(textLine);
}

} // namespace

void CorrectRussianLetterCase(FirstFrameLinePass& pass)
{
    correctCase(pass, kRussian, true);
}

void CorrectGreekLetterCase(FirstFrameLinePass& pass)
{
    // No height step for Greek: byHeights handles Cyrillic letters only.
    correctCase(pass, kGreek, false);
}
