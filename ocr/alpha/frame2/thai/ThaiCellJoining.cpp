/*
 * Walks the neighbouring cell pairs of a text line and replaces the pieces of one glyph with a
 * single cell. For each pair a Pair holds the measures and readings, pairRule picks the rule, and
 * tryJoin or dictionaryJoin reads the merged bitmap and weighs it against the parts. Nothing in
 * the line changes until Walk::apply, which puts the joined cell into the left node and removes
 * the others. A Pair is therefore dead after apply, and the functions return at once. Walk also
 * carries the current word from pair to pair, which decides where the dictionary may help.
 */
#include "ocr/alpha/frame2/thai/ThaiCellJoining.h"

#include "ocr/alpha/common/CellProfiles.h"
#include "ocr/alpha/frame2/CellMerging.h"
#include "ocr/alpha/frame2/LinePairWalk.h"
#include "ocr/alpha/frame2/thai/ThaiCellClassification.h"
#include "ocr/alpha/frame2/thai/ThaiClasses.h"
#include "ocr/alpha/frame2/thai/ThaiDictionaryPass.h"
#include "ocr/alpha/frame2/thai/ThaiLineLevels.h"
#include "ocr/alpha/frame2/thai/ThaiWordClusters.h"
#include "ocr/words/ThaiWords.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string_view>

namespace {

// Stands in for the distance of a cell that was not read. Being so large, it loses the
// comparisons: with V at 1200 an unread three-cell join fails V >= t, so the pair is judged alone.
constexpr uint32_t kNotBuilt = 65535;
constexpr uint32_t kDictionaryLimit = 2100;
constexpr size_t kShortestWord = 3;
constexpr size_t kLongestWord = 20;
constexpr uint16_t kNoClass = 0xFFFF;
constexpr uint16_t kSaraE = 149;
constexpr uint16_t kSaraAe = 150;
constexpr int16_t kShapeHigh = kThaiShapeHigh;
constexpr int16_t kShapeBody = kThaiShapeBody;
// Tested with a plain "not zero", so either bit is enough, whereas Pair::flagged asks for all bits
// of its mask.
constexpr int16_t kShapeLowOrMiddle = kThaiShapeLow | kThaiShapeMiddle;

static_assert(kThaiSingleCodes[kSaraE] == 0x0E40 && kThaiSingleCodes[kSaraAe] == 0x0E41,
    "sara e and sara ae stand where the class numbering puts them");

// A missing node and a node without candidates both give kNoClass, so callers can test neighbours
// without a null check of their own.
uint16_t classOf(const LineNode* node)
{
    return node != nullptr && node->result.count > 0 ? node->result.candidates[0] : kNoClass;
}

// The single-code class is one of the codes.
bool oneOf(uint16_t cls, std::u16string_view codes)
{
    // The range test must stay first: it keeps kNoClass and the Thai classes past the single codes
    // from indexing the table.
    return cls < kThaiSingleClasses && codes.find(kThaiSingleCodes[cls]) != std::u16string_view::npos;
}

// The node must not be null; callers test that first, as a line's end is handled apart from a
// bound.
bool bounds(const LineNode* node)
{
    return node->spaceFlag != 0 || IsThaiWordBreakClass(classOf(node));
}

bool isText(const LineNode* node)
{
    return node != nullptr && node->spaceFlag == 0;
}

bool textReads(const LineNode* node, std::u16string_view codes)
{
    return isText(node) && oneOf(classOf(node), codes);
}

// Classes 26 to 51 map onto 0 to 25, so 26 becomes 0 and 51 becomes 25. This lets a capital and
// its small letter compare equal.
uint16_t lowered(uint16_t cls)
{
    return cls >= 26 && cls < 52 ? static_cast<uint16_t>(cls - 26) : cls;
}

// Appends the word's codes of the nodes from `from` up to a bound, leaving out the skipped nodes;
// where the first skipped node stood goes to slot. The node that ended the word, none at the end.
const LineNode* appendWord(const LineNode* from, size_t capacity, const LineNode* skip, const LineNode* skipToo,
    std::u16string& text, int32_t& slot)
{
    const LineNode* n = from;
    for (; n != nullptr && !bounds(n); n = n->next) {
        std::array<char16_t, 4> codes {};
        const int k = LowerThaiClassCodes(classOf(n), codes);
        // The slot is taken before the skip and the test for no codes, so a skipped node without
        // codes still gets its place.
        if (n == skip)
            slot = static_cast<int32_t>(text.size());
        if (k == 0 || n == skip || n == skipToo)
            continue;
        // The text stays at least one unit short of capacity: with capacity 10, 8 units and a
        // 2-unit node the walk stops. Skipped nodes do not count against the room.
        if (text.size() + static_cast<size_t>(k) >= capacity)
            return n;
        text.append(codes.data(), static_cast<size_t>(k));
    }
    return n;
}

// The cells a join reads: a joined bitmap over the union box with its reading and shape flags.
struct JoinedCell {
    ThaiCellPart piece;
    bool built = false;

    // Before a successful reading these answer kNoClass and kNotBuilt, so the rules can compare a
    // third cell that was never tried.
    uint16_t cls() const { return built ? piece.cls() : kNoClass; }
    uint32_t fit() const { return built ? piece.fit : kNotBuilt; }
};

// Joins a and b (b may stand for a joined cell) and reads the result between the neighbours; false
// when memory or the classifier fails.
bool readJoined(const ThaiSplitContext& context, const LineNode* a, const LineNode* b, const LineNode* previous,
    const LineNode* next, JoinedCell& cell)
{
    // The bitmap is owned by the piece from here on, so a failed reading frees it with the cell.
    // An empty candidate list counts as a failure too, and built stays false.
    ThaiCellPart& piece = cell.piece;
    piece.bitmap.reset(BuildMergedCellBitmap(piece.box, a, b));
    if (piece.bitmap == nullptr
        || !RecognizeCellImage(
            context.pair, piece.bitmap.get(), piece.box, piece.record, context.W, context.H, context.classValue)
        || piece.record.count == 0)
        return false;
    const ThaiWorkPair& pair = context.pair;
    // The flags come before the fit, because the fitting distance is chosen by them.
    piece.flags = ComputeNodeShapeFlags(
        piece.box, previous, next, pair.levels, pair.typicalWidth, pair.typicalHeight, context.slanted);
    piece.fit = FittingCandidateDistance(piece.record, piece.flags);
    cell.built = true;
    return true;
}

// A node standing for a joined cell, to join a third cell to it.
LineNode standIn(const JoinedCell& cell)
{
    // The node only borrows the bitmap. The joined cell must outlive it, and the node must not be
    // put into the line or freed as a cell.
    LineNode node {};
    node.box = cell.piece.box;
    node.cellBitmap = cell.piece.bitmap.get();
    return node;
}

// The walk over the line's words.
struct Walk {
    const ThaiSplitContext& context;
    ByteReader dictionary;
    LineNode* wordAt = nullptr;
    ThaiCollectedWord word;
    bool known = false;

    // A new word is collected only when the walk arrives at wordAt; for the nodes in between the
    // last word stays in force. Its text is a snapshot that apply does not refresh, so after a
    // join it still shows the old codes.
    void reach(LineNode* node)
    {
        if (node != wordAt)
            return;
        word = CollectThaiWord(node, kThaiWordCapacity);
        wordAt = word.after;
        const size_t n = word.text.size();
        known = n >= 2 && n <= kLongestWord && LookupThaiWord(dictionary, word.text) == 0;
    }
    // Words of 3 to 20 units with at most one digit may be helped by the dictionary; numbers and
    // codes are judged by their shapes alone.
    bool checksWords() const
    {
        return word.text.size() >= kShortestWord && word.text.size() <= kLongestWord
            && CountDigits(word.text.c_str()) <= 1;
    }

    // a takes the joined cell; the absorbed nodes leave the line.
    void apply(LineNode* a, JoinedCell& cell, LineNode* b, LineNode* z)
    {
        // A pair keeps the marks of both parts, while a three-cell join starts with none.
        const uint8_t joinedMark = z == nullptr ? static_cast<uint8_t>(a->mergeMark | b->mergeMark) : uint8_t {0};
        GiveThaiCellPartToNode(a, cell.piece);
        // Must follow GiveThaiCellPartToNode, which sets positionWeight to its own state for split
        // parts.
        a->positionWeight = a->positionFlags != 0 ? kThaiShapeStateMeasured : kThaiShapeStateNone;
        a->mergeMark = joinedMark;
        for (LineNode* gone : {b, z}) {
            if (gone == nullptr)
                continue;
            // wordAt has to leave a node before that node is removed. The order B, then Z matters:
            // if wordAt is B it moves to Z, and the next turn moves it on past Z.
            if (wordAt == gone)
                wordAt = gone->next;
            RemoveComponentNode(context.area, gone);
        }
    }
};

// One pair A, B under examination with Z after B and P1, P2 before A.
struct Pair {
    const ThaiSplitContext& context;
    LineNode* A;
    LineNode* B;
    LineNode* Z;
    LineNode* P1;
    uint16_t a;
    uint16_t b;
    uint32_t dA;
    uint32_t dB;
    CellPairMeasures m;
    int32_t maxW;

    // Everything is measured from the nodes as they stand now. second must be the node after
    // first, since Z is taken from second and P1 from first.
    Pair(const ThaiSplitContext& c, LineNode* first, LineNode* second, const LineNode* textLine)
        : context(c)
        , A(first)
        , B(second)
        , Z(second->next)
        , P1(first->previous)
        , a(classOf(first))
        , b(classOf(second))
        , dA(FittingCandidateDistance(first->result, static_cast<uint16_t>(first->positionFlags)))
        , dB(FittingCandidateDistance(second->result, static_cast<uint16_t>(second->positionFlags)))
        , m(MeasureCellPair(first, second, textLine->box.top + 1))
        , maxW(std::max(first->box.width(), second->box.width()))
    {
    }
    int32_t H() const { return context.H; }
    bool flagged(const LineNode* n, int16_t bits) const { return (n->positionFlags & bits) == bits; }
};

bool isDigit(uint16_t cls)
{
    return oneOf(cls, u"0123456789");
}

// Whether the geometry and the parts' readings make the pair worth trying joined.
bool joinCandidate(const Pair& p)
{
    const LineNode* A = p.A;
    const LineNode* B = p.B;
    const CellPairMeasures& m = p.m;
    const int32_t H = p.H();
    // Gaps of two thirds of the wider cell or more are refused if both cells have more than 10
    // pixels. With widths up to 12 a gap of 8 is already too wide, as 24 >= 24. Specks of 10
    // pixels or fewer get past this unless the gap reaches the full width and the joined cell half
    // of H.
    if (3 * m.gap >= 2 * p.maxW
        && ((2 * m.joinedWidth >= H && m.gap >= p.maxW) || std::min(A->pixelCount, B->pixelCount) > 10))
        return false;
    if (2 * m.rowSeparation > H)
        return false;
    // Two commas count as twins when their pixel counts differ by less than a thirtieth: at 60
    // pixels a difference of 1 passes and 2 does not. Twins are spared the gap test below.
    const bool commas = p.a == LatinSingleClass(u',') && p.b == LatinSingleClass(u',') && m.columnGap <= 3
        && 30 * std::abs(A->pixelCount - B->pixelCount) < A->pixelCount;
    // Among other pairs only gaps of 4 and 5 can survive here, and the glyph height matters too: a
    // gap of 5 fails at H 24 (50 > 48) and passes at H 25.
    if (m.gap >= 4 && (p.maxW < m.gap || 10 * m.gap > 2 * H || m.columnGap > 3 || m.gap > 5) && !commas)
        return false;
    if (10 * m.joinedWidth >= 18 * H || (m.gap >= 2 && 4 * m.joinedWidth >= 7 * m.joinedHeight))
        return false;
    // Two well read parts are left alone. One part has to read above 1599, or from 1000 on when
    // its class often is a piece: a stroke on the left, a right piece on the right.
    const bool doubtful = p.dA > 1599 || p.dB > 1599 || (p.dA >= 1000 && IsStrokeLikeClass(p.a))
        || (p.dB >= 1000 && IsThaiRightPieceClass(p.b));
    if (!doubtful)
        return false;
    if ((oneOf(p.a, u"t") && oneOf(p.b, u"t")) || (oneOf(p.a, u"-") && isDigit(p.b) && A->box.width() > 9)
        || (oneOf(p.b, u"-") && isDigit(p.a) && B->box.width() > 9))
        return false;
    if (oneOf(p.a, u"\"") && !isText(A->previous))
        return false;
    if (m.rowSeparation < 1)
        return !(oneOf(p.a, u"t") && oneOf(p.b, u"i"));
    // Parts set apart in rows, such as a letter and its dot, must lie mostly over each other: with
    // the larger cell 30 wide the joined width must stay under 50, and under five thirds of H as
    // well.
    const LineNode* X = A->box.width() * A->box.height() > B->box.width() * B->box.height() ? A : B;
    return 3 * m.joinedWidth < 5 * X->box.width() && 3 * m.joinedWidth < 5 * H;
}

bool digitLike(const LineNode* n)
{
    return isDigit(classOf(n)) || IsThaiDigitLookalike(classOf(n));
}

// Sara e, or a bar on the body band.
bool saraEPiece(const LineNode* n)
{
    return classOf(n) == kSaraE || ((n->positionFlags & kShapeBody) != 0 && oneOf(classOf(n), u"|l1I\\"));
}

// The pair's rule state (0 none, 1 marks and brackets, 2 two sara e pieces, 3 a per-cent sign's
// slash) and whether a join is tried.
struct PairRule {
    int state = 0;
    bool tried = false;
    bool smallMarks = false;
};

// The first matching rule wins. States 1 to 3 skip the geometry of joinCandidate, and state 0 with
// tried false falls to the dictionary alone.
PairRule pairRule(const Pair& p)
{
    const LineNode* A = p.A;
    const LineNode* B = p.B;
    const LineNode* Z = p.Z;
    if (p.flagged(A, kShapeHigh) && p.flagged(B, kShapeHigh) && IsSmallMarkPair(A, B, p.H()) == 1)
        return {1, true, true};
    if ((oneOf(p.a, u",.") && oneOf(p.b, u",.")) || (oneOf(p.a, u"(L") && oneOf(p.b, u")")))
        return {1, true, false};
    // Two bars between digits are more likely "11" than sara ae, so state 2 needs a neighbour that
    // is text and not like a digit.
    const bool letterBeside = (isText(p.P1) && !digitLike(p.P1)) || (isText(Z) && !digitLike(Z));
    if (saraEPiece(A) && saraEPiece(B) && letterBeside)
        return {2, true, false};
    // The slash must overlap both rings in columns, and A must reach past Z's middle row with its
    // own middle past Z's top. With A on rows 10 to 32 and Z on 20 to 40 both hold: 64 > 60 and 42
    // > 40.
    if (oneOf(p.b, u"/") && Z != nullptr && A->box.right > B->box.left && B->box.right > Z->box.left
        && 2 * A->box.bottom > Z->box.top + Z->box.bottom && A->box.top + A->box.bottom > 2 * Z->box.top)
        return {3, true, false};
    return {0, joinCandidate(p), false};
}

// The joined reading of the three cells A+B+Z against the pair's V, B+Z's m and Z's dZ.
bool acceptThree(const Pair& p, const JoinedCell& abz, const JoinedCell& bz, uint32_t V, uint32_t dZ)
{
    const uint32_t t = abz.fit();
    const uint32_t mBZ = bz.fit();
    const uint16_t reading = abz.cls();
    const bool percent = reading == LatinSingleClass(u'%');
    // The three-cell reading wins by beating both two-cell joins, or by beating the mean of each
    // way to split the three into a join and a single. With V 900, dZ 1500, B+Z 1400 and dA 1200,
    // a reading of 1100 passes the second way: 2200 < 2600 and 2200 < 2400.
    const bool closer = (t < V && t < mBZ) || (2 * t < mBZ + p.dA && 2 * t < V + dZ);
    const bool brokenM = oneOf(reading, u"m") && oneOf(p.a, u"r") && oneOf(bz.cls(), u"n") && p.m.sameRowGap < 2;
    // The test for percent comes first and also shields Z, which can be null; a percent reading
    // exists only when Z was read.
    const bool slashedPercent = percent && oneOf(p.b, u"/") && p.A->box.right > p.B->box.left
        && p.B->box.right > p.Z->box.left && 2 * p.A->box.bottom > p.Z->box.top + p.Z->box.bottom;
    if (!closer && !(abz.built && (brokenM || slashedPercent)))
        return false;
    if (percent)
        return true;
    // Readings from 2300 on are too poor, except an at sign, which is let through up to 2699.
    if (t >= 2300 && !(t <= 2699 && reading == LatinSingleClass(u'@')))
        return false;
    return ThreeCellReadingBetter(t, p.dA, p.dB, dZ, abz.piece.box.width(), p.H());
}

// The joins of letters and signs that the distances alone do not show.
bool patternAccepts(const Pair& p, const PairRule& rule, JoinedCell& ab, uint32_t V)
{
    const LineNode* A = p.A;
    const LineNode* B = p.B;
    const uint16_t o = ab.cls();
    const uint16_t a = p.a;
    const uint16_t b = p.b;
    const uint32_t sum = p.dA + p.dB;
    const bool vv = oneOf(a, u"vV") && oneOf(b, u"vV") && oneOf(o, u"wW");
    // The cells must meet in columns and the joined distance must stay under five sevenths of the
    // sum: for a sum of 2800, V can be at most 1999.
    if (A->box.right >= B->box.left && 14 * V < 10 * sum
        && (vv || (oneOf(o, u"m") && oneOf(a, u"r") && oneOf(b, u"n"))))
        return true;
    if (p.flagged(A, kShapeHigh) && p.flagged(B, kShapeHigh) && IsSmallMarkPair(A, B, p.H()) == 1
        && p.m.columnGap <= 3 * A->box.width()) {
        // The class is overwritten in the record that apply will store; its distance stays that of
        // the former first candidate.
        ab.piece.record.candidates[0] = LatinSingleClass(u'"');
        return true;
    }
    if (oneOf(o, u"\"") && oneOf(a, u",.") && oneOf(b, u",.")
        && (A->positionFlags == 0x880 || (A->positionFlags == 0x90 && B->positionFlags == 0x90)))
        return true;
    if (V <= 2099 && vv && (textReads(p.P1, u"wW") || textReads(p.Z, u"wW")))
        return true;
    // For "k" the join may even read slightly worse than the right part: with dB 1000, V passes up
    // to 1099.
    if ((10 * V < 11 * p.dB && oneOf(o, u"kK") && oneOf(b, u"<") && oneOf(a, u"1|Il"))
        || (V <= 1399 && p.m.sameRowGap <= 1 && oneOf(o, u"L") && oneOf(b, u"_-") && oneOf(a, u"1|Il")))
        return true;
    const bool touching = p.m.columnGap <= 1 && p.m.gap <= 1;
    if (touching && 9 * V < 5 * sum && oneOf(o, u"m") && oneOf(a, u"n") && oneOf(b, u"7"))
        return true;
    // A badly read part (1901 or more) that reads as the same letter once its neighbour is added
    // was that letter missing a piece; case is ignored.
    if (touching && V < 2300
        && ((lowered(o) == lowered(b) && p.dB >= 1901 && V < p.dB)
            || (lowered(o) == lowered(a) && p.dA >= 1901 && V < p.dA)))
        return true;
    if (o == a && (B->positionFlags & kShapeLowOrMiddle) != 0 && V < p.dA && p.m.sameRowGap < 3)
        return true;
    // A per-cent sign whose slash touches one ring comes as two cells, one over the other's rows;
    // on a line of digits the levels see its height as the body, which the sign does not fit.
    const bool nested = (A->box.top >= B->box.top && A->box.bottom <= B->box.bottom)
        || (B->box.top >= A->box.top && B->box.bottom <= A->box.bottom);
    if (oneOf(o, u"%") && A->box.right > B->box.left && nested && ab.piece.record.distances[0] < std::min(p.dA, p.dB))
        return true;
    return rule.state == 2 && o == kSaraAe;
}

// Looks back to the start of the line, past spaces, as a bracket may open several words earlier.
bool bracketOpened(const LineNode* a)
{
    for (const LineNode* n = a; n != nullptr; n = n->previous) {
        if (textReads(n, u"("))
            return true;
    }
    return false;
}

// The joins a clearly better reading still may not make.
bool vetoed(const Pair& p, const PairRule& rule, JoinedCell& ab, uint32_t V)
{
    // Has to come before o is read, so that the tests below see the double quote and not the
    // classifier's class.
    if (rule.smallMarks)
        ab.piece.record.candidates[0] = LatinSingleClass(u'"');
    const uint16_t o = ab.cls();
    const uint16_t a = p.a;
    const uint16_t b = p.b;
    // Worse than the mean of the parts, and only with white between them: for 900 and 1100, V 1001
    // counts and 1000 does not.
    const bool halfWorse = p.m.gap > 0 && 20 * V > 10 * (p.dA + p.dB);
    if ((oneOf(o, u"a") && oneOf(a, u"o") && oneOf(b, u".")) || (oneOf(o, u"7") && oneOf(a, u"\"") && oneOf(b, u"l1"))
        || (halfWorse && oneOf(o, u"n") && oneOf(a, u"r") && oneOf(b, u"t"))
        || (halfWorse && oneOf(o, u"m") && oneOf(a, u"r") && oneOf(b, u"n"))
        || (oneOf(o, u"J") && oneOf(a, u".") && oneOf(b, u")") && bracketOpened(p.A)))
        return true;
    // Thai letters are printed whole: two cells with white between them are two glyphs, however well
    // the joined cell reads on a face the classifier reads weakly. Sara ae, drawn in two pieces,
    // joins by its own rule.
    if (o >= kThaiFirstThaiClass && o < kThaiClassCount && p.m.gap > 0 && p.m.columnGap > 0)
        return true;
    // A bar and a low mark that both read well and stand 2 or more apart are kept as two cells,
    // not made an "L".
    const bool clearParts = p.dA <= 1599 && p.dB <= 1599 && oneOf(b, u".,_");
    if (oneOf(o, u"L") && oneOf(a, u"lI1|") && clearParts && p.m.sameRowGap >= 2)
        return true;
    // "www" before a dot is an address: the dot is read as it stands.
    const LineNode* P2 = p.P1 != nullptr ? p.P1->previous : nullptr;
    if (!oneOf(a, u"wW") && oneOf(b, u".,") && textReads(p.P1, u"wW") && textReads(P2, u"wW") && p.Z != nullptr)
        return !textReads(p.Z, u".,");
    return false;
}

// The join as state 0 with no geometric ground: only when it makes a dictionary word.
Step dictionaryJoin(Walk& walk, const Pair& p)
{
    const size_t n = walk.word.text.size();
    if (n < kShortestWord || n > kLongestWord || p.m.joinedWidth >= p.H())
        return Step::NextCell;
    JoinedCell ab;
    if (!readJoined(p.context, p.A, p.B, p.P1, p.Z, ab))
        return Step::Failed;
    if (walk.checksWords()
        && MergeMakesThaiWord(p.A, p.B, nullptr, p.m.sameRowGap, kDictionaryLimit, ab.piece.record, walk.dictionary)
            == 1)
        walk.apply(p.A, ab, p.B, nullptr);
    return Step::NextCell;
}

// Works in four stages: read A+B, read B+Z and A+B+Z if Z is near enough, choose between two and
// three cells, then accept or refuse. A failed reading at any stage ends with Step::Failed before
// the line is touched.
Step tryJoin(Walk& walk, const Pair& p, const PairRule& rule)
{
    const ThaiSplitContext& c = p.context;
    JoinedCell ab;
    if (!readJoined(c, p.A, p.B, p.P1, p.Z, ab))
        return Step::Failed;
    // With a gap the distance that fits the shape flags is used; parts without one are judged by
    // the best distance whatever its shape.
    uint32_t V = p.m.gap > 0 ? ab.fit() : ab.piece.record.distances[0];
    if (walk.checksWords()
        && MergeMakesThaiWord(p.A, p.B, nullptr, p.m.sameRowGap, kDictionaryLimit, ab.piece.record, walk.dictionary)
            == 1)
        V = V * 5 / 6;
    LineNode* Z = p.Z;
    JoinedCell bz;
    JoinedCell abz;
    uint32_t dZ = V;
    // B to Z must span less than 1.7 H: with H 30 a span of 50 passes and 51 does not. The wider
    // span from A to Z is tested apart, so B+Z may be read while A+B+Z is not.
    if (isText(Z) && Z->cellBitmap != nullptr && 10 * std::abs(Z->box.right - p.B->box.left) < 17 * c.H
        && !ThirdCellStandsApart(p.B, Z, p.m.gap, c.W, c.H)) {
        if (!readJoined(c, p.B, Z, p.A, Z->next, bz))
            return Step::Failed;
        if (10 * std::abs(Z->box.right - p.A->box.left) < 17 * c.H) {
            const LineNode joinedAB = standIn(ab);
            if (!readJoined(c, &joinedAB, Z, p.P1, Z->next, abz))
                return Step::Failed;
        }
        dZ = FittingCandidateDistance(Z->result, static_cast<uint16_t>(Z->positionFlags));
    }
    const uint32_t mBZ = bz.fit();
    const uint32_t t = abz.fit();
    bool three = rule.state == 3;
    if (!three)
        three = rule.state == 0 && (105 * V < 100 * mBZ || 2 * V < mBZ + p.dA ? V >= t : true);
    if (three) {
        if (!acceptThree(p, abz, bz, V, dZ))
            return Step::NextCell;
        walk.apply(p.A, abz, p.B, Z);
        return Step::NextCell;
    }
    const bool better = JoinedReadingBetter(
        {p.dA, p.dB, V, p.m.gap, p.m.sameRowGap, p.A->positionFlags, p.B->positionFlags, IsThaiJoinFriendlyClass(p.a)});
    const bool slantedBars = c.slanted && oneOf(p.a, u"1l") && oneOf(p.b, u"1l");
    // The two ways exclude each other: a better reading can only be vetoed, and a vetoed one gets
    // no second chance in patternAccepts. Slanted bars never pass on distance alone.
    const bool accepted = better && !slantedBars ? !vetoed(p, rule, ab, V) : patternAccepts(p, rule, ab, V);
    if (!accepted)
        return Step::NextCell;
    // A Z that ends within B's columns belongs to the same glyph and is taken along if the reading
    // is at most slightly worse: for V 1000, t must be under 1200. abz.built guarantees that Z
    // exists.
    if (abz.built && Z->box.right <= p.B->box.right && 10 * t < 12 * V) {
        walk.apply(p.A, abz, p.B, Z);
        return Step::NextCell;
    }
    walk.apply(p.A, ab, p.B, nullptr);
    // Only a two-cell join made here answers SameCell; A then has a new reading and a new right
    // neighbour.
    return Step::SameCell;
}

Step examinePair(Walk& walk, LineNode* a, LineNode* b, const LineNode* textLine)
{
    // A cell without a bitmap has nothing to join.
    if (a->cellBitmap == nullptr || b->cellBitmap == nullptr)
        return Step::NextCell;
    const Pair p(walk.context, a, b, textLine);
    const PairRule rule = pairRule(p);
    return rule.tried ? tryJoin(walk, p, rule) : dictionaryJoin(walk, p);
}

} // namespace

ThaiCollectedWord CollectThaiWord(LineNode* start, size_t capacity)
{
    ThaiCollectedWord word;
    LineNode* node = start;
    while (node != nullptr && bounds(node))
        node = node->next;
    if (node == nullptr)
        return word;
    word.first = node;
    // Needed only for the call; with no node to skip it stays -1.
    int32_t slot = -1;
    const LineNode* end = appendWord(node, capacity, nullptr, nullptr, word.text, slot);
    // Steps over the node that ended the word, be it a bound or the node that no longer fitted.
    word.after = end != nullptr ? end->next : nullptr;
    return word;
}

ThaiWordSlot BuildWordAroundNode(const LineNode* node, size_t capacity, bool skipNext)
{
    ThaiWordSlot word;
    if (node == nullptr || bounds(node))
        return word;
    const LineNode* first = node;
    while (first->previous != nullptr && !bounds(first->previous))
        first = first->previous;
    std::array<char16_t, 4> codes {};
    word.slotLength = LowerThaiClassCodes(classOf(node), codes);
    appendWord(first, capacity, node, skipNext ? node->next : nullptr, word.text, word.slot);
    // The room ran out before the node was reached, so there is no place to put a joined reading.
    if (word.slot < 0)
        return {};
    return word;
}

int MergeMakesThaiWord(const LineNode* a, const LineNode* b, const LineNode* z, int32_t sameRowGap, uint32_t limit,
    const CellCandidateBlock& record, ByteReader dictionary)
{
    if (a == nullptr || b == nullptr || record.count == 0)
        return 0;
    // With z the codes of A and B are left out, without it only those of A; the last node's codes
    // are cut below.
    ThaiWordSlot word = BuildWordAroundNode(a, kThaiWordCapacity, z != nullptr);
    if (word.slot < 0)
        return 0;
    // Every code of the joined reading stands where the joined nodes' codes stood: the last of them
    // (B, or Z after a left-out B) is the node written after A.
    const LineNode* last = z != nullptr ? z : b;
    if (!bounds(last)) {
        std::array<char16_t, 4> codes {};
        const auto k = static_cast<size_t>(LowerThaiClassCodes(classOf(last), codes));
        // For cells "c" "o" "r" "n" joined at "r" and "n", the text is "con" with slot 2; cutting
        // "n" and inserting "m" gives "com". The comparison keeps other codes from being cut when
        // the word was cut short before the last node.
        if (word.text.compare(static_cast<size_t>(word.slot), k, codes.data(), k) == 0)
            word.text.erase(static_cast<size_t>(word.slot), k);
    }
    const uint16_t reading = lowered(record.candidates[0]);
    std::array<char16_t, 4> joined {};
    const int n = LowerThaiClassCodes(reading, joined);
    if (n == 0)
        return 0;
    word.text.insert(static_cast<size_t>(word.slot), joined.data(), static_cast<size_t>(n));
    if (word.text.size() > 10)
        limit += 300;
    if (z == nullptr) {
        const std::array<uint8_t, kThaiClassCount>& kinds = ThaiClassKind();
        const uint32_t d = record.distances[0];
        // A join that reads as one of its parts adds nothing if it reads clearly worse: against a
        // part at 800 it is refused above 1000, or above 800 once the gap is 2 or more.
        const auto repeats = [&](const LineNode* part) {
            const uint32_t dPart = part->result.count > 0 ? part->result.distances[0] : kNotBuilt;
            return reading == lowered(classOf(part)) && (4 * d > 5 * dPart || (sameRowGap >= 2 && d > dPart));
        };
        const auto kind
            = [&](const LineNode* part) { return classOf(part) < kThaiClassCount ? kinds[classOf(part)] : 0; };
        if (repeats(a) || repeats(b) || (sameRowGap >= 4 && (kind(a) == kThaiKindSign || kind(b) == kThaiKindSign)))
            return 0;
    }
    if (word.text.size() < kShortestWord || record.distances[0] >= limit)
        return 0;
    return FindClusterWordsAroundCodes(word.text, word.slot, n, SegmentThaiClusters(word.text), dictionary);
}

int IsSmallMarkPair(const LineNode* a, const LineNode* b, int32_t H)
{
    const auto smallMark = [&](const LineNode* n) {
        // The division rounds down: with H 30 a mark may be 22 high.
        if (n->box.height() > 3 * H / 4)
            return false;
        for (int i = 0; i < n->result.count; ++i) {
            if (oneOf(n->result.candidates[i], u"'.`,I"))
                return true;
        }
        return false;
    };
    return smallMark(a) && smallMark(b) ? 1 : 0;
}

int CorrectThaiLine(const ThaiSplitContext& context, LineNode* textLine)
{
    if (textLine == nullptr)
        return 1;
    // Starting wordAt at the first child makes the first call of reach collect the first word.
    Walk walk {context, context.module.dictionary().reader(), textLine->firstChild, {}, false};
    return WalkLinePairs(
        textLine->firstChild, walk, [&](LineNode* a) { walk.reach(a); },
        [&](LineNode* a, LineNode* b) { return examinePair(walk, a, b, textLine); });
}
