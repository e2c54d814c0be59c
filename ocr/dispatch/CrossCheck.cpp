#include "ocr/dispatch/CrossCheck.h"

#include "ocr/cjk/common/CharNodes.h"
#include "ocr/core/PageNode.h"
#include "ocr/dispatch/AlphabeticMerge.h"
#include "ocr/dispatch/LineDispatch.h"
#include "ocr/dispatch/LineIrregularity.h"
#include "ocr/dispatch/LineReaders.h"
#include "ocr/image/PageTree.h"
#include "ocr/image/PageTreeCopy.h"

namespace {

// The alphabetic reader of a cross-check reads every class: letters, digits and signs.
constexpr uint16_t kAllClasses = 7;

// An alphabetic reading of a fresh copy of the line, in a block of its own at the front of the pool.
// The copy is none when it could not be made; read tells whether the reader read it.
struct AlphabeticReading {
    PageNode* copy = nullptr;
    bool read = false;

    PageNode* block() const { return copy != nullptr ? copy->parent : nullptr; }
};

AlphabeticReading readAlphabetically(PageNodePool& pool, const OcrRecogParams& params, PageNode* line, BitmapPTR page)
{
    AlphabeticReading reading;
    reading.copy = CloneLineAsBlock(pool, line);
    if (reading.copy == nullptr)
        return reading;
    reading.read = RecognizeLineByLanguage(params, pool, reading.copy, kAllClasses, page) != 0;
    if (reading.read && line->parent != nullptr)
        reading.copy->parent->measure = line->parent->measure;
    return reading;
}

void freeBlock(PageNodePool& pool, PageNode* block)
{
    if (block != nullptr)
        FreePageBlockNode(pool, block);
}

int mergeReadings(PageNodePool& pool, const OcrRecogParams& params, PageNode* line, PageNode* cjkBlock, BitmapPTR page)
{
    const AlphabeticReading alphabetic = readAlphabetically(pool, params, line, page);
    int answer = 1;
    if (!alphabetic.read) {
        answer = cjkBlock != nullptr ? 1 : 0;
    } else if (cjkBlock == nullptr) {
        // The pool running out here would leave the line without characters.
        answer = CopyPageLineChars(pool, line, alphabetic.copy);
    } else if (line->direction() == 0 || line->direction() == 2) {
        MergeAlphabeticRunsIntoCjkLine(pool, cjkBlock, alphabetic.block(), params);
    } else {
        MergeAlphabeticRunsIntoCjkLineRotated(pool, cjkBlock, alphabetic.block(), params);
    }
    freeBlock(pool, alphabetic.block());
    return answer;
}

bool reads(const PageNode* character, uint16_t code)
{
    return character != nullptr && firstCode(character) == code;
}

bool isBracketedCapital(uint16_t code)
{
    return (code >= 'A' && code <= 'E') || code == 'c';
}

// Repairs the group "(" a ")" of the alphabetic reading in the CJK line: the CJK characters
// inside it become "(", the letter and ")"; a CJK "(" "o" pair over it marks a "(C" read as
// "(o", whose letter then keeps the left half of the alphabetic letter and ")" the right half.
void repairBracketGroup(PageNodePool& pool, PageNode* cjkLine, const PageNode* p, const PageNode* a, const PageNode* n)
{
    PageNode* keep = nullptr;
    bool oSeen = false;
    for (PageNode* k = cjkLine->firstChild; k != nullptr;) {
        PageNode* const following = k->next;
        if (k->box.left >= p->box.left && k->box.right <= n->box.right) {
            if (keep == nullptr && k->next != nullptr && k->next->next != nullptr) {
                if (reads(k, '(') && (reads(k->next, 'o') || reads(k->next, 'O'))) {
                    oSeen = true;
                    keep = k;
                } else if (reads(k->next->next, ')')) {
                    return; // the CJK reading has the brackets already
                } else {
                    keep = k;
                }
            } else if (reads(n, ')') || (oSeen && k->box.right <= a->box.right)) {
                FreePageCharNode(pool, k);
            }
        }
        k = following;
    }
    if (keep == nullptr || !(reads(n, ')') || oSeen))
        return;
    keep->candCount = 1;
    keep->candCodes[0] = firstCode(p);
    keep->mark = p->mark;
    keep->box = p->box;
    keep->code = p->code;
    PageBox letterBox = a->box;
    if (oSeen)
        letterBox.right = static_cast<int16_t>((a->box.left + a->box.right) / 2);
    PageNode* letter
        = InsertCharReading(pool, cjkLine, keep, keep->next, letterBox, oSeen ? 'C' : firstCode(a), a->candDist[0]);
    if (letter == nullptr)
        return;
    letter->mark = a->mark;
    letter->code = a->code;
    PageBox closeBox = n->box;
    if (oSeen)
        closeBox = {static_cast<int16_t>(letterBox.right + 1), a->box.top, a->box.right, a->box.bottom};
    PageNode* close = InsertCharReading(pool, cjkLine, letter, letter->next, closeBox, ')', n->candDist[0]);
    if (close == nullptr)
        return;
    close->mark = n->mark;
    close->code = oSeen ? letter->code : n->code;
}

int repairBrackets(PageNodePool& pool, const OcrRecogParams& params, PageNode* line, BitmapPTR page)
{
    const AlphabeticReading alphabetic = readAlphabetically(pool, params, line, page);
    if (alphabetic.read) {
        for (const PageNode* a = alphabetic.copy->firstChild; a != nullptr; a = a->next) {
            const PageNode* p = a->prev;
            const PageNode* n = a->next;
            if (reads(p, '(') && isBracketedCapital(firstCode(a)) && n != nullptr && firstCode(n) != 0
                && line->firstChild != nullptr)
                repairBracketGroup(pool, line, p, a, n);
        }
    }
    freeBlock(pool, alphabetic.block());
    return 1;
}

} // namespace

int RecognizeCjkLineAndCrossCheck(PageNodePool& pool, const OcrRecogParams& params, PageNode* line, BitmapPTR page)
{
    if (line == nullptr)
        return 0;
    line->resultCount = 0;
    PageNode* cjkBlock = nullptr;
    if (RecognizeCjkLine(pool, params, line, params.language, page) != 0) {
        cjkBlock = line->parent;
        SortPageChildren(line, 1);
    }
    return CrossCheckLineWithAlphabeticRecognizer(pool, params, line, cjkBlock, page);
}

int CrossCheckLineWithAlphabeticRecognizer(
    PageNodePool& pool, const OcrRecogParams& params, PageNode* line, PageNode* cjkBlock, BitmapPTR page)
{
    if (line == nullptr)
        return 0;
    if (cjkBlock == nullptr)
        return mergeReadings(pool, params, line, cjkBlock, page);
    int reason = 0;
    const int32_t pageWidth = page.header != nullptr ? page.header->width : 0;
    const bool irregular = ClassifyLineIrregularity(line, params.language, pageWidth, &reason) != 0;
    const uint16_t direction = line->direction();
    if (direction == 1 || direction == 3 || irregular)
        return mergeReadings(pool, params, line, cjkBlock, page);
    if (direction == 0)
        return repairBrackets(pool, params, line, page);
    return 1;
}
