#include "ocr/alpha/english_vietnamese/VietnameseMarkRules.h"

#include "ocr/alpha/english_vietnamese/VietnameseAccentShapes.h"
#include "ocr/alpha/english_vietnamese/VietnameseMarkPixels.h"
#include "ocr/alpha/english_vietnamese/VietnameseStackedMarks.h"
#include "ocr/alpha/english_vietnamese/VietnameseThinning.h"

#include "ocr/alpha/common/CharClassifier.h"

#include <algorithm>
#include <array>
#include <cstdlib>

using namespace vietnamese_marks;

namespace {

// The length of the ink run from a corner column along a row, going right (step 1) or left (-1).
int32_t run(const CellPixels& pixels, const MarkBox& box, int32_t row, int32_t from, int32_t step)
{
    int32_t n = 0;
    for (int32_t x = from; x >= box.x0 && x <= box.x1 && pixels.ink(x, row); x += step)
        ++n;
    return n;
}

// The summed runs of the rows from one row on, up (1) or down (-1), until a row without a run.
int32_t cornerRuns(
    const CellPixels& pixels, const MarkBox& box, int32_t fromRow, int32_t rowStep, int32_t column, int32_t columnStep)
{
    int32_t total = 0;
    for (int32_t r = fromRow; r >= box.r0 && r <= box.r1; r += rowStep) {
        const int32_t n = run(pixels, box, r, column, columnStep);
        if (n == 0)
            break;
        total += n;
    }
    return total;
}

// Each vowel with its tones, in the order none, grave, acute, hook above, tilde, dot below.
constexpr std::u16string_view kToneRows[] = {u"aàáảãạ", u"ăằắẳẵặ", u"âầấẩẫậ", u"eèéẻẽẹ", u"êềếểễệ", u"iìíỉĩị",
    u"oòóỏõọ", u"ôồốổỗộ", u"ơờớởỡợ", u"uùúủũụ", u"ưừứửữự", u"yỳýỷỹỵ", u"AÀÁẢÃẠ", u"ĂẰẮẲẴẶ", u"ÂẦẤẨẪẬ", u"EÈÉẺẼẸ",
    u"ÊỀẾỂỄỆ", u"IÌÍỈĨỊ", u"OÒÓỎÕỌ", u"ÔỒỐỔỖỘ", u"ƠỜỚỞỠỢ", u"UÙÚỦŨỤ", u"ƯỪỨỬỮỰ", u"YỲÝỶỸỴ"};
constexpr size_t kGrave = 1;
constexpr size_t kAcute = 2;
constexpr size_t kHookAbove = 3;
// How much worse than the first a candidate of another slant may read to take its place, in tenths.
constexpr int32_t kSlantCandidateWithin = 15;

struct Toned {
    size_t row = std::size(kToneRows);
    size_t tone = 0;
};

Toned tonedOf(char16_t c)
{
    for (size_t row = 0; row < std::size(kToneRows); ++row) {
        const size_t tone = kToneRows[row].find(c);
        if (tone != std::u16string_view::npos)
            return {row, tone};
    }
    return {};
}

bool slanted(const Toned& t)
{
    return t.row < std::size(kToneRows) && t.tone >= kGrave && t.tone <= kHookAbove;
}

// The rows of the small vowels with no mark beside their tone (not â ă ê ô), whose one mark above
// is the tone.
constexpr std::u16string_view kSingleMarkRows = u"aeioơuưy";
constexpr std::u16string_view kCircumflexRows = u"âêôÂÊÔ";
// The height of the least cell whose circumflex is judged by its symmetry.
constexpr int32_t kLeastSymmetricMarkCell = 24;

// A small vowel whose one mark above is read as a grave, an acute or a hook above takes a close
// candidate of the same vowel with the mark its slant shows: a grave falls, an acute rises, and a
// hook neither (the three differ in a few pixels the classifier's grid hardly sees).
void settleToneBySlant(const ClassTables& tables, LineNode* cell)
{
    CellCandidateBlock& result = cell->result;
    const Toned first = tonedOf(static_cast<char16_t>(tables.classCodes[result.candidates[0]]));
    if (!slanted(first) || kSingleMarkRows.find(kToneRows[first.row][0]) == std::u16string_view::npos)
        return;
    const int slant = ClassifyTopMarkSlant(cell);
    const size_t shown = slant == 1 || slant == 2 ? static_cast<size_t>(slant) : kHookAbove;
    if (shown == first.tone)
        return;
    const uint16_t wanted = tables.classOf(kToneRows[first.row][shown]);
    for (int k = 1; k <= 3 && k < result.count; ++k) {
        if (result.candidates[k] == wanted && 10 * result.distances[k] <= kSlantCandidateWithin * result.distances[0]) {
            PromoteCandidate(result, k);
            return;
        }
    }
}

// A circumflex vowel read without a tone whose mark is off centre or lopsided carries a tone beside
// the circumflex (joined to it in many faces): it takes its closest toned candidate. In small print
// a plain circumflex is too few pixels to be symmetric.
void settleCircumflexTone(const ClassTables& tables, LineNode* cell)
{
    CellCandidateBlock& result = cell->result;
    if (cell->box.height() < kLeastSymmetricMarkCell)
        return;
    const Toned first = tonedOf(static_cast<char16_t>(tables.classCodes[result.candidates[0]]));
    if (first.row >= std::size(kToneRows) || first.tone != 0
        || kCircumflexRows.find(kToneRows[first.row][0]) == std::u16string_view::npos)
        return;
    for (int k = 1; k <= 3 && k < result.count; ++k) {
        if (result.candidates[k] >= tables.classCodes.size())
            continue;
        const Toned other = tonedOf(static_cast<char16_t>(tables.classCodes[result.candidates[k]]));
        if (other.row != first.row || other.tone == 0
            || 10 * result.distances[k] > kSlantCandidateWithin * result.distances[0])
            continue;
        if (IsOffCentreTopMark(cell) == 1)
            PromoteCandidate(result, k);
        return;
    }
}

// The small vowels whose vowel mark and tone run together in small print, the families of vowels
// told apart by those marks alone, and the height below which a cell is small print for them.
constexpr std::u16string_view kStackedRows = u"ăâêô";
constexpr std::u16string_view kVowelFamilies[] = {u"aăâ", u"eê", u"oôơ"};
constexpr int32_t kSmallStackedMarkCell = 20;

size_t familyOf(char16_t vowel)
{
    for (size_t f = 0; f < std::size(kVowelFamilies); ++f) {
        if (kVowelFamilies[f].find(vowel) != std::u16string_view::npos)
            return f;
    }
    return std::size(kVowelFamilies);
}

// A dot below leaves the top as bare as no tone.
bool toneShows(size_t tone, StackedTone shown)
{
    switch (shown) {
    case StackedTone::None:
        return tone == 0 || tone == 5;
    case StackedTone::Grave:
        return tone == kGrave;
    case StackedTone::Acute:
        return tone == kAcute;
    case StackedTone::HookAbove:
        return tone == kHookAbove;
    case StackedTone::Tilde:
        return tone == 4;
    case StackedTone::RightOfCentre:
        return tone == kAcute || tone == kHookAbove;
    case StackedTone::Unknown:
        break;
    }
    return true;
}

// A small ă, â, ê or ô in small print takes the close candidate of its vowel family whose vowel
// mark (circumflex or not) and tone the cell's own marks show: the classifier reads most of them
// as the one letter whose marks fill the most pixels.
void settleStackedMarks(const ClassTables& tables, LineNode* cell)
{
    CellCandidateBlock& result = cell->result;
    if (cell->box.height() >= kSmallStackedMarkCell)
        return;
    const Toned first = tonedOf(static_cast<char16_t>(tables.classCodes[result.candidates[0]]));
    if (first.row >= std::size(kToneRows) || kStackedRows.find(kToneRows[first.row][0]) == std::u16string_view::npos)
        return;
    const StackedMarks marks = ReadStackedMarks(cell);
    const size_t family = familyOf(kToneRows[first.row][0]);
    auto shows = [&](const Toned& t) {
        const char16_t vowel = kToneRows[t.row][0];
        return familyOf(vowel) == family && (kCircumflexRows.find(vowel) != std::u16string_view::npos) == marks.hat
            && toneShows(t.tone, marks.tone);
    };
    if (marks.tone == StackedTone::Unknown || shows(first))
        return;
    for (int k = 1; k <= 3 && k < result.count; ++k) {
        if (result.candidates[k] >= tables.classCodes.size())
            continue;
        const Toned other = tonedOf(static_cast<char16_t>(tables.classCodes[result.candidates[k]]));
        if (other.row < std::size(kToneRows) && shows(other)
            && 10 * result.distances[k] <= kSlantCandidateWithin * result.distances[0]) {
            PromoteCandidate(result, k);
            return;
        }
    }
}

// A circumflex vowel read with an acute or a hook above takes the close candidate of the other when
// the right edge of its mark shows that one: the two differ in the curl of a few pixels.
void settleCircumflexToneMark(const ClassTables& tables, LineNode* cell)
{
    CellCandidateBlock& result = cell->result;
    const Toned first = tonedOf(static_cast<char16_t>(tables.classCodes[result.candidates[0]]));
    if (first.row >= std::size(kToneRows) || (first.tone != kAcute && first.tone != kHookAbove)
        || kCircumflexRows.find(kToneRows[first.row][0]) == std::u16string_view::npos)
        return;
    const int shown = ClassifyCircumflexToneMark(cell);
    const size_t tone = shown == 1 ? kHookAbove : shown == 2 ? kAcute : first.tone;
    if (tone == first.tone)
        return;
    const uint16_t wanted = tables.classOf(kToneRows[first.row][tone]);
    for (int k = 1; k <= 3 && k < result.count; ++k) {
        if (result.candidates[k] == wanted && 10 * result.distances[k] <= kSlantCandidateWithin * result.distances[0]) {
            PromoteCandidate(result, k);
            return;
        }
    }
}

char16_t firstCharacter(const ClassTables& tables, const LineNode* cell)
{
    if (cell->spaceFlag != 0 || cell->result.count == 0 || cell->result.candidates[0] >= tables.classCodes.size())
        return 0;
    return static_cast<char16_t>(tables.classCodes[cell->result.candidates[0]]);
}

bool isLetter(const ClassTables& tables, const LineNode* cell)
{
    if (cell == nullptr || cell->spaceFlag != 0 || cell->result.count == 0
        || cell->result.candidates[0] >= tables.kinds.size())
        return false;
    return (tables.kinds[cell->result.candidates[0]] & 1) != 0;
}

bool isCapital(const ClassTables& tables, const LineNode* cell)
{
    return isLetter(tables, cell) && tables.kinds[cell->result.candidates[0]] == kKindUpper;
}

// The first of the candidates 1 .. last that is the letter, or 0.
int candidateOf(const ClassTables& tables, const LineNode* cell, char16_t letter, int last)
{
    const uint16_t wanted = tables.classOf(letter);
    for (int k = 1; k <= last && k < cell->result.count; ++k) {
        if (cell->result.candidates[k] == wanted)
            return k;
    }
    return 0;
}

// The first of the rules that tell a mark by its shape whose first letter and candidate the cell
// holds; answers the rule's candidate when it agrees (0 when none does). Without a reader the
// rules that read a thinned image again agree with nothing.
int firstMarkRule(const ClassTables& tables, LineNode* cell, bool italic, const LinePass* reader)
{
    const char16_t first = firstCharacter(tables, cell);
    const uint32_t d0 = cell->result.distances[0];
    int k = 0;
    // The rule's letter is first and its alternative among the candidates 1 .. last.
    auto rule = [&](std::u16string_view letters, char16_t alternative, int last) {
        k = letters.find(first) != std::u16string_view::npos ? candidateOf(tables, cell, alternative, last) : 0;
        return k > 0;
    };
    auto within = [&](uint32_t gap) { return cell->result.distances[k] < d0 + gap; };
    // In small print a thinned hook reads as a grave and a plain circumflex is lopsided: the
    // rules that read the thinned image or the mark's symmetry wait for cells of some height.
    const bool smallPrint = cell->box.height() < kLeastSymmetricMarkCell;
    auto thinnedReads = [&](char16_t target) {
        return !smallPrint && reader != nullptr && ReclassifyThinnedCell(*reader, cell, target) == 1;
    };
    bool agrees = false;
    if (rule(u"ã", u'ă', 2))
        agrees = IsBreveMark(cell) == 1;
    else if (rule(u"ẩ", u'ầ', 3))
        agrees = thinnedReads(u'ầ');
    else if (rule(u"ể", u'ề', 3))
        agrees = within(150) && thinnedReads(u'ề');
    else if (rule(u"ễ", u'ề', 3))
        agrees = within(500) && !italic && !smallPrint && IsOffCentreTopMark(cell) == 1;
    else if (rule(u"ổ", u'ồ', 3))
        agrees = (within(150) || cell->result.distances[k] < 1300) && thinnedReads(u'ồ');
    else if (rule(u"ãâ", u'á', 3))
        agrees = within(150) && TestAccentShape(cell, AccentShape::AcuteAboveA) == 1;
    else if (rule(u"ấ", u'á', 3))
        agrees = within(200) && TestAccentShape(cell, AccentShape::AcuteAlone) == 1;
    else if (rule(u"é", u'ế', 3))
        agrees = within(200) && !italic && TestAccentShape(cell, AccentShape::AcuteBesideCircumflex) == 1;
    return agrees ? k : 0;
}

} // namespace

bool HasTopMarkGap(const LineNode* cell)
{
    const CellPixels pixels(cell);
    if (!pixels.valid())
        return false;
    for (int32_t r = pixels.height - 1; r >= 0; --r) {
        if (pixels.blankRow(r))
            return r > pixels.height / 2;
    }
    return false;
}

bool HasGapInLowerHalf(const LineNode* cell)
{
    const CellPixels pixels(cell);
    for (int32_t r = 0; pixels.valid() && r <= pixels.height / 2; ++r) {
        if (pixels.blankRow(r))
            return true;
    }
    return false;
}

bool HasGapInUpperHalf(const LineNode* cell)
{
    const CellPixels pixels(cell);
    for (int32_t r = pixels.height / 2; pixels.valid() && r < pixels.height; ++r) {
        if (pixels.blankRow(r))
            return true;
    }
    return false;
}

int ClassifyTopMarkSlant(LineNode* cell)
{
    const CellPixels pixels(cell);
    if (!pixels.valid())
        return 0;
    const int32_t h = pixels.height;
    int32_t startRow = -1;
    for (int32_t r = h - 1; r > 3 * h / 4 && startRow < 0; --r)
        startRow = pixels.firstInk(r) >= 0 ? r : -1;
    if (startRow < 0)
        return 0;
    const MarkBox box = walkMarkContour(pixels, startRow, pixels.firstInk(startRow), 4);
    restore(pixels, box);
    const int32_t mh = box.height();
    const int32_t mw = box.width();
    const int32_t area = mh * mw;
    int32_t rising = 0;
    int32_t falling = 0;
    for (int32_t x = box.x0; x <= box.x1; ++x) {
        rising += pixels.ink(x, box.r0 + (x - box.x0) * mh / mw) ? 1 : 0;
        falling += pixels.ink(x, box.r1 - (x - box.x0) * mh / mw) ? 1 : 0;
    }
    const int32_t lb = cornerRuns(pixels, box, box.r0, 1, box.x0, 1);
    const int32_t lt = cornerRuns(pixels, box, box.r1, -1, box.x0, 1);
    const int32_t rt = cornerRuns(pixels, box, box.r1, -1, box.x1, -1);
    const int32_t rb = cornerRuns(pixels, box, box.r0, 1, box.x1, -1);
    const bool risingCorners
        = (8 * rt > area || 8 * lb > area) && rt + lb > 2 * (rb + lt) && 8 * lt < area && 8 * rb < area;
    const bool fallingCorners
        = (8 * lt > area || 8 * rb > area) && rb + lt > 2 * (rt + lb) && 8 * rt < area && 8 * lb < area;
    const bool balanced = !risingCorners && !fallingCorners;
    if (falling == 0 || std::abs(100 - 100 * rising / falling) <= 34 || (balanced && std::abs(rising - falling) < 3))
        return 0;
    // The corner triangles, u = dx / mw across and v = dr / mh upwards, scaled by 2 mw mh.
    const Share upperRight = shareOf(
        pixels, box, [&](int32_t dx, int32_t dr) { return 2 * dx * mh + 2 * dr * mw > 3 * mw * mh - 2 * mw; });
    const Share lowerLeft
        = shareOf(pixels, box, [&](int32_t dx, int32_t dr) { return 2 * dx * mh + 2 * dr * mw < mw * mh; });
    const Share lowerRight = lowerRightShare(pixels, box);
    if (upperRight.above(90) || lowerLeft.above(90))
        return 1;
    return lowerRight.atLeast(91) ? 2 : 3;
}

int ClassifyCircumflexToneMark(const LineNode* cell)
{
    const CellPixels pixels(cell);
    if (!pixels.valid())
        return 0;
    auto rightmostInk = [&](int32_t row) {
        for (int32_t x = pixels.width - 1; x >= 0; --x) {
            if (pixels.ink(x, row))
                return x;
        }
        return int32_t {-1};
    };
    int32_t top = pixels.height - 1;
    while (top >= 0 && rightmostInk(top) < 0)
        --top;
    if (top < 0)
        return 0;
    // The rows of the mark's head: an eighth of the cell, at least two.
    const int32_t rows = std::max<int32_t>(2, pixels.height / 8);
    int32_t below = -1;
    for (int32_t row = top - 1; row >= 0 && row >= top - rows; --row)
        below = std::max(below, rightmostInk(row));
    const int32_t head = rightmostInk(top);
    return below < 0 || head == below ? 0 : head < below ? 1 : 2;
}

int IsBreveMark(const LineNode* cell)
{
    const CellPixels pixels(cell);
    if (!pixels.valid())
        return 2;
    const int32_t h = pixels.height;
    auto margin = [&](int32_t r) {
        const int32_t x = pixels.firstInk(r);
        return x < 0 ? pixels.width : x;
    };
    int32_t shrinks = -1;
    for (int32_t r = 3 * h / 4; r + 1 < h && shrinks < 0; ++r)
        shrinks = margin(r + 1) < margin(r) ? r : -1;
    if (shrinks < 0)
        return 2;
    int32_t left = pixels.width;
    int32_t right = -1;
    for (int32_t r = shrinks + 1; r < h; ++r) {
        for (int32_t x = 0; x < pixels.width; ++x) {
            if (pixels.ink(x, r)) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
    }
    const int32_t middle = (left + right) / 2;
    int32_t pairs = 0;
    int32_t equal = 0;
    for (int32_t r = shrinks; r < h && right >= left; ++r) {
        for (int32_t x = left; x < middle; ++x) {
            ++pairs;
            equal += pixels.ink(x, r) == pixels.ink(right - (x - left), r) ? 1 : 0;
        }
    }
    return pairs > 0 && 10 * equal >= 8 * pairs ? 1 : 2;
}

int IsOffCentreTopMark(LineNode* cell)
{
    const CellPixels pixels(cell);
    if (!pixels.valid())
        return 2;
    const int32_t h = pixels.height;
    const int32_t quarter = 3 * h / 4;
    int32_t topRow = -1;
    for (int32_t r = h - 1; r >= quarter && topRow < 0; --r)
        topRow = pixels.firstInk(r) >= 0 ? r : -1;
    if (topRow < 0)
        return 2;
    const MarkBox left = walkMarkContour(pixels, topRow, pixels.firstInk(topRow), 4);
    // The lowest ink at or above the quarter row in the rightmost column holding ink there.
    int32_t column = -1;
    int32_t row = -1;
    for (int32_t x = pixels.width - 1; x >= 0 && column < 0; --x) {
        for (int32_t r = quarter; r < h && row < 0; ++r)
            row = pixels.marked(x, r) ? r : -1;
        column = row >= 0 ? x : -1;
    }
    MarkBox box = left;
    if (column >= 0 && pixels.ink(column, row)) {
        const MarkBox right = walkMarkContour(pixels, row, column, 2);
        box = {std::min(left.x0, right.x0), std::max(left.x1, right.x1), std::min(left.r0, right.r0),
            std::max(left.r1, right.r1)};
    } else if (column >= 0) {
        box = {std::min(left.x0, column), std::max(left.x1, column), std::min(left.r0, row), std::max(left.r1, row)};
    }
    restore(pixels, box);
    const int32_t middle = (box.x0 + box.x1) / 2;
    if (std::abs((pixels.width - 1) / 2 - middle) > pixels.width / 5)
        return 1;
    int32_t pairs = 0;
    int32_t equal = 0;
    for (int32_t r = box.r0; r <= box.r1; ++r) {
        for (int32_t x = box.x0; x < middle; ++x) {
            ++pairs;
            equal += pixels.ink(x, r) == pixels.ink(box.x1 - (x - box.x0), r) ? 1 : 0;
        }
    }
    return pairs == 0 || 100 * equal <= 64 * pairs ? 1 : 2;
}

void ResolveVietnameseMarkedLetters(const ClassTables& tables, LineNode* textLine, bool italic, const LinePass* reader)
{
    const uint16_t dotBelow = tables.classOf(U'ị');
    for (LineNode* cell = textLine->firstChild; cell != nullptr; cell = cell->next) {
        CellCandidateBlock& result = cell->result;
        const char16_t first = firstCharacter(tables, cell);
        if (first == u'l' && !italic && HasTopMarkGap(cell)) {
            const int slant = ClassifyTopMarkSlant(cell);
            result.candidates[0] = tables.classOf(slant == 2 ? U'í' : slant == 1 ? U'ì' : U'i');
        } else if (first == u'i' && !italic) {
            const int slant = ClassifyTopMarkSlant(cell);
            if (slant != 0)
                result.candidates[0] = tables.classOf(slant == 2 ? U'í' : slant == 1 ? U'ì' : U'ỉ');
        } else if (const int k = firstMarkRule(tables, cell, italic, reader); k > 0) {
            PromoteCandidate(result, k);
        }
        // An ã the rules above left is told from â by the roof of its mark.
        if (const int k = firstCharacter(tables, cell) == u'ã' ? candidateOf(tables, cell, u'â', 3) : 0; k > 0
            && result.distances[k] < result.distances[0] + 200 && TestAccentShape(cell, AccentShape::Circumflex) == 1)
            PromoteCandidate(result, k);
        if (firstCharacter(tables, cell) != 0 && !italic) {
            // What the rules above read of a mark's shape stands.
            if (firstCharacter(tables, cell) == first)
                settleStackedMarks(tables, cell);
            settleToneBySlant(tables, cell);
            settleCircumflexTone(tables, cell);
            settleCircumflexToneMark(tables, cell);
        }
        const char16_t now = firstCharacter(tables, cell);
        if (((now == u'/' || now == u'\\' || now == u'i') && HasGapInLowerHalf(cell))
            || (now == u'!' && HasGapInUpperHalf(cell)))
            result.candidates[0] = dotBelow;
        else if (now == u'!' && isLetter(tables, cell->previous) && isLetter(tables, cell->next)
            && HasGapInLowerHalf(cell))
            result.candidates[0]
                = isCapital(tables, cell->previous) || isCapital(tables, cell->next) ? tables.classOf(U'Ị') : dotBelow;
    }
}
