#include "ocr/cjk/chinese/ChineseLatinRules.h"

#include "ocr/cjk/chinese/ChineseCharKinds.h"
#include "ocr/cjk/chinese/ChineseClasses.h"
#include "ocr/cjk/common/CharNodes.h"
#include "ocr/cjk/common/CjkNodeOps.h"
#include "ocr/cjk/common/CjkPhrasePass.h"
#include "ocr/image/PageTree.h"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace {

// A letter is read in the other case when the first distance is below this.
constexpr uint16_t kTrustedDistance = 7500;
// Height over the reference height, in tenths: below 11 a small letter, above 12 a capital.
constexpr int32_t kSmallBelowTenths = 11;
constexpr int32_t kCapitalAboveTenths = 12;
// A dash at least three quarters of the mean CJK width is 一; 一 under half of it is a dash.
constexpr int32_t kOneFromDashQuarters = 3;
constexpr int32_t kDashFromOneHalves = 1;

// Letters whose two cases look alike but for their size.
constexpr std::string_view kLookAlikeCases = "cCoOsSuUvVwWxXzZ";

uint16_t oneOf(bool simplified)
{
    return storedCode(simplified ? 0xD2BB : 0xA440);
}

bool isLetter(uint16_t code)
{
    uint16_t kinds = 0;
    return LatinLetterClass(code, kinds);
}

bool isLookAlike(uint16_t code)
{
    return code < 0x80 && kLookAlikeCases.find(static_cast<char>(code)) != std::string_view::npos;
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
        const int32_t tenths = 10 * c->box.height();
        const auto letter = static_cast<char>(code);
        if (std::isupper(letter) != 0 && tenths < kSmallBelowTenths * referenceHeight && letter != 'I' && letter != 'L'
            && letter != 'P' && letter != 'Y')
            setFirst(*c, static_cast<uint16_t>(std::tolower(letter)));
        else if (std::islower(letter) != 0 && tenths > kCapitalAboveTenths * referenceHeight && letter != 'i'
            && letter != 'l' && letter != 'p' && letter != 'y')
            setFirst(*c, static_cast<uint16_t>(std::toupper(letter)));
    }
}

void SettleCaseByNeighbours(PageNode* line)
{
    if (line == nullptr)
        return;
    for (PageNode* c = line->firstChild; c != nullptr; c = c->next) {
        const uint16_t code = firstCode(c);
        if (!isLookAlike(code) || c->prev == nullptr || c->next == nullptr)
            continue;
        const uint16_t before = firstCode(c->prev);
        const uint16_t after = firstCode(c->next);
        if (!isLetter(before) || !isLetter(after) || isLookAlike(before) || isLookAlike(after))
            continue;
        const auto letter = static_cast<char>(code);
        const bool lower = std::islower(static_cast<char>(before)) != 0 && std::islower(static_cast<char>(after)) != 0;
        const bool upper = std::isupper(static_cast<char>(before)) != 0 && std::isupper(static_cast<char>(after)) != 0;
        if (lower && std::isupper(letter) != 0)
            setFirst(*c, static_cast<uint16_t>(std::tolower(letter)));
        else if (upper && std::islower(letter) != 0)
            setFirst(*c, static_cast<uint16_t>(std::toupper(letter)));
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
