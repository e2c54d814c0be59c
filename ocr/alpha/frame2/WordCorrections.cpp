/*
 * Uses the English word check to revise what the classifier put first, one word of the line at a
 * time. CorrectWordsByDictionary walks the words and picks doubtful cells; TryAlternativeInWord
 * tests such a cell's other candidates in the word's text and promotes the first that makes an
 * accepted word. A letter is tested in its small form while the promoted candidate keeps its own
 * class, and MatchWordCase evens out mixed case in accepted words. Changes are made in the nodes'
 * candidate blocks, so later readers find them as the first candidate.
 */
#include "ocr/alpha/frame2/WordCorrections.h"

#include "ocr/alpha/common/CandidateMoves.h"
#include "ocr/alpha/frame2/LineWords.h"
#include "ocr/alpha/frame2/NeighbourRules.h"
#include "ocr/alpha/frame2/SecondFrameLinePass.h"

#include <algorithm>

namespace {

constexpr std::u32string_view kCaseAlike = U"ckopsvwxzCKOPSVWXZ";
// The letter read comes first, then the candidate tried. All six ordered pairs of c, r and t are
// listed, and they are spared the position test.
constexpr std::u32string_view kSwappablePairs[] = {U"tr", U"tc", U"rt", U"rc", U"cr", U"ct"};

char characterOf(const SecondFrameLinePass& pass, uint16_t cls)
{
    // A class outside the tables gives a null character, which the tests here take for neither
    // letter nor digit.
    return static_cast<char>(cls < pass.tables.classCodes.size() ? pass.tables.classCodes[cls] & 0xFF : 0);
}

char lower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool accepted(const SecondFrameLinePass& pass, const std::string& text)
{
    return CheckEnglishWord(pass, text) == 1;
}

// 2 for "/", 1 for the signs that may stand inside a word, 0 for the others.
int inWordSign(const SecondFrameLinePass& pass, const LineNode* n)
{
    // The slash has a value of its own because CorrectWordsByDictionary spares it the margin test
    // that the other signs must pass.
    if (pass.reads(n, U'/'))
        return 2;
    return pass.isOneOf(pass.firstClass(n), U"`~!$%^*=[{]};'\",?\\|") ? 1 : 0;
}

// The letters of the class are looser for cells whose shape says little.
bool looseClass(const SecondFrameLinePass& pass, const LineNode* n)
{
    const uint16_t cls = pass.firstClass(n);
    const std::u16string_view tolerant = pass.module.constants().geometryTolerantClasses;
    // One ground is enough: the module's tolerant list, position flag 0x40, or being 5, 6 or 8.
    return (cls < pass.module.constants().classes.size()
               && tolerant.find(pass.module.constants().classes[cls]) != std::u16string_view::npos)
        || (cls < pass.tables.shapes.size() && (pass.tables.shapes[cls] & 0x40) != 0) || pass.isOneOf(cls, U"568");
}

bool digit(char c)
{
    return c >= '0' && c <= '9';
}

} // namespace

// The text is a copy, so trial letters never reach the caller's word; the node changes only on
// success. The position must be the index of the node's character in the text.
bool TryAlternativeInWord(SecondFrameLinePass& pass, LineNode* node, std::string text, size_t position)
{
    const CellCandidateBlock& r = node->result;
    if (r.count < 2 || position >= text.size())
        return false;
    uint32_t limit = 2300;
    if (text[position] != '/') {
        uint32_t d = r.distances[0];
        const char a = characterOf(pass, r.candidates[0]);
        const char b = characterOf(pass, r.candidates[1]);
        // When the first two candidates are one letter in two cases, the smaller distance sets the
        // limit.
        if (a != b && lower(a) == lower(b) && ((a >= 'a' && a <= 'z') || (a >= 'A' && a <= 'Z')))
            d = std::min<uint32_t>(d, r.distances[1]);
        const bool loose
            = looseClass(pass, node) || (node->positionFlags & 0x40) != 0 || (pass.italic && pass.reads(node, U'/'));
        // Longer words allow a larger distance. With d = 1000 and four letters the limit is 1000 *
        // 156 / 128 = 1218, or 1000 * 164 / 128 = 1281 for a loose cell.
        limit = (d * (static_cast<uint32_t>(text.size()) * (loose ? 9u : 7u) + 128u)) >> 7;
    }
    const uint16_t first = r.candidates[0];
    const bool firstIsSign = pass.kindOf(node) == kKindSymbol;
    for (int k = 1; k < r.count; ++k) {
        const uint16_t cls = r.candidates[k];
        // An e against a read c gets a tenth more room, 1218 becoming 1339, and the raised limit
        // stays for the candidates after it.
        if (pass.is(first, U'c') && pass.is(cls, U'e'))
            limit += limit / 10;
        const std::u32string pair {
            static_cast<char32_t>(characterOf(pass, first)), static_cast<char32_t>(characterOf(pass, cls))};
        const bool swappable
            = std::find(std::begin(kSwappablePairs), std::end(kSwappablePairs), pair) != std::end(kSwappablePairs);
        // A candidate that does not fit the cell's position must be clearly nearer than the first:
        // against a distance of 1000, one at 900 is skipped and one at 899 goes on to the letter
        // test, unless the case-alike rule stops it.
        if (ClassFitsPosition(pass.tables, cls, node->positionFlags) == 0 && node->positionWeight > 1 && !swappable
            && !firstIsSign
            && (10u * r.distances[k] >= 9u * r.distances[0]
                || (r.distances[0] <= 3300 && pass.isOneOf(cls, kCaseAlike))))
            continue;
        const char c = characterOf(pass, cls);
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (!letter || r.distances[k] >= limit)
            continue;
        text[position] = lower(c);
        if (accepted(pass, text)) {
            // The return must follow at once, since r refers to the block that promotion changes.
            PromoteCandidate(node->result, k);
            return true;
        }
    }
    return false;
}

void CorrectWordsByDictionary(SecondFrameLinePass& pass)
{
    LineNode* textLine = FirstTextLine(pass.area);
    LineNode* start = textLine != nullptr ? textLine->firstChild : nullptr;
    while (start != nullptr) {
        EnglishWordText word = NextWordText(pass, start, pass.italic);
        if (word.first == nullptr)
            return;
        // Moved on before the tests, so every continue below still advances along the line.
        start = word.after;
        const size_t length = word.text.size();
        if (length < 2 || length > 24 || std::count_if(word.text.begin(), word.text.end(), digit) > 1
            || accepted(pass, word.text))
            continue;
        bool changed = false;
        for (size_t i = 0; i < length && !changed; ++i) {
            LineNode* n = word.nodes[i];
            // Looser shapes count as doubtful up to a wider margin: 150 is low enough for a loose
            // class but not for a plain one.
            const uint16_t limit = pass.italic && pass.reads(n, U'/')   ? 180
                : looseClass(pass, n) || (n->positionFlags & 0x40) != 0 ? 160
                                                                        : 120;
            changed = LookAlikeMargin(pass.tables, n->result) < limit && TryAlternativeInWord(pass, n, word.text, i);
        }
        LineNode* sign = word.nodes.back()->next;
        // A word of 23 characters is the longest that stays within 24 once the sign is added.
        if (changed || length > 23 || sign == nullptr || sign->spaceFlag != 0)
            continue;
        const int value = inWordSign(pass, sign);
        if (value == 0 || (value == 1 && LookAlikeMargin(pass.tables, sign->result) >= 120))
            continue;
        const char mark = characterOf(pass, pass.firstClass(sign));
        LineNode* following = sign->next;
        // A sign between two words may be a misread letter: "wa/er" is tried as one word with
        // position 2. If the joined text is tried and fails, the sign is not tried again as the
        // end of the first word; if it succeeds, the second word is passed over because it is now
        // part of the first.
        if (following != nullptr && following->spaceFlag == 0 && pass.kindOf(following) != kKindSymbol) {
            const EnglishWordText next = NextWordText(pass, following, pass.italic);
            if (std::none_of(next.text.begin(), next.text.end(), digit) && length + 1 + next.text.size() <= 23) {
                if (TryAlternativeInWord(pass, sign, word.text + mark + next.text, length))
                    start = next.after;
                continue;
            }
        }
        // With nothing suitable to join, the sign is tried as the last letter of the word alone.
        TryAlternativeInWord(pass, sign, word.text + mark, length);
    }
}

void MatchWordCase(SecondFrameLinePass& pass)
{
    LineNode* textLine = FirstTextLine(pass.area);
    for (LineNode* start = textLine != nullptr ? textLine->firstChild : nullptr; start != nullptr;) {
        const EnglishWordText word = NextWordText(pass, start, pass.italic);
        if (word.first == nullptr)
            return;
        start = word.after;
        if (word.text.size() <= 3 || !accepted(pass, word.text))
            continue;
        int small = 0;
        int capitals = 0;
        // The first letter is not counted, since a capital there does not tell how the rest is
        // written. "HeLLO" counts three capitals against one small letter and becomes "HELLO"; a
        // tie changes nothing.
        for (size_t i = 1; i < word.nodes.size(); ++i) {
            small += pass.kindOf(word.nodes[i]) == kKindLower ? 1 : 0;
            capitals += pass.kindOf(word.nodes[i]) == kKindUpper ? 1 : 0;
        }
        if (small == capitals)
            continue;
        const bool toCapitals = capitals > small;
        // Towards small letters the walk starts at 1, so a leading capital survives: "WorLd"
        // becomes "World".
        for (size_t i = toCapitals ? 0 : 1; i < word.nodes.size(); ++i) {
            LineNode* n = word.nodes[i];
            const char c = characterOf(pass, pass.firstClass(n));
            if (toCapitals && pass.kindOf(n) == kKindLower)
                ForceClass(n->result, pass.tables.classOf(static_cast<char32_t>(c - 'a' + 'A')), 0);
            else if (!toCapitals && pass.kindOf(n) == kKindUpper)
                ForceClass(n->result, pass.tables.classOf(static_cast<char32_t>(c - 'A' + 'a')), 0);
        }
    }
}
