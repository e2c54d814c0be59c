// The Vietnamese module's check of candidates against their place, and the words a cut of a cell is
// weighed in: the word around the cell, its digits outside the cut's slot, and the pieces' letters
// looked up in the module's dictionary.

#include "ocr/alpha/english_vietnamese/VietnameseSplitWords.h"
#include "ocr/alpha/common/LineGeometry.h"
#include "ocr/alpha/english_vietnamese/VietnameseEntryPoints.h"
#include "ocr/alpha/english_vietnamese/VietnamesePositionFilter.h"
#include "ocr/alpha/frame1/FirstFrameEntryPoints.h"
#include "tests/ocr/alpha/common/LineFixtures.h"
#include "tests/ocr/alpha/english_vietnamese/VietnameseWordFile.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Cells and candidates hold class numbers, so each letter in these tests passes through here
// first. A letter outside the module's set comes back as kNoVietnameseClass.
uint16_t cls(char16_t c)
{
    return VietnameseCodeToClass(c);
}

// Candidates and distances run in parallel, so a row needs at least one distance for each
// candidate letter.
struct FilterCase {
    const char* label;
    int16_t flags;
    uint8_t weight;
    int height; // of a cell 9 columns wide
    std::u16string candidates;
    std::vector<uint16_t> distances;
    char16_t first; // the first candidate after the check
    uint8_t weightAfter;
};

// The distances sit on the edge of the ratio test. With a first distance of 1500 the limit is 1500
// x 1.1 = 1650, so é at 1649 moves up while é at 1650 leaves e first and the cell unfit. With 900
// the limit is 900 x 1.5 = 1350, and 1349 is just inside. The backslash rows turn on shape: 30
// rows over 9 columns are refused, 14 over 9 are not.
const FilterCase kFilterCases[] = {
    {"a first candidate that fits is left", kPlaceBody, kWeightMerged, 10, u"ao", {1000, 1050}, u'a', kWeightMerged},
    {"flags 0 leave the cell", 0, kWeightMerged, 10, u"oO", {1000, 1010}, u'o', kWeightMerged},
    {"no fitting candidate marks the cell", kPlaceTall, kWeightMerged, 10, u"oc", {1000, 1050}, u'o', kWeightUnfit},
    {"a small letter is never made a capital", kPlaceTall, kWeightMerged, 10, u"oO", {1000, 1010}, u'o', kWeightUnfit},
    {"a small c is not made a G either", kPlaceTall, kWeightMerged, 10, u"cGC", {1000, 1050, 1100}, u'c', kWeightUnfit},
    {"a fitting small letter below the ratio comes first", kPlaceTall, kWeightMerged, 10, u"eé", {1500, 1649}, u'é',
        kWeightMerged},
    {"one at the ratio exactly is refused", kPlaceTall, kWeightMerged, 10, u"eé", {1500, 1650}, u'e', kWeightUnfit},
    {"an unplaced cell takes 1.1", kPlaceTall, kWeightNone, 10, u"eé", {1000, 1099}, u'é', kWeightNone},
    {"a close first distance allows 1.5", kPlaceTall, kWeightMerged, 10, u"eé", {900, 1349}, u'é', kWeightMerged},
    {"ì is never made an l", kPlaceTall | kPlaceNarrow, kWeightMerged, 10, u"ìl", {1000, 1001}, u'ì', kWeightUnfit},
    {"a tall l is never made a backslash", kPlaceDescending, kWeightMerged, 30, u"l\\", {1500, 1600}, u'l',
        kWeightUnfit},
    {"an l 1.5 times as high as wide may be", kPlaceDescending, kWeightMerged, 14, u"l\\", {1500, 1600}, u'\\',
        kWeightMerged},
};

class PositionFilter : public ::testing::TestWithParam<FilterCase> { };

// Tests are named by row number, because gtest names take no spaces and the labels have them. A
// row put in the middle renumbers those after it.
INSTANTIATE_TEST_SUITE_P(VietnameseCases, PositionFilter, ::testing::ValuesIn(kFilterCases),
    [](const ::testing::TestParamInfo<FilterCase>& info) { return std::to_string(info.index); });

TEST_P(PositionFilter, MovesOrRefusesTheFirstFittingCandidate)
{
    const FilterCase& c = GetParam();
    SCOPED_TRACE(c.label);
    LineFixture line;
    // Columns 0 to 8 inclusive make the 9 columns that the heights in the table are measured
    // against.
    LineNode* cell = line.addCell(cls(c.candidates[0]), 0, 8, c.height);
    cell->result.count = static_cast<uint16_t>(c.candidates.size());
    for (size_t i = 0; i < c.candidates.size(); ++i) {
        cell->result.candidates[i] = cls(c.candidates[i]);
        cell->result.distances[i] = c.distances[i];
    }
    cell->positionFlags = c.flags;
    cell->positionWeight = c.weight;
    // The filter edits the cell in place, so candidates, flags and weight must all be set before
    // this call.
    ApplyVietnamesePositionFilter(vietnameseModule().tables(), cell);
    EXPECT_EQ(cell->result.candidates[0], cls(c.first));
    EXPECT_EQ(cell->positionWeight, c.weightAfter);
}

class WordAroundCell : public ::testing::Test {
protected:
    // Each cell covers 9 columns and leaves one free before the next. A space carries class 0,
    // which is also the class of "a", so only the space flag tells them apart.
    LineNode* cell(char16_t c, bool space = false)
    {
        const int left = m_column;
        m_column += 10;
        return m_line.addCell(space ? uint16_t {0} : cls(c), left, left + 8, 10, space);
    }
    // The result has one node for each unit of the text, spaces included, so an index into the
    // text is also the index of its cell.
    std::vector<LineNode*> cells(std::u16string_view text)
    {
        std::vector<LineNode*> out;
        for (const char16_t c : text)
            out.push_back(cell(c, c == u' '));
        return out;
    }

    LineFixture m_line;
    int m_column = 0;
};

TEST_F(WordAroundCell, TheCellsLetterFillsOneSlotForEachPiece)
{
    const std::vector<LineNode*> c = cells(u"ở VIỆT, nam");
    char16_t word[32] = {};
    int position = -1;
    int length = -1;
    // Cell 4 is the Ệ. Two pieces write its letter twice, lower-cased, from position 2, while the
    // length stays at the 4 cells of the word. The space before it and the comma after it are left
    // out.
    GatherVietnameseWordAroundCell(c[4], word, &position, &length, 2);
    EXPECT_EQ(std::u16string(word), u"việệt");
    EXPECT_EQ(position, 2);
    EXPECT_EQ(length, 4);
    // Cell 9 is the "a" of "nam": three pieces give n, aaa, m, again with the length counted in
    // cells.
    GatherVietnameseWordAroundCell(c[9], word, &position, &length, 3);
    EXPECT_EQ(std::u16string(word), u"naaam");
    EXPECT_EQ(position, 1);
    EXPECT_EQ(length, 3);
}

TEST_F(WordAroundCell, ASpaceASignOrNoCellGivesNoWord)
{
    const std::vector<LineNode*> c = cells(u"ab, cd");
    char16_t word[32] = {u'x'};
    int position = 7;
    int length = -1;
    // The comma, the space and the null cell set the length to 0 but leave word and position as
    // they were, so a caller must look at the length before using either.
    for (const LineNode* none : {c[2], c[3], static_cast<LineNode*>(nullptr)}) {
        GatherVietnameseWordAroundCell(none, word, &position, &length, 2);
        EXPECT_EQ(length, 0);
        EXPECT_EQ(position, 7);
        EXPECT_EQ(word[0], u'x');
    }
}

TEST_F(WordAroundCell, AWordStopsAfterItsTwentyFirstLetter)
{
    const std::vector<LineNode*> c = cells(std::u16string(25, u'a'));
    char16_t word[32] = {};
    int position = 0;
    int length = 0;
    GatherVietnameseWordAroundCell(c[0], word, &position, &length, 2);
    EXPECT_EQ(length, kVietnameseWordAroundCell);
    // The 21 letters kept plus one more for the second piece make 22 units, so the buffer needs
    // room beyond the word limit for the extra pieces and the terminator.
    EXPECT_EQ(std::u16string(word), std::u16string(22, u'a'));
}

TEST(VietnameseSplitWords, DigitsAreCountedOutsideTheSlotOnly)
{
    struct Case {
        const char16_t* word;
        int start;
        int16_t length;
        int digits;
    };
    // In "a1b23" a slot at 1 of length 2 hides "1b" and leaves 2 and 3 to count. A slot starting
    // at the end of "12" hides nothing, and neither does one of length 0.
    for (const Case& c : {Case {u"a1b23", 1, 2, 2}, Case {u"a1b23", 0, 5, 0}, Case {u"12", 2, 2, 2},
             Case {u"", 0, 2, 0}, Case {u"9a", 0, 0, 1}, Case {u"ab", 0, 2, 0}}) {
        EXPECT_EQ(CountUtf16DigitsOutsideSpan(c.word, c.start, c.length), c.digits) << std::u16string(c.word).size();
    }
}

// The pieces' letters are looked up in the module's mapped dictionary, built from a few words.
TEST(VietnameseSplitWords, PiecesThatMakeAWordReadASixthCloser)
{
    ocrEngineState().reset();
    const std::filesystem::path folder
        = std::filesystem::temp_directory_path() / ("vn-pieces-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const WordFile file({"việt", "nam"});
    ASSERT_FALSE(file.bytes.empty());
    // The stream is a temporary, closed at the end of this statement, so the whole file is on disk
    // before the dictionary is loaded.
    std::ofstream(folder / "dict_vn.dat", std::ios::binary) << file.bytes;
    ASSERT_EQ(OcrSetDataFolder((folder.string() + "/").c_str()), 1);
    ASSERT_EQ(LoadVietnameseDictionary(2), 1);

    // The slot at 2 holds the cut's two pieces, written lower-cased.
    char16_t slot[] = u"vi??";
    // A sixth off each distance gives 1200 - 200 = 1000 and 1800 - 300 = 1500.
    uint16_t distances[2] = {1200, 1800};
    const uint16_t found[2] = {cls(u'Ệ'), cls(u't')};
    EXPECT_TRUE(CheckVietnameseWordWithPieces(distances, found, 2, slot, 2));
    EXPECT_EQ(std::u16string(slot), u"việt");
    EXPECT_EQ(distances[0], 1000);
    EXPECT_EQ(distances[1], 1500);

    // "viet" without its marks is not among the two words, and a digit or a comma makes no word
    // either. A failed look-up must leave both distances as they came.
    for (const std::u16string_view pieces :
        {std::u16string_view(u"et"), std::u16string_view(u"ệ1"), std::u16string_view(u"ệ,")}) {
        uint16_t kept[2] = {1200, 1800};
        const uint16_t classes[2] = {cls(pieces[0]), cls(pieces[1])};
        // Declared afresh in each round because the check writes the pieces' letters into the
        // slot.
        char16_t word[] = u"VI??";
        EXPECT_FALSE(CheckVietnameseWordWithPieces(kept, classes, 2, word, 2));
        EXPECT_EQ(kept[0], 1200);
        EXPECT_EQ(kept[1], 1800);
    }
    // The dictionary is released before its file is deleted, and the reset keeps the temporary
    // data folder from reaching later tests.
    UnloadVietnameseDictionary();
    std::filesystem::remove_all(folder);
    ocrEngineState().reset();
}

} // namespace
