// A word of an Arabic line that the second pass did not keep is read again by the English
// recogniser in a block of its own; Arabic characters the first reading got right and kept aside
// are put back where their boxes match, and the new reading replaces the word's characters when
// it holds up.

#include "ocr/cjk/common/CharNodes.h"
#include "ocr/core/OcrModeMask.h"
#include "ocr/core/Utf16.h"
#include "ocr/dispatch/ArabicSecondPass.h"
#include "ocr/dispatch/LineReaders.h"
#include "ocr/image/PageTree.h"

#include <algorithm>
#include <new>

namespace {

constexpr uint16_t kAlef = 0x0627;
constexpr uint16_t kLam = 0x0644;
constexpr uint16_t kMeem = 0x0645;
constexpr uint16_t kQaf = 0x0642;
constexpr uint16_t kFeh = 0x0641;
constexpr uint16_t kYeh = 0x064A;
constexpr uint16_t kArabicPercent = 0x066A;
// Words smaller than this either way are not read again.
constexpr int32_t kLeastRereadSize = 19;

void setCode(PageNode* n, uint16_t code)
{
    n->candCodes[0] = code;
    n->candCount = std::max<uint16_t>(n->candCount, 1);
}
bool sameEdges(const PageBox& a, const PageBox& b)
{
    return a.left == b.left && a.right == b.right;
}
// Takes the saved character's code, box and node code.
void takeSaved(PageNode* n, const PageNode& saved)
{
    setCode(n, saved.candCodes[0]);
    n->box = saved.box;
    n->code = saved.code;
}

// Compares one new character with the saved ones in order; the first rule that changes its code
// ends the comparison, except the meem's and the yeh-feh's, which go on.
void putBackSaved(PageNodePool& pool, PageNode* line, PageNode* a, const ArabicSavedChars& saved)
{
    const auto& list = saved.chars;
    for (size_t j = 0; j < list.size(); ++j) {
        const PageNode& s = list[j].node;
        const uint16_t sc = s.candCodes[0];
        PageNode* an = a->next;
        const bool edges = sameEdges(a->box, s.box);
        if (sc == 'J' || sc == kLam) {
            const bool followedByAlef = list[j].nextCode == kAlef;
            const bool rightMatches = a->box.right == s.box.right;
            if (edges || (rightMatches && IsAsciiDigit(ArabicFirstCode(a->prev))) || (rightMatches && followedByAlef)) {
                setCode(a, kLam);
                if (followedByAlef && an != nullptr)
                    setCode(an, kAlef);
                return;
            }
        } else if (sc == kArabicPercent) {
            const bool digitAfter
                = IsAsciiDigit(ArabicFirstCode(an)) || (an != nullptr && IsAsciiDigit(ArabicFirstCode(an->next)));
            if (edges || (a->box.left == s.box.left && digitAfter)) {
                setCode(a, kArabicPercent);
                if (an != nullptr && ArabicFirstCode(an) == '.')
                    FreePageCharNode(pool, an);
                return;
            }
        } else if (sc == kQaf && edges) {
            setCode(a, kQaf);
            return;
        } else if (sc == kMeem && an != nullptr && a->box.left == s.box.left && s.box.right == an->box.right) {
            takeSaved(a, s);
            FreePageCharNode(pool, an);
            continue;
        } else if (sc == kYeh && j + 1 < list.size() && list[j + 1].node.candCodes[0] == kFeh
            && a->box.left == s.box.left && list[j + 1].node.box.right <= a->box.right + 5) {
            const PageNode& feh = list[j + 1].node;
            takeSaved(a, s);
            if (PageNode* inserted = InsertCharReading(pool, line, a, a->next, feh.box, kFeh, 0))
                inserted->code = feh.code;
            continue;
        }
        if (edges) {
            setCode(a, sc);
            return;
        }
    }
}

// Counts toward the reading: not an apostrophe, bracket, comma, hyphen or point, and a closing
// bracket only when read with doubt.
bool counts(const PageNode* n)
{
    const uint16_t c = ArabicFirstCode(n);
    if (c == '\'' || c == '(' || c == ',' || c == '-' || c == '.')
        return false;
    return c != ')' || n->candDist[0] > 25;
}

// A reading of fewer than two characters in a small shape is used only for a wide digit standing
// clear of the old edges, or a per cent sign.
bool usesReading(
    const PageNode* newLine, const PageBox& old, int32_t counted, bool small, uint16_t lastCode, const PageBox& lastBox)
{
    const bool leftStayed = newLine->box.left == old.left;
    if (!(counted < 2 && small && lastCode != '%' && (leftStayed || lastCode != 'S')))
        return true;
    const int32_t w = lastBox.right - lastBox.left;
    const int32_t h = lastBox.top - lastBox.bottom;
    return lastCode >= '0' && lastCode <= '8' && !leftStayed && newLine->box.right != old.right && w >= 20
        && (lastCode != '1' || 9 * w / 5 <= h);
}

} // namespace

void RereadArabicWord(PageNodePool& pool, PageNode* line, const ArabicWordRecord& word, const ArabicSavedChars& saved,
    const OcrRecogParams& params, const BitmapPTR& page)
{
    if (pool.firstTop == nullptr)
        return;
    PageNode* block = InsertPageBlockNode(pool, pool.firstTop, pool.firstTop->next, word.box, 0);
    if (block == nullptr)
        return;
    block->attr = PageLineAttr::Alphabetic;
    PageNode* reread = InsertPageLineNode(pool, block, nullptr, nullptr, word.box, word.code);
    if (reread == nullptr) {
        FreePageBlockNode(pool, block);
        return;
    }
    PageNode* previous = nullptr;
    for (const ArabicCharRecord& c : word.chars) {
        previous = InsertCharReading(pool, reread, previous, nullptr, c.box, 0, 0);
        if (previous == nullptr)
            break;
        previous->code = c.code;
    }
    OcrRecogParams english = params;
    english.language = OcrEnglish;
    const int32_t lineHeight = word.box.top - word.box.bottom;
    if (std::min(word.box.right - word.box.left, lineHeight) >= kLeastRereadSize && previous != nullptr) {
        reread->setDirection(0);
        RecognizeLineByLanguage(english, pool, reread, english.classWord, page);
    }
    PageNode* newLine = block->firstChild;
    const int32_t moved = newLine != nullptr ? word.box.right - newLine->box.right : 0;
    const bool small = newLine == nullptr || moved <= 2 * lineHeight / 5 || moved >= lineHeight;
    bool usable = newLine != nullptr && newLine->firstChild != nullptr;
    int32_t counted = 0;
    uint16_t lastCode = 0;
    PageBox lastBox {};
    for (PageNode* n = usable ? newLine->firstChild : nullptr; n != nullptr; n = n->next) {
        counted += counts(n) ? 1 : 0;
        lastCode = ArabicFirstCode(n);
        lastBox = n->box;
    }
    for (PageNode* n = usable ? newLine->firstChild : nullptr; n != nullptr && usable; n = n->next) {
        if (saved.any)
            putBackSaved(pool, newLine, n, saved);
        usable = ArabicFirstCode(n) != 0;
        n->candCount = std::max<uint16_t>(n->candCount, 1);
    }
    if (usable && usesReading(newLine, word.box, counted, small, lastCode, lastBox))
        ReplaceLineRun(pool, line, block);
    FreePageBlockNode(pool, block);
}

int ReplaceLineRun(PageNodePool& pool, PageNode* oldLine, const PageNode* newBlock)
{
    if (pool.firstTop == nullptr || newBlock == nullptr || oldLine == nullptr || oldLine->firstChild == nullptr)
        return 0;
    auto overlaps = [](const PageBox& a, const PageBox& b) { return a.bottom <= b.top && b.bottom <= a.top; };
    for (const PageNode* newLine = newBlock->firstChild; newLine != nullptr; newLine = newLine->next) {
        const PageNode* first = newLine->firstChild;
        if (first == nullptr)
            continue;
        const PageNode* last = first;
        while (last->next != nullptr)
            last = last->next;
        PageNode* from = oldLine->firstChild;
        while (from != nullptr && !(from->box.left == first->box.left && overlaps(from->box, first->box)))
            from = from->next;
        PageNode* to = from;
        while (to != nullptr && !(to->box.right == last->box.right && overlaps(to->box, last->box)))
            to = to->next;
        if (from == nullptr || to == nullptr)
            continue;
        // Copies go in first, so that a pool that runs out leaves the old line as it was.
        std::vector<PageNode*> copies;
        for (const PageNode* n = first; n != nullptr; n = n->next) {
            if (n->kind == PageNodeKind::Space || ArabicFirstCode(n) == ' ')
                continue;
            PageNode* copy = InsertCharCopy(pool, oldLine, from->prev, from, *n);
            if (copy == nullptr) {
                for (PageNode* made : copies)
                    FreePageCharNode(pool, made);
                return 0;
            }
            copies.push_back(copy);
        }
        for (PageNode* n = from; n != nullptr;) {
            PageNode* next = n->next;
            const bool end = n == to;
            FreePageCharNode(pool, n);
            if (end)
                break;
            n = next;
        }
    }
    return 1;
}
