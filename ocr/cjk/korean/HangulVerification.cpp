/*
 * Checks the first candidate of each Hangul syllable in a line against its pixels and moves a
 * better-fitting candidate to the front. For each node the cell is cut from the page, its row and
 * column profiles are built, and the vowel is measured; a disagreement searches the candidate list
 * for a syllable with the measured vowel. The consonant positions follow, using the bar and stem
 * places that the vowel measure left in JamoMeasures, so the vowel has to come first. Codes are
 * only reordered, so a syllable missing from the list cannot be produced.
 */
#include "ocr/cjk/korean/HangulVerification.h"

#include "ocr/cjk/common/CellBitmaps.h"
#include "ocr/cjk/korean/HangulHorizontalVowel.h"
#include "ocr/cjk/korean/HangulJamoTree.h"
#include "ocr/cjk/korean/HangulVerticalVowel.h"
#include "ocr/cjk/korean/KoreanClasses.h"
#include "ocr/cjk/korean/KoreanClassifier.h"

#include <algorithm>
#include <cstdlib>
#include <initializer_list>

namespace {

// A first distance above this lets a vowel measure try the looser second rule.
constexpr int kDoubtfulDistance = 2000;

// Mode 1: the candidate has the measured vowel and otherwise the present syllable's jamo, or one of
// the consonant look-alikes a lost stroke makes.
bool FirstAttemptAgrees(const JamoLayoutEntry& c, const JamoLayoutEntry& e)
{
    // C names the candidate's components and E those of the present syllable. The vowel is not
    // compared here, because PromoteJamoCandidate has already required it to equal the measured
    // one.
    const int C1 = c.component(1);
    const int C3 = c.component(3);
    const int C4 = c.component(4);
    const int E1 = e.component(1);
    const int E2 = e.component(2);
    const int E3 = e.component(3);
    const int E4 = e.component(4);
    switch (e.type()) {
    case 22:
        return C1 == E1;
    case 32:
        return C1 == E1 && C3 == E3;
    case 43:
    case 41:
        return C1 == E1 && C3 == E3 && C4 == E4;
    case 21:
        // The substitutions run one way: a present initial 44 or 45 with vowel 2 or 3 may give way
        // to a candidate with 42, but not the reverse.
        return C1 == E1 || (C1 == 42 && oneOf(E1, {44, 45}) && oneOf(E2, {2, 3})) || (C1 == 41 && E1 == 45 && E2 == 2);
    case 33:
        return C3 == E3
            && (C1 == E1 || (C1 == 45 && E1 == 56 && E2 <= 2) || (C1 == 41 && oneOf(E1, {45, 56}) && E2 <= 2)
                || (C1 == 44 && E1 == 42 && E2 >= 5));
    case 31:
        return C1 == E1 && (C3 == E3 || (E3 == 1 && C3 == 2));
    default:
        return false;
    }
}

// Mode 2: the looser second attempt.
bool SecondAttemptAgrees(const JamoLayoutEntry& c, const JamoLayoutEntry& e)
{
    const int C1 = c.component(1);
    const int C3 = c.component(3);
    const int E1 = e.component(1);
    const int E3 = e.component(3);
    switch (e.type()) {
    case 22:
        return E1 == 54 && C1 == 40;
    case 32:
        // One of the two consonants may differ, except towards initial 54 or final 46. Both may
        // differ only when a 44 and 44 pair becomes 47 and 47.
        return ((C1 == E1 || C3 == E3) && C1 != 54 && C3 != 46)
            || (C1 != E1 && C3 != E3 && E1 == 44 && E3 == 44 && C1 == 47 && C3 == 47);
    case 21:
        return (C1 == 42 && oneOf(E1, {43, 44, 51})) || (C1 == 44 && E1 == 51);
    case 33:
        return (C1 == 47 && E1 == 44 && C3 == E3) || (C1 == 40 && E1 == 54 && C3 == E3)
            || (C3 == 41 && E3 == 42 && C1 == E1);
    case 31:
        return FirstAttemptAgrees(c, e);
    default:
        return false;
    }
}

// Mode 3: the candidate has the decided consonant at the position and the present syllable's other
// components.
bool ConsonantAgrees(const JamoLayoutEntry& c, const JamoLayoutEntry& e, int decided, int position)
{
    // Compares just the listed positions, so each call must name the components other than the
    // decided one.
    const auto same = [&](std::initializer_list<int> parts) {
        return std::all_of(parts.begin(), parts.end(), [&](int n) { return c.component(n) == e.component(n); });
    };
    const int type = e.type();
    if (position == 1 && c.component(1) == decided) {
        if (type == 21 || type == 22)
            return same({2});
        if (oneOf(type, {31, 32, 33}))
            return same({2, 3});
        if (type == 42)
            return same({2, 3, 4});
    }
    if (position == 3 && oneOf(type, {32, 33}))
        return c.component(3) == decided && same({1, 2});
    if (position == 4 && type == 42)
        return c.component(4) == decided && same({1, 2, 3});
    // Types 41 and 43 match no case above, so their consonants never cause a promotion, and
    // neither does position 2 for any type.
    return false;
}

// Rotates candidates 0 to k by one place, keeping the order of the others. The promoted code gets
// 95 percent of the old first distance instead of its own, so it ranks ahead: 2000 becomes 1900,
// and a second promotion makes it 1805.
void MoveToFront(PageNode& node, int k)
{
    const uint16_t code = node.candCodes[k];
    const uint16_t first = node.candDist[0];
    for (int i = k; i > 0; --i) {
        node.candCodes[i] = node.candCodes[i - 1];
        node.candDist[i] = node.candDist[i - 1];
    }
    node.candCodes[0] = code;
    node.candDist[0] = static_cast<uint16_t>(first * 0.95);
}

bool VerticalVowel(const JamoLayoutEntry& e)
{
    return oneOf(e.type(), {21, 33, 41});
}

// After a vertical measure, the looser rule is tried when the read is doubtful or its last candidate
// close, except for a syllable of initial 51 whose narrow left column shows the consonant whole.
bool VerticalSecondAttempt(const PageNode& node, const JamoLayoutEntry& e, const CellImage& cell)
{
    // The list must not be empty, or the index would be -1; the caller asks for two candidates
    // first.
    const int last = node.candDist[std::min<int>(node.candCount, 10) - 1];
    if (!(node.candDist[0] > kDoubtfulDistance || last <= 2009))
        return false;
    const int H = cell.height();
    // With H = 100 the column at a quarter of the width needs 25 or more to hold back the second
    // attempt; below 81 rows that column is not consulted.
    return !(e.component(1) == 51 && e.component(2) <= 4 && last <= 1800
        && (H < 81 || cell.column(cell.width() / 4) >= (H + 3) / 4));
}

// The result selects how BuildRowProfile finds its reference row. The compound vowel does not use
// this choice, since MeasureVowel profiles it again with rule 3.
int RowProfileRule(const JamoLayoutEntry& e)
{
    const int vowel = e.component(2);
    if (e.type() == 32)
        return vowel <= 22 ? 1 : 4;
    if (e.type() == 22 && vowel <= 22)
        return 2;
    return 0;
}

// The cell's profiles over all its rows and columns, the row rule chosen by the layout; the bar rows
// stand at the reference row until a horizontal measure finds the bar.
JamoMeasures ProfileCell(CellImage& cell, const JamoLayoutEntry& e)
{
    JamoMeasures cm;
    cm.entry = e;
    BuildColumnProfile(cell, cm.columnMax, cm.columnMaxAt, cell.width(), 0, cell.height());
    BuildRowProfile(cell, cell.height(), cm.rowMax, cm.refRow, cell.width(), RowProfileRule(e));
    cm.barTop = cm.barBottom = cm.refRow;
    return cm;
}

int MeasureBar(CellImage& cell, const JamoLayoutEntry& e, JamoMeasures& cm, int rowLimit, int columnLimit)
{
    BarBand bar {0, cm.refRow, cm.refRow};
    const int K = MeasureHorizontalVowel(
        cell, cm.columnMax, cm.columnMaxAt, cm.rowMax, cm.refRow, e, bar, rowLimit, columnLimit);
    // The band found is copied back because the consonant decisions read it from cm, not from the
    // local.
    cm.barTop = bar.barTop;
    cm.barBottom = bar.barBottom;
    return K;
}

// The vowel measured over the whole cell or, for the compound vowel, over its lower left part
// (right: the right-hand stroke's right column there).
int MeasureVowel(CellImage& cell, const JamoLayoutEntry& e, JamoMeasures& cm, int& right)
{
    const int W = cell.width();
    const int H = cell.height();
    if (VerticalVowel(e)) {
        VowelStems stems;
        const int K = MeasureVerticalVowel(cell, cm.columnMaxAt, e, stems);
        cm.rowCut = stems.rowCut;
        cm.stemLeft = stems.s;
        cm.secondStemLeft = stems.p2;
        cm.stemCount = stems.barCount;
        return K;
    }
    if (oneOf(e.type(), {22, 32, 43}))
        return MeasureBar(cell, e, cm, H, W);
    // Returning the present vowel makes an unmeasured layout look like agreement, so no promotion
    // follows from it.
    if (!CompoundVowelMeasured(e))
        return e.component(2);
    int left = 0;
    FindRightStrokeColumns(cell, right, left);
    // The first profile covered the whole cell, including the right-hand stroke, whose tall
    // columns would outweigh the rest. The maxima are cleared and taken again for the columns left
    // of that stroke.
    cm.columnMax = 0;
    BuildColumnProfile(cell, cm.columnMax, cm.columnMaxAt, left, 0, 0);
    cm.rowMax = 0;
    BuildRowProfile(cell, H / 2, cm.rowMax, cm.refRow, left, 3);
    return MeasureBar(cell, e, cm, H / 2, left - 3);
}

// Each consonant position of the (possibly promoted) syllable against the pixels; a promotion makes
// the later positions compare with the new syllable's layout, of the same type.
void VerifyConsonants(const JamoLayoutTable& table, PageNode& node, CellImage& cell, JamoMeasures& cm)
{
    // Looked up again because the vowel step may have put another syllable in front.
    std::optional<JamoLayoutEntry> e = table.entryOf(node.candCodes[0]);
    if (!e)
        return;
    const int positions = JamoPositionCount(e->type());
    for (int p = 1; p <= positions; ++p) {
        // The entry is refreshed on each pass so that a promotion at one position governs the
        // decisions at the next.
        cm.entry = *e;
        DecideJamoComponent(cell, cm, p);
        // Agreement or a failed search leaves the syllable alone, and the next position is still
        // checked against the same layout.
        if (cm.K == e->component(p) || !PromoteJamoCandidate(table, *e, node, cm.K, 3, p))
            continue;
        if (const std::optional<JamoLayoutEntry> promoted = table.entryOf(node.candCodes[0]))
            e = promoted;
    }
}

// The syllable's cell from the page in the line's frame; false when it cannot be had.
bool CutCell(const HangulLine& line, const PageNode& node, CellImage& cell)
{
    // A copy, since the transform changes the box and the node has to keep its place on the page.
    PageBox box = node.box;
    const BitmapInfoHeader* header = line.page.header;
    if (line.direction == 1)
        TransformCjkCellBox(static_cast<int16_t>(header->height), static_cast<int16_t>(header->width), box, 1);
    BitmapPTR image {};
    if (CropCjkCellImage(box, static_cast<int>(line.rotation), image, line.page) < 0)
        return false;
    const int unpacked = cell.unpack(image);
    // The cropped image belongs to this function and is released whether or not unpacking
    // succeeded.
    std::free(image.header);
    return unpacked == 0;
}

} // namespace

// Finds the fixed-size layout record of a code by its class index. Codes outside the Hangul range,
// and records that would run past the end of the table, give no entry.
std::optional<JamoLayoutEntry> JamoLayoutTable::entryOf(uint16_t code) const
{
    const int index = KoreanCodeToIndex(code);
    if (index < 0 || index >= static_cast<int>(KoreanClasses::Hangul))
        return std::nullopt;
    const auto offset = static_cast<size_t>(index) * kJamoLayoutBytes;
    if (offset + kJamoLayoutBytes > m_bytes.size())
        return std::nullopt;
    JamoLayoutEntry entry;
    std::copy_n(m_bytes.data() + offset, kJamoLayoutBytes, entry.bytes);
    return entry;
}

// Searches candidates 1 to 9 for the first one of the same type that carries the decided component
// and satisfies the mode's rule. Modes 1 and 2 take decided as a vowel; mode 3 takes it as the
// consonant at position. At most one candidate moves per call, and false means the list is
// untouched.
bool PromoteJamoCandidate(
    const JamoLayoutTable& table, const JamoLayoutEntry& present, PageNode& node, int decided, int mode, int position)
{
    const int count = std::min<int>(node.candCount, 10);
    if (count < 2)
        return false;
    for (int k = 1; k < count; ++k) {
        const std::optional<JamoLayoutEntry> c = table.entryOf(node.candCodes[k]);
        if (!c || c->type() != present.type())
            continue;
        const bool vowel = c->component(2) == decided;
        const bool agrees = mode == 1 ? vowel && FirstAttemptAgrees(*c, present)
            : mode == 2               ? vowel && SecondAttemptAgrees(*c, present)
                                      : mode == 3 && ConsonantAgrees(*c, present, decided, position);
        if (agrees) {
            MoveToFront(node, k);
            return true;
        }
    }
    return false;
}

// Scans from the right edge to just past the middle for columns more than half full. If columns 70
// to 74 of an 80-wide cell are full, right becomes 74 and left 70. Both arguments are left as they
// came when nothing is found, and right must start at 0 to be set.
void FindRightStrokeColumns(const CellImage& cell, int& right, int& left)
{
    const int W = cell.width();
    const int half = cell.height() / 2;
    for (int c = W - 1; c >= W / 2 + 1; --c) {
        if (right == 0 && cell.column(c) > half && (c == W - 1 || cell.column(c + 1) <= half))
            right = c;
        if (cell.column(c) > half && cell.column(c - 1) <= half) {
            left = c;
            return;
        }
    }
}

bool CompoundVowelMeasured(const JamoLayoutEntry& e)
{
    return e.type() == 31 && oneOf(e.component(1), {47, 53});
}

// Measures without touching any candidates, so it can be used apart from the verification.
JamoMeasures MeasureSyllableCell(CellImage& cell, const JamoLayoutEntry& e)
{
    JamoMeasures cm = ProfileCell(cell, e);
    int right = 0;
    cm.K = MeasureVowel(cell, e, cm, right);
    return cm;
}

int MeasureSyllableVowel(CellImage& cell, const JamoLayoutEntry& e)
{
    return MeasureSyllableCell(cell, e).K;
}

void VerifySyllableCell(const JamoLayoutTable& table, PageNode& node, CellImage& cell)
{
    const std::optional<JamoLayoutEntry> e = table.entryOf(node.candCodes[0]);
    if (!e)
        return;
    JamoMeasures cm = ProfileCell(cell, *e);
    int right = 0;
    const int K = MeasureVowel(cell, *e, cm, right);
    const int vowel = e->component(2);
    if (oneOf(e->type(), {22, 32, 43})) {
        // The looser rule runs only after the strict one fails, and then only for a doubtful read
        // or for consonants 44 and 54, which the second rule has substitutions for.
        if (K != vowel && !PromoteJamoCandidate(table, *e, node, K, 1)
            && (node.candDist[0] > kDoubtfulDistance || e->component(3) == 44 || e->component(1) == 54))
            PromoteJamoCandidate(table, *e, node, K, 2);
    } else if (VerticalVowel(*e)) {
        if (K != vowel && !PromoteJamoCandidate(table, *e, node, K, 1) && node.candCount >= 2
            && VerticalSecondAttempt(node, *e, cell))
            PromoteJamoCandidate(table, *e, node, K, 2);
    } else if (CompoundVowelMeasured(*e)) {
        // A wide cell whose right-hand stroke reaches its edge is read with the stroke's other vowel part.
        if (K != vowel || (e->component(3) == 1 && cell.width() - right <= 5 && cell.width() >= 81))
            PromoteJamoCandidate(table, *e, node, K, 1);
    }
    // Runs even when the vowel agreed, with the bar and stem places just measured in cm.
    VerifyConsonants(table, node, cell, cm);
}

void VerifyHangulSyllables(const JamoLayoutTable& table, const HangulLine& line)
{
    if (table.empty() || line.line == nullptr || line.page.header == nullptr)
        return;
    for (PageNode* node = line.line->firstChild; node != nullptr; node = node->next) {
        // Nodes without candidates or with a first code outside the table are passed over.
        if (node->candCount == 0 || !table.entryOf(node->candCodes[0]))
            continue;
        CellImage cell;
        // A cell that cannot be cut ends the work on the whole line, not just on this node;
        // syllables already verified keep their new order.
        if (!CutCell(line, *node, cell))
            return;
        VerifySyllableCell(table, *node, cell);
    }
}

void VerifyHangulSyllables(KoreanLineContext& context)
{
    // An empty table makes the call below return at once, leaving the line as recognised.
    const JamoLayoutTable table(context.classifier.jamoLayouts());
    VerifyHangulSyllables(table, {context.line, context.bitmap, context.rotation, context.direction});
}
