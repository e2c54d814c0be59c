// The table of first-frame modules and the forms a module may take: every module of the table
// with whole class tables, its trained data and its seam; a record refused by the table's checks;
// UTF-16 output with room for 20 candidates, a module of letters and digits without signs, and the
// hooks the pipeline calls.

#include "ocr/alpha/frame1/FirstFrameModule.h"

#include "ocr/alpha/frame1/LinePipeline.h"
#include "ocr/core/CodePages.h"
#include "tests/ocr/alpha/common/LineFixtures.h"
#include "tests/support/SkipUnlessInstalled.h"
#include "tools/glyphs/GlyphRenderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace {

// Letters, digits and signs, under the variant that allows the Turkish letters.
constexpr int16_t kSelector = 7;
constexpr int16_t kVariant = 2;

class TableModule : public ::testing::TestWithParam<size_t> {
protected:
    const ModuleConstants& constants() const { return *kFirstFrameModules[GetParam()]; }
};

INSTANTIATE_TEST_SUITE_P(FirstFrameModules, TableModule, ::testing::Range<size_t>(0, kFirstFrameModules.size()),
    [](const ::testing::TestParamInfo<size_t>& row) {
        std::string name = kFirstFrameModules[row.param]->name;
        std::erase(name, ' ');
        return name;
    });

// The code of each class is taken back to a class and to a character. classOfCode gives one class
// per code, so if two classes shared a code, at least one of them would fail the comparison.
TEST_P(TableModule, EveryClassHasACodeOfItsOwn)
{
    const ModuleConstants& m = constants();
    const ClassTables& tables = firstFrameModule(GetParam()).tables();
    ASSERT_EQ(tables.classCount, m.classCount());
    for (size_t cls = 0; cls < tables.classCodes.size(); ++cls) {
        const uint16_t code = tables.classCodes[cls];
        const char16_t character = m.classCharacter(cls);
        EXPECT_NE(code, 0) << "class " << cls << " cannot be written";
        EXPECT_EQ(tables.classOfCode(code), cls) << "code " << code << " names two classes";
        // A UTF-16 module's code is the character itself; a code-page module's code has to go
        // through the page of its language first.
        const uint16_t back = m.codeForm == CodeForm::Utf16 ? code : CodePageToUnicode(code, m.languageCode, 0);
        EXPECT_EQ(back, character) << "class " << cls;
    }
}

TEST_P(TableModule, ItsTrainedDataIsBuiltInAndItsContextsKeepItsCandidates)
{
    FirstFrameModule& module = firstFrameModule(GetParam());
    ASSERT_TRUE(module.hasClassifierData()) << constants().classifierFile;
    ClassifierContext* context = nullptr;
    ASSERT_TRUE(module.createClassifierContext(&context));
    EXPECT_EQ(context->classCount, constants().classCount());
    EXPECT_EQ(context->candidateCapacity, constants().candidateCapacity);
    FirstFrameModule::destroyClassifierContext(&context);
}

TEST_P(TableModule, TheAssemblyPutsItBehindItsRecogniser)
{
    OcrEngineState state;
    InstallFirstFrameModules(state);
    // lineModules is indexed by the recogniser's enum value, not by the table row. Comparing
    // addresses proves that the engine holds the very instance firstFrameModule returns, not an
    // equal one.
    EXPECT_EQ(state.values.lineModules[static_cast<size_t>(constants().recognizer)], &firstFrameModule(GetParam()));
}

// A variant reads the word files of the language its recogniser reads with it; a variant of no
// language reads the module's other dictionary, or none.
TEST(ModuleWordFiles, AVariantReadsTheFilesOfItsLanguage)
{
    const struct {
        const ModuleConstants& module;
        int16_t variant;
        const char* words;
        const char* roots;
    } cases[] = {
        {kTurkishModule, 0, "dict_tky.dat", nullptr},
        {kTurkishModule, 2, "dict_tky.dat", nullptr},
        {kCentralEuropeanModule, 4, "dict_slvn.dat", nullptr},
        {kCentralEuropeanModule, 12, "dict_eeu.dat", nullptr},
        {kWesternEuropeanModule, 2, "dict_fr.dat", nullptr},
        {kWesternEuropeanModule, 3, "dict_ger.dat", "rootword_ger.dat"},
        {kWesternEuropeanModule, 11, "dict_fi.dat", "rootword_fi.dat"},
        {kWesternEuropeanModule, 12, nullptr, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.module.name) + " variant " + std::to_string(c.variant));
        // EXPECT_STREQ compares the text, counts two null pointers as equal and a null pointer
        // against a name as a failure, so the nullptr rows assert that no file is named.
        EXPECT_STREQ(c.module.dictionaryFile(c.variant), c.words);
        EXPECT_STREQ(c.module.rootWordFile(c.variant), c.roots);
    }
}

TEST(ModuleChecks, TheTableRefusesRecordsThatContradictThemselves)
{
    // Copies the Turkish record and makes one change. The record passes unchanged, as checked
    // below, so a refusal can only come from that change.
    auto with = [](auto change) {
        ModuleConstants m = kTurkishModule;
        change(m);
        return m;
    };
    // Each row breaks one rule. In the first, the twelve Turkish letters differ from one another,
    // and it is the added a that repeats a shared class. kMaxCandidates + 1 is the smallest
    // capacity above the limit.
    const struct {
        const char* name;
        ModuleConstants record;
    } bad[] = {
        {"a class twice", with([](ModuleConstants& m) { m.nationalClasses = u"ÇĞÖÜİŞçğöüışa"; })},
        {"an upper-case letter outside its classes", with([](ModuleConstants& m) { m.nationalUpper = u"ÇΩ"; })},
        {"a shape letter outside its classes", with([](ModuleConstants& m) { m.nationalNarrow = u"ł"; })},
        {"no candidates", with([](ModuleConstants& m) { m.candidateCapacity = 0; })},
        {"more candidates than a cell holds",
            with([](ModuleConstants& m) { m.candidateCapacity = kMaxCandidates + 1; })},
    };
    EXPECT_TRUE(IsWellFormedModule(kTurkishModule));
    for (const auto& [name, record] : bad)
        EXPECT_FALSE(IsWellFormedModule(record)) << name;
    constexpr NationalVariantRow kRowBeyond16Bits[] = {{15, u"Çç"}};
    EXPECT_FALSE(IsWellFormedModule(with([&](ModuleConstants& m) { m.variantRows = kRowBeyond16Bits; })));
    constexpr std::u16string_view kForeignGroup[] = {u"Çλ"};
    EXPECT_FALSE(IsWellFormedModule(with([&](ModuleConstants& m) { m.lookAlikeGroups = kForeignGroup; })));
    // A cluster needs UTF-16 records, and two units at least.
    constexpr std::u16string_view kCluster[] = {u"\u0E01\u0E33"};
    EXPECT_FALSE(IsWellFormedModule(with([&](ModuleConstants& m) { m.clusterClasses = kCluster; })));
    constexpr std::u16string_view kOneUnit[] = {u"\u0E01"};
    // The form is changed as well, so that the refusal comes from the cluster's length of one unit
    // and not from the code page.
    EXPECT_FALSE(IsWellFormedModule(with([&](ModuleConstants& m) {
        m.codeForm = CodeForm::Utf16;
        m.clusterClasses = kOneUnit;
    })));
}

// The Turkish classes and data, written in UTF-16 and keeping 20 candidates.
constexpr ModuleConstants kWideTurkish = [] {
    // Classes and classifier file stay those of the Turkish module, so its trained data still fits
    // the class count, and a difference between the two modules' readings comes from the form or
    // the capacity.
    ModuleConstants m = kTurkishModule;
    m.codeForm = CodeForm::Utf16;
    m.candidateCapacity = 20;
    return m;
}();
static_assert(IsWellFormedModule(kWideTurkish));

// Draws text in a held-out font and owns the one image it is drawn into. Each draw frees the image
// before it, so a reference kept from an earlier draw then shows the new text.
class HeldOutLine : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::vector<std::string> paths = heldOutFontPaths();
        SKIP_UNLESS_INSTALLED(!paths.empty(), "fonts-liberation2");
        m_face = FontFace::open(paths.front());
        ASSERT_NE(m_face, nullptr);
    }
    void TearDown() override { releaseBitmapBlock(m_image); }

    BitmapPTR& draw(const std::u32string& text)
    {
        releaseBitmapBlock(m_image);
        // ASSERT_TRUE returns without a value and cannot be used in a function with a result, so a
        // failed drawing is recorded and the caller goes on with m_image as it is.
        EXPECT_TRUE(m_face->renderLine(text, RenderStyle {}, m_image));
        return m_image;
    }

    std::unique_ptr<FontFace> m_face;
    BitmapPTR m_image {};
};

TEST_F(HeldOutLine, AUtf16ModuleWritesWholeUnitsInSixFieldRecords)
{
    FirstFrameModule turkish(kTurkishModule);
    FirstFrameModule wide(kWideTurkish);
    LineResultBlock bytes {};
    LineResultBlock units {};
    ASSERT_EQ(turkish.recognizeLine(bytes, kSelector, kVariant, draw(U"şoföre yağız ılık")), 1);
    ASSERT_EQ(wide.recognizeLine(units, kSelector, kVariant, draw(U"şoföre yağız ılık")), 1);
    ASSERT_EQ(units.count, bytes.count);
    bool beyondLatin1 = false;
    for (int i = 0; i < units.count; ++i) {
        const LineResultRecord5& b = bytes.fiveField[i];
        const LineResultRecord6& u = units.sixField[i];
        EXPECT_EQ(u.code, CodePageToUnicode(b.code(), 16, 0)) << i;
        // The two forms mark a distance beyond their scale differently, 65535 in the wide record
        // and 255 in the byte. Other values agree, so 127 stays 127 in both.
        EXPECT_EQ(u.distance == 65535 ? 255 : u.distance, b.distance()) << i;
        EXPECT_EQ(u.left, b.left);
        EXPECT_EQ(u.right, b.right);
        EXPECT_EQ(u.top, b.top);
        EXPECT_EQ(u.bottom, b.bottom);
        // If no such letter were read, the comparisons would also hold for a module that writes
        // only low bytes. ş (0x015F), ğ (0x011F) and ı (0x0131) can supply a unit above 0xFF; ö
        // (0x00F6) cannot.
        beyondLatin1 = beyondLatin1 || u.code > 0xFF;
    }
    EXPECT_TRUE(beyondLatin1) << "no ş, ğ or ı read";
}

// Each module of the table answers a drawn letter of its own, under the first variant that allows
// it, with the letter's whole code among its candidates.
class DrawnTableModule : public HeldOutLine, public ::testing::WithParamInterface<size_t> { };

INSTANTIATE_TEST_SUITE_P(FirstFrameModules, DrawnTableModule, ::testing::Range<size_t>(0, kFirstFrameModules.size()),
    [](const ::testing::TestParamInfo<size_t>& row) {
        std::string name = kFirstFrameModules[row.param]->name;
        std::erase(name, ' ');
        return name;
    });

TEST_P(DrawnTableModule, ASingleLetterOfItsOwnAnswersItsWholeCode)
{
    FirstFrameModule& module = firstFrameModule(GetParam());
    const NationalVariantRow& row = module.constants().variantRows.front();
    const char16_t letter = row.letters.back();
    const std::optional<uint16_t> code = module.tables().codeOf(letter);
    ASSERT_TRUE(code);
    // The output holds the count, the candidates and one closing distance: for a capacity of 10
    // that is 12 units, and when all 10 are filled the count is at 0, the codes at 1 to 10 and the
    // distance at 11.
    std::vector<uint16_t> output(static_cast<size_t>(module.constants().candidateCapacity) + 2);
    ASSERT_EQ(module.recognizeChar(output, kSelector, row.variant, draw(std::u32string(1, letter))), 1);
    const auto candidates = std::span(output).subspan(1, output[0]);
    EXPECT_NE(std::find(candidates.begin(), candidates.end(), *code), candidates.end())
        << "U+" << std::hex << static_cast<uint32_t>(letter);
}

// Candidates come whole in either form: a UTF-16 module answers units beyond a byte.
TEST_F(HeldOutLine, AModuleKeepsAsManyCandidatesAsItsCapacity)
{
    FirstFrameModule turkish(kTurkishModule);
    FirstFrameModule wide(kWideTurkish);
    uint16_t ten[12] = {};
    uint16_t twenty[22] = {};
    ASSERT_EQ(turkish.recognizeChar(ten, kSelector, kVariant, draw(U"ş")), 1);
    ASSERT_EQ(wide.recognizeChar(twenty, kSelector, kVariant, draw(U"ş")), 1);
    EXPECT_EQ(ten[0], 10);
    EXPECT_EQ(twenty[0], 20);
    EXPECT_EQ(ten[1], 254); // ş in Windows-1254
    EXPECT_EQ(twenty[1], 0x015F); // whole, not cut to its low byte
    // For 20 candidates the 22 units above are accepted, while 21 are one short and the call
    // answers 0.
    EXPECT_EQ(wide.recognizeChar(std::span(twenty).first(21), kSelector, kVariant, draw(U"ş")), 0);
}

TEST(ModuleForms, SixFieldRecordsCarryWholeUnitsAndWideDistances)
{
    LineFixture f;
    // add takes left, top, right and bottom, with rows counted from the bottom of the line. The
    // writer turns them round for the height of 40: 30 becomes 40 - 1 - 30 = 9, and 12 becomes 27.
    LineNode* a = f.add(3, 30, 9, 12);
    a->result.count = 1;
    a->result.candidates[0] = 0x1EA0;
    // A cell's distance is divided by 32 for the record. 4095 gives 127, the largest value written
    // as it is, while 4096 would give 128 and is written as 65535.
    a->result.distances[0] = 4095;
    LineNode* b = f.add(10, 30, 12, 12);
    b->result.count = 1;
    b->result.candidates[0] = 'x';
    b->result.distances[0] = 4096;
    f.add(13, 30, 15, 12)->spaceFlag = 1;
    LineResultBlock block {};
    WriteLineResults(f.line, 40, MakeClassTables(CodeForm::Utf16, 0, {}), block);
    ASSERT_EQ(block.count, 3);
    EXPECT_EQ(block.sixField[0].code, 0x1EA0);
    EXPECT_EQ(block.sixField[0].distance, 127);
    EXPECT_EQ(block.sixField[0].left, 3);
    EXPECT_EQ(block.sixField[0].right, 9);
    EXPECT_EQ(block.sixField[0].top, 9);
    EXPECT_EQ(block.sixField[0].bottom, 27);
    EXPECT_EQ(block.sixField[1].distance, 65535);
    EXPECT_EQ(block.sixField[2].code, 32);
    EXPECT_EQ(block.sixField[2].distance, 0);
}

// Letters and digits without signs, and two letters beyond Latin-1.
constexpr ModuleConstants kLettersAndDigits = [] {
    ModuleConstants m = kTurkishModule;
    // The first 62 characters are 26 + 26 letters and 10 digits. The two national letters follow
    // as classes 62 and 63, which makes the 64 asserted below.
    m.sharedClasses = kLettersDigitsAndSymbols.substr(0, 62);
    m.nationalClasses = u"ŝĉ";
    // ŝ and ĉ are not in Windows-1254, the code page of the Turkish module, so the codes have to
    // be UTF-16.
    m.codeForm = CodeForm::Utf16;
    // The copied lists name Turkish letters that are no longer classes, and a record that names a
    // letter outside its classes is refused. Each list is therefore emptied or refilled with ŝ and
    // ĉ.
    m.nationalUpper = u"";
    m.nationalSameInBothCases = u"ŝĉ";
    m.nationalBodyOnly = u"";
    m.nationalCapHeight = u"ŝĉ";
    m.nationalDescending = u"";
    m.nationalNarrow = u"";
    m.variantRows = {};
    m.lookAlikeGroups = {};
    m.nationalSlantReferences = u"";
    m.nationalDetachedMarks = u"";
    m.context = {};
    m.projectionClassCount = 0;
    return m;
}();
static_assert(kLettersAndDigits.classCount() == 64 && IsWellFormedModule(kLettersAndDigits));

// Classes that stand for several units: a Devanagari conjunct and a Thai consonant with its vowel.
constexpr std::u16string_view kClusters[] = {u"\u0915\u094D\u0937", u"\u0E01\u0E33"};
// Clusters take the classes after the single characters: 64 for the three-unit conjunct and 65 for
// the two-unit Thai cluster, 66 in all.
constexpr ModuleConstants kWithClusters = [] {
    ModuleConstants m = kLettersAndDigits;
    m.clusterClasses = kClusters;
    return m;
}();
static_assert(kWithClusters.classCount() == 66 && IsWellFormedModule(kWithClusters));

TEST(ModuleForms, AClusterClassIsWrittenAsItsUnitsEachWithTheCellsBox)
{
    const ClassTables t = BuildClassTables(kWithClusters);
    // Classes are looked up by single units, so a cluster gets a unit of its own, counted from
    // kFirstClusterUnit: the second cluster, class 65, has kFirstClusterUnit + 1.
    ASSERT_EQ(t.classOf(static_cast<char32_t>(kFirstClusterUnit + 1)), 65);
    EXPECT_EQ(t.clusterOfCode(t.classCodes[64]), kClusters[0]);
    EXPECT_TRUE(t.clusterOfCode(t.classCodes[62]).empty());
    LineFixture f;
    LineNode* conjunct = f.add(3, 30, 9, 12);
    conjunct->result.count = 1;
    // The cell holds the cluster's own code, and the writer replaces it with the three units. With
    // the x this makes four records from two cells.
    conjunct->result.candidates[0] = t.classCodes[64];
    conjunct->result.distances[0] = 320;
    LineNode* x = f.add(10, 30, 12, 12);
    x->result.count = 1;
    x->result.candidates[0] = 'x';
    LineResultBlock block {};
    WriteLineResults(f.line, 40, t, block);
    ASSERT_EQ(block.count, 4);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(block.sixField[i].code, kClusters[0][static_cast<size_t>(i)]) << i;
        EXPECT_EQ(block.sixField[i].distance, 10) << i;
        EXPECT_EQ(block.sixField[i].left, 3) << i;
        EXPECT_EQ(block.sixField[i].right, 9) << i;
        EXPECT_EQ(block.sixField[i].top, 9) << i;
        EXPECT_EQ(block.sixField[i].bottom, 27) << i;
    }
    EXPECT_EQ(block.sixField[3].code, 'x');

    // A cluster that no longer fits whole in the block is left out.
    LineFixture full;
    // Capacity - 1 spaces leave room for one record, and the Thai cluster needs two. Writing its
    // first unit alone would leave a consonant without its vowel.
    for (int i = 0; i < LineResultBlock::Capacity - 1; ++i)
        full.add(i, 1, i, 0)->spaceFlag = 1;
    full.add(600, 1, 601, 0)->result.candidates[0] = t.classCodes[65];
    WriteLineResults(full.line, 2, t, block);
    EXPECT_EQ(block.count, LineResultBlock::Capacity - 1);
}

TEST(ModuleForms, AModuleWithoutSignsHasNoneToOffer)
{
    const ClassTables t = BuildClassTables(kLettersAndDigits);
    ASSERT_EQ(t.classCount, 64);
    EXPECT_EQ(t.classOf(U'ŝ'), 62);
    EXPECT_EQ(t.classCodes[63], 0x0109);
    EXPECT_EQ(t.kinds[63], kKindLower);
    EXPECT_EQ(t.named.hyphen, kNoClass);
    EXPECT_EQ(t.named.fullStop, kNoClass);
    EXPECT_TRUE(t.named.smallMarks.empty());
    // The shared look-alike groups keep the members the module has.
    EXPECT_EQ(t.partnerCounts[t.classOf(U'I')], 2);

    const std::vector<uint16_t> masks = BuildGroupMasks(kLettersAndDigits, t, 2);
    std::vector<uint16_t> classes(65);
    ClassifierCellInput mark;
    mark.restriction = kSmallMark;
    EXPECT_EQ(SelectCandidateClasses(mark, t, classes.data(), masks, 7), 0);
    ClassifierCellInput thin;
    thin.restriction = kThinCell;
    const int n = SelectCandidateClasses(thin, t, classes.data(), masks, 1);
    ASSERT_GT(n, 0);
    EXPECT_EQ(classes[static_cast<size_t>(n - 1)], t.classOf(U'J'));

    // A cell without candidates beside a space is no full stop, though neither has a class.
    LineFixture f;
    // The empty cell has no class and the full stop has none either, so a plain comparison of the
    // two would find them equal, and the space between the cells could be taken for a false one.
    // Three children left show that it stays.
    f.addCell(t.classOf(U'a'), 0, 5);
    f.addCell(0, 6, 8, 10, true);
    f.addCell(0, 20, 25)->result.count = 0;
    RemoveFalseSpaces(f.area, f.line, t, 20);
    EXPECT_EQ(f.childCount(), 3);
}

// The hooks of kHooked write what they saw here.
struct HookLog {
    std::vector<std::string> calls;
    std::string failAt; // the hook that answers false
    bool dropLastCell = false; // the context hook removes the line's last cell
};

// The hooks are lambdas without captures in a constexpr record, so they have no state of their own
// and reach the test through this one static log. It outlives each test, which is why the fixture
// clears it.
HookLog& hookLog()
{
    static HookLog log;
    return log;
}

bool logHook(const char* name, FirstFrameLinePass& pass)
{
    HookLog& log = hookLog();
    const LineNode* line = FirstTextLine(pass.area);
    // The call is logged before the answer is chosen, so a failing hook still appears in the list.
    // The suffix keeps the expected list from matching if a hook runs before the line has cells.
    log.calls.push_back(std::string(name) + (line != nullptr && line->firstChild != nullptr ? "" : " without cells"));
    return log.failAt != name;
}

constexpr ModuleConstants kHooked = [] {
    ModuleConstants m = kTurkishModule;
    m.hooks.afterClassification = [](FirstFrameLinePass& pass) { return logHook("classification", pass); };
    m.hooks.afterSplitting = [](FirstFrameLinePass& pass) { return logHook("splitting", pass); };
    m.hooks.afterWordPass = [](FirstFrameLinePass& pass) { return logHook("word pass", pass); };
    m.hooks.afterContextPass = [](FirstFrameLinePass& pass) {
        if (hookLog().dropLastCell) {
            // Expects at least one cell, since last is dereferenced at once. The cell goes before
            // logHook looks at the line, so dropping an only cell would be logged as without
            // cells.
            LineNode* last = FirstTextLine(pass.area)->firstChild;
            while (last->next != nullptr)
                last = last->next;
            RemoveComponentNode(pass.area, last);
        }
        return logHook("context pass", pass);
    };
    return m;
}();

class ModuleHooksTest : public ::testing::Test {
protected:
    void SetUp() override { hookLog() = {}; }

    // Three blocks of ink, read as three cells.
    static std::unique_ptr<LineImage> blocks()
    {
        return LineImage::fromArt({
            "..............................",
            ".######....######....######...",
            ".######....######....######...",
            ".##..##....##..##....##..##...",
            ".##..##....##..##....##..##...",
            ".##..##....##..##....##..##...",
            ".##..##....##..##....##..##...",
            ".######....######....######...",
            ".######....######....######...",
            "..............................",
        });
    }
};

TEST_F(ModuleHooksTest, HooksRunInOrderOnTheClassifiedLine)
{
    FirstFrameModule module(kHooked);
    const auto image = blocks();
    LineResultBlock block {};
    ASSERT_EQ(module.recognizeLine(block, kSelector, kVariant, image->bitmap), 1);
    EXPECT_EQ(hookLog().calls, (std::vector<std::string> {"classification", "splitting", "word pass", "context pass"}));
    EXPECT_EQ(block.count, 3);

    // The log is cleared before the flag is set, because this assignment resets dropLastCell too.
    hookLog() = {};
    hookLog().dropLastCell = true;
    ASSERT_EQ(module.recognizeLine(block, kSelector, kVariant, image->bitmap), 1);
    // Two records are left because the hook runs before the records are written; a cell it removes
    // does not reach the block.
    EXPECT_EQ(block.count, 2);
}

TEST_F(ModuleHooksTest, AHookThatFailsEndsTheLineUnwritten)
{
    FirstFrameModule module(kHooked);
    const auto image = blocks();
    hookLog().failAt = "word pass";
    LineResultBlock block {};
    // A finished reading would give 3, so the 7 that is still there afterwards shows that the
    // block was not written.
    block.count = 7;
    EXPECT_EQ(module.recognizeLine(block, kSelector, kVariant, image->bitmap), 0);
    EXPECT_EQ(block.count, 7);
    EXPECT_EQ(hookLog().calls, (std::vector<std::string> {"classification", "splitting", "word pass"}));
}

} // namespace
