#include "ocr/cjk/chinese/ChineseLatinRules.h"

#include "ocr/cjk/chinese/ChineseClasses.h"
#include "ocr/cjk/common/CharNodes.h"
#include "ocr/cjk/common/CjkNodeOps.h"
#include "ocr/cjk/common/CjkPhrasePass.h"
#include "ocr/core/Utf16.h"
#include "ocr/image/PageTree.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <string_view>
#include <vector>

namespace {

// A letter is read in the other case when the first distance is below this.
constexpr uint16_t kTrustedDistance = 7500;
// Height over the reference height, in tenths: below 11 a small letter, above 12 a capital.
constexpr int32_t kSmallBelowTenths = 11;
constexpr int32_t kCapitalAboveTenths = 12;
// A dash at least three quarters of the mean CJK width is 一; 一 under half of it is a dash.
constexpr int32_t kOneFromDashQuarters = 3;
constexpr int32_t kDashFromOneHalves = 1;

// Letters whose case shows in their shape, and letters whose two cases look alike.
constexpr std::string_view kPlainCase = "ABDEFGMNQRTKabdefghmnqrtk";
constexpr std::string_view kLookAlikeCase = "cHhIiJjLlOoPpSsUuVvWwXxYyZz";

// Letters and digits of one shape: the digit, the capital and the small letter (0 for none).
struct ShapeTwins {
    char digit;
    char upper;
    char lower;
};
constexpr ShapeTwins kShapeTwins[]
    = {{'5', 'S', 's'}, {'9', 0, 'g'}, {'1', 'I', 'l'}, {'0', 'O', 'o'}, {'2', 'Z', 'z'}};

// A gap between letters at least this many times the typical one parts two words.
constexpr int32_t kWordGapTimes = 2;

uint16_t oneOf(bool simplified)
{
    return storedCode(simplified ? 0xD2BB : 0xA440);
}

bool isLetter(uint16_t code)
{
    uint16_t kinds = 0;
    return LatinLetterClass(code, kinds);
}

bool inList(std::string_view list, uint16_t code)
{
    return code < 0x80 && list.find(static_cast<char>(code)) != std::string_view::npos;
}

bool isPlainCase(uint16_t code)
{
    return inList(kPlainCase, code);
}

bool isSmallLetter(uint16_t code)
{
    return code >= 'a' && code <= 'z';
}

bool isCapital(uint16_t code)
{
    return code >= 'A' && code <= 'Z';
}

// Letters and digits: the single-byte codes the word spacing reads as words.
bool isWordChar(uint16_t code)
{
    return isLetter(code) || IsAsciiDigit(code);
}

// The case the height gives a letter against the reference height: 1 a capital, -1 a small letter,
// 0 undecided (no reference, or between the two bounds).
int caseByHeight(const PageNode& c, int32_t referenceHeight)
{
    if (referenceHeight <= 0)
        return 0;
    const int32_t tenths = 10 * c.box.height();
    if (tenths < kSmallBelowTenths * referenceHeight)
        return -1;
    return tenths > kCapitalAboveTenths * referenceHeight ? 1 : 0;
}

// A look-alike letter takes the case its two neighbouring characters agree on when both pass the
// neighbour test.
void settleCaseBetween(PageNode* line, bool (*neighbour)(uint16_t))
{
    for (PageNode* c = line->firstChild; c != nullptr; c = c->next) {
        const uint16_t code = firstCode(c);
        if (!inList(kLookAlikeCase, code) || c->prev == nullptr || c->next == nullptr)
            continue;
        const uint16_t before = firstCode(c->prev);
        const uint16_t after = firstCode(c->next);
        if (!neighbour(before) || !neighbour(after))
            continue;
        if (isSmallLetter(before) && isSmallLetter(after) && LowerOfLookAlike(code) != code)
            PromoteCodeInNode(*c, LowerOfLookAlike(code), 0);
        else if (isCapital(before) && isCapital(after) && UpperOfLookAlike(code) != code)
            PromoteCodeInNode(*c, UpperOfLookAlike(code), 0);
    }
}

bool holds(const PageNode& c, uint16_t code)
{
    const uint16_t* end = c.candCodes + std::min<uint16_t>(c.candCount, 10);
    return std::find(c.candCodes, end, code) != end;
}

// The twins of the code's shape; none for a code without.
const ShapeTwins* twinsOf(uint16_t code)
{
    for (const ShapeTwins& twins : kShapeTwins)
        if (code != 0 && (code == twins.digit || code == twins.upper || code == twins.lower))
            return &twins;
    return nullptr;
}

// The twins of the character's shape. The footed "l" of some sans faces reads as "[": a "[" inside a
// word (the nearest characters on both sides past other "[" are letters or digits) is of the shape
// of "1", "I" and "l"; a "[" at a word's edge stays a bracket.
const ShapeTwins* twinsAt(const PageNode* c)
{
    const uint16_t code = firstCode(c);
    if (code != '[')
        return twinsOf(code);
    const auto wordCharPast = [](const PageNode* n, PageNode* PageNode::*step) {
        while (n != nullptr && n->kind == PageNodeKind::Char && firstCode(n) == '[')
            n = n->*step;
        return n != nullptr && n->kind == PageNodeKind::Char && isWordChar(firstCode(n));
    };
    return wordCharPast(c->prev, &PageNode::prev) && wordCharPast(c->next, &PageNode::next) ? twinsOf('l') : nullptr;
}

// The twin the neighbours and the height ask for; 0 when they do not decide. A neighbour tells
// something only when tells() says so.
template <typename Tells>
uint16_t wantedTwin(const PageNode& c, const ShapeTwins& twins, int32_t referenceHeight, Tells tells)
{
    int digits = 0;
    int capitals = 0;
    int small = 0;
    for (const PageNode* n : {c.prev, c.next}) {
        if (n == nullptr || n->kind != PageNodeKind::Char)
            continue;
        const uint16_t code = firstCode(n);
        if (!tells(n))
            continue;
        if (IsAsciiDigit(code)) {
            ++digits;
            continue;
        }
        capitals += isCapital(code) ? 1 : 0;
        small += isSmallLetter(code) ? 1 : 0;
    }
    if (digits > 0 && capitals + small == 0)
        return static_cast<uint16_t>(twins.digit);
    if (digits > 0 || capitals + small == 0)
        return 0;
    int letterCase = caseByHeight(c, referenceHeight);
    if (letterCase == 0)
        letterCase = small == 0 ? 1 : capitals == 0 ? -1 : 0;
    const char letter = letterCase > 0 ? twins.upper : letterCase < 0 ? twins.lower : 0;
    return static_cast<uint16_t>(static_cast<unsigned char>(letter));
}

bool isCjk(uint16_t code)
{
    return code >= 0x100;
}

// The mean width of the line's CJK characters; 0 when it has none.
int32_t meanCjkWidth(const PageNode* line)
{
    int32_t sum = 0;
    int32_t count = 0;
    for (const PageNode* c = line->firstChild; c != nullptr; c = c->next)
        if (isCjk(firstCode(c))) {
            sum += c->box.width();
            ++count;
        }
    return count > 0 ? sum / count : 0;
}

void setFirst(PageNode& character, uint16_t code)
{
    PromoteCodeInNode(character, code, 0);
}

} // namespace

void MergeDotsIntoColonsAndSemicolons(PageNodePool& pool, PageNode* line)
{
    if (line == nullptr)
        return;
    for (PageNode* c = line->firstChild; c != nullptr && c->next != nullptr; c = c->next) {
        if (firstCode(c) != '.')
            continue;
        const uint16_t next = firstCode(c->next);
        uint16_t merged = 0;
        if (next == '.')
            merged = ':';
        else if (next == '\'' || next == ',')
            merged = ';';
        if (merged == 0)
            continue;
        c->box = UnionBox(c->box, c->next->box);
        setFirst(*c, merged);
        FreePageCharNode(pool, c->next);
    }
}

void SettleDashesAgainstOne(PageNode* line, bool simplified)
{
    if (line == nullptr)
        return;
    const int32_t width = meanCjkWidth(line);
    if (width == 0)
        return;
    const uint16_t one = oneOf(simplified);
    for (PageNode* c = line->firstChild; c != nullptr; c = c->next) {
        const uint16_t code = firstCode(c);
        if (code == '-' && 4 * c->box.width() >= kOneFromDashQuarters * width)
            setFirst(*c, one);
        else if (code == one && 2 * c->box.width() < kDashFromOneHalves * width)
            setFirst(*c, '-');
    }
}

void RaiseHighCommasToApostrophes(PageNode* line, bool simplified)
{
    if (line == nullptr)
        return;
    const uint16_t wideComma = storedCode(simplified ? 0xA3AC : 0xA141);
    const uint16_t wideApostrophe = storedCode(simplified ? 0xA3A7 : 0xA1A6);
    const int32_t lineMiddle = line->box.bottom + line->box.height() / 2;
    for (PageNode* c = line->firstChild; c != nullptr; c = c->next) {
        const uint16_t code = firstCode(c);
        const PageNode* previous = c->prev;
        if ((code == ',' || code == wideComma) && previous != nullptr
            && c->box.bottom >= previous->box.bottom + previous->box.height() / 2)
            setFirst(*c, code == ',' ? uint16_t {'\''} : wideApostrophe);
        else if (code == 'l' && c->next != nullptr && c->next->kind == PageNodeKind::Space && c->box.top < lineMiddle)
            setFirst(*c, ',');
    }
}

void SettleCaseByHeight(PageNode* line, int32_t referenceHeight)
{
    if (line == nullptr || referenceHeight <= 0)
        return;
    for (PageNode* c = line->firstChild; c != nullptr; c = c->next) {
        const uint16_t code = firstCode(c);
        if (!isLetter(code) || c->candDist[0] >= kTrustedDistance)
            continue;
        const int letterCase = caseByHeight(*c, referenceHeight);
        const auto letter = static_cast<char>(code);
        if (letterCase < 0 && isCapital(code) && !inList("ILPY", code))
            setFirst(*c, static_cast<uint16_t>(std::tolower(letter)));
        else if (letterCase > 0 && isSmallLetter(code) && !inList("ilpy", code))
            setFirst(*c, static_cast<uint16_t>(std::toupper(letter)));
    }
}

void SettleCaseByNeighbours(PageNode* line)
{
    if (line != nullptr)
        settleCaseBetween(line, isPlainCase);
}

void LowerLookAlikesBetweenSmallLetters(PageNode* line)
{
    if (line != nullptr)
        settleCaseBetween(line, isSmallLetter);
}

void SettleLookAlikeLettersAndDigits(PageNode* line, int32_t referenceHeight)
{
    if (line == nullptr)
        return;
    // Twins are settled outwards from the characters that are no twins: a twin beside a settled one
    // follows it ("ZO24": the 2 by the 4, then the O, then the Z), so that a run of twins read
    // wrongly at one end ("Z00Cafe") follows the word at its other end instead of spreading the
    // wrong reading. A lone letter anchors nothing: it may be a misread digit itself ("i20").
    // Each pass settles at least one more twin or ends.
    std::vector<const PageNode*> settled;
    const auto isSettled
        = [&settled](const PageNode* n) { return std::find(settled.begin(), settled.end(), n) != settled.end(); };
    const auto plainLetter = [](const PageNode* n) {
        return n != nullptr && n->kind == PageNodeKind::Char && isLetter(firstCode(n)) && twinsAt(n) == nullptr;
    };
    const auto anchors = [&](const PageNode* n) {
        if (twinsAt(n) != nullptr)
            return isSettled(n);
        return !plainLetter(n) || plainLetter(n->prev) || plainLetter(n->next);
    };
    // Once nothing more settles outwards, a digit twin counts as read and a letter twin tells
    // nothing, as it may be the digit.
    const auto asRead = [&isSettled](const PageNode* n) {
        return twinsAt(n) == nullptr || isSettled(n) || IsAsciiDigit(firstCode(n));
    };
    for (const bool anchored : {true, false}) {
        bool changed = true;
        while (changed) {
            changed = false;
            for (PageNode* c = line->firstChild; c != nullptr; c = c->next) {
                const uint16_t code = firstCode(c);
                const ShapeTwins* twins = c->kind == PageNodeKind::Char ? twinsAt(c) : nullptr;
                if (twins == nullptr || isSettled(c))
                    continue;
                const uint16_t wanted = anchored ? wantedTwin(*c, *twins, referenceHeight, anchors)
                                                 : wantedTwin(*c, *twins, referenceHeight, asRead);
                if (wanted == 0)
                    continue;
                const bool caseTwin = isLetter(code) && isLetter(wanted);
                if (wanted != code && (caseTwin || holds(*c, wanted)))
                    PromoteCodeInNode(*c, wanted, 0);
                settled.push_back(c);
                changed = true;
            }
        }
    }
}

int InsertLatinWordSpaces(PageNodePool& pool, PageNode* line)
{
    if (line == nullptr)
        return 0;
    // Pairs of neighbouring letters or digits with nothing between them.
    std::vector<PageNode*> lefts;
    std::vector<int32_t> gaps;
    for (PageNode* c = line->firstChild; c != nullptr && c->next != nullptr; c = c->next)
        if (c->kind == PageNodeKind::Char && c->next->kind == PageNodeKind::Char && isWordChar(firstCode(c))
            && isWordChar(firstCode(c->next))) {
            lefts.push_back(c);
            gaps.push_back(c->next->box.left - c->box.right - 1);
        }
    // The typical gap between letters: the median of the gaps where neither side is thin.
    std::vector<int32_t> letterGaps;
    for (size_t i = 0; i < lefts.size(); ++i)
        if (ThinCharKind(firstCode(lefts[i])) != 2 && ThinCharKind(firstCode(lefts[i]->next)) != 2)
            letterGaps.push_back(gaps[i]);
    if (letterGaps.size() < 2)
        return 0;
    std::nth_element(
        letterGaps.begin(), letterGaps.begin() + static_cast<std::ptrdiff_t>(letterGaps.size() / 2), letterGaps.end());
    const int32_t typical = std::max<int32_t>(1, letterGaps[letterGaps.size() / 2]);
    int inserted = 0;
    for (size_t i = 0; i < lefts.size(); ++i) {
        // A thin letter stands in a wide cell of blank: beside one, a word gap is twice as wide.
        const bool thin = ThinCharKind(firstCode(lefts[i])) == 2 || ThinCharKind(firstCode(lefts[i]->next)) == 2;
        if (gaps[i] <= (thin ? 2 : 1) * kWordGapTimes * typical)
            continue;
        PageNode* left = lefts[i];
        const PageBox box {static_cast<int16_t>(left->box.right + 1), line->box.top,
            static_cast<int16_t>(left->next->box.left - 1), line->box.bottom};
        PageNode* space = InsertCharReading(pool, line, left, left->next, box, ' ', 0);
        if (space == nullptr)
            break;
        space->kind = PageNodeKind::Space;
        ++inserted;
    }
    return inserted;
}

bool PutCodeFirstByKind(PageNode& character, uint16_t code, uint16_t kindMask, ChineseCodeTable table)
{
    if ((ChineseKindsOf(code, table) & kindMask) == 0)
        return false;
    const uint16_t count = std::min<uint16_t>(character.candCount, 10);
    uint16_t at = static_cast<uint16_t>(
        std::find(character.candCodes, character.candCodes + count, code) - character.candCodes);
    uint16_t aux = 0;
    uint16_t distance = 0;
    if (at < count) {
        aux = character.candAux[at];
        distance = character.candDist[at];
    } else {
        at = std::min<uint16_t>(count, 9);
        character.candCount = std::min<uint16_t>(count + 1, 10);
    }
    for (uint16_t i = at; i > 0; --i) {
        character.candCodes[i] = character.candCodes[i - 1];
        character.candAux[i] = character.candAux[i - 1];
        character.candDist[i] = character.candDist[i - 1];
    }
    character.candCodes[0] = code;
    character.candAux[0] = aux;
    character.candDist[0] = distance;
    return true;
}

void SortPageLinesByRight(PageNode* firstBlock, bool descending)
{
    for (PageNode* block = firstBlock; block != nullptr; block = block->next)
        for (PageNode* line = block->firstChild; line != nullptr; line = line->next) {
            const bool down = descending == (line->mark == 0);
            SortCjkChildrenByRight(line, !down);
        }
}

void ApplyChineseLatinRules(
    PageNodePool& pool, PageNode* line, const ChineseLatinRuleSettings& settings, int direction, int rotation)
{
    if (line == nullptr)
        return;
    SortLineForPhrasePass(line, direction, rotation);
    // Dots and dashes are judged only in these orientations of a line.
    const bool across
        = (direction == 0 && (rotation == 1 || rotation == 3)) || (direction == 1 && (rotation == 0 || rotation == 2));
    if (across) {
        MergeDotsIntoColonsAndSemicolons(pool, line);
        SettleDashesAgainstOne(line, settings.simplified);
    }
    SettleCaseByNeighbours(line);
    RaiseHighCommasToApostrophes(line, settings.simplified);
    SettleCaseByHeight(line, settings.referenceHeight);
    SortCjkChildrenByRight(line, true);
}
