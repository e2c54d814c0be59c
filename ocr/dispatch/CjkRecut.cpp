/*
 * Repairs CJK lines read sideways by merging stacked points and by cutting doubtful cells into
 * runs of inked columns. RecutRotatedCjkCells works in two passes: in the first, RecutCjkCell
 * inserts unread pieces before a cell and either the cell or its pieces are dropped; the second
 * groups neighbouring pieces and names each group by its number of strokes. A first code of 0
 * links the passes, marking what is still to be named. RecutCjkCell can also classify its pieces,
 * and it leaves the cell itself in the line for the caller to keep or free.
 */
#include "ocr/dispatch/CjkRecut.h"

#include "ocr/core/CjkLineRecognizer.h"
#include "ocr/core/OcrEngineState.h"
#include "ocr/core/OcrModeMask.h"
#include "ocr/dispatch/AlphabeticMergeSteps.h"
#include "ocr/dispatch/LineMeasures.h"
#include "ocr/dispatch/WesternLineRules.h"
#include "ocr/image/BinaryCrop.h"
#include "ocr/image/EngineBitmaps.h"
#include "ocr/image/InkTests.h"
#include "ocr/image/PageTree.h"

#include <algorithm>
#include <limits>
#include <new>
#include <vector>

namespace {

constexpr uint16_t kPoint = '.';
constexpr uint16_t kSpace = 32;

uint16_t firstCode(const PageNode* c)
{
    return c != nullptr && c->candCount > 0 ? c->candCodes[0] : uint16_t {0};
}

// Widens the first box to the union of both and frees the other node, so a caller holding a
// pointer to that node must step past it beforehand.
void absorb(PageNodePool& pool, PageNode* into, PageNode* other)
{
    into->box = PageBox {std::min(into->box.left, other->box.left), std::max(into->box.top, other->box.top),
        std::max(into->box.right, other->box.right), std::min(into->box.bottom, other->box.bottom)};
    FreePageCharNode(pool, other);
}

// The character reads the code, with distance 1 as a reading the re-cut chose.
void name(PageNode* c, uint16_t code)
{
    // Emptying the list first keeps the old readings from surviving behind the new one.
    c->candCount = 0;
    PromoteCandidate(c, code, 0);
    c->candDist[0] = 1;
}

// Mean height of the line's characters but spaces, low marks and the last one; the sum is wide
// enough for any line a page holds.
int32_t referenceHeight(const PageNode* line)
{
    const int32_t lineHeight = line->box.top - line->box.bottom + 1;
    int64_t sum = 0;
    int32_t count = 0;
    for (const PageNode* c = line->firstChild; c != nullptr && c->next != nullptr; c = c->next) {
        if (firstCode(c) == kSpace || c->box.top - c->box.bottom < lineHeight / 2)
            continue;
        sum += c->box.top - c->box.bottom + 1;
        ++count;
    }
    return count > 0 ? static_cast<int32_t>(sum / count) : lineHeight;
}

// How a run of unread pieces falls into characters of one to three strokes, each spanning at most
// 1.1 e: as few characters as can be, and among those the groups that span least. Taken greedily from
// the left, the bar of a one would join the first bar of a two beside it ("一二三" read as "二三一");
// the bars of one character stand closer together than those of two. The sizes of the groups, the
// last one first.
std::vector<int> groupPieces(const std::vector<const PageNode*>& run, int32_t e)
{
    struct Best {
        int32_t groups = std::numeric_limits<int32_t>::max();
        int64_t span = 0;
        int last = 0; // pieces of the last group
    };
    // best[end] describes the best split of the first end pieces. A group of one is always
    // allowed, so each entry is filled before a later one builds on it. With e = 30 and bars at
    // 0-4, 28-32 and 40-44, joining the first two spans 32 and joining the last two spans 16; both
    // give two groups, so the narrower wins and the result is {2, 1}, read from the back as one,
    // then two.
    std::vector<Best> best(run.size() + 1);
    best[0].groups = 0;
    for (size_t end = 1; end <= run.size(); ++end) {
        int32_t left = run[end - 1]->box.left, right = run[end - 1]->box.right;
        for (int size = 1; size <= 3 && static_cast<size_t>(size) <= end; ++size) {
            const PageNode* first = run[end - static_cast<size_t>(size)];
            left = std::min<int32_t>(left, first->box.left);
            right = std::max<int32_t>(right, first->box.right);
            const int32_t span = right - left;
            // The span only grows as pieces are added on the left, so larger groups need not be
            // tried. A single piece is exempt, however wide it is.
            if (size > 1 && 10 * span > 11 * e)
                break;
            const Best& before = best[end - static_cast<size_t>(size)];
            const Best candidate {before.groups + 1, before.span + (size > 1 ? span : 0), size};
            Best& here = best[end];
            if (candidate.groups < here.groups || (candidate.groups == here.groups && candidate.span < here.span))
                here = candidate;
        }
    }
    std::vector<int> sizes;
    for (size_t end = run.size(); end > 0; end -= static_cast<size_t>(best[end].last))
        sizes.push_back(best[end].last);
    return sizes;
}

// Links an unread piece directly before the cell, so pieces inserted from left to right also stand
// in that order. The zero candidate count is what makes firstCode answer 0 for it.
PageNode* insertPiece(PageNodePool& pool, PageNode* cell, PageBox box)
{
    PageNode* piece = InsertPageCharNode(pool, cell->parent, cell->prev, cell, box, 0);
    if (piece != nullptr) {
        piece->candCount = 0;
        piece->candCodes[0] = 0;
        piece->candDist[0] = 0;
        piece->resultCount = 0;
    }
    return piece;
}

// Takes back the pieces just inserted: each removal brings the next one up as cell->prev. The
// count must not exceed the number inserted, or real characters before them would go too; zero or
// a negative count removes nothing.
void freePiecesBefore(PageNodePool& pool, PageNode* cell, int count)
{
    for (int i = 0; i < count && cell->prev != nullptr; ++i)
        FreePageCharNode(pool, cell->prev);
}

// Any language other than Japanese and Korean gets the Chinese recogniser.
CjkLineRecognizer* recognizerOf(uint16_t language)
{
    EngineRecognizer recognizer = EngineRecognizer::Chinese;
    if (language == OcrJapanese)
        recognizer = EngineRecognizer::Japanese;
    else if (language == OcrKorean)
        recognizer = EngineRecognizer::Korean;
    return ocrEngineState().values.cjkRecognizers[static_cast<size_t>(recognizer)];
}

// The run's columns of the cut at full height, one byte a pixel, non-zero for ink.
std::vector<uint8_t> runPixels(const BitmapPTR& cut, int32_t first, int32_t last)
{
    const int32_t width = last - first + 1, height = cut.header->height;
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
    const int64_t stride = dibStride(cut.header->width, 1);
    for (int32_t row = 0; row < height; ++row) {
        // Rows of the cell image run from the top; the cut stores them from the bottom.
        const uint8_t* bits = cut.bits + (height - 1 - row) * stride;
        // A clear bit is ink, and the leftmost pixel is the highest bit of its byte: x = 10 is
        // byte 1, mask 0x20. Columns are shifted by first so that the piece starts at 0.
        for (int32_t x = first; x <= last; ++x)
            if ((bits[x / 8] & (0x80 >> (x % 8))) == 0)
                pixels[static_cast<size_t>(row * width + x - first)] = 1;
    }
    return pixels;
}

// Classifies the piece; none when the recogniser cannot.
bool classifyPiece(const OcrRecogParams& params, const PageNode* cell, const BitmapPTR& cut, int32_t first,
    int32_t last, uint16_t classValue, CandidateList& list)
{
    // The cell image only points at these pixels, so they have to live until classifyChar returns.
    const std::vector<uint8_t> pixels = runPixels(cut, first, last);
    const CharSize mean = MeanCharSize(cell->parent);
    CjkCellImage record {.charClasses = classValue,
        .classSet = 15,
        .level2 = static_cast<uint16_t>(params.variantFlag1),
        .spare = 0,
        .extended = static_cast<uint16_t>(params.variantFlag2),
        .restrictedShape = 0,
        .shapeFlags = 0,
        .width = static_cast<int16_t>(last - first + 1),
        .height = static_cast<int16_t>(cut.header->height),
        .pixels = pixels.data()};
    SetPieceShapeFlags(record, record.width, record.height, std::max(mean.width, mean.height));
    list = CandidateList {};
    return recognizerOf(params.language)->classifyChar(record, list, nullptr) == 0 && list.count > 0;
}

} // namespace

// The order within the array matters, as RecutRotatedCjkCells unpacks it as one, two, three.
std::array<uint16_t, 3> CjkNumeralsOneToThree(uint16_t language)
{
    switch (language) {
    case OcrChineseGb:
        return {48082, 65206, 64968};
    case OcrJapanese:
        return {60040, 61843, 20366};
    case OcrKorean:
        return {59884, 41964, 45791};
    default:
        return {16548, 18340, 21668};
    }
}

// Measures each run of points before touching it. Exactly two become a colon, and a single one
// followed by a comma or apostrophe a semicolon; runs of three or more stay as they are, and so
// does a comma after two points.
void MergeStackedDots(PageNodePool& pool, PageNode* line)
{
    PageNode* c = line != nullptr ? line->firstChild : nullptr;
    while (c != nullptr) {
        if (firstCode(c) != kPoint) {
            c = c->next;
            continue;
        }
        int run = 0;
        PageNode* after = c;
        while (after != nullptr && firstCode(after) == kPoint) {
            ++run;
            after = after->next;
        }
        if (run == 1 && after != nullptr && (firstCode(after) == ',' || firstCode(after) == '\'')) {
            PromoteCandidate(c, ';', 0);
            // The comma is about to be freed, so the walk moves beyond it first.
            after = after->next;
            absorb(pool, c, c->next);
            c->candDist[0] = 0;
        } else if (run == 2) {
            PromoteCandidate(c, ':', 0);
            absorb(pool, c, c->next);
            c->candDist[0] = 0;
        }
        c = after;
    }
}

int RecutRotatedCjkCells(BitmapPTR page, const OcrRecogParams& params, PageNodePool& pool, PageNode* line)
{
    if (line == nullptr)
        return 0;
    // Taken before any cutting, because pieces in the line would shift the mean.
    const int32_t e = referenceHeight(line);
    const auto [one, two, three] = CjkNumeralsOneToThree(params.language);
    for (PageNode* c = line->firstChild; c != nullptr;) {
        // Saved because c may be freed below. Pieces go in before c, so this pass never visits
        // them.
        PageNode* next = c->next;
        const uint16_t code = firstCode(c);
        const int32_t h = c->box.top - c->box.bottom, w = c->box.right - c->box.left;
        const bool numeral = code == one || code == two || code == three;
        // h and w are one less than the pixel sizes, so the tests ask for more than two and four
        // times the width: a cell 10 wide passes them from 21 and 41 pixels of height. Taken-over
        // characters are spared only the last test.
        if ((code == '-' && h >= 2 * w + 2) || numeral || (h >= 4 * w + 4 && c->flags != kTakenOverFlags)) {
            // The answer is one more than the number of pieces, so a two needs at least 3 and a
            // three at least 4 for the cut to replace the cell. With fewer strokes than its
            // numeral has, the cell stays and the pieces go.
            const int n = RecutCjkCell(page, params, pool, c, 0, 0, false);
            // A cell that could not be cut keeps its reading.
            if (n == 0 || (code == two && n < 3) || (code == three && n <= 3))
                freePiecesBefore(pool, c, n - 1);
            else
                FreePageCharNode(pool, c);
        }
        c = next;
    }
    const int32_t lineLeft = line->box.left;
    const int32_t quarter = (line->box.right - line->box.left + 1) / 4;
    const int32_t lineHeight = line->box.top - line->box.bottom + 1;
    std::vector<int> groups;
    for (PageNode* p = line->firstChild; p != nullptr; p = p->next) {
        if (firstCode(p) != 0)
            continue;
        // The groups are worked out once at the start of a run. Their sizes add up to its length,
        // so they run out exactly at its end and the p->next absorbed below always belongs to the
        // same run. Cells that were unread before the cutting join in as well.
        if (groups.empty()) {
            std::vector<const PageNode*> run;
            for (const PageNode* q = p; q != nullptr && firstCode(q) == 0; q = q->next)
                run.push_back(q);
            groups = groupPieces(run, e);
        }
        const int pieces = groups.back();
        groups.pop_back();
        for (int i = 1; i < pieces; ++i)
            absorb(pool, p, p->next);
        const int32_t height = p->box.top - p->box.bottom + 1;
        // Only marks centred in the left quarter of the line may become points. With a line height
        // of 60, two pieces less than 20 high there are a colon; with e = 40, a single piece less
        // than 10 high is a full stop, unless it is at least three times as wide as high, which
        // makes it a one.
        const bool nearLeftEnd = (p->box.left + p->box.right) / 2 - lineLeft < quarter;
        if (pieces == 3)
            name(p, three);
        else if (pieces == 2)
            name(p, nearLeftEnd && height < lineHeight / 3 ? ':' : two);
        else if (3 * height <= p->box.right - p->box.left)
            name(p, one);
        else
            name(p, nearLeftEnd && height < e / 4 ? '.' : one);
    }
    return 0;
}

int RecutCjkCell(BitmapPTR page, const OcrRecogParams& params, PageNodePool& pool, PageNode* cell, int cropRotation,
    uint16_t classValue, bool keep)
{
    // Only rotations that keep the columns of the cut parallel to those of the page are accepted.
    if (cell == nullptr || (cropRotation != 0 && cropRotation != 2))
        return 0;
    BitmapPTR cut {};
    if (CropBinaryImage(cell->box, cropRotation, cut, page) != 1)
        return 0;
    const int32_t width = cut.header->width, height = cut.header->height;
    std::vector<int32_t> columns(static_cast<size_t>(width), 0);
    ProjectBlackPixels(width, height, cut.bits, 0, 0, width - 1, height - 1, columns, false);
    int pieces = 0;
    int64_t distances = 0;
    for (int32_t x = 0; x < width;) {
        if (columns[static_cast<size_t>(x)] == 0) {
            ++x;
            continue;
        }
        const int32_t first = x;
        while (x < width && columns[static_cast<size_t>(x)] != 0)
            ++x;
        const int32_t last = x - 1;
        // A run one column wide is passed over and not counted as a piece.
        if (last == first)
            continue;
        PageBox box {static_cast<int16_t>(first), static_cast<int16_t>(height - 1), static_cast<int16_t>(last), 0};
        CandidateList list {};
        // Unread pieces need their real ink height, since the naming in RecutRotatedCjkCells
        // depends on it. A classified piece keeps the full height, and one the recogniser cannot
        // read is left out.
        if (classValue == 0)
            TrimBoxToInk(cut, box);
        else if (!classifyPiece(params, cell, cut, first, last, classValue, list))
            continue;
        // Moves the box from the cut's coordinates to the page's: in a cell starting at 100,
        // columns 12 to 20 become 112 to 120.
        box.left = static_cast<int16_t>(box.left + cell->box.left);
        box.right = static_cast<int16_t>(box.right + cell->box.left);
        box.top = static_cast<int16_t>(box.top + cell->box.bottom);
        box.bottom = static_cast<int16_t>(box.bottom + cell->box.bottom);
        PageNode* piece = insertPiece(pool, cell, box);
        // Without a node the cutting stops, but the bitmap is still released and the pieces
        // already inserted are counted.
        if (piece == nullptr)
            break;
        if (classValue != 0) {
            piece->candCount = std::min<uint16_t>(list.count, 10);
            std::copy_n(list.codes, piece->candCount, piece->candCodes);
            std::copy_n(list.aux, piece->candCount, piece->candAux);
            std::copy_n(list.dist, piece->candCount, piece->candDist);
            piece->resultCount = piece->candCount;
            distances += list.dist[0];
        }
        ++pieces;
    }
    ReleaseBitmapPtrBlock(&cut);
    // Unclassified, a cut that yields no piece still answers 1, which sets it apart from a failed
    // crop. Classified, it answers 0, which also keeps the division below from a zero divisor.
    if (classValue == 0)
        return 1 + pieces;
    if (pieces == 0)
        return 0;
    const int32_t cellDistance = cell->candCount > 0 ? cell->candDist[0] : 0;
    // The mean is rounded down and a tie goes to the cell: distances 30 and 41 give 35, which
    // beats a cell at 36 but not one at 35. A cell without candidates counts as 0, which no mean
    // of zero or more can beat.
    if (keep && distances / pieces >= cellDistance) {
        freePiecesBefore(pool, cell, pieces);
        return 0;
    }
    return 1 + pieces;
}

// The fourfold tests come before the twofold ones, which would otherwise catch the extreme shapes
// too: 10 x 45 is extreme and tall, 10 x 25 only tall. No other field of the record is changed.
void SetPieceShapeFlags(CjkCellImage& record, int32_t width, int32_t height, int32_t meanSize)
{
    uint16_t shape = 0;
    if (width >= 4 * height)
        shape = CjkCellShape::Extreme | CjkCellShape::Wide;
    else if (height >= 4 * width)
        shape = CjkCellShape::Extreme | CjkCellShape::Tall;
    else if (width >= 2 * height)
        shape = CjkCellShape::Wide;
    else if (height >= 2 * width)
        shape = CjkCellShape::Tall;
    // Small is added to the flags above. It takes one side under 20 pixels and both under half the
    // mean size: 12 x 14 is small at a mean of 30, but not at 28, where twice 14 is no longer
    // less.
    if ((width < 20 || height < 20) && 2 * width < meanSize && 2 * height < meanSize)
        shape = static_cast<uint16_t>(shape | CjkCellShape::Small);
    record.shapeFlags = shape;
}
