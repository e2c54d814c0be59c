/*
 * Breaks up cells that were read as one letter though their shape, marks or poor distance point to
 * several. New letters are inserted before the cell, to its left, while the cell itself stays as
 * the rightmost letter, so the walk does not visit what it has just added. Crossing counts over
 * the label map supply the evidence for the loop-and-tail case. A failed insertion ends the walk
 * with false, and splits already made remain.
 */
#include "ocr/alpha/frame2/arabic/ArabicLetterSplits.h"

#include "ocr/alpha/frame2/arabic/ArabicClassTable.h"
#include "ocr/alpha/frame2/arabic/ArabicLigatures.h"
#include "ocr/alpha/frame2/arabic/ArabicLineChildren.h"
#include "ocr/alpha/frame2/arabic/ArabicNodeFields.h"

#include <algorithm>
#include <initializer_list>

namespace {

bool reads(const LineNode* n, std::initializer_list<char16_t> codes)
{
    // The null test lets callers pass the next node at the end of a line.
    if (n == nullptr || n->spaceFlag != 0 || n->result.count == 0 || ArabicNodeHoldsCodes(n))
        return false;
    return std::any_of(
        codes.begin(), codes.end(), [&](char16_t code) { return n->result.candidates[0] == CodeToArabicClass(code); });
}

// Reads n as `right` and puts a letter of each further code before it, in that order.
bool splitInto(LineWorkArea& area, LineNode* n, char16_t right, std::initializer_list<char16_t> left)
{
    for (char16_t code : left)
        if (InsertArabicLetterBefore(area, n, n, code) == nullptr)
            return false;
    // Done last, so a failed insertion leaves the cell's own reading as it was.
    ReadArabicNodeAs(n, right);
    return true;
}

// A loop letter (hah, ain and their kin) whose cell runs on into a final reh or waw: its left half
// read by its crossings and dots, its right half by its crossings.
bool splitLoopAndTail(LineWorkArea& area, LineNode* n, const LabelMap& labels, int32_t bodyHeight)
{
    const int32_t w = ArabicWidth(n);
    // The middle column belongs to both halves.
    const int16_t mid = static_cast<int16_t>((n->box.left + n->box.right) / 2);
    LineBox leftHalf = n->box, rightHalf = n->box;
    leftHalf.right = mid;
    rightHalf.left = mid;
    const int32_t c2 = CountLabelCrossings(n, labels, leftHalf, true, 2);
    const int32_t c3 = CountLabelCrossings(n, labels, leftHalf, true, 3);
    const LineBox mark = ArabicFirstMarkBox(n);
    const int32_t marks = ArabicNodeMarks(n);
    const bool dotLeft = marks == 2 || (marks == 1 && mark.left < n->box.left + w / 2);
    const bool dotRight = marks == 2 || (marks == 1 && !dotLeft);
    SetArabicNodeOpen(n, false);
    n->result.count = 1;
    char16_t left;
    // In a cell 40 wide, fewer than 10 columns crossed twice mean no loop, hence a reh or zain.
    // Otherwise the share of columns crossed three times decides: with 20 crossed twice, 11 give
    // hah or khah and 12 give ain or ghain. A dot on the left half that does not reach above the
    // baseline makes it a jeem.
    if (c2 < w / 4)
        left = dotLeft ? u'\uFEAF' : u'\uFEAD';
    else if (dotLeft && marks > 0)
        left = n->arabic.meanBaseline < mark.top ? (10 * c3 < 6 * c2 ? u'\uFEA5' : u'\uFECD') : u'\uFE9D';
    else
        left = 10 * c3 < 6 * c2 ? u'\uFEA1' : u'\uFEC9';
    if (InsertArabicLetterBefore(area, n, n, left) == nullptr)
        return false;
    const int32_t tail = CountLabelCrossings(n, labels, rightHalf, true, 2);
    // At a width of 40, seven columns crossed twice are enough for a waw; six leave a reh or zain.
    const char16_t right = w / 6 < tail ? (dotRight ? u'\uFE86' : u'\uFEEE') : (dotRight ? u'\uFEB0' : u'\uFEAE');
    // Wider than 1.8 body heights there is room for a third letter: at a body height of 20, from
    // 37 columns on. Inserted after the left letter, it stands between the two.
    if (10 * w > 18 * bodyHeight) {
        LineNode* reh = InsertArabicLetterBefore(area, n, n, u'\uFEAD');
        if (reh == nullptr)
            return false;
        reh->box = rightHalf;
    }
    ReadArabicNodeAs(n, right);
    return true;
}

// All conditions must hold: an isolated or final form, a poor match, a width over 1.1 body heights
// and at most one mark, above. The listed readings are letters whose own shape is this wide, so
// they are not split.
bool isLoopAndTail(const LineNode* n, int32_t bodyHeight)
{
    const ArabicComponentFields& f = n->arabic;
    return (f.form == 0 || f.form == 3) && n->result.distances[0] >= 2001 && (f.extentCode == 1 || f.extentCode == 3)
        && 10 * ArabicWidth(n) > 11 * bodyHeight && f.aspectClass == 0 && f.rowsFlag != 0 && f.columnsFlag != 0
        && f.markCount <= 1 && f.markSide == 0 && f.pieceCount == 1
        && !reads(n,
            {u'\uFEB9', u'\uFEBA', u'\uFEBD', u'\uFEBE', u'\uFEB1', u'\uFEB2', u'\uFEB5', u'\uFEB6', u'\uFEF1',
                u'\uFEF2', u'\uFEE5', u'\uFEE6', u'\uFEEF', u'\uFEF0'});
}

// A kaf with a trailing stroke, or a lam run into a final alef maksura; or, before a teh or a yeh,
// a noon or beh whose one dot is much narrower than the next letter's pair: a teh or yeh itself.
bool splitByNeighbour(LineWorkArea& area, LineNode* n)
{
    const LineNode* x = n->next;
    const bool noonTeh = reads(n, {u'\uFEE8'}) && reads(x, {u'\uFE97', u'\uFE98'});
    const bool behYeh = reads(n, {u'\uFE92'}) && reads(x, {u'\uFEF3', u'\uFEF4'});
    if (noonTeh || behYeh) {
        const LineBox own = ArabicFirstMarkBox(n);
        const LineBox next = ArabicFirstMarkBox(x);
        // A dot 5 wide against a pair 8 wide passes (75 < 80); one 6 wide does not. Either way the
        // answer is true, which here means only that no insertion failed.
        if (ArabicNodeMarks(n) == 1 && ArabicNodeMarks(x) == 2 && next.left <= n->box.right
            && 15 * own.width() < 10 * next.width())
            ReadArabicNodeAs(n, noonTeh ? u'\uFE98' : u'\uFEF4');
        return true;
    }
    // With the factor of ten, the kaf test needs a rowRatio above 19660 and the lam test one above
    // 13107.
    const int64_t rows = int64_t {n->arabic.rowRatio} * 10;
    if (reads(n, {u'\uFEDB', u'\uFEDC'}) && n->result.distances[0] > 2600 && rows > 196608
        && n->arabic.aspectClass <= 1)
        return InsertArabicLetterBefore(area, n, n, n->arabic.aspectClass == 0 ? u'\uFE98' : u'\uFEE0') != nullptr;
    if (reads(n, {u'\uFEDD'}) && n->result.distances[0] >= 2401 && rows >= 131073)
        return splitInto(area, n, u'\uFEDF', {u'\uFEF0'});
    return true;
}

} // namespace

// Counts the columns or rows of the box that meet the node's label in at least the given number of
// separate runs. Pixels outside the map read as white, so looking one pixel ahead is harmless at
// its edge.
int32_t CountLabelCrossings(
    const LineNode* node, const LabelMap& labels, const LineBox& box, bool byColumns, int32_t crossings)
{
    const auto at = [&](int32_t line, int32_t k) {
        const int32_t x = byColumns ? line : k, y = byColumns ? k : line;
        return x >= 0 && y >= 0 && x < labels.width && y < labels.height && labels.at(x, y) == node->labelId;
    };
    const int32_t first = byColumns ? box.left : box.bottom, last = byColumns ? box.right : box.top;
    const int32_t from = byColumns ? box.bottom : box.left, to = byColumns ? box.top : box.right;
    int32_t count = 0;
    for (int32_t line = first; line <= last; ++line) {
        int32_t runs = 0;
        for (int32_t k = from; k <= to && runs < crossings;) {
            if (!at(line, k)) {
                ++k;
                continue;
            }
            // For pairs, a single ink pixel followed by white is no run. Ink at 3-4, 6-7 and 10-11
            // makes two runs when pairs are asked for, as the gap at 5 is bridged, and three when
            // three are asked for.
            if (crossings != 2 || at(line, k + 1))
                ++runs;
            // A pair's run goes on over a gap of one pixel.
            while (k <= to && (at(line, k) || (crossings == 2 && at(line, k + 1))))
                ++k;
        }
        count += runs >= crossings ? 1 : 0;
    }
    return count;
}

bool SplitMergedLetters(LineWorkArea& area, LineNode* textLine, const LabelMap& labels, int32_t bodyHeight)
{
    for (LineNode* n = textLine->firstChild; n != nullptr; n = n->next) {
        if (n->spaceFlag != 0 || ArabicNodeIsOpen(n) || n->result.count == 0 || ArabicNodeHoldsCodes(n))
            continue;
        const ArabicComponentFields& f = n->arabic;
        bool ok = true;
        // Tested before the role, so this split into lam and meem applies to a cell of either
        // role; the cases after it need a body.
        if (f.ascenderShape != 0)
            ok = splitInto(area, n, u'\uFEDF', {u'\uFEE4'});
        else if (f.role != 1)
            continue;
        else if (f.form == 3 && f.markSide == 2 && f.descenderShape == 1 && f.markCount >= 1)
            ok = splitInto(area, n, u'\uFEF4', {u'\uFEE6'});
        else if (isLoopAndTail(n, bodyHeight))
            ok = splitLoopAndTail(area, n, labels, bodyHeight);
        else
            ok = splitByNeighbour(area, n);
        if (!ok)
            return false;
    }
    return true;
}
