/*
 * Corrects a line after its result stands in the page nodes, using the ink to find cuts the first
 * segmentation missed. Doubtful nodes grow into runs that are cut into pieces and segmented
 * afresh, then touching neighbours trade a part of their ink, and last stray strokes, dashes and
 * dots join the character they belong to. Trial cuts and path searches happen in a separate small
 * lattice, and nodes change only once a better reading is found. Rows count upward, so a box's top
 * is the larger number, and the line's Hangul width and height (W and H) scale most tests.
 */
#include "ocr/cjk/korean/KoreanResegmentation.h"

#include "ocr/cjk/korean/HangulVerification.h"
#include "ocr/cjk/korean/KoreanCharSplits.h"
#include "ocr/cjk/korean/KoreanClasses.h"
#include "ocr/cjk/korean/KoreanClassifier.h"
#include "ocr/cjk/korean/KoreanInkMeasures.h"
#include "ocr/cjk/korean/KoreanLineOutput.h"
#include "ocr/cjk/korean/KoreanMergeRules.h"
#include "ocr/cjk/korean/KoreanSegmentCells.h"
#include "ocr/cjk/korean/KoreanSegmentation.h"
#include "ocr/image/PageTree.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <vector>

namespace {

// The first two limits hold for a whole run, which stays as it is when it exceeds either; the
// third is the most pieces asked of one node.
constexpr size_t kLongestRun = 10;
constexpr size_t kMostRunPieces = 29;
constexpr size_t kMostNodePieces = 10;
constexpr int32_t kSmallPiece = 10;
// A larger distance is a worse match. The limit falls as other signs of a wrong cut are added:
// 1849 alone, 1700 for a node wider than H, 1501 when its left neighbour is suspicious too.
constexpr uint16_t kDoubtful = 1849;
constexpr uint16_t kDoubtfulWide = 1700;
constexpr uint16_t kDoubtfulLeaning = 1501;
constexpr uint16_t kEllipsis = 0xA6A1; // KS X 1001 0xA1A6, stored form
constexpr uint16_t kQuoteCodes[] = {0xAEA1, 0xAFA1, 0xB0A1, 0xB1A1, '"', ','};

uint16_t codeOf(const PageNode* node)
{
    return node->candCount > 0 ? node->candCodes[0] : 0;
}

// A node without candidates answers 0, the same as a perfect match, so it never seeds a run by its
// distance.
uint16_t distanceOf(const PageNode* node)
{
    return node->candCount > 0 ? node->candDist[0] : 0;
}

int32_t widthOf(const PageNode* node)
{
    return node->box.width();
}

int32_t heightOf(const PageNode* node)
{
    return node->box.height();
}

bool among(std::string_view codes, uint16_t code)
{
    // The range test comes before the cast, which keeps only the low byte: a two-byte code ending
    // in 0x2D would otherwise pass for '-'.
    return code < 0x80 && code != 0 && codes.find(static_cast<char>(code)) != std::string_view::npos;
}

// b starts at most one column right of a's right edge.
bool within(const PageNode* a, const PageNode* b, int32_t columns)
{
    // The distance is between edges: 1 means adjoining or overlapping boxes, and 5 allows up to
    // four empty columns between them.
    return b->box.left <= a->box.right + columns;
}

bool smallPiece(PageBox box)
{
    // Both sides must be under the limit, so a thin but tall vertical stroke is not small.
    return box.width() < kSmallPiece && box.height() < kSmallPiece;
}

bool endsRun(const PageNode* node)
{
    // Small marks and quotes bound a run on either side, which keeps them out of the new
    // segmentation.
    const uint16_t code = codeOf(node);
    return smallPiece(node->box)
        || std::find(std::begin(kQuoteCodes), std::end(kQuoteCodes), code) != std::end(kQuoteCodes);
}

// A lattice of the pieces alone, for a path search or a split that must not touch the line's own.
struct LocalLine {
    KoreanLineContext context;

    // Copies the line's settings but neither its nodes nor its pool, so work on this context
    // cannot reach the page tree. The pieces become the one-box cells at the front of the lattice,
    // and their boxes are entered in the measures as well.
    LocalLine(const KoreanLineContext& line, const std::vector<KoreanPiece>& pieces)
        : context {.classifier = line.classifier, .successors = line.successors}
    {
        KoreanLineContext& c = context;
        c.bitmap = line.bitmap;
        c.referenceSize = line.referenceSize;
        c.rotation = line.rotation;
        c.direction = line.direction;
        c.classWord = line.classWord;
        c.variantFlag = line.variantFlag;
        c.boxCount = static_cast<int>(pieces.size());
        c.cells.assign(static_cast<size_t>(kMaxSegmentBoxes) * pieces.size(), SegmentCell {});
        c.cellStates.assign(c.cells.size(), SegmentState::Empty);
        for (size_t i = 0; i < pieces.size(); ++i) {
            c.cells[i].box = pieces[i].box;
            c.cells[i].sourceValue = static_cast<int16_t>(pieces[i].code);
            c.measures.boxes.push_back(pieces[i].box);
        }
    }
};

bool isSeed(const PageNode* s, int32_t W, int32_t H)
{
    // Low nodes such as dashes are left out first. With W = 30 and H = 32, a node 36 wide at
    // distance 1600 misses both plain limits, yet is a seed when the node before it is tall and
    // only 18 wide (180 < 210), or overlaps it by more than the tolerated column.
    const int32_t w = widthOf(s);
    if (2 * heightOf(s) <= H)
        return false;
    const uint16_t d = distanceOf(s);
    if (d > kDoubtful || (w > H && d > kDoubtfulWide))
        return true;
    const PageNode* p = s->prev;
    return w > H && d >= kDoubtfulLeaning && p != nullptr && 2 * heightOf(p) > H
        && (10 * widthOf(p) < 7 * W || p->box.right > s->box.left + 1);
}

// Whether the run stops before p, a node before the seed (next the node after p).
bool stopsBefore(const PageNode* p, const PageNode* next, bool direct, int32_t W, int32_t H)
{
    // The gap counts empty columns: with W = 30, 15 of them keep the run going and 16 end it.
    if (endsRun(p) || 2 * (next->box.left - p->box.right - 1) > W)
        return true;
    // A node of full character width ends the run unless it overlaps its neighbour by more than a
    // column without being wider than W. One wider than H may hold several characters and stays
    // in. Away from the seed, a tall node over half of W already counts as wide.
    const int32_t w = widthOf(p);
    const bool wide = 10 * w > 8 * W || (!direct && 2 * w > W && 100 * heightOf(p) > 85 * H);
    return wide && w <= H && (p->box.right - next->box.left <= 1 || w > W);
}

// Whether the run stops before n, a node after the seed (prev the node before n).
bool stopsAfter(const PageNode* prev, const PageNode* n, int32_t W, int32_t H)
{
    if (endsRun(n) || 2 * (n->box.left - prev->box.right - 1) > W)
        return true;
    // On this side a node must also be read confidently to end the run; a doubtful one of normal
    // width is drawn in and cut with the rest.
    const int32_t w = widthOf(n);
    return distanceOf(n) < kKoreanConfident && heightOf(n) <= 2 * w && 10 * w > 8 * W && w <= H;
}

// Small pieces join a touching neighbour: the one before when they touch, else the next.
void joinSmallPieces(const KoreanLineContext& context, std::vector<KoreanPiece>& pieces)
{
    if (pieces.size() <= 2)
        return;
    // Decisions are made on the original boxes first and applied afterwards, so one join cannot
    // change the test of the next piece. A join may not make a piece 1.2 times the reference size
    // or wider.
    const double x = context.referenceSize;
    std::vector<uint8_t> flags(pieces.size(), 0);
    for (size_t i = 0; i < pieces.size(); ++i) {
        const PageBox& p = pieces[i].box;
        if (!smallPiece(p))
            continue;
        int32_t row = 0;
        if (i > 0) {
            const PageBox& q = pieces[i - 1].box;
            // A piece lifted at least 3 rows off its neighbour's bottom, yet wholly inside the
            // lowest quarter, does not join it. For a neighbour 40 high with its bottom at row
            // 100, that is a piece from row 103 or higher whose top is below 110.
            const bool sitsLow = p.bottom >= q.bottom + 3 && p.top < q.bottom + q.height() / 4;
            if (p.left <= q.right + 1 && 2 * q.height() > x && p.right - q.left < 1.2 * x
                && MinGapBetweenBoxes(context.bitmap, q, p, row) == 0 && !sitsLow) {
                flags[i] = 1;
                continue;
            }
        }
        if (i + 1 < pieces.size()) {
            const PageBox& n = pieces[i + 1].box;
            if (n.left <= p.right + 1 && n.right - p.left < 1.2 * x
                && MinGapBetweenBoxes(context.bitmap, p, n, row) < 1)
                flags[i] = 2;
        }
    }
    std::vector<KoreanPiece> joined;
    for (size_t i = 0; i < pieces.size(); ++i) {
        KoreanPiece piece = pieces[i];
        if (flags[i] == 1 && !joined.empty()) {
            // Only the right edge moves; the height stays that of the larger piece.
            joined.back().box.right = piece.box.right;
            continue;
        }
        if (flags[i] == 2 && i + 1 < pieces.size()) {
            // The next piece is taken in whole and skipped, so its own flag no longer counts. The
            // larger top and the smaller bottom give the box around both.
            const PageBox& n = pieces[i + 1].box;
            piece.box.top = std::max(piece.box.top, n.top);
            piece.box.right = n.right;
            piece.box.bottom = std::min(piece.box.bottom, n.bottom);
            ++i;
        }
        joined.push_back(piece);
    }
    pieces = std::move(joined);
}

// Writes the path's cells (left to right) into the run's nodes, adding or freeing nodes; the nodes
// the path needs are taken first, so that a short pool leaves the run as it was. Answers the node
// after the run.
std::optional<PageNode*> rewriteRun(
    KoreanLineContext& context, std::vector<PageNode*>& run, const std::vector<const SegmentCell*>& cells)
{
    // Taken before anything is inserted, because new nodes are linked directly behind the run's
    // last one.
    PageNode* after = run.back()->next;
    std::vector<PageNode*> added;
    while (run.size() + added.size() < cells.size()) {
        PageNode* last = added.empty() ? run.back() : added.back();
        PageNode* node = InsertPageCharNode(
            *context.pool, context.line, last, last->next, cells[run.size() + added.size()]->box, 0);
        if (node == nullptr) {
            // The nodes taken so far go back to the pool; none of the run's own nodes has been
            // written yet.
            for (PageNode* n : added)
                FreePageCharNode(*context.pool, n);
            return std::nullopt;
        }
        added.push_back(node);
    }
    run.insert(run.end(), added.begin(), added.end());
    for (size_t i = 0; i < cells.size(); ++i)
        WriteCellToNode(*cells[i], *run[i]);
    // With four nodes and three cells the fourth node is freed. The run still holds its pointer,
    // so it must not be read after this call.
    for (size_t i = cells.size(); i < run.size(); ++i)
        FreePageCharNode(*context.pool, run[i]);
    return after;
}

// Cuts the run again and segments its pieces. Answers the node after the run when the run was
// rewritten, none when it stays.
std::optional<PageNode*> recutRun(KoreanLineContext& context, std::vector<PageNode*>& run)
{
    const int32_t W = context.hangulWidth;
    const int32_t H = context.hangulHeight;
    std::vector<KoreanPiece> pieces;
    for (const PageNode* node : run) {
        // A tall node that is both doubtful and close to full width may also be cut by its shape.
        const bool byShape = distanceOf(node) >= kDoubtfulWide && 2 * heightOf(node) > H && 10 * widthOf(node) > 8 * W;
        const std::vector<KoreanPiece> own = SplitKoreanCharNode(*node, context, kMostNodePieces, byShape);
        if (pieces.size() + own.size() > kMostRunPieces)
            return std::nullopt;
        pieces.insert(pieces.end(), own.begin(), own.end());
    }
    // An equal count is taken as no new cut, and the run keeps its present readings.
    if (pieces.size() == run.size())
        return std::nullopt;
    joinSmallPieces(context, pieces);
    if (pieces.size() < 2)
        return std::nullopt;
    LocalLine local(context, pieces);
    std::vector<int16_t> path;
    FindBestSegmentation(
        local.context, static_cast<int32_t>(context.referenceSize), path, 0, static_cast<int>(pieces.size()) - 1, 0);
    if (path.empty())
        return std::nullopt;
    // These pointers lead into the local lattice, which must stay alive and keep its size until
    // the run is rewritten. The path lists its cells from the last to the first, hence the reverse
    // walk.
    std::vector<const SegmentCell*> cells;
    for (auto it = path.rbegin(); it != path.rend(); ++it)
        cells.push_back(&local.context.cells[static_cast<size_t>(*it)]);
    // Only the left and right edges are compared: when the search comes back to the same division,
    // the nodes keep their old candidates.
    bool same = cells.size() == run.size();
    for (size_t i = 0; same && i < cells.size(); ++i)
        same = cells[i]->box.left == run[i]->box.left && cells[i]->box.right == run[i]->box.right;
    if (same)
        return std::nullopt;
    return rewriteRun(context, run, cells);
}

bool hasComponent(const JamoLayoutEntry& entry, std::initializer_list<int> codes)
{
    // The tens of the type give the number of components, counted from 1: type 31 has three.
    for (int n = 1; n <= entry.type() / 10; ++n)
        if (std::find(codes.begin(), codes.end(), entry.component(n)) != codes.end())
            return true;
    return false;
}

std::optional<JamoLayoutEntry> splitLayout(const JamoLayoutTable& table, uint16_t code)
{
    const std::optional<JamoLayoutEntry> entry = table.entryOf(code);
    // Types up to 9 have no tens, so there would be no component to look at.
    if (!entry || entry->type() <= 9)
        return std::nullopt;
    return entry;
}

// Splits b's left quarter off into a where a's vowel stroke runs into b.
void splitPair(KoreanLineContext& context, const JamoLayoutTable& table, PageNode* a, PageNode* b)
{
    const std::optional<JamoLayoutEntry> layout = splitLayout(table, codeOf(a));
    if (!layout || !table.entryOf(codeOf(b)) || !hasComponent(*layout, {2, 3, 4}))
        return;
    int32_t row = 0;
    if (FindTouchingRow(context.bitmap, a->box, b->box, row) >= 1)
        return;
    const int32_t h = heightOf(a);
    // The touching row must lie high enough above a's bottom. For a syllable 40 high that is at
    // least 10 rows with types 21 and 31, and at least 20 with the others.
    const int32_t share = layout->type() == 21 || layout->type() == 31 ? 4 : 2;
    if (share * (row - a->box.bottom) < h)
        return;
    const std::vector<KoreanPiece> pieces = SplitLeftQuarter(*b, context, kMostNodePieces);
    if (pieces.size() < 2)
        return;
    // Box 0 is a itself and boxes 1 to n are the pieces of b, so each cut between the two is a
    // pair of spans in this lattice.
    std::vector<KoreanPiece> items {KoreanPiece {.box = a->box, .code = codeOf(a)}};
    items.insert(items.end(), pieces.begin(), pieces.end());
    LocalLine local(context, items);
    const int n = static_cast<int>(pieces.size());
    int64_t best = int64_t {distanceOf(a)} + distanceOf(b);
    bool preferredTaken = false;
    int taken = -1;
    std::pair<int, int> cells {-1, -1};
    // At least one piece goes over to a and one stays with b. With n = 3, k = 0 tries boxes 0-1
    // against 2-3, and k = 1 tries 0-2 against 3.
    for (int k = 0; k <= n - 2; ++k) {
        const int A = BuildSegmentCell(local.context, 0, k + 1, false);
        const int B = BuildSegmentCell(local.context, k + 2, n, false);
        if (A < 0 || B < 0)
            continue;
        const CandidateList& la = local.context.cells[static_cast<size_t>(A)].candidates;
        const CandidateList& lb = local.context.cells[static_cast<size_t>(B)].candidates;
        if (la.count == 0 || lb.count == 0)
            continue;
        const std::optional<JamoLayoutEntry> first = splitLayout(table, la.codes[0]);
        const bool preferred = first && hasComponent(*first, {0, 1});
        const int64_t sum = int64_t {la.dist[0]} + lb.dist[0];
        // A split must beat the present sum, except that the first preferred one is taken at any
        // sum. If the nodes stand at 3200 and a preferred split gives 3300, it is taken, and a
        // later split must then come under 3300.
        if (sum < best || (preferred && !preferredTaken)) {
            best = sum;
            preferredTaken = preferredTaken || preferred;
            taken = k;
            cells = {A, B};
        }
    }
    if (taken < 0)
        return;
    WriteCellToNode(local.context.cells[static_cast<size_t>(cells.first)], *a);
    WriteCellToNode(local.context.cells[static_cast<size_t>(cells.second)], *b);
}

// The node read again as one cell of its new box.
void readAgain(KoreanLineContext& context, PageNode* node, PageBox box)
{
    SegmentCell cell {};
    cell.box = box;
    ClassifySegmentCell(context, cell, static_cast<int32_t>(context.referenceSize), 0, false);
    WriteCellToNode(cell, *node);
}

// The node c is gone afterwards, so a caller must have read its next pointer before.
void joinInto(KoreanLineContext& context, PageNode* prev, PageNode* c, PageBox box)
{
    readAgain(context, prev, box);
    FreePageCharNode(*context.pool, c);
}

PageBox widened(PageBox box, int16_t right)
{
    box.right = right;
    return box;
}

// A vertical stroke after a syllable (or "0", "7") that belongs to it. True when the stroke was
// looked at (joined or not): nothing more is done with it.
bool joinStroke(KoreanLineContext& context, PageNode* prev, PageNode* c)
{
    // The two boxes together must stay under 1.2 times the reference size, the room of one
    // character; a wider pair is left to the other tests.
    if (prev == nullptr || !among("1Il|}", codeOf(c)) || c->box.right - prev->box.left >= 1.2 * context.referenceSize)
        return false;
    const uint16_t p = codeOf(prev);
    const PageBox& pb = prev->box;
    const PageBox& cb = c->box;
    const PageBox whole {pb.left, std::max(pb.top, cb.top), cb.right, std::min(pb.bottom, cb.bottom)};
    // The stroke must reach past the ring above and below, and the ring must be under 0.8 of its
    // height: 24 against 36 passes (240 < 288). The joined box takes the stroke's full height and
    // is classified anew.
    if (among("0Oo", p)) {
        if (cb.top > pb.top && pb.bottom - cb.bottom > 2 && 10 * heightOf(prev) < 8 * heightOf(c))
            joinInto(context, prev, c, PageBox {pb.left, cb.top, cb.right, cb.bottom});
    } else if (p == '7') {
        if (cb.top > pb.top && cb.bottom < pb.bottom && 10 * heightOf(prev) < 8 * heightOf(c))
            joinInto(context, prev, c, PageBox {pb.left, cb.top, cb.right, cb.bottom});
    } else if (p >= 0x100) {
        // The tables are keyed lead byte first while nodes hold the stored form, so the code is
        // converted for the lookup and the answer converted back. The table for close strokes goes
        // first, and the one for any distance serves when it has no row.
        const uint16_t natural = koreanStoredCode(p);
        uint16_t value = within(prev, c, 5) ? LookupStrokeA(natural) : 0;
        if (value == 0)
            value = LookupStrokeB(natural);
        if (value != 0) {
            // The joined syllable comes from the table without a new classification: only the
            // first code changes, and its distance and the other candidates stay.
            prev->candCodes[0] = koreanStoredCode(value);
            prev->box = whole;
            FreePageCharNode(*context.pool, c);
        }
    }
    return true;
}

// A dash, dot or colon inside a syllable's height. True when nothing more is to be done with c.
bool joinMark(KoreanLineContext& context, PageNode* prev, PageNode* c)
{
    const uint16_t code = codeOf(c);
    if (prev == nullptr || !within(prev, c, 1))
        return false;
    const PageBox& pb = prev->box;
    const PageBox& cb = c->box;
    const int32_t h = heightOf(prev);
    if (among("-.`", code)) {
        // The mark must lie clear of the top and bottom quarters: beside a syllable 40 high, more
        // than 10 rows from each end. A full stop on the base line therefore stays separate.
        if (4 * (pb.top - cb.top) > h && 4 * (cb.bottom - pb.bottom) > h)
            joinInto(context, prev, c, widened(pb, cb.right));
        return true;
    }
    if (code == ':') {
        // A colon is taller than a dash, so a fifth at each end is enough, 8 rows of 40.
        if (5 * (pb.top - cb.top) >= h && 5 * (cb.bottom - pb.bottom) >= h)
            joinInto(context, prev, c, widened(pb, cb.right));
        return true;
    }
    return false;
}

// "<", "{", "C" or "c" glued to a syllable: cut where its column counts rise. True when nothing
// more is to be done with c.
bool cutBracket(KoreanLineContext& context, PageNode* prev, PageNode* c)
{
    const uint16_t code = codeOf(c);
    if (!among("<{Cc", code))
        return false;
    // A confident C or c is a real letter and stays whole.
    if ((code == 'C' || code == 'c') && distanceOf(c) <= kKoreanConfident)
        return true;
    if (prev == nullptr)
        return true;
    if (!within(prev, c, 1) || codeOf(prev) < 0x100)
        return false;
    const std::vector<int32_t> counts = CountBlackPixels(context.bitmap, c->box, false);
    // The cut falls at the first rise of more than 3 pixels. For counts 3, 4, 9 in a box starting
    // at column 100, that is j = 1 (4 + 3 < 9): the syllable now ends at 101 and the rest starts
    // at 102.
    for (size_t j = 0; j + 1 < counts.size(); ++j)
        if (counts[j] + 3 < counts[j + 1]) {
            const auto cut = static_cast<int16_t>(c->box.left + static_cast<int32_t>(j));
            readAgain(context, prev, widened(prev->box, cut));
            PageBox rest = c->box;
            rest.left = static_cast<int16_t>(cut + 1);
            readAgain(context, c, rest);
            break;
        }
    return true;
}

// Three dots on one base line make an ellipsis. Answers the node to go on with, or none.
std::optional<PageNode*> makeEllipsis(KoreanLineContext& context, PageNode* c)
{
    PageNode* second = c->next;
    PageNode* third = second != nullptr ? second->next : nullptr;
    // Both later dots are measured against the first one, so a slow drift along the row cannot add
    // up.
    const auto onBase = [c](const PageNode* n) {
        return n != nullptr && codeOf(n) == '.' && std::abs(n->box.bottom - c->box.bottom) <= 4;
    };
    if (codeOf(c) != '.' || !onBase(second) || !onBase(third))
        return std::nullopt;
    // Read before the frees below. At the end of the line it is null, and the answer then still
    // holds a value, which differs from the empty answer for no ellipsis.
    PageNode* after = third->next;
    c->candCount = 1;
    c->candCodes[0] = kEllipsis;
    c->box.right = third->box.right;
    FreePageCharNode(*context.pool, second);
    FreePageCharNode(*context.pool, third);
    return after;
}

// A syllable with ㅣ or ㅚ whose ㅏ dash went to the next syllable takes it back.
void takeBackDash(KoreanLineContext& context, PageNode* c)
{
    PageNode* next = c->next;
    const int32_t W = context.hangulWidth;
    const int32_t H = context.hangulHeight;
    // The next node must be nearly a full character wide and over half of H tall, so that a
    // syllable can remain once the dash is gone.
    if (codeOf(c) < 0x100 || next == nullptr || 10 * widthOf(next) <= 9 * W || 2 * heightOf(next) <= H
        || !within(c, next, 1))
        return;
    const uint16_t variant = LookupVowelAVariant(koreanStoredCode(codeOf(c)));
    if (variant == 0)
        return;
    ColumnProfile profile = MeasureColumns(context.bitmap, next->box);
    MarkColumns(profile, 2, 3 * profile.width() / 8, 1);
    const std::vector<PageBox> pieces
        = PiecesBetweenCuts(context.bitmap, next->box, PickCuts(profile, false), kMostNodePieces);
    // A copy, because the node's own box changes when the cell is written.
    const PageBox cb = c->box;
    const int32_t h = heightOf(c);
    for (size_t k = 0; k < pieces.size(); ++k) {
        const PageBox& piece = pieces[k];
        int32_t row = 0;
        // Pieces are taken from the left until one no longer looks like a dash, which ends the
        // attempt. Beside a syllable 30 high, a piece must have its top at least 6 rows below the
        // syllable's top and its bottom more than 10 above its bottom, and the first must touch
        // the syllable.
        if (piece.height() > 14 || piece.width() > 14 || 5 * piece.top > 5 * cb.top - h
            || 3 * piece.bottom <= 3 * cb.bottom + h
            || (k == 0 && MinGapBetweenBoxes(context.bitmap, cb, piece, row) > 0))
            return;
        SegmentCell cell {};
        cell.box = widened(cb, piece.right);
        ClassifySegmentCell(context, cell, static_cast<int32_t>(context.referenceSize), 0, false);
        // The table only proposes the syllable; the widened cell must actually be read as that
        // code before either node changes.
        if (cell.candidates.count > 0 && cell.candidates.codes[0] == koreanStoredCode(variant)) {
            WriteCellToNode(cell, *c);
            PageBox rest = next->box;
            rest.left = static_cast<int16_t>(c->box.right + 1);
            readAgain(context, next, rest);
            return;
        }
    }
}

} // namespace

void RecutDoubtfulRuns(KoreanLineContext& context)
{
    const int32_t W = context.hangulWidth;
    const int32_t H = context.hangulHeight;
    for (PageNode* s = context.line->firstChild; s != nullptr;) {
        if (!isSeed(s, W, H)) {
            s = s->next;
            continue;
        }
        std::vector<PageNode*> run {s};
        // The run grows leftward first, each node being tested against the run's current left end,
        // and may take in nodes an earlier run rewrote.
        for (PageNode* p = s->prev; p != nullptr && !stopsBefore(p, run.front(), p->next == s, W, H); p = p->prev)
            run.insert(run.begin(), p);
        for (PageNode* n = s->next; n != nullptr && !stopsAfter(run.back(), n, W, H); n = n->next)
            run.push_back(n);
        // A rewritten run may have freed s: the scan goes on after the run.
        const std::optional<PageNode*> after = run.size() > kLongestRun ? std::nullopt : recutRun(context, run);
        // After a rewrite at the end of the line the answer holds a null pointer, which ends the
        // scan. A run left alone moves on by one node, so its later members can still be seeds.
        s = after ? *after : s->next;
    }
}

void SplitTouchingSyllables(KoreanLineContext& context)
{
    const JamoLayoutTable table(context.classifier.jamoLayouts());
    // A split rewrites both nodes without adding or freeing any, so the walk stays valid, and b is
    // then judged as the left partner by its new reading.
    for (PageNode* a = context.line->firstChild; a != nullptr && a->next != nullptr; a = a->next)
        if (a->next->box.left <= a->box.right + 1)
            splitPair(context, table, a, a->next);
}

void JoinStrokesAndMarks(KoreanLineContext& context)
{
    for (PageNode* c = context.line->firstChild; c != nullptr;) {
        // Both neighbours are read before the tests, as c may be freed by them. The tests stop at
        // the first true, so a freed node is not passed to the next one.
        PageNode* prev = c->prev;
        PageNode* next = c->next;
        if (joinStroke(context, prev, c) || joinMark(context, prev, c) || cutBracket(context, prev, c)) {
            c = next;
            continue;
        }
        if (const std::optional<PageNode*> after = makeEllipsis(context, c)) {
            c = *after;
            continue;
        }
        takeBackDash(context, c);
        c = next;
    }
}

void ResegmentKoreanLine(KoreanLineContext& context)
{
    // Only unturned and half-turned lines are handled, and without a Hangul width the size tests
    // have nothing to scale by.
    if ((context.rotation != 0 && context.rotation != 2) || context.hangulWidth == 0 || context.line == nullptr
        || context.pool == nullptr)
        return;
    // The order matters: runs are divided first, pairs are then compared on the new nodes, and
    // marks are joined last, once the syllables beside them are settled.
    RecutDoubtfulRuns(context);
    SplitTouchingSyllables(context);
    JoinStrokesAndMarks(context);
}
