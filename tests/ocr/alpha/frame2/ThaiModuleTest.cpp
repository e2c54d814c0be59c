// The Thai module's classes and codes, class shapes and look-alikes, its line records, its
// lifecycle with "dict_th.dat", the word look-up and the line failures the dispatch sees.

#include "ocr/alpha/frame2/thai/ThaiModule.h"
#include "ocr/alpha/frame2/SecondFrameModule.h"
#include "ocr/alpha/frame2/thai/ThaiCellClassification.h"
#include "ocr/alpha/frame2/thai/ThaiClasses.h"
#include "ocr/alpha/frame2/thai/ThaiDictionaryPass.h"
#include "ocr/alpha/frame2/thai/ThaiLatinWords.h"
#include "ocr/alpha/frame2/thai/ThaiLinePipeline.h"
#include "ocr/core/OcrEngineState.h"
#include "ocr/words/ThaiWords.h"
#include "tests/ocr/alpha/common/LineFixtures.h"
#include "tests/ocr/alpha/frame2/LineModuleChecks.h"
#include "tests/ocr/words/WordFixtures.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// The way back through ThaiCodesToClass is checked from class 94 up; below that the loop only asks
// that a class has at least one code.
TEST(ThaiClasses, EveryClassFindsItselfFromItsCodes)
{
    for (uint16_t cls = 0; cls < kThaiClassCount; ++cls) {
        std::array<char16_t, 4> codes {};
        const int n = ThaiClassToUnicode(cls, codes);
        ASSERT_GE(n, 1) << cls;
        if (cls >= 94)
            EXPECT_EQ(ThaiCodesToClass(codes.data(), n), cls) << cls;
    }
    // Four units hold the longest sequence, three codes, and a closing zero. The string_view built
    // from data() below has no length of its own and stops at that zero.
    std::array<char16_t, 4> codes {};
    EXPECT_EQ(ThaiClassToUnicode(1108, codes), 3);
    EXPECT_EQ(std::u16string_view(codes.data()), u"\u0E2E\u0E39\u0E49");
    EXPECT_EQ(ThaiClassToUnicode(1109, codes), 0);
    // The count is part of the key: ko kai with mai han-akat is class 169 as two units, but the
    // same two with a zero unit counted as a third match nothing. The look-up does not stop at a
    // zero.
    EXPECT_EQ(ThaiCodesToClass(u"\u0E01\u0E31", 2), 169);
    EXPECT_EQ(ThaiCodesToClass(u"\u0E01\u0E31\0", 3), -1);
    EXPECT_EQ(ThaiCodesToClass(u"\u0E24\u0E31", 2), -1); // ru takes no marks
}

TEST(ThaiClasses, CodesToClassesKindsAndMasks)
{
    struct Case {
        char16_t code;
        uint16_t cls;
    };
    // Result 0 is ambiguous: it is the class of the letter a, and also what a lone mark such as
    // U+0E31 or U+0E4C gives. A caller that may meet marks must test the code before it trusts a
    // 0. Space and the control codes here give 255 instead.
    for (const Case& c : {Case {u'a', 0}, Case {u'|', 93}, Case {u' ', 255}, Case {0x7F, 255}, Case {0x9F, 255},
             Case {0x300C, 96}, Case {0x0E01, 98}, Case {0x0E31, 0}, Case {0x0E32, 146}, Case {0x0E45, 154},
             Case {0x0E50, 157}, Case {0x0E5B, 168}, Case {0x0E4C, 0}})
        EXPECT_EQ(ThaiUnicodeToClass(c.code), c.cls) << std::hex << static_cast<int>(c.code);
    const auto& kinds = ThaiClassKind();
    EXPECT_EQ(kinds[0], kThaiKindSmall);
    EXPECT_EQ(kinds[26], kThaiKindCapital);
    EXPECT_EQ(kinds[52], kThaiKindDigit);
    EXPECT_EQ(kinds[97], kThaiKindSign);
    // Class 157 is the Thai digit zero, so Thai digits share a kind with the Western ones, while a
    // combined class such as 1108 falls under the other kind.
    EXPECT_EQ(kinds[157], kThaiKindDigit);
    EXPECT_EQ(kinds[167], kThaiKindOther);
    EXPECT_EQ(kinds[1108], kThaiKindOther);
    // The masks do not follow the kinds. Class 157 has the digit kind and yet carries mask 1, as
    // class 51 does, where class 61 carries 2. One table cannot stand in for the other.
    const auto& masks = ThaiClassMasks();
    EXPECT_EQ(masks[51], 1);
    EXPECT_EQ(masks[61], 2);
    EXPECT_EQ(masks[97], 4);
    EXPECT_EQ(masks[157], 1);
}

TEST(ThaiClasses, ShapesOfCombinedClassesAndTheFitTest)
{
    // The values are sets of bits, 6 being 2 and 4 together. Whole values are compared, so a stray
    // extra bit fails here just as a missing one does.
    EXPECT_EQ(ThaiClassShapeFlags(169), 6);
    EXPECT_EQ(ThaiClassShapeFlags(static_cast<uint16_t>(ThaiCodesToClass(u"\u0E0E\u0E38", 2))), 8);
    EXPECT_EQ(ThaiClassShapeFlags(static_cast<uint16_t>(ThaiCodesToClass(u"\u0E1B\u0E34\u0E48", 3))), 4);
    struct Case {
        uint16_t flags;
        char16_t code;
        int fits;
    };
    // Flags narrow what a cell may be read as. Flag 2 refuses b but takes a and c; 0x800 refuses b
    // with its ascender and g with its descender, but takes a and the flat signs. With no flag set
    // even g fits.
    for (const Case& c : {Case {0x90, u'\'', 1}, Case {0x90, u'"', 1}, Case {0x90, u'.', 0}, Case {2, u'b', 0},
             Case {2, u'a', 1}, Case {2, u'c', 1}, Case {0x800, u'a', 1}, Case {0x800, u'-', 1}, Case {0x800, u'=', 1},
             Case {0x800, u'b', 0}, Case {0x800, u'g', 0}, Case {0, u'g', 1}})
        EXPECT_EQ(ClassFitsShapeFlags(ThaiUnicodeToClass(c.code), c.flags), c.fits)
            << std::hex << c.flags << " " << static_cast<char>(c.code);
}

TEST(ThaiClasses, LookAlikeGroupsKeepTheLaterGroupOfAClassInTwo)
{
    ThaiConfusableGroups groups {};
    std::array<uint8_t, kThaiSingleClasses> counts {};
    BuildThaiConfusableGroups(groups, counts);
    // A row of groups is meaningful only up to counts[cls], so the list is cut there before it is
    // compared.
    const auto listOf
        = [&](uint16_t cls) { return std::vector<uint16_t>(groups[cls].begin(), groups[cls].begin() + counts[cls]); };
    EXPECT_EQ(listOf(84), (std::vector<uint16_t> {87, 91}));
    // The relation is not symmetric: class 11 lists 84, but 84 lists only 87 and 91.
    // IsThaiConfusable searches the list of its first class argument, so swapping the two can
    // change the answer.
    EXPECT_EQ(listOf(11), (std::vector<uint16_t> {34, 53, 84, 93, 149}));
    EXPECT_EQ(listOf(146), (std::vector<uint16_t> {154, 152, 153}));
    EXPECT_EQ(counts[1], 0);
    EXPECT_EQ(IsThaiConfusable(groups, counts, 11, 149), 1);
    EXPECT_EQ(IsThaiConfusable(groups, counts, 11, 200), 0);
    // The competitor ratio looks past look-alikes, and never divides by a best distance of 0.
    CellCandidateBlock record;
    // Class 34 at 1100 is a look-alike of the best class 11 and is passed over. The first real
    // rival is class 0 at 1500, and 1500 * 100 / 1000 gives 150.
    record.count = 3;
    record.candidates[0] = 11;
    record.candidates[1] = 34;
    record.candidates[2] = 0;
    record.distances[0] = 1000;
    record.distances[1] = 1100;
    record.distances[2] = 1500;
    EXPECT_EQ(CompetitorDistanceRatio(record, groups, counts), 150);
    // With two candidates only the look-alike is left behind the best, and 255 stands for no
    // rival.
    record.count = 2;
    EXPECT_EQ(CompetitorDistanceRatio(record, groups, counts), 255);
    record.count = 3;
    record.distances[0] = 0;
    EXPECT_EQ(CompetitorDistanceRatio(record, groups, counts), 255);
}

TEST(ThaiClasses, TheClassValueKeepsTheVariantBitOfVariant15)
{
    // The added bit sits one place above the variant's number: variant 2 adds 8, which is bit 3,
    // and variant 15 adds bit 16. The latter does not fit in 16 bits, so the value must be kept in
    // a wider type. The last two pairs return the class unchanged.
    EXPECT_EQ(ThaiClassValue(1, 15), 1u | (1u << 16));
    EXPECT_EQ(ThaiClassValue(1, 2), 1u | 8u);
    EXPECT_EQ(ThaiClassValue(2, 5), 2u);
    EXPECT_EQ(ThaiClassValue(1, 16), 1u);
}

// The records of a line of cells of the given classes.
std::u16string recordsOf(std::initializer_list<uint16_t> classes, LineResultBlock& block, bool space = false)
{
    LineFixture f;
    int left = 0;
    for (const uint16_t cls : classes) {
        // A box spans left to left + 5 and the next starts at left + 7, which leaves one empty
        // column between cells.
        f.addCell(cls, left, left + 5, 10, space);
        left += 7;
    }
    // Callers pass the same block again for another line, so the writer has to start its count
    // afresh. The one-space result below would otherwise still show the four records of the line
    // before.
    WriteThaiLineResults(f.line, 10, block);
    return codesOf(block);
}

TEST(ThaiRecords, CombinedClassesSpacesDistancesAndTheLimit)
{
    LineResultBlock block {};
    EXPECT_EQ(recordsOf({1108, 98}, block), u"\u0E2E\u0E39\u0E49\u0E01");
    // Class 1108 writes three records, one for each code, and the first and third share the cell's
    // left edge. Code that maps records back to cells cannot assume one record per cell.
    EXPECT_EQ(block.sixField[0].left, block.sixField[2].left);
    EXPECT_EQ(block.sixField[2].top, 0);
    EXPECT_EQ(block.sixField[2].bottom, 9);
    // The space flag outranks the class: the cell still carries 1108 but gives a single space,
    // with distance 0.
    EXPECT_EQ(recordsOf({1108}, block, true), u" ");
    EXPECT_EQ(block.sixField[0].distance, 0);
    LineFixture f;
    // The two distances lie on either side of the limit. 4095 / 32 is 127 after truncation, the
    // largest value kept; 4096 would give 128 and is written as 0xFFFF.
    f.addCell(98, 0, 5)->result.distances[0] = 4095;
    f.addCell(98, 7, 9)->result.distances[0] = 4096;
    WriteThaiLineResults(f.line, 10, block);
    EXPECT_EQ(block.sixField[0].distance, 127);
    EXPECT_EQ(block.sixField[1].distance, 0xFFFF);
    // The 512th record may fall inside a class's codes.
    LineFixture g;
    for (int i = 0; i < 510; ++i)
        g.addCell(98, i, i);
    // After 510 records only two places are left for the three codes of 1108. The consonant and
    // U+0E39 fill them, and the tone mark U+0E49 is dropped.
    g.addCell(1108, 511, 520);
    WriteThaiLineResults(g.line, 10, block);
    EXPECT_EQ(block.count, 512);
    EXPECT_EQ(block.sixField[511].code, 0x0E39);
}

// Runs the real build tool and returns the bytes it wrote, so the look-up is tested against the
// tool's own format. The checks inside are EXPECT because googletest's ASSERT cannot be used in a
// function that returns a value; a caller has to validate the bytes.
std::vector<uint8_t> builtThaiDictionary(const std::vector<std::string>& words)
{
    const std::filesystem::path folder = wordfixtures::freshFolder("thai-words");
    const std::filesystem::path list = folder / "words.txt";
    // The stream is a temporary, so it is flushed and closed at the end of this statement. A named
    // stream still open here could leave the list incomplete when the tool reads it.
    std::ofstream(list) << [&] {
        std::string text;
        for (const std::string& w : words)
            text += w + "\n";
        return text;
    }();
    // The paths are put in single quotes so that the shell keeps a folder name with spaces in one
    // piece. The tool's error output is discarded; the command printed on failure is what is left
    // to run by hand.
    const std::string command = LORIMEL_PYTHON3 " " LORIMEL_TOOLS_DIR "/build_word_dictionary.py utf16 '"
        + (folder / "dict_th.dat").string() + "' '" + list.string() + "' --thai 2>/dev/null";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    // The file is read in binary into memory, which lets the folder be removed before returning.
    std::ifstream in(folder / "dict_th.dat", std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::filesystem::remove_all(folder);
    return bytes;
}

TEST(ThaiWords, LooksUpFoldedWordsOfTwoToTwentyUnits)
{
    // Bangkok and bangkok fold to the same word, and with seven units they share their length with
    // the Thai word ภาษาไทย.
    const std::vector<uint8_t> bytes = builtThaiDictionary({"กก", "Bangkok", "bangkok", "ภาษาไทย", "abcdefghij"});
    const ByteReader file(bytes.data(), bytes.size());
    ASSERT_TRUE(IsValidThaiDictionary(file));
    // 0 means found and is no index: three different words give it. -2 means that there are no
    // words of that length, or no dictionary; -1 means that the length is in use but the word is
    // absent, or that the length is outside 2 to 20.
    EXPECT_EQ(LookupThaiWord(file, u"กก"), 0);
    EXPECT_EQ(LookupThaiWord(file, u"BANGKOK"), 0);
    EXPECT_EQ(LookupThaiWord(file, u"ภาษาไทย"), 0);
    EXPECT_EQ(LookupThaiWord(file, u"ภาษา"), -2); // no word of 4 units
    EXPECT_EQ(LookupThaiWord(file, u"abcdefghik"), -1);
    EXPECT_EQ(LookupThaiWord(file, u"abcdefghi"), -2);
    EXPECT_EQ(LookupThaiWord(file, u"ก"), -1);
    EXPECT_EQ(LookupThaiWord(file, u"ABCDEFGHIJKLMNOPQRSTU"), -1);
    EXPECT_EQ(LookupThaiWord(ByteReader(), u"กก"), -2);
    // Case is folded before comparing. The first two units are equal, the third puts c before d
    // and gives -1, and a length of 0 compares nothing.
    EXPECT_EQ(CompareThaiWordN(u"ABC", u"abd", 2), 0);
    EXPECT_EQ(CompareThaiWordN(u"ABC", u"abd", 3), -1);
    EXPECT_EQ(CompareThaiWordN(u"b", u"A", 0), 0);
    // A header that points outside the file is no dictionary.
    std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + 100);
    EXPECT_FALSE(IsValidThaiDictionary(ByteReader(cut.data(), cut.size())));
}

// The module and the engine state are shared by the whole process. TearDown also runs after a
// failed ASSERT, so a mapped dictionary or a data folder set here does not reach the next test.
class ThaiLifecycle : public ::testing::Test {
protected:
    void TearDown() override
    {
        thaiModule().release();
        ocrEngineState().reset();
    }
};

TEST_F(ThaiLifecycle, MapsItsDictionaryOnceForVariant14AndNothingForOthers)
{
    // Checked first because init returns 1 even when no dictionary could be mapped; a missing
    // resource would otherwise show up only later, as an unmapped dictionary.
    ASSERT_TRUE(std::filesystem::exists(std::filesystem::path(LORIMEL_RESOURCES_DIR) / "dict_th.dat"));
    ASSERT_EQ(OcrSetDataFolder(LORIMEL_RESOURCES_DIR), 1);
    ThaiModule& m = thaiModule();
    // A return of 1 means that nothing went wrong, not that a dictionary is there. Use mapped() to
    // learn that.
    for (const int16_t variant : {2, 7, 11, 13})
        EXPECT_EQ(m.loadDictionary(variant), 1) << variant;
    EXPECT_FALSE(m.dictionary().mapped());
    EXPECT_EQ(m.init(0), 1);
    ASSERT_TRUE(m.dictionary().mapped());
    // The address is kept to show that a second load leaves the mapping in place; a new mapping
    // could move it under readers that already hold it.
    const uint8_t* region = m.dictionary().base;
    EXPECT_EQ(m.loadDictionary(kThaiDictionaryVariant), 1);
    EXPECT_EQ(m.dictionary().base, region);
    EXPECT_EQ(LookupThaiWord(m.dictionary().reader(), u"ภาษา"), 0);
    m.release();
    EXPECT_FALSE(m.dictionary().mapped());
}

TEST_F(ThaiLifecycle, ADictionaryWhoseHeaderLeavesTheFileIsNotMapped)
{
    const std::filesystem::path folder = wordfixtures::freshFolder("thai-dictionary");
    {
        // The inner block closes the stream, so the header is on disk before the module opens the
        // file.
        std::ofstream out(folder / "dict_th.dat", std::ios::binary);
        // The header is 22 values of 4 bytes, 88 bytes in all, and the file holds nothing else.
        // The 9999 therefore points far past its end.
        const int32_t header[22] = {0, 88, 0, 9999};
        out.write(reinterpret_cast<const char*>(header), sizeof header);
    }
    ASSERT_EQ(OcrSetDataFolder((folder.string() + "/").c_str()), 1);
    ThaiModule& m = thaiModule();
    // init tolerates the unusable dictionary and still returns 1, whereas a direct loadDictionary
    // for the same variant reports the failure with 0.
    EXPECT_EQ(m.init(2), 1);
    EXPECT_FALSE(m.dictionary().mapped());
    EXPECT_EQ(m.loadDictionary(kThaiDictionaryVariant), 0);
    std::filesystem::remove_all(folder);
}

TEST(ThaiLines, BadLinesFailAndNothingIsWritten)
{
    OcrEngineState state;
    InstallSecondFrameModules(state);
    LineRecognizerModule* module = state.values.lineModules[static_cast<size_t>(EngineRecognizer::Thai)];
    // The state is a local one, yet its slot points to the one shared Thai module: installing
    // registers the module and makes no copy.
    ASSERT_EQ(module, &thaiModule());
    // Without classifier data a line might fail for that reason alone, and the bad-line checks
    // would prove nothing.
    ASSERT_TRUE(thaiModule().hasClassifierData());
    expectBadLinesFail(*module, 1);
}

} // namespace

namespace {

// Cells read as the classes of the text's letters, 10 columns apart.
void addWord(LineFixture& f, std::u16string_view text, int& left)
{
    // The caller's left moves on, so a second call continues the same line. A space in the text
    // would become a cell of class 255 and not a space node; addReadings below makes real ones.
    for (const char16_t c : text) {
        f.addCell(ThaiUnicodeToClass(c), left, left + 7, 20);
        left += 10;
    }
}

std::u16string lineText(const LineFixture& f)
{
    std::u16string out;
    for (const LineNode* n = f.line->firstChild; n != nullptr; n = n->next) {
        const std::span<const char16_t> codes = ThaiClassCodes(n->result.candidates[0]);
        out.append(codes.begin(), codes.end());
    }
    return out;
}

TEST(ThaiDictionaryPass, MakesTheCaseOfAFoundWordEven)
{
    const std::vector<uint8_t> bytes = builtThaiDictionary({"hello"});
    const ByteReader file(bytes.data(), bytes.size());
    struct Case {
        std::u16string_view read;
        std::u16string_view written;
    };
    // All the readings but the last fold to hello. One small letter among four capitals is raised,
    // and in HeLlo the stray inner capital is lowered. HELlo, with three capitals against two
    // small letters, stays as read, and HELLx is not in the dictionary.
    for (const Case& c :
        {Case {u"HELLo", u"HELLO"}, Case {u"HeLlo", u"Hello"}, Case {u"HELlo", u"HELlo"}, Case {u"HELLx", u"HELLx"}}) {
        // The pass rewrites the cells in place, so a case needs a line of its own.
        LineFixture f;
        int left = 0;
        addWord(f, c.read, left);
        RunThaiDictionaryPass(f.line, file, 20, false);
        EXPECT_EQ(lineText(f), c.written) << std::string(c.read.begin(), c.read.end());
    }
    // Without a dictionary nothing changes.
    LineFixture f;
    int left = 0;
    addWord(f, u"HELLo", left);
    RunThaiDictionaryPass(f.line, ByteReader(), 20, false);
    EXPECT_EQ(lineText(f), u"HELLo");
}

TEST(ThaiDictionaryPass, LakkhangyaoOnTheFeetOfItsNeighbourReadsSaraAa)
{
    LineFixture f;
    f.addCell(98, 0, 9, 20);
    LineNode* mark = f.add(12, 19, 14, 1);
    mark->result.count = 2;
    mark->result.candidates[0] = kThaiClassLakkhangyao;
    mark->result.candidates[1] = kThaiClassSaraAa;
    // One with no Thai letter within three glyph heights stays.
    LineNode* alone = f.add(200, 19, 202, 1);
    // Both marks get the same candidates, so only their position can make the difference. This one
    // starts 186 columns past the right edge of the other, while three glyph heights are 60.
    alone->result = mark->result;
    RunThaiDictionaryPass(f.line, ByteReader(), 20, false);
    EXPECT_EQ(mark->result.candidates[0], kThaiClassSaraAa);
    EXPECT_EQ(alone->result.candidates[0], kThaiClassLakkhangyao);
}

TEST(ThaiDictionaryPass, WordsAreCutAtSpacesAndSigns)
{
    LineFixture f;
    int left = 0;
    addWord(f, u"--ab/cd", left);
    LineNode* first = nullptr;
    LineNode* resume = nullptr;
    ThaiWordBuffer word {};
    // The leading dashes are skipped and the slash ends the word after two letters. With the last
    // argument true the slash is kept, the word has five units, and resume is null because the
    // line is used up.
    EXPECT_EQ(NextThaiWord(f.line->firstChild, first, resume, word, false), 2);
    EXPECT_EQ(std::u16string_view(word.data()), u"ab");
    EXPECT_EQ(NextThaiWord(f.line->firstChild, first, resume, word, true), 5);
    EXPECT_EQ(std::u16string_view(word.data()), u"ab/cd");
    EXPECT_EQ(resume, nullptr);
    LineFixture signs;
    left = 0;
    addWord(signs, u"-!", left);
    // first and word still hold the results of the earlier line, so this also shows that a call
    // finding no word clears them.
    EXPECT_EQ(NextThaiWord(signs.line->firstChild, first, resume, word, false), 0);
    EXPECT_EQ(word[0], 0);
    EXPECT_EQ(first, nullptr);
    EXPECT_EQ(CountDigits(u"a1b22"), 3);
}

} // namespace

namespace {

// A cell of each letter of the text with its second candidate, 10 columns apart; a space in the
// text is a space node.
void addReadings(LineFixture& f, std::u16string_view read, std::u16string_view second, int& left)
{
    // second is indexed in step with read and must be at least as long. At a space its character
    // is only a filler and is not used.
    for (size_t i = 0; i < read.size(); ++i) {
        LineNode* n = f.addCell(ThaiUnicodeToClass(read[i]), left, left + 7, 20, read[i] == u' ');
        if (read[i] != u' ') {
            n->result.count = 2;
            n->result.candidates[1] = ThaiUnicodeToClass(second[i]);
            n->result.distances[1] = 200;
        }
        left += 10;
    }
}

std::u16string resolvedText(std::u16string_view read, std::u16string_view second, ByteReader dictionary)
{
    LineFixture f;
    int left = 0;
    addReadings(f, read, second, left);
    ResolveThaiLatinWords(1000, f.line, dictionary);
    std::u16string out;
    for (const LineNode* n = f.line->firstChild; n != nullptr; n = n->next) {
        const std::span<const char16_t> codes = ThaiClassCodes(n->result.candidates[0]);
        // A space node is written as a space whatever class it carries; the other cells give the
        // codes of their best class.
        out.append(n->spaceFlag != 0 ? std::u16string_view(u" ") : std::u16string_view(codes.data(), codes.size()));
    }
    return out;
}

TEST(ThaiLatinWords, WordsTakeTheScriptTheirCellsOrTheDictionaryGive)
{
    // Twenty units of tho thahan and no nu, the longest word the dictionary holds.
    std::u16string twenty;
    // The same word is kept in UTF-8 for the build tool. It takes 60 bytes there but 20 units in
    // UTF-16, and the limit counts units.
    std::string twentyUtf8;
    for (int i = 0; i < 10; ++i) {
        twenty += u"\u0E17\u0E19";
        twentyUtf8 += "\u0E17\u0E19";
    }
    const std::vector<uint8_t> bytes = builtThaiDictionary({"\u0E17\u0E19", twentyUtf8});
    const ByteReader file(bytes.data(), bytes.size());
    // Cut to 20 and to 21 letters below, it stands on both sides of the dictionary's limit. Both
    // follow a Latin word, where look-alikes stay Latin unless the dictionary says otherwise.
    const std::u16string twentyLatin = u"nununununununununununu";
    struct Case {
        const char* name;
        std::u16string read;
        std::u16string second;
        std::u16string written;
    };
    for (const Case& c : {
             // The look-alike map turns nu into U+0E17 U+0E19, which the dictionary holds, and
             // that makes the word Thai. The text written comes from the cells' own candidates,
             // though, so the first letter is U+0E01 and not the mapped U+0E17.
             Case {"a look-alike pair that maps to a Thai word", u"nu", u"\u0E01\u0E19", u"\u0E01\u0E19"},
             Case {"Latin among clearly Thai letters", u"\u0E04u\u0E04", u"x\u0E19x", u"\u0E04\u0E19\u0E04"},
             Case {"Thai among clearly Latin letters", u"b\u0E19d", u"\u0E04u\u0E04", u"bud"},
             // A tall ring keeps its reading: it is a digit zero rather than the Thai one.
             Case {"ambiguous cells take their Thai candidates", u"lo", u"\u0E40\u0E50", u"\u0E40o"},
             Case {"ambiguous cells after a Latin word", u"xy lo", u"\u0E04\u0E04 \u0E40\u0E2D", u"xy \u0E40\u0E2D"},
             Case {"look-alikes after a Latin word stay Latin", u"xy un", u"\u0E04\u0E04 \u0E19\u0E17", u"xy un"},
             Case {"look-alikes after a Thai word", u"\u0E04 un", u"x \u0E19\u0E17", u"\u0E04 \u0E19\u0E17"},
             Case {"look-alikes at the line's start", u"un", u"\u0E19\u0E17", u"\u0E19\u0E17"},
             Case {"look-alikes after an undecided word", u"xy lo un", u"\u0E04\u0E04 \u0E40\u0E2D \u0E19\u0E17",
                 u"xy \u0E40\u0E2D \u0E19\u0E17"},
             Case {"an e-mail address is Latin", u"\u0E19@\u0E01.\u0E19", u"u@n.u", u"u@n.u"},
             // The first "@" has a space before any ".", so the later "@" makes no address.
             Case {"no address across a space", u"x@y z@\u0E19.b", u"\u0E04\u0E04\u0E04 \u0E04\u0E04u\u0E04\u0E04",
                 u"x@y z@\u0E19.b"},
             Case {"twenty units make a dictionary word", u"xy " + twentyLatin.substr(0, 20), u"xy " + twenty,
                 u"xy " + twenty},
             Case {"more than twenty units skip the dictionary", u"xy " + twentyLatin.substr(0, 21),
                 u"xy " + twenty + u"\u0E17", u"xy " + twentyLatin.substr(0, 21)},
         })
        EXPECT_EQ(resolvedText(c.read, c.second, file), c.written) << c.name;
}

TEST(ThaiLatinWords, ThaiReadingsInALatinWordTakeTheirFirstLetterOrColon)
{
    const std::vector<uint8_t> bytes = builtThaiDictionary({"\u0E17\u0E19"});
    const ByteReader file(bytes.data(), bytes.size());
    struct Case {
        const char* name;
        std::u16string_view candidates; // of the middle cell, best first
        char16_t written;
    };
    // The Latin x and y on both sides make the word Latin, which forces the middle cell to give up
    // a Thai reading. Only sara a may turn into a colon, and only when the colon ranks before a
    // letter. A digit does not count as a letter, so the last case keeps its Thai reading.
    for (const Case& c : {
             Case {"sara a with a colon before any letter", u"\u0E301:x", u':'},
             Case {"sara a with a letter before the colon", u"\u0E30x:", u'x'},
             Case {"another Thai letter passes the colon", u"\u0E04:x", u'x'},
             Case {"no Latin letter", u"\u0E041\u0E05", 0x0E04},
         }) {
        LineFixture f;
        f.addCell(ThaiUnicodeToClass(u'x'), 0, 7, 20);
        LineNode* middle = f.addCell(0, 10, 17, 20);
        middle->result.count = static_cast<int>(c.candidates.size());
        for (size_t i = 0; i < c.candidates.size(); ++i)
            middle->result.candidates[i] = ThaiUnicodeToClass(c.candidates[i]);
        f.addCell(ThaiUnicodeToClass(u'y'), 20, 27, 20);
        ResolveThaiLatinWords(1000, f.line, file);
        EXPECT_EQ(ThaiClassCodes(middle->result.candidates[0])[0], c.written) << c.name;
    }
}

TEST(ThaiLatinWords, LookAlikeMapsBothWays)
{
    struct Case {
        char16_t latin;
        char16_t thai;
        bool back; // the Thai letter maps back to the Latin one
    };
    // A trip to Thai and back can change a letter. K and k share U+0E2B, which returns k, so the
    // capital is lost; S and s behave the same way. U+0E1E returns neither W nor w.
    for (const Case& c :
        {Case {u'J', 0x0E07, true}, Case {u'K', 0x0E2B, false}, Case {u'S', 0x0E23, false}, Case {u'U', 0x0E1A, true},
            Case {u'W', 0x0E1E, false}, Case {u'a', 0x0E25, true}, Case {u'k', 0x0E2B, true}, Case {u'n', 0x0E17, true},
            Case {u's', 0x0E23, true}, Case {u'u', 0x0E19, true}, Case {u'w', 0x0E1E, false}}) {
        EXPECT_EQ(LatinToThaiLookAlike(c.latin), c.thai) << static_cast<char>(c.latin);
        EXPECT_EQ(ThaiToLatinLookAlike(c.thai) == c.latin, c.back) << static_cast<char>(c.latin);
        EXPECT_EQ(LatinToThaiLookAlikeClass(ThaiUnicodeToClass(c.latin)), ThaiUnicodeToClass(c.thai));
    }
    struct Back {
        char16_t thai;
        char16_t latin;
    };
    // Several Thai letters fall on one Latin letter, so this direction loses information too: ko
    // kai becomes n, and n maps to tho thahan, U+0E17. A code without a look-alike comes back
    // unchanged.
    for (const Back& c : {Back {0x0E01, u'n'}, Back {0x0E11, u'n'}, Back {0x0E20, u'n'}, Back {0x0E18, u's'},
             Back {0x0E1B, u'U'}, Back {0x0E1F, u'U'}, Back {0x0E21, u'U'}, Back {0x0E2A, u'a'}, Back {0x0E50, u'o'},
             Back {0x0E04, 0x0E04}, Back {u'n', u'n'}}) {
        EXPECT_EQ(ThaiToLatinLookAlike(c.thai), c.latin) << std::hex << static_cast<int>(c.thai);
        EXPECT_EQ(ThaiToLatinLookAlikeClass(ThaiUnicodeToClass(c.thai)), ThaiUnicodeToClass(c.latin))
            << std::hex << static_cast<int>(c.thai);
    }
    // Some pairs work in one direction only. The Thai zero maps to o and mo ma, U+0E21, to U, but
    // o and U+0E21 are left alone here.
    for (const char16_t code : {u'x', u'I', u'o', char16_t {0x0E04}, char16_t {0x0E21}})
        EXPECT_EQ(LatinToThaiLookAlike(code), code) << std::hex << static_cast<int>(code);
    // A combined class has no single code to map.
    EXPECT_EQ(ThaiToLatinLookAlikeClass(169), 169);
    EXPECT_EQ(LatinToThaiLookAlikeClass(169), 169);

    // The text is changed in place. The round trip restores it because n and u are among the
    // letters that map back to themselves, and x and U+0E04 have no partner.
    std::u16string text = u"nux\u0E04";
    LatinToThaiLookAlikes(text.data());
    EXPECT_EQ(text, u"\u0E17\u0E19x\u0E04");
    ThaiToLatinLookAlikes(text.data());
    EXPECT_EQ(text, u"nux\u0E04");
    // The string ends at its first zero.
    std::u16string cut(u"n\0n", 3);
    LatinToThaiLookAlikes(cut.data());
    EXPECT_EQ(cut, std::u16string(u"\u0E17\0n", 3));

    struct Kind {
        char16_t code;
        bool lookAlike;
    };
    for (const Kind& c : {Kind {u'I', true}, Kind {u'O', true}, Kind {u'l', true}, Kind {u'o', true}, Kind {u'W', true},
             Kind {u'x', false}, Kind {u'b', false}, Kind {0x0E01, true}, Kind {0x0E1C, true}, Kind {0x0E20, true},
             Kind {0x0E40, true}, Kind {0x0E50, true}, Kind {0x0E21, false}, Kind {0x0E04, false}, Kind {u'1', false}})
        EXPECT_EQ(IsThaiLatinLookAlike(c.code), c.lookAlike) << std::hex << static_cast<int>(c.code);
}

} // namespace

namespace {

TEST(ThaiLines, ABrokenLineIsReadFromItsRepairedImage)
{
    ASSERT_TRUE(thaiModule().hasClassifierData());
    // Twelve blocks of 3 x 3 one column apart: too many pieces for 47 columns, joined by the repair.
    LineImage line(60, 9);
    // Block n covers columns 2 + 4n to 4 + 4n, so the twelve blocks run from column 2 to 48 and
    // leave columns 5, 9 and so on white between them.
    for (int block = 0; block < 12; ++block) {
        for (int x = 2 + 4 * block; x < 5 + 4 * block; ++x) {
            for (int y = 3; y < 6; ++y)
                line.setBlack(x, y);
        }
    }
    // Shows that the gap is white beforehand; without this the check after the call could pass on
    // an image the repair never touched.
    ASSERT_FALSE(line.isBlack(5, 4));
    LineResultBlock block {};
    EXPECT_EQ(RecognizeThaiLine(block, 7, 2, line.bitmap), 1);
    // The caller's image keeps the filled pixels.
    EXPECT_TRUE(line.isBlack(5, 4));
    // Only the middle row of the gap is filled. Pixel (5, 4) has six black neighbours and (5, 3)
    // has four, and the one filled pixel is enough to join the two blocks.
    EXPECT_FALSE(line.isBlack(5, 3));
}

} // namespace
