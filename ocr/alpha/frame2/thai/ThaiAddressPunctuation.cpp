/*
 * Looks for one sign of an address on a text line and, only if it is there, repairs the
 * punctuation around it. The search returns either the first "w" of a "www" or just the fact of an
 * "@", and that choice decides whether slashes are mended and from where spaces may go. Candidates
 * are corrected before spaces are removed, because the removal tests what the neighbouring cells
 * now read.
 */
#include "ocr/alpha/frame2/thai/ThaiAddressPunctuation.h"

#include "ocr/alpha/common/CellReadings.h"
#include "ocr/alpha/frame2/thai/ThaiCellOperations.h"
#include "ocr/alpha/frame2/thai/ThaiClasses.h"

namespace {

// Null and space nodes read as nothing, which lets callers pass neighbours at the line's ends
// unchecked.
bool reads(const LineNode* n, char16_t code)
{
    return n != nullptr && n->spaceFlag == 0 && FirstClass(n) == ThaiUnicodeToClass(code);
}
bool readsW(const LineNode* n)
{
    return reads(n, u'w') || reads(n, u'W');
}
bool readsBar(const LineNode* n)
{
    return reads(n, u'|') || reads(n, u'1') || reads(n, u'l') || reads(n, u'I');
}

struct AddressStart {
    bool found = false;
    LineNode* www = nullptr; // the first "w", none for an address found by its "@"
};

AddressStart findAddress(LineNode* textLine, int32_t W)
{
    for (LineNode* n = textLine->firstChild; n != nullptr; n = n->next) {
        if (n->spaceFlag != 0)
            continue;
        // Each test succeeds only on a real node, so the && chain never follows a null next.
        if (readsW(n) && readsW(n->next) && readsW(n->next->next))
            return {true, n};
        // With W = 20 an "@" of width 29 passes and one of 30 does not. The first sign in line
        // order wins, so an "@" ahead of a "www" leaves www null.
        if (reads(n, u'@') && 2 * n->box.width() < 3 * W && n->previous != nullptr && n->next != nullptr)
            return {true, nullptr};
    }
    return {};
}

// "ll" or "l/" before "www" are the slashes of "http://".
void mendSlashes(LineNode* start)
{
    LineNode* a = start->previous;
    LineNode* b = a != nullptr ? a->previous : nullptr;
    if (a == nullptr || b == nullptr || a->spaceFlag != 0 || b->spaceFlag != 0)
        return;
    const uint16_t slash = ThaiUnicodeToClass(u'/');
    if (readsBar(a) && (readsBar(b) || reads(b, u'/')))
        SetThaiCandidateFirst(a->result, slash);
    // For two bars, a may already be a slash by now, hence the test for either reading.
    if (readsBar(b) && (readsBar(a) || reads(a, u'/')))
        SetThaiCandidateFirst(b->result, slash);
}

} // namespace

void FixThaiAddressPunctuation(LineNode* textLine, LineWorkArea& area, int32_t W)
{
    if (textLine == nullptr)
        return;
    const AddressStart start = findAddress(textLine, W);
    if (!start.found)
        return;
    if (start.www != nullptr)
        mendSlashes(start.www);
    // Commas first, so that a space before a comma of the address goes as well.
    for (LineNode* n = textLine->firstChild; n != nullptr; n = n->next) {
        if (reads(n, u','))
            SetThaiCandidateFirst(n->result, ThaiUnicodeToClass(u'.'));
    }
    const auto besideStop = [](const LineNode* n) { return reads(n, u'.') || reads(n, u'@'); };
    // An address found by its "@" has no starting node, so spaces are eligible from the head of
    // the line.
    bool afterStart = start.www == nullptr;
    for (LineNode* n = textLine->firstChild; n != nullptr;) {
        // Taken before the removal, since n may be gone afterwards.
        LineNode* next = n->next;
        afterStart = afterStart || n == start.www;
        // With W = 20 a gap of 15 goes (150 < 160) and one of 16 stays.
        if (n->spaceFlag != 0 && afterStart && (besideStop(n->previous) || besideStop(n->next))
            && 10 * n->box.width() < 8 * W)
            RemoveComponentNode(area, n);
        n = next;
    }
}
