/*
 * Repairs vowels in two ways: by joining a detached mark to its vowel and classifying the joined
 * image, and by comparing a letter's pixels with their mirror image to choose between o and a. The
 * joins read first and change the line only afterwards, so a reading that fails or is refused
 * leaves both cells as they were. The o and a choice comes last and therefore also covers joined
 * cells. It only swaps two candidates the classifier gave, and never adds one.
 */
#include "ocr/alpha/english_vietnamese/VietnameseVowelRepairs.h"

#include "ocr/alpha/common/CellProfiles.h"
#include "ocr/alpha/frame1/FirstFrameLinePass.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>
#include <utility>

namespace {

// The difference of two pixels of a byte bitmap (0 ink, 255 white).
int32_t differenceAt(const uint8_t* bitmap, int32_t a, int32_t b)
{
    return std::abs(int32_t {bitmap[a]} - int32_t {bitmap[b]});
}

// The summed difference of each pixel of the rows and columns [first, last) with its mirror pixel
// across the middle column (column w - 1 - s for column s).
int64_t mirrorDifference(const LineNode* cell, int32_t rowFrom, int32_t rowTo, int32_t columnFrom, int32_t columnTo)
{
    // Callers keep the last column at or below w / 2, so no pair is counted twice.
    const int32_t w = cell->box.width();
    int64_t sum = 0;
    for (int32_t r = rowFrom; r < rowTo; ++r) {
        for (int32_t s = columnFrom; s < columnTo; ++s)
            sum += differenceAt(cell->cellBitmap, r * w + s, r * w + w - 1 - s);
    }
    return sum;
}

// In a purely black and white image a differing pair adds 255. A 20 by 20 cell has 100 pairs in
// its lower half: 13 differing pairs give 3315 / 100 = 33 and reach 31, while 12 give 30 and do
// not.
constexpr int32_t kLopsidedMirror = 31;
constexpr int32_t kLopsidedOuterColumns = 76;
constexpr int32_t kSymmetricInnerColumns = 119;

// The o-family letters, their a-family twins, and which test tells them apart.
struct VowelPair {
    char16_t o;
    char16_t a;
    bool bowlTest;
};
constexpr VowelPair kVowelPairs[] = {{u'o', u'a', true}, {u'ò', u'à', false}, {u'ó', u'á', false}, {u'ô', u'â', false},
    {u'ỏ', u'ả', false}, {u'ộ', u'ậ', true}, {u'ọ', u'ạ', true}};

constexpr std::u16string_view kCircumflexVowels = u"âêô";

// Each vowel with all its marks, one row a letter and case.
constexpr std::u16string_view kVowelFamilies[]
    = {u"aàáảãạăằắẳẵặâầấẩẫậ", u"AÀÁẢÃẠĂẰẮẲẴẶÂẦẤẨẪẬ", u"eèéẻẽẹêềếểễệ", u"EÈÉẺẼẸÊỀẾỂỄỆ", u"iìíỉĩị", u"IÌÍỈĨỊ",
        u"oòóỏõọôồốổỗộơờớởỡợ", u"OÒÓỎÕỌÔỒỐỔỖỘƠỜỚỞỠỢ", u"uùúủũụưừứửữự", u"UÙÚỦŨỤƯỪỨỬỮỰ", u"yỳýỷỹỵ", u"YỲÝỶỸỴ"};
// What a mark the grouping left beside its vowel is read as.
constexpr std::u16string_view kLooseMarks = u"'`~^\"";

// The row number identifies letter and case together, so "a" and "A" are different families. The
// array size means no vowel; character 0 gets it too, as no row contains it.
size_t vowelFamily(char16_t c)
{
    for (size_t family = 0; family < std::size(kVowelFamilies); ++family) {
        if (kVowelFamilies[family].find(c) != std::u16string_view::npos)
            return family;
    }
    return std::size(kVowelFamilies);
}

// The character of a cell's first class; none for a space or an empty cell.
char16_t characterOf(const ClassTables& tables, const LineNode* cell)
{
    if (cell == nullptr || cell->spaceFlag != 0 || cell->result.count == 0
        || cell->result.candidates[0] >= tables.classCodes.size())
        return 0;
    return static_cast<char16_t>(tables.classCodes[cell->result.candidates[0]]);
}

// The two cells read as one; false when the joined image cannot be read.
bool readJoined(const FirstFrameLinePass& pass, const LineNode* left, const LineNode* right, CellReading& merged)
{
    // The bitmap belongs to merged and goes with it if the join is not taken. The neighbours given
    // to the reader are those outside the pair, since the line still holds both cells.
    merged.bitmap.reset(BuildMergedCellBitmap(merged.box, left, right));
    return merged.bitmap != nullptr && pass.read(merged, left->previous, right->next, pass.italic);
}

void takeJoined(FirstFrameLinePass& pass, LineNode* left, CellReading& merged)
{
    // The right cell must directly follow left. Left's node stays in the line and carries the
    // joined reading, so callers continue from it.
    RemoveComponentNode(pass.area, left->next);
    FirstFrameLinePass::adopt(left, merged, kWeightMerged);
}

} // namespace

bool TestMirrorSymmetry(const LineNode* cell)
{
    const int32_t w = cell->box.width();
    const int32_t h = cell->box.height();
    // The middle row or column of an odd size has no part in the sum. Zero pairs must be caught
    // here, before the division.
    const int64_t pairs = int64_t {h / 2} * (w / 2);
    if (cell->cellBitmap == nullptr || pairs == 0)
        return false;
    return mirrorDifference(cell, 0, h / 2, 0, w / 2) / pairs >= kLopsidedMirror;
}

bool TestUpperBowlSymmetry(const LineNode* cell)
{
    const int32_t w = cell->box.width();
    const int32_t h = cell->box.height();
    if (cell->cellBitmap == nullptr)
        return false;
    auto rowHasInk = [&](int32_t r) {
        for (int32_t x = 0; x < w; ++x) {
            if (cell->cellBitmap[r * w + x] == 0)
                return true;
        }
        return false;
    };
    // Walks down from the middle to the first blank row, which separates the body from a dot
    // below; without a gap it ends at row 0. In a cell 40 rows high with a dot in rows 0 to 5 and
    // a body from row 9, i stops at 9, j is 8 and the band is rows 8 to 15.
    int32_t i = h / 2;
    while (i > 0 && rowHasInk(i - 1))
        --i;
    const int32_t j = std::max(i - 1, 0);
    const int32_t rows = (h - j) / 4;
    const int32_t q = w / 4;
    // For w = 24, q is 6: the outer band is columns 0 to 4 and the inner one 6 to 10, each against
    // its mirror. Below 8 columns the outer band is empty and the answer is false.
    const int64_t outerPairs = int64_t {rows} * (q - 1);
    const int64_t innerPairs = int64_t {rows} * (w / 2 - 1 - q);
    if (outerPairs <= 0 || innerPairs <= 0)
        return false;
    const int64_t outer = mirrorDifference(cell, j, j + rows, 0, q - 1) / outerPairs;
    const int64_t inner = mirrorDifference(cell, j, j + rows, q, w / 2 - 1) / innerPairs;
    return inner <= kSymmetricInnerColumns && outer >= kLopsidedOuterColumns && 5 * w > 2 * h;
}

void ResolveSmallOVersusA(const ClassTables& tables, LineNode* textLine, bool italic)
{
    // Slant alone makes a letter differ from its mirror image, so the tests say nothing about
    // italics.
    if (italic)
        return;
    for (LineNode* cell = textLine->firstChild; cell != nullptr; cell = cell->next) {
        CellCandidateBlock& r = cell->result;
        if (cell->spaceFlag != 0 || r.count < 2)
            continue;
        for (const VowelPair& pair : kVowelPairs) {
            if (r.candidates[0] != tables.classOf(pair.o))
                continue;
            const uint16_t a = tables.classOf(pair.a);
            // Zero means the twin was not offered, and then the image is not tested. Candidates o,
            // c, a give k = 2 and become a, c, o when the test holds.
            const int k = r.candidates[1] == a ? 1 : r.count > 2 && r.candidates[2] == a ? 2 : 0;
            if (k != 0 && (pair.bowlTest ? TestUpperBowlSymmetry(cell) : TestMirrorSymmetry(cell)))
                std::swap(r.candidates[0], r.candidates[k]);
            break;
        }
    }
}

bool MergeSideToneMarks(FirstFrameLinePass& pass)
{
    LineNode* textLine = FirstTextLine(pass.area);
    if (textLine == nullptr)
        return true;
    auto is = [&](const LineNode* cell, std::u16string_view classes) {
        const char16_t c = characterOf(pass.tables, cell);
        return c != 0 && classes.find(c) != std::u16string_view::npos;
    };
    for (LineNode* cell = textLine->firstChild; cell != nullptr; cell = cell->next) {
        LineNode* next = cell->next;
        if (!is(cell, u"',") || next == nullptr || next->spaceFlag != 0)
            continue;
        // The vowel before the mark has precedence over the one after it. Left is the first cell
        // of the pair in either case: the vowel, or the mark itself when the vowel follows.
        LineNode* left = is(cell->previous, kCircumflexVowels) ? cell->previous
            : is(next, kCircumflexVowels)                      ? cell
                                                               : nullptr;
        if (left == nullptr)
            continue;
        CellReading merged;
        if (!readJoined(pass, left, left->next, merged))
            return false;
        // The joined reading is taken whatever character it gives, unlike in
        // JoinLooseMarksToVowels. The mark may be the node just removed, so the walk resumes from
        // left.
        takeJoined(pass, left, merged);
        cell = left;
    }
    return true;
}

bool JoinLooseMarksToVowels(FirstFrameLinePass& pass)
{
    LineNode* textLine = FirstTextLine(pass.area);
    if (textLine == nullptr)
        return true;
    const int32_t W = pass.state.charWidth;
    for (LineNode* mark = textLine->firstChild; mark != nullptr; mark = mark->next) {
        LineNode* vowel = mark->previous;
        const char16_t m = characterOf(pass.tables, mark);
        const size_t family = vowelFamily(characterOf(pass.tables, vowel));
        // The family test must precede the box tests: a mark at the start of the line has no
        // previous cell, gets no family and is skipped before vowel is dereferenced. With W = 20 a
        // gap of 5 passes and 6 does not; overlapping boxes give a negative gap and pass.
        if (m == 0 || kLooseMarks.find(m) == std::u16string_view::npos || family == std::size(kVowelFamilies)
            || 2 * mark->box.bottom < vowel->box.top + vowel->box.bottom || 4 * (mark->box.left - vowel->box.right) > W)
            continue;
        CellReading merged;
        if (!readJoined(pass, vowel, mark, merged))
            return false;
        const char16_t read = merged.cls() < pass.tables.classCodes.size()
            ? static_cast<char16_t>(pass.tables.classCodes[merged.cls()])
            : char16_t {0};
        // For "a" and a mark, "á" is taken, but "a" (the mark had no effect) and "ó" (another
        // letter) are refused. A class outside the table gives character 0, which is refused too.
        if (vowelFamily(read) != family || read == characterOf(pass.tables, vowel))
            continue;
        takeJoined(pass, vowel, merged);
        // The next cell is then tried against the joined vowel, so "a", "^" and "'" can become "â"
        // and then "ấ".
        mark = vowel;
    }
    return true;
}

bool FinishVietnameseJoining(FirstFrameLinePass& pass)
{
    LineNode* textLine = FirstTextLine(pass.area);
    if (textLine == nullptr)
        return false;
    // The results are ignored on purpose of control flow: a failed reading ends only its own pass,
    // and the following repairs still run.
    MergeSideToneMarks(pass);
    JoinLooseMarksToVowels(pass);
    ResolveSmallOVersusA(pass.tables, textLine, pass.italic);
    return true;
}
