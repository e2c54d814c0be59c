// The Korean recogniser on a page: lines of syllables drawn in a held-out face read through the
// line passes, the line's box limits, and a missing or corrupt "kocr" answered as not available
// with the line untouched.

#include "ocr/cjk/korean/KoreanRecognizer.h"
#include "ocr/cjk/korean/KoreanClasses.h"
#include "ocr/cjk/korean/KoreanLineBoxes.h"
#include "ocr/cjk/korean/KoreanMergeRules.h"
#include "ocr/core/OcrEngineState.h"
#include "ocr/image/InkTests.h"
#include "tests/ocr/cjk/chinese/DrawnChineseCells.h"
#include "tests/ocr/cjk/korean/KoreanLineText.h"
#include "tests/ocr/support/PageTreeFixture.h"
#include "tests/support/SkipUnlessInstalled.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

namespace {

using namespace drawncells;

const std::filesystem::path kResources = LORIMEL_RESOURCES_DIR;
// The tests that draw syllables are skipped where this face isn't installed; those on line limits
// and corrupt data draw plain squares and run without it.
const HeldOutFace kSans {"/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc", "Noto Sans CJK KR", 0};

// A white page with the cells drawn side by side, bottoms on row 4 (rows from the bottom), the
// given gap apart; a space character leaves a wider gap.
struct DrawnPage {
    // Owned by the page and released through its header in the destructor. Tests hand it to the
    // engine by value, so the page must outlive the call.
    BitmapPTR bitmap {};
    std::vector<PageBox> boxes;

    DrawnPage(int32_t width, int32_t height, const std::vector<Cell>& cells, const std::vector<int>& lefts)
    {
        // EXPECT and not ASSERT: a fatal assertion returns from its function, which a constructor
        // doesn't allow.
        EXPECT_EQ(CreateMonoBitmapPtr(bitmap, width, height), 1);
        // Bitmap rows are padded to whole 32-bit words: a width of 40 gives (40 + 31) / 32 x 4 = 8
        // bytes.
        const int64_t stride = (width + 31) / 32 * 4;
        // Set bits are white, so ink is drawn below by clearing bits.
        std::fill_n(bitmap.bits, stride * height, 0xFF);
        for (size_t i = 0; i < cells.size(); ++i) {
            const Cell& cell = cells[i];
            const int left = lefts[i];
            // The top row of the cell, counted from the bottom: a cell 32 high fills rows 4 to 35.
            const int top = 4 + cell.height - 1;
            for (int y = 0; y < cell.height; ++y)
                for (int x = 0; x < cell.width; ++x)
                    if (cell.ink[static_cast<size_t>(y * cell.width + x)] != 0) {
                        const int column = left + x;
                        // The cell's rows run downwards and the bitmap's upwards, hence the
                        // subtraction.
                        const int row = top - y;
                        // The leftmost pixel is the highest bit of its byte: column 10 is byte 1,
                        // mask 0x80 >> 2 = 0x20.
                        bitmap.bits[row * stride + column / 8] &= static_cast<uint8_t>(~(0x80 >> (column % 8)));
                    }
            // The box is that of the whole cell, both ends included, whether or not ink reaches
            // its edges.
            boxes.push_back(PageTreeFixture::box(left, top, left + cell.width - 1, 4));
        }
    }
    ~DrawnPage() { std::free(bitmap.header); }
    // A copy would free the same bitmap header a second time.
    DrawnPage(const DrawnPage&) = delete;
    DrawnPage& operator=(const DrawnPage&) = delete;
};

class KoreanRecognizerTest : public ::testing::Test {
protected:
    // The engine state is shared by the whole process, so it is reset on both sides of a test; a
    // data folder set by one test would otherwise serve the next.
    void SetUp() override { ocrEngineState().reset(); }
    void TearDown() override
    {
        // The engine is released first, while its data folder still exists; only then is a
        // temporary folder removed.
        ReleaseKoreanEngine();
        ocrEngineState().reset();
        if (!m_folder.empty())
            std::filesystem::remove_all(m_folder);
    }

    // A data folder holding the resources' kocr changed by the edit.
    void corruptData(const std::function<void(std::vector<uint8_t>&)>& edit)
    {
        // The process id keeps test processes that run at the same time out of each other's
        // folders.
        m_folder = std::filesystem::temp_directory_path() / ("ocr-korean-" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_folder);
        std::ifstream in(kResources / "kocr", std::ios::binary);
        std::vector<uint8_t> bytes {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        // The edit works on a copy in memory; the resources themselves are only read.
        edit(bytes);
        // The stream is a temporary and closes at the end of the statement, so the bytes are in
        // the file before the engine is pointed at the folder.
        std::ofstream(m_folder / "kocr", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        ASSERT_EQ(OcrSetDataFolder((m_folder.string() + "/").c_str()), 1);
    }

    // Empty unless corruptData has run, which is how TearDown knows whether there is a folder to
    // remove.
    std::filesystem::path m_folder;
};

TEST_F(KoreanRecognizerTest, ReadsADrawnLineWithItsWordSpaces)
{
    const std::unique_ptr<FontFace> face = openFamily(kSans);
    SKIP_UNLESS_INSTALLED(face != nullptr, "fonts-noto-cjk");
    ASSERT_EQ(OcrSetDataFolder(kResources.c_str()), 1);
    CjkCodeTable table;
    // Code table 4 is the one readKoreanLine asks for when it turns codes into text.
    ASSERT_TRUE(table.load(4));
    const std::u32string text = U"우리는 학교에서 한국어를 배웁니다";
    std::vector<Cell> cells;
    std::vector<int> lefts;
    int left = 4;
    for (const char32_t c : text) {
        if (c == U' ') {
            // A space is not drawn, only left out: the slots of two syllables are 2 columns apart
            // inside a word and 16 between words.
            left += 14;
            continue;
        }
        Cell cell;
        ASSERT_TRUE(drawCell(*face, c, 32, cell));
        cells.push_back(cell);
        // Each cell is centred in a slot of 32 columns, so a narrow syllable has wider gaps around
        // it, as in set type.
        lefts.push_back(left + (32 - cell.width) / 2);
        left += 34;
    }
    DrawnPage page(left + 4, 48, cells, lefts);
    PageTreeFixture tree;
    PageNode* line = tree.addLine(tree.addBlock());
    // The nodes get boxes but no codes, so the text read below can only come from the pixels.
    for (const PageBox& box : page.boxes)
        tree.addChar(line, box);
    ASSERT_EQ(KoreanEngine().recognizeLine(tree.pool, line, kKoreanLine, page.bitmap), 1);
    // The comparison includes the three spaces, which the line passes must find from the gaps
    // alone.
    EXPECT_EQ(readKoreanLine(line, table), text);
}

TEST_F(KoreanRecognizerTest, TheVariantsReadAmongListedCodesAndFromFeatures)
{
    const std::unique_ptr<FontFace> face = openFamily(kSans);
    SKIP_UNLESS_INSTALLED(face != nullptr, "fonts-noto-cjk");
    ASSERT_EQ(OcrSetDataFolder(kResources.c_str()), 1);
    Cell cell;
    ASSERT_TRUE(drawCell(*face, U'각', 32, cell));
    CjkCellImage image;
    image.charClasses = 0xD0;
    image.width = static_cast<int16_t>(cell.width);
    image.height = static_cast<int16_t>(cell.height);
    // The image only points at the cell's pixels, so the cell has to stay alive and unchanged
    // while the image is in use.
    image.pixels = cell.ink.data();
    KoreanClassifier& classifier = KoreanEngine().classifier();
    const uint16_t gak = koreanStoredCode(0xB0A2);
    // The list of allowed codes ends with a 0.
    const uint16_t among[] = {koreanStoredCode(0xB0A1), gak, 'A', 0};
    CandidateList list {};
    ASSERT_EQ(classifier.classifyAmong(image, among, list), 0);
    // The best fifteen prototypes are those of the two syllables (up to eight each).
    ASSERT_GE(list.count, 2);
    EXPECT_EQ(list.codes[0], gak);
    EXPECT_EQ(list.codes[1], koreanStoredCode(0xB0A1));
    // The drawn 각 isn't on this list, so the only syllable allowed is the answer, however poorly
    // it fits. The count of 1 shows two things: several prototypes of a syllable make one
    // candidate, and the list is filled afresh, not added to.
    const uint16_t onlyOthers[] = {koreanStoredCode(0xB0A1), 0};
    ASSERT_EQ(classifier.classifyAmong(image, onlyOthers, list), 0);
    EXPECT_EQ(list.count, 1);
    EXPECT_EQ(list.codes[0], koreanStoredCode(0xB0A1));

    CjkPlane plane {};
    CjkRawFeatures raw {};
    ASSERT_TRUE(CjkCellRawFeatures(cell.width, cell.height, cell.ink.data(), plane, raw));
    KoreanMultiResult plain;
    // A null order takes the features as they stand.
    ASSERT_EQ(classifier.classifyFeatures(raw, nullptr, plain), 0);
    ASSERT_GT(plain.count, 0U);
    EXPECT_EQ(plain.codes[0], gak);
    // Features handed in reversed, with the order that puts them back, read the same.
    CjkRawFeatures reversed {};
    std::vector<uint16_t> order(raw.size());
    // Element k of the reversed features is element n - 1 - k of the original, and the order holds
    // the same index. A reversal undoes itself, so this check holds whichever way the order is
    // applied.
    for (size_t k = 0; k < raw.size(); ++k) {
        reversed[k] = raw[raw.size() - 1 - k];
        order[k] = static_cast<uint16_t>(raw.size() - 1 - k);
    }
    KoreanMultiResult permuted;
    ASSERT_EQ(classifier.classifyFeatures(reversed, order.data(), permuted), 0);
    // Both codes and distances must agree: a partly wrong order might still find the right
    // syllable, but at other distances.
    EXPECT_EQ(permuted.codes, plain.codes);
    EXPECT_EQ(permuted.distances, plain.distances);
}

// 가 drawn with the bar of its vowel moved `gap` columns off the stem: the syllable reads as 기
// and the bar as "-" inside its rows; the rule joins them back when they are close.
TEST_F(KoreanRecognizerTest, AShortDashInsideAnISyllableMakesItsAVariant)
{
    const std::unique_ptr<FontFace> face = openFamily(kSans);
    SKIP_UNLESS_INSTALLED(face != nullptr, "fonts-noto-cjk");
    ASSERT_EQ(OcrSetDataFolder(kResources.c_str()), 1);
    Cell ga;
    ASSERT_TRUE(drawCell(*face, U'가', 32, ga));
    // Ink pixels in each column; the upright stem of ㅏ stands out as the fullest one.
    std::vector<int> inked(static_cast<size_t>(ga.width));
    for (int y = 0; y < ga.height; ++y)
        for (int x = 0; x < ga.width; ++x)
            inked[static_cast<size_t>(x)] += ga.ink[static_cast<size_t>(y * ga.width + x)];
    // The stem is the column with most ink; it ends where a column holds less than half of it.
    auto stem = static_cast<int>(std::max_element(inked.begin(), inked.end()) - inked.begin());
    const int most = inked[static_cast<size_t>(stem)];
    // Moves on to the stem's last column: with 30 pixels at most, a column with 15 still belongs
    // to it and one with 14 ends it.
    while (stem + 1 < ga.width && 2 * inked[static_cast<size_t>(stem + 1)] >= most)
        ++stem;
    // Cuts out the columns from one to the other, both included, at full height, so the two parts
    // keep their rows relative to each other.
    const auto columns = [&](int from, int to) {
        Cell part {to - from + 1, ga.height, {}};
        for (int y = 0; y < ga.height; ++y)
            for (int x = from; x <= to; ++x)
                part.ink.push_back(ga.ink[static_cast<size_t>(y * ga.width + x)]);
        return part;
    };
    // At least three columns must remain right of the stem, or there would be no bar to move.
    ASSERT_LT(stem + 3, ga.width);
    for (const int gap : {2, 4}) {
        // The left part ends in column 4 + stem and the bar starts in column 5 + stem + gap, which
        // leaves exactly gap empty columns between them.
        DrawnPage page(ga.width + 16, 48, {columns(0, stem), columns(stem + 1, ga.width - 1)}, {4, 5 + stem + gap});
        PageTreeFixture tree;
        PageNode* line = tree.addLine(tree.addBlock());
        for (PageBox box : page.boxes) {
            // Both parts were cut at full height; trimming brings the bar's box down to its own
            // few rows, the shape of a dash inside the syllable's rows.
            TrimBoxToInk(page.bitmap, box);
            tree.addChar(line, box);
        }
        KoreanLineContext context {
            .classifier = KoreanEngine().classifier(), .successors = KoreanEngine().successors()};
        ASSERT_EQ(MeasureKoreanLineBoxes(line, 0, context.measures), 2);
        // Makes sure that trimming hasn't widened the gap, as the outcome depends on 2 against 4.
        ASSERT_EQ(context.measures.gaps[0], gap);
        context.boxCount = 2;
        // Six slots a box for two boxes: 0 and 1 are the single boxes, 2 is the first cell that
        // spans two.
        context.cells.resize(12);
        context.cellStates.assign(12, SegmentState::Empty);
        context.referenceSize = 32;
        context.bitmap = page.bitmap;
        context.line = line;
        context.classWord = 0xD0;
        const uint16_t codes[] = {koreanStoredCode(0xB1E2), '-'}; // 기 -
        // Sets up the state the rule expects from the line's earlier steps: each box chosen as a
        // cell of its own, read as 기 and '-', with the path going through both.
        for (size_t i = 0; i < 2; ++i) {
            context.cells[i].box = context.measures.boxes[i];
            context.cells[i].candidates = SingleCandidate(codes[i], 500);
            context.cellStates[i] = SegmentState::Chosen;
            context.path.push_back(static_cast<int16_t>(i));
        }
        MergeStrokeIntoSyllable(context);
        // Four columns are too far: the path still has its two cells.
        if (gap > 2) {
            EXPECT_EQ(context.path.size(), 2U);
            continue;
        }
        ASSERT_EQ(context.path.size(), 1U);
        EXPECT_EQ(context.path[0], 2); // boxes 0..1
        // The joined cell must have candidates of its own, with 가 first and at a distance below
        // the confident limit.
        const CandidateList& merged = context.cells[2].candidates;
        EXPECT_EQ(merged.codes[0], koreanStoredCode(0xB0A1));
        EXPECT_LT(merged.dist[0], kKoreanConfident);
    }
}

// Hints bring syllables the cell's own classes leave out: of a cell admitting digits only, 각 reads
// first when its code is among the first 36 Hangul hints, Hanja hints are passed over without
// counting, and a 37th Hangul hint is not looked at.
TEST_F(KoreanRecognizerTest, HintsReachThirtySixSyllablesAndPassOverHanja)
{
    const std::unique_ptr<FontFace> face = openFamily(kSans);
    SKIP_UNLESS_INSTALLED(face != nullptr, "fonts-noto-cjk");
    ASSERT_EQ(OcrSetDataFolder(kResources.c_str()), 1);
    Cell cell;
    ASSERT_TRUE(drawCell(*face, U'각', 32, cell));
    // The cell admits digits only, so without a hint 각 couldn't be among its readings.
    const CjkCellImage image = cellImageOf(cell, CjkCellClasses::Digits, 32);
    const uint16_t gak = koreanStoredCode(0xB0A2);
    // Writes a number of consecutive classes and then 각 as hints: two bytes a code, low byte
    // first, closed by a single 0 byte.
    const auto hintsOf = [&](uint32_t firstClass, size_t before) {
        std::vector<uint8_t> hints;
        for (size_t k = 0; k < before; ++k) {
            const uint16_t code = KoreanClassCode(firstClass + static_cast<uint32_t>(k));
            hints.push_back(static_cast<uint8_t>(code & 0xFF));
            hints.push_back(static_cast<uint8_t>(code >> 8));
        }
        hints.push_back(static_cast<uint8_t>(gak & 0xFF));
        hints.push_back(static_cast<uint8_t>(gak >> 8));
        hints.push_back(0);
        return hints;
    };
    // With 35 syllables before it 각 is the 36th and is read; with 36 it is the 37th and isn't. The
    // Hanja start at class KoreanClasses::Hangul, and 60 of them before 각 use up none of the 36
    // places. The fillers don't contain 각 themselves, whose class is 1.
    const struct {
        uint32_t firstClass;
        size_t before;
        bool read;
    } cases[] = {
        {1000, 35, true}, {1000, 36, false}, {KoreanClasses::Hangul, 60, true}, // Hanja
    };
    for (const auto& c : cases) {
        CandidateList list {};
        ASSERT_EQ(ClassifyKoreanChar(image, list, hintsOf(c.firstClass, c.before).data()), 0);
        const bool found = std::find(list.codes, list.codes + list.count, gak) != list.codes + list.count;
        EXPECT_EQ(found, c.read) << c.firstClass << " " << c.before;
        if (c.read)
            EXPECT_EQ(list.codes[0], gak);
        // No Hanja may have come in through the hints. The cast keeps the comparison signed, so
        // that the index -1 of a code without a class passes.
        for (size_t k = 0; k < list.count; ++k)
            EXPECT_LT(KoreanCodeToIndex(list.codes[k]), static_cast<int>(KoreanClasses::Hangul));
    }
}

TEST_F(KoreanRecognizerTest, ALineOf299BoxesIsReadOneOf300IsNot)
{
    ASSERT_EQ(OcrSetDataFolder(kResources.c_str()), 1);
    for (const int count : {299, 300}) {
        // Solid squares of 3 x 3 pixels, 3 columns apart: what they are read as doesn't matter
        // here, only whether the line is taken on.
        std::vector<Cell> cells(static_cast<size_t>(count), Cell {3, 3, std::vector<uint8_t>(9, 1)});
        std::vector<int> lefts;
        for (int i = 0; i < count; ++i)
            lefts.push_back(2 + 6 * i);
        DrawnPage page(6 * count + 8, 16, cells, lefts);
        PageTreeFixture tree(1024, 1024, 100);
        PageNode* line = tree.addLine(tree.addBlock());
        for (const PageBox& box : page.boxes)
            tree.addChar(line, box, 'q');
        // The answer 0 means that the line was declined; unusable data gives -2 instead. Its 300
        // nodes and the code 'q' must be left as they were.
        EXPECT_EQ(KoreanEngine().recognizeLine(tree.pool, line, kKoreanLine, page.bitmap), count == 299 ? 1 : 0);
        if (count == 300) {
            ASSERT_EQ(PageTreeFixture::children(line).size(), 300U);
            EXPECT_EQ(line->firstChild->candCodes[0], 'q');
        }
    }
}

TEST_F(KoreanRecognizerTest, WithoutUsableDataTheLineIsNotAvailableAndUntouched)
{
    // Each edit breaks one thing the loading has to check: the length, the order of the class
    // lists, the range of a class index, the range of a prototype index, and an empty file.
    const std::function<void(std::vector<uint8_t>&)> corruptions[] = {
        [](std::vector<uint8_t>& bytes) { bytes.resize(bytes.size() - 1); },
        // A centre's class list that starts past the next one's.
        [](std::vector<uint8_t>& bytes) { bytes[33536 + 4 * 5 + 3] = 0x7F; },
        // A class index of 7,342.
        [](std::vector<uint8_t>& bytes) {
            // 7,342 is 0x1CAE, stored low byte first as 0xAE, 0x1C. Valid indices end at 7,341, so
            // this is the smallest value that must be refused.
            bytes[34564] = static_cast<uint8_t>(KoreanClasses::Count & 0xFF);
            bytes[34565] = static_cast<uint8_t>(KoreanClasses::Count >> 8);
        },
        // A class's first prototype past the 29,276.
        [](std::vector<uint8_t>& bytes) { bytes[2132922 + 2 * 7342 + 1] = 0xFF; },
        [](std::vector<uint8_t>& bytes) { bytes.clear(); },
    };
    for (const auto& corrupt : corruptions) {
        corruptData(corrupt);
        DrawnPage page(40, 20, {Cell {5, 5, std::vector<uint8_t>(25, 1)}}, {4});
        PageTreeFixture tree;
        PageNode* line = tree.addLine(tree.addBlock());
        // The code 'q' and the distance 77 are marks: any write to the node would show in the
        // checks below.
        tree.addChar(line, page.boxes[0], 'q', 77);
        EXPECT_EQ(KoreanEngine().recognizeLine(tree.pool, line, kKoreanLine, page.bitmap), -2);
        EXPECT_EQ(line->firstChild->candCodes[0], 'q');
        EXPECT_EQ(line->firstChild->candDist[0], 77);
        CandidateList list {};
        // A count set beforehand shows that the call leaves the caller's list alone when it fails;
        // a list cleared first would come back with 0.
        list.count = 7;
        CjkCellImage cell;
        const std::vector<uint8_t> ink(25, 1);
        cell.charClasses = 0xD0;
        cell.width = 5;
        cell.height = 5;
        cell.pixels = ink.data();
        EXPECT_EQ(ClassifyKoreanChar(cell, list, nullptr), -2);
        EXPECT_EQ(list.count, 7);
        // A file that fails its checks must not stay mapped.
        EXPECT_FALSE(KoreanEngine().classifier().mapped());
        // Released within the loop so that the next round starts without anything left from this
        // one, and before the folder with the file is removed.
        ReleaseKoreanEngine();
        std::filesystem::remove_all(m_folder);
    }
}

} // namespace
