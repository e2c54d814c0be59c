// The Korean line passes without recognition data: class numbering, the typical sizes of a line,
// the shape of a segment, candidate insertion, the successor list's checks, the write-back, the
// punctuation pass and the word spaces.

#include "ocr/cjk/korean/KoreanClassSelection.h"
#include "ocr/cjk/korean/KoreanClasses.h"
#include "ocr/cjk/korean/KoreanClassifier.h"
#include "ocr/cjk/korean/KoreanLineBoxes.h"
#include "ocr/cjk/korean/KoreanLineOutput.h"
#include "ocr/cjk/korean/KoreanSegmentCells.h"
#include "ocr/cjk/korean/KoreanSuccessors.h"
#include "tests/ocr/support/PageTreeFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// The tables and round trips here fix the class numbering that the other passes index by.
// koreanStoredCode first turns a natural KS X 1001 value into the form in which the functions take
// codes.
TEST(KoreanClasses, CodesMapToClassesOnlyWithAValidTrailByte)
{
    // A row holds 94 trail bytes, 0xA1 to 0xFE, so 0xC8FE is (0xC8 - 0xB0) x 94 + 93 = 2349. Lead
    // byte 0xC9 has no classes, and 0xCAA1 goes on at 2350 without a hole; 0xFDFE is then 2350 +
    // 51 x 94 + 93 = 7237. The rest miss the range by their lead or trail byte and give -1.
    const struct {
        uint16_t natural;
        int index;
    } cases[] = {{0xB0A1, 0}, {0xC8FE, 2349}, {0xC9A1, -1}, {0xCAA1, 2350}, {0xFDFE, 7237}, {0xB041, -1}, {0xB0FF, -1},
        {0xB0A0, -1}, {0xA1A1, -1}, {0xFEA1, -1}};
    for (const auto& c : cases)
        EXPECT_EQ(KoreanCodeToIndex(koreanStoredCode(c.natural)), c.index) << std::hex << c.natural;
    // Going from class to code and back must be the identity over the whole double-byte range.
    // ASSERT stops at the first class that differs, as one shifted row would otherwise report
    // thousands of failures.
    for (uint32_t cls = 0; cls < KoreanClasses::HanjaEnd; ++cls)
        ASSERT_EQ(KoreanCodeToIndex(KoreanClassCode(cls)), static_cast<int>(cls));
    // Past the Hanja come the ASCII classes: small letters, capitals 26 further on, digits,
    // symbols. The last class, Count - 1, is '|', and Count itself must answer 0xFFFF instead of a
    // code.
    EXPECT_EQ(KoreanClassCode(KoreanClasses::Letters), 'a');
    EXPECT_EQ(KoreanClassCode(KoreanClasses::Letters + 26), 'A');
    EXPECT_EQ(KoreanClassCode(KoreanClasses::Digits + 9), '9');
    EXPECT_EQ(KoreanClassCode(KoreanClasses::Symbols), '`');
    EXPECT_EQ(KoreanClassCode(KoreanClasses::Count - 1), '|');
    EXPECT_EQ(KoreanClassCode(KoreanClasses::Count), 0xFFFF);
    EXPECT_EQ(KoreanClassCode(KoreanClasses::HanjaOne), koreanStoredCode(0xECE9));
    // The same identity the other way round for ASCII: from character to class and back, with
    // letters, digits and symbols sampled.
    for (char c : std::string_view("aZ05`|(\""))
        EXPECT_EQ(KoreanClassCode(static_cast<uint32_t>(KoreanAsciiClass(static_cast<uint16_t>(c)))), c);
    // A space has no class, so matching can't yield one; spaces enter a line as nodes of their own
    // through InsertSpaceNodes.
    EXPECT_EQ(KoreanAsciiClass(' '), -1);
}

TEST(KoreanLineBoxes, TypicalSizes)
{
    // The main size is that of the larger group, not a mean: 20, 20, 20, 40, 40 averages 28, a
    // size no box has, and must give 20 with 40 as the second. Likewise 3, 30, 30, 30 averages
    // 23.25 but must give 30. Zeros alone and an empty list give 0 for both sizes, so a caller
    // must expect a main size of 0.
    const struct {
        std::vector<int16_t> values;
        bool gaps;
        float main;
        float second;
    } cases[] = {
        {{30, 30, 30}, false, 30, 0},
        {{20, 20, 20, 40, 40}, false, 20, 40},
        // The noise is left out of the first estimate, not subtracted from it.
        {{3, 30, 30, 30}, false, 30, 0},
        {{0, 0}, true, 0, 0},
        {{}, false, 0, 0},
    };
    for (const auto& c : cases) {
        const TypicalSize size = EstimateTypicalSize(c.values, c.gaps);
        // The number of values names the case in a failure message. It works because the lengths
        // 3, 5, 4, 2 and 0 differ; a new case of one of these lengths would need another label.
        EXPECT_FLOAT_EQ(size.main, c.main) << c.values.size();
        EXPECT_FLOAT_EQ(size.second, c.second) << c.values.size();
    }
}

TEST(KoreanLineBoxes, ShapeClassesAndTooManyBoxes)
{
    // Boxes are given as left, top, right, bottom with both ends included and rows counted from
    // the bottom, so (0, 24, 9, 0) is 10 wide and 25 high.
    PageTreeFixture tree(1024, 512, 100);
    PageNode* line = tree.addLine(tree.addBlock());
    tree.addChar(line, PageTreeFixture::box(0, 24, 9, 0)); // 10 x 25: 2.5 times as tall
    tree.addChar(line, PageTreeFixture::box(20, 14, 29, 0)); // 10 x 15: 1.5 times
    tree.addChar(line, PageTreeFixture::box(40, 9, 64, 0)); // 25 x 10
    KoreanLineBoxes boxes;
    ASSERT_EQ(MeasureKoreanLineBoxes(line, 0, boxes), 3);
    EXPECT_EQ(boxes.shapeClasses, (std::vector<int16_t> {1, 2, 16}));
    // A gap counts the empty columns between two boxes: 20 - 9 - 1 = 10 and 40 - 29 - 1 = 10.
    // Three boxes therefore give two gaps.
    EXPECT_EQ(boxes.gaps, (std::vector<int16_t> {10, 10}));
    // Boxes 3 to 299 bring the line to 300, the count at which recognizeLine declines a line. The
    // measuring still answers with the count, so the decision is left to its caller.
    for (int i = 3; i < 300; ++i)
        tree.addChar(line, PageTreeFixture::box(i * 3, 5, i * 3 + 1, 0));
    EXPECT_EQ(MeasureKoreanLineBoxes(line, 0, boxes), 300);
}

TEST(KoreanLineBoxes, CharacterClasses)
{
    // The high byte tells the kind: 0x100 for a double-byte code, 0x200 for a letter, 0x400 for a
    // digit, 0x800 for punctuation. The low bit splits a kind in two, as 'O' (0x201) against 'x'
    // (0x200) or '1' (0x401) against '7' (0x400). Code 0 has no kind.
    const std::pair<uint16_t, int> cases[]
        = {{0, 0}, {0xA1B0, 0x100}, {'O', 0x201}, {'x', 0x200}, {'1', 0x401}, {'7', 0x400}, {'(', 0x801}, {'?', 0x800}};
    for (const auto& [code, charClass] : cases)
        EXPECT_EQ(KoreanCharClass(code), charClass) << code;
    // 이 ends in its vowel, while 각 is closed by a final consonant and must be refused.
    EXPECT_TRUE(IsOpenVowelSyllable(koreanStoredCode(0xC0CC))); // 이
    EXPECT_FALSE(IsOpenVowelSyllable(koreanStoredCode(0xB0A2))); // 각
}

TEST(KoreanSegmentCells, ShapeFlags)
{
    // The flags add up: 0x100 wide, 0x200 tall, 0x400 small, 0x800 for an extreme ratio, so 10 x
    // 40 is 0x200 + 0x800 = 0xA00. A ratio of 2 is enough for tall (5 x 10), 10 / 6 is not. Small
    // needs both sides to be small against the limit: 40 x 10 at a limit of 20 doesn't get it,
    // though its height is only 10. With tallAsNormal set, 20 x 40 loses its tall flag.
    const struct {
        int32_t w, h, limit;
        bool tallAsNormal;
        uint16_t shape;
    } cases[] = {{40, 10, 20, false, 0x900}, {10, 40, 20, false, 0xA00}, {40, 20, 20, false, 0x100},
        {20, 40, 20, false, 0x200}, {20, 40, 20, true, 0}, {30, 30, 20, false, 0}, {8, 8, 20, false, 0x400},
        {6, 10, 100, false, 0x400}, {5, 10, 100, false, 0x600}};
    for (const auto& c : cases)
        EXPECT_EQ(KoreanCellShape(c.w, c.h, c.limit, c.tallAsNormal), c.shape) << c.w << " x " << c.h;
}

// Builds a list whose distances are 100, 200, 300 and so on by place, so a test can tell from a
// distance which place it came from. The codes must fit the list's arrays; the longest use passes
// ten.
CandidateList listOf(std::initializer_list<uint16_t> codes)
{
    // The empty braces zero the count, which serves as the write position below.
    CandidateList list {};
    for (uint16_t code : codes) {
        list.codes[list.count] = code;
        list.dist[list.count] = static_cast<uint16_t>(100 * (list.count + 1));
        ++list.count;
    }
    return list;
}

TEST(KoreanSegmentCells, InsertedCodesGoFirstAndKeepTheFirstDistance)
{
    // Ten codes fill the list: inserting 99 shifts them back by one and drops the last, 10, so the
    // count stays 10 and place 9 holds 9.
    CandidateList full = listOf({1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    InsertCandidateCode(full, 99);
    EXPECT_EQ(full.count, 10);
    EXPECT_EQ(full.codes[0], 99);
    EXPECT_EQ(full.codes[9], 9);
    // The inserted code takes over the distance of the former first, 100, and that one keeps it
    // too. The list thus stays in order of distance although the new code was never measured.
    EXPECT_EQ(full.dist[0], 100);
    EXPECT_EQ(full.dist[1], 100);
    CandidateList three = listOf({1, 2, 3});
    InsertCandidateCode(three, 99);
    EXPECT_EQ(three.count, 4);
    EXPECT_EQ(three.codes[3], 3);
    // A code already held is moved to the front, not doubled: 1, 2, 3 becomes 3, 1, 2 with the
    // count unchanged. It gets the first distance, 100, instead of the 300 it had.
    CandidateList held = listOf({1, 2, 3});
    InsertCandidateCode(held, 3);
    EXPECT_EQ(held.count, 3);
    EXPECT_EQ((std::vector<uint16_t> {held.codes[0], held.codes[1], held.codes[2]}), (std::vector<uint16_t> {3, 1, 2}));
    EXPECT_EQ(held.dist[0], 100);
}

// Builds a file of 32-bit offsets followed by extra bytes for the runs. The run of class k lies
// between offset k and offset k + 1, hence one offset more than there are classes. Only offsets 1
// and 2 are set, which are the begin and end of class 1; the others stay 0.
std::vector<uint8_t> successorFile(int32_t begin, int32_t end, size_t extra)
{
    const size_t table = 4 * (KoreanClasses::HanjaEnd + 1);
    std::vector<uint8_t> file(table + extra, 0);
    std::memcpy(file.data() + 4, &begin, 4);
    std::memcpy(file.data() + 8, &end, 4);
    return file;
}

TEST(KoreanSuccessors, RunsOutsideTheFileGiveNoHints)
{
    const auto table = static_cast<int32_t>(4 * (KoreanClasses::HanjaEnd + 1));
    const std::vector<uint8_t> good = successorFile(table, table + 4, 4);
    // The good file: class 1 runs from the end of the table over the 4 extra bytes, so its run has
    // 4.
    EXPECT_EQ(SuccessorRun(good, 1).size(), 4U);
    EXPECT_TRUE(SuccessorRun(good, 0).empty()); // offset 0 lies inside the table
    // Three broken runs of class 1: an end 36 bytes past the end of the file, a begin behind its
    // end, and a negative begin. Each must give an empty run, which the caller can treat like a
    // class without successors.
    EXPECT_TRUE(SuccessorRun(successorFile(table, table + 40, 4), 1).empty());
    EXPECT_TRUE(SuccessorRun(successorFile(table + 4, table, 4), 1).empty());
    EXPECT_TRUE(SuccessorRun(successorFile(-8, table, 4), 1).empty());
    // Classes outside the table: -1 is what KoreanCodeToIndex gives for a code without a class,
    // and 7238 is one past the last class, 7237.
    EXPECT_TRUE(SuccessorRun(good, -1).empty());
    EXPECT_TRUE(SuccessorRun(good, 7238).empty());
    // A file cut to 100 bytes still holds offsets 1 and 2 whole, yet it must give nothing, since
    // it is shorter than its table.
    EXPECT_TRUE(SuccessorRun(std::span<const uint8_t>(good).first(100), 1).empty());
}

TEST(KoreanClassifierRules, ColumnGaps)
{
    // Two posts with a gap of four empty columns, the leading margin of two.
    const std::vector<uint8_t> pixels = {
        0, 0, 1, 0, 0, 0, 0, 1, //
        0, 0, 1, 0, 0, 0, 0, 1, //
    };
    // Arguments are width, height and one byte a pixel, row by row. Columns 3 to 6 are empty in
    // both rows, between ink in columns 2 and 7.
    EXPECT_EQ(LongestColumnGap(8, 2, pixels.data()), 4);
    // Five empty columns follow the only ink, but no ink closes them, so they are margin and the
    // gap is 0.
    const std::vector<uint8_t> trailing = {1, 0, 0, 0, 0, 0};
    EXPECT_EQ(LongestColumnGap(6, 1, trailing.data()), 0);
}

// The candidates of two best prototypes, (first code, distance) and ('x', 10), on a cell of w x h
// whose ink is the given columns.
CandidateList candidatesOf(uint16_t code, uint16_t distance, int w, int h, std::initializer_list<int> inkColumns)
{
    // The entries of the best list name a prototype by its index, and prototypeCodes turns that
    // index into a code: 0 is the code under test, 1 is 'x'.
    CjkRecognitionData data;
    data.prototypeCodes = {code, 'x'};
    std::vector<uint8_t> pixels(static_cast<size_t>(w * h), 0);
    for (int y = 0; y < h; ++y)
        for (int x : inkColumns)
            pixels[static_cast<size_t>(y * w + x)] = 1;
    // Nearest first, as the matching would deliver them; the second entry lies 10 behind the
    // distance given, so it can't overtake before the rules are applied.
    const std::vector<PrototypeEntry> best {{0, distance}, {1, static_cast<uint16_t>(distance + 10)}};
    CandidateList list {};
    BuildKoreanCandidates(data, best, w, h, pixels.data(), list);
    return list;
}

TEST(KoreanClassifierRules, ShapeReadingsGapRuleAndRejectFlag)
{
    const uint16_t i = koreanStoredCode(0xC0CC); // 이
    // Each row gives the best prototype's code and distance, the cell, its inked columns, and the
    // expected first reading, distance and reject flag. A reading taken from the shape costs 4
    // less than the one it replaces: 500 becomes 496. The comma rule in numbers: 9 x 13 passes as
    // 13 is within 9 x 1.5 = 13.5, 7 x 13 fails as 10.5 is less than 13, and 4 x 5 has the shape
    // but too few rows. The gap bonus of 이 is 250, so 600 gives 350, and 200 would give -50.
    const struct {
        uint16_t code;
        uint16_t distance;
        int w, h;
        std::initializer_list<int> ink;
        uint16_t first;
        uint16_t firstDistance;
        int32_t reject;
    } cases[] = {
        {'-', 2, 4, 6, {0, 1, 2, 3}, '.', 0, 0}, // taller than two thirds of its width: "." at 2 - 4, held at 0
        {'.', 500, 6, 4, {0, 1, 2, 3, 4, 5}, '-', 496, 0},
        {'<', 500, 2, 8, {0, 1}, '(', 496, 0},
        // A drop up to half as tall again as wide is a full stop from 8 rows up; a comma's tail is taller,
        // and a small comma may be as short as a stop.
        {',', 500, 9, 13, {0, 1, 2, 3, 4, 5, 6, 7, 8}, '.', 496, 0},
        {',', 500, 7, 13, {0, 1, 2, 3, 4, 5, 6}, ',', 500, 0},
        {',', 500, 4, 5, {0, 1, 2, 3}, ',', 500, 0},
        {i, 600, 16, 16, {0, 1, 2, 3, 12, 13, 14, 15}, i, 350, 0}, // a gap of 8 > 16 / 8: bonus
        {i, 200, 16, 16, {0, 1, 2, 3, 12, 13, 14, 15}, i, 1, 0}, // a bonus below 0 leaves 1
        {'x', 65400, 16, 16, {0, 15}, 'x', 65535, 1}, // 65,400 + 16 x 14 held at 65,535
        {'x', 9000, 16, 16, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}, 'x', 9000, 0},
        {'x', 9001, 16, 16, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}, 'x', 9001, 1},
    };
    for (const auto& c : cases) {
        // Distances are 16 bits wide, which is why both ends are held: 65,400 + 224 = 65,624 would
        // wrap to 88 and turn the worst match into one of the best. The cases at 9000 and 9001 ink
        // all 16 columns, so that no gap shifts the distance and the reject limit itself is met.
        const CandidateList list = candidatesOf(c.code, c.distance, c.w, c.h, c.ink);
        EXPECT_EQ(list.codes[0], c.first) << c.code << " " << c.distance;
        EXPECT_EQ(list.dist[0], c.firstDistance) << c.code << " " << c.distance;
        EXPECT_EQ(list.reject, c.reject) << c.code << " " << c.distance;
    }
    // The shape reading goes before the best one, which keeps its own distance.
    const CandidateList dash = candidatesOf('-', 300, 4, 6, {0, 1, 2, 3});
    EXPECT_EQ(dash.codes[1], '-');
    EXPECT_EQ(dash.dist[1], 300);
    // With no prototype at all the list still gets one reading, '?' at 3000, so whoever takes the
    // first candidate finds one.
    CandidateList none {};
    BuildKoreanCandidates(CjkRecognitionData {}, {}, 4, 4, std::vector<uint8_t>(16, 1).data(), none);
    EXPECT_EQ(none.count, 1);
    EXPECT_EQ(none.codes[0], '?');
    EXPECT_EQ(none.dist[0], 3000);
}

TEST(KoreanClassSelection, AVeryTallCellIsMatchedAgainstItsFewClassesOnly)
{
    // The class word of a plain Korean line, with a shape that is both extreme and tall; together
    // they must select the short list of classes.
    CjkCellImage cell;
    cell.charClasses = 0xD0;
    cell.shapeFlags = CjkCellShape::Extreme | CjkCellShape::Tall;
    const KoreanAdmitted admitted = KoreanAdmittedOf(cell);
    EXPECT_TRUE(admitted.veryTall());
    CjkRecognitionData data;
    // One prototype a class: class c owns the prototypes from classStarts[c] up to classStarts[c +
    // 1], hence Count + 1 entries. A prototype's index then equals its class, which lets the loop
    // below read an entry's prototype straight as a class.
    data.classStarts.resize(KoreanClasses::Count + 1);
    for (uint32_t cls = 0; cls <= KoreanClasses::Count; ++cls)
        data.classStarts[cls] = static_cast<uint16_t>(cls);
    data.prototypeCodes.resize(KoreanClasses::Count);
    PrototypeList list(data);
    SelectKoreanClassesByShape(admitted, list);
    std::vector<uint16_t> codes;
    for (const PrototypeEntry& e : list.entries())
        codes.push_back(KoreanClassCode(e.prototype));
    // Five narrow signs and twenty symbols, 25 classes in all. The vectors are compared in order,
    // so a change in the order of selection fails as well as a missing class.
    std::vector<uint16_t> expected {koreanStoredCode(0xA1B8), 'i', 'l', 'I', '1'};
    for (char c : std::string_view("!$%&()[{]};:'<,>?/\\|"))
        expected.push_back(static_cast<uint16_t>(c));
    EXPECT_EQ(codes, expected);
}

// A line whose character nodes read the codes, each box 20 wide and 30 high, gap apart.
PageNode* lineOf(PageTreeFixture& tree, std::initializer_list<uint16_t> codes, int gap)
{
    // A gap of -1 puts each box's first column on the last column of the one before; the word
    // space test uses this for touching characters.
    PageNode* line = tree.addLine(tree.addBlock());
    int left = 0;
    for (uint16_t code : codes) {
        PageNode* c = tree.addChar(line, PageTreeFixture::box(left, 30, left + 19, 1));
        c->candCount = 1;
        c->candCodes[0] = code;
        left += 20 + gap;
    }
    return line;
}

// The engine parts a line context needs, without any data loaded. Members are initialised in the
// order they are declared, so the classifier and the successors must stay above the context that
// is built from them.
struct Context {
    KoreanClassifier classifier;
    KoreanSuccessors successors;
    KoreanLineContext context {.classifier = classifier, .successors = successors};
};

TEST(KoreanLineOutput, ThePathRewritesTheLinesNodes)
{
    // A path shorter than, as long as and longer than the line's three nodes: nodes have to be
    // dropped, reused and added.
    for (const size_t cells : {1U, 3U, 5U}) {
        PageTreeFixture tree;
        PageNode* line = lineOf(tree, {'a', 'b', 'c'}, 4);
        Context c;
        c.context.pool = &tree.pool;
        c.context.line = line;
        c.context.boxCount = 5;
        // Six cell slots a box, 30 for 5 boxes. The first boxCount slots are the cells of single
        // boxes, so path entries 0 to 4 each stand for one box.
        c.context.cells.resize(30);
        for (size_t i = 0; i < cells; ++i) {
            c.context.cells[i].box
                = PageTreeFixture::box(static_cast<int>(i) * 30, 30, static_cast<int>(i) * 30 + 9, 1);
            c.context.path.push_back(static_cast<int16_t>(i));
        }
        // Only the first cell gets candidates; the others stay empty, to show what is written for
        // a cell nobody could read.
        c.context.cells[0].candidates = listOf({'x'});
        ASSERT_EQ(WritePathToLine(c.context), static_cast<int>(cells));
        const auto nodes = PageTreeFixture::children(line);
        ASSERT_EQ(nodes.size(), cells);
        EXPECT_EQ(nodes[0]->candCodes[0], 'x');
        // The last node carries the last cell's box: for five cells its left edge is 4 x 30 = 120.
        // A count alone wouldn't show that the boxes were rewritten too.
        EXPECT_EQ(nodes.back()->box.left, (static_cast<int>(cells) - 1) * 30);
        if (cells > 1) {
            EXPECT_EQ(nodes[1]->candCodes[0], '?'); // a cell without candidates
            EXPECT_EQ(nodes[1]->candDist[0], 5000);
        }
    }
}

TEST(KoreanLineOutput, AnExhaustedPoolLeavesTheLineWhole)
{
    // The fixture is kept so small that the three nodes a path of five needs on top of the two
    // present can't be had.
    PageTreeFixture tree(4, 4, 0);
    PageNode* line = lineOf(tree, {'a', 'b'}, 4);
    Context c;
    c.context.pool = &tree.pool;
    c.context.line = line;
    c.context.boxCount = 5;
    c.context.cells.resize(30);
    for (int16_t i = 0; i < 5; ++i)
        c.context.path.push_back(i);
    // The answer is 0 and the line keeps both nodes and their codes. The cells have no candidates,
    // so had the writing begun before the nodes were secured, the first node would read '?'
    // instead of 'a'.
    EXPECT_EQ(WritePathToLine(c.context), 0);
    const auto nodes = PageTreeFixture::children(line);
    ASSERT_EQ(nodes.size(), 2U);
    EXPECT_EQ(nodes[0]->candCodes[0], 'a');
}

TEST(KoreanLineOutput, PunctuationByPlace)
{
    const uint16_t ga = koreanStoredCode(0xB0A1);
    PageTreeFixture tree;
    const uint16_t leftQuote = koreanStoredCode(0xA1AE);
    PageNode* line = lineOf(tree, {ga, '"', '}', ga, leftQuote, ga, leftQuote}, 4);
    // The fifth node, the first of the two equal quotes. The two differ only in where they stand,
    // so the place must decide between them.
    PageNode* high = line->firstChild->next->next->next->next;
    // The syllables fill rows 1 to 30. This mark takes rows 24 to 30 at the top, the other one
    // rows 1 to 6 at the bottom.
    high->box = PageTreeFixture::box(high->box.left, 30, high->box.left + 5, 24);
    PageNode* low = high->next->next;
    low->box = PageTreeFixture::box(low->box.left, 6, low->box.left + 5, 1);
    Context c;
    c.context.pool = &tree.pool;
    c.context.line = line;
    // The character size of the line, equal to the height of its boxes.
    c.context.referenceSize = 30;
    CorrectKoreanPunctuation(c.context);
    const auto nodes = PageTreeFixture::children(line);
    EXPECT_EQ(nodes[1]->candCodes[0], koreanStoredCode(0xA1B1)); // ” after a syllable
    // The code read first isn't lost: it moves to second place behind the corrected one.
    EXPECT_EQ(nodes[1]->candCodes[1], '"');
    EXPECT_EQ(nodes[2]->candCodes[0], ')');
    EXPECT_EQ(nodes[4]->candCodes[0], leftQuote); // high on the line: a quotation mark
    EXPECT_EQ(nodes[6]->candCodes[0], '.'); // on the baseline after a syllable: a full stop
}

// "0l0 12" as the bold faces read "010 12"; letters away from digits, or without the digit among
// their readings, stay as read.
TEST(KoreanLineOutput, ABarOrRingBesideADigitIsTheDigitItWasAlsoReadAs)
{
    const uint16_t ga = koreanStoredCode(0xB0A1);
    PageTreeFixture tree;
    PageNode* line = lineOf(tree, {'O', '1', 'l', '0', ga, 'l', '2', ga, 'l', 'O', 'I', '5'}, 4);
    // The nodes are gathered before the pass so that the same ones can be looked at afterwards.
    std::vector<PageNode*> nodes;
    for (PageNode* n = line->firstChild; n != nullptr; n = n->next)
        nodes.push_back(n);
    // These letters get their digit as second reading; 'I' at place 10 doesn't and must stay
    // although a '5' follows it. Places 8 and 9 have the reading but no digit beside them: their
    // neighbours are a syllable, each other and that 'I'.
    for (const size_t i : {0, 2, 5, 8, 9}) {
        nodes[i]->candCodes[1] = nodes[i]->candCodes[0] == 'O' ? '0' : '1';
        nodes[i]->candDist[1] = 900;
        nodes[i]->candCount = 2;
    }
    Context c;
    c.context.pool = &tree.pool;
    c.context.line = line;
    c.context.referenceSize = 30;
    CorrectKoreanPunctuation(c.context);
    std::string read;
    // The syllable is shown as 'g', since a double-byte code doesn't fit a char.
    for (const PageNode* n : nodes)
        read += n->candCodes[0] == ga ? 'g' : static_cast<char>(n->candCodes[0]);
    EXPECT_EQ(read, "0110g12glOI5");
    // The digit and the letter have changed places, so the letter is still there as an
    // alternative.
    EXPECT_EQ(nodes[0]->candCodes[1], 'O');
}

TEST(KoreanLineOutput, WordSpaces)
{
    const uint16_t ga = koreanStoredCode(0xB0A1);
    {
        // Gaps of 2 inside the words, of 14 between them.
        PageTreeFixture tree;
        PageNode* line = tree.addLine(tree.addBlock());
        int left = 0;
        for (int word = 0; word < 4; ++word) {
            for (int k = 0; k < 3; ++k) {
                PageNode* n = tree.addChar(line, PageTreeFixture::box(left, 30, left + 19, 1));
                n->candCount = 1;
                n->candCodes[0] = ga;
                left += 22;
            }
            left += 12;
        }
        Context c;
        c.context.pool = &tree.pool;
        c.context.line = line;
        // The result 1 says that the pass ran, not that it added something: the two blocks below
        // get 1 as well and no space.
        EXPECT_EQ(InsertSpaceNodes(c.context), 1);
        // A space is a node of its own with the code ' ', so twelve syllables in four words make a
        // line of 15 nodes.
        std::string read;
        for (const PageNode* n : PageTreeFixture::children(line))
            read += n->candCodes[0] == ' ' ? ' ' : 'g';
        EXPECT_EQ(read, "ggg ggg ggg ggg");
    }
    {
        // Touching nodes never take a space, whatever the threshold.
        PageTreeFixture tree;
        PageNode* line = lineOf(tree, {'a', 'b', 'c', 'd'}, -1);
        Context c;
        c.context.pool = &tree.pool;
        c.context.line = line;
        EXPECT_EQ(InsertSpaceNodes(c.context), 1);
        EXPECT_EQ(PageTreeFixture::children(line).size(), 4U);
    }
    {
        // 129 characters with gaps of 20 columns, as wide as the boxes themselves, and still no
        // space is added; the line keeps exactly its 129 nodes.
        PageTreeFixture tree(1024, 512, 100);
        PageNode* line = tree.addLine(tree.addBlock());
        for (int i = 0; i < 129; ++i) {
            PageNode* n = tree.addChar(line, PageTreeFixture::box(i * 40, 30, i * 40 + 19, 1));
            n->candCount = 1;
            n->candCodes[0] = ga;
        }
        Context c;
        c.context.pool = &tree.pool;
        c.context.line = line;
        EXPECT_EQ(InsertSpaceNodes(c.context), 1);
        EXPECT_EQ(PageTreeFixture::children(line).size(), 129U);
    }
}

TEST(KoreanLineOutput, SpaceThresholds)
{
    const std::vector<SpaceMeasure> none;
    // Without measures the thresholds fall back to fixed values, 1 for gaps and 4 for centres, so
    // there is no division by a count of 0.
    EXPECT_EQ(GapSpaceThreshold(none), 1);
    EXPECT_EQ(CentreSpaceThreshold(none), 4);
    // The 50 is marked with 1 and stays out of the sums: the mean of the others is (4 x 2 + 3 x
    // 14) / 7 = 7 in whole numbers. Were it counted, the high mean would be (42 + 50) / 4 = 23
    // instead of 14.
    const std::vector<SpaceMeasure> gaps {{2, 0}, {2, 0}, {2, 0}, {2, 0}, {14, 0}, {14, 0}, {14, 0}, {50, 1}};
    // a = 7 x (7 / 7) + 1 = 8; low mean 2 + 1 = 3, high mean 14; (3 + 28) / 3 + 1 = 11 within [6, 12].
    EXPECT_EQ(GapSpaceThreshold(gaps), 11);
}

} // namespace
