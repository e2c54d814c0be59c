/*
 * Checks the process-wide engine state: its data folder, cancel request, version text, mapped
 * files and the replaceable stages it points to. A stage that nobody has installed is a shared
 * not-available object, so a caller can use the pointer without a null test and gets an error
 * answer instead. Since all of this sits in one object, the fixture resets it before and after
 * each test. The later tests install dummies through the seam visitor, reset the state and compare
 * addresses to see that every default is back.
 */
#include "ocr/core/OcrEngineState.h"

#include "ocr/core/CjkLineRecognizer.h"
#include "ocr/core/GlimmetKernel.h"
#include "ocr/core/LineFinder.h"
#include "ocr/core/LineRecognitionStages.h"
#include "ocr/core/LineRecognizerModule.h"
#include "ocr/core/WordLookup.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Every seam of the state holds the not-available object of its kind, and the pen-camera process
// flag its first value.
void expectNothingInstalled(const OcrEngineState& state)
{
    // Compares addresses, not behaviour: the not-available objects are shared, so an uninstalled
    // slot must point at that very object.
    for (const LineRecognizerModule* module : state.values.lineModules)
        EXPECT_EQ(module, &NotAvailable::lineRecognizer());
    for (const CjkLineRecognizer* recognizer : state.values.cjkRecognizers)
        EXPECT_EQ(recognizer, &NotAvailable::cjkRecognizer());
    EXPECT_EQ(state.values.lineFinder, &NotAvailable::lineFinder());
    EXPECT_EQ(state.values.stages, &NotAvailable::lineStages());
    EXPECT_EQ(state.values.glimmetKernel, &NotAvailable::glimmetKernel());
    EXPECT_EQ(state.values.arabicWords, &NotAvailable::wordLookup());
    EXPECT_EQ(state.values.glimmetProcessFlag, 1);
}

// Resets on both sides, so that a folder, mapped file or pending cancel request neither reaches a
// test from earlier code nor leaks out of it.
class EngineStateTest : public ::testing::Test {
protected:
    void SetUp() override { ocrEngineState().reset(); }
    void TearDown() override { ocrEngineState().reset(); }
};

TEST_F(EngineStateTest, DataFolderGetsOneSeparatorUnlessItEndsInOne)
{
    // Both the slash and the backslash count as a closing separator; a slash is what gets added
    // when neither is there.
    const struct {
        const char* given;
        const char* stored;
    } cases[] = {{"/data/ocr", "/data/ocr/"}, {"/data/ocr/", "/data/ocr/"}, {"C:\\ocr\\", "C:\\ocr\\"}};
    for (const auto& c : cases) {
        EXPECT_EQ(OcrSetDataFolder(c.given), 1) << c.given;
        EXPECT_STREQ(ocrEngineState().values.dataFolder, c.stored) << c.given;
    }
}

TEST_F(EngineStateTest, DataFolderRefusesWhatDoesNotFitAndKeepsTheOldOne)
{
    ASSERT_EQ(OcrSetDataFolder("/kept"), 1);
    // The longest folder that fits: size - 2 characters, one added separator and the terminating
    // zero fill the buffer exactly. One character more would need size + 1.
    const std::string fits(OcrEngineState::kDataFolderSize - 2, 'a');
    const std::string tooLong(OcrEngineState::kDataFolderSize - 1, 'a');
    EXPECT_EQ(OcrSetDataFolder(nullptr), 0);
    EXPECT_EQ(OcrSetDataFolder(""), 0);
    EXPECT_EQ(OcrSetDataFolder(tooLong.c_str()), 0);
    // The three refused calls must leave the stored folder whole, not emptied or half overwritten.
    EXPECT_STREQ(ocrEngineState().values.dataFolder, "/kept/");
    EXPECT_EQ(OcrSetDataFolder(fits.c_str()), 1);
    // The extra one is the separator that was added.
    EXPECT_EQ(std::strlen(ocrEngineState().values.dataFolder), fits.size() + 1);
}

TEST_F(EngineStateTest, ACancelRequestIsTakenOnce)
{
    // Taking a request also clears it, so the answers run 0 before any request, 1 after it, then 0
    // again.
    EXPECT_EQ(OcrTakeCancelRequest(), 0);
    EXPECT_EQ(OcrRequestCancel(), 1);
    EXPECT_EQ(OcrTakeCancelRequest(), 1);
    EXPECT_EQ(OcrTakeCancelRequest(), 0);
}

// One thread requests while this one polls, 200 times over. A lost request would leave the inner
// loop spinning for good, and a request taken twice would push the sum above 200.
TEST_F(EngineStateTest, RequestsFromAnotherThreadAreNeitherLostNorDoubled)
{
    int taken = 0;
    for (int round = 0; round < 200; ++round) {
        std::thread requester([] { OcrRequestCancel(); });
        int polls = 0;
        while (polls == 0)
            polls += OcrTakeCancelRequest();
        requester.join();
        // Polls once more after the join, when the requester can add nothing further; this must
        // give 0, so each round adds exactly 1.
        taken += polls + OcrTakeCancelRequest();
    }
    EXPECT_EQ(taken, 200);
}

TEST_F(EngineStateTest, VersionTextNamesTheProjectVersionAndFitsItsBuffer)
{
    char buffer[128] = {};
    const int written = OcrGetVersionText(buffer, sizeof buffer);
    EXPECT_EQ(std::string(buffer), std::string("OcrEngine Version : ") + LORIMEL_VERSION);
    // The answer counts the characters written, without the terminating zero.
    EXPECT_EQ(written, static_cast<int>(std::strlen(buffer)));

    char small[8];
    // Eight bytes hold seven characters and the zero. The answer is the cut length, not the length
    // the full text would have had, as snprintf would give.
    EXPECT_EQ(OcrGetVersionText(small, sizeof small), 7);
    EXPECT_STREQ(small, "OcrEngi");
}

TEST_F(EngineStateTest, MapsFilesFromTheDataFolderAndResetUnmapsThem)
{
    const fs::path folder = fs::temp_directory_path() / ("engine-state-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    // The temporary stream closes at the end of this statement, so the four bytes are on disk
    // before the file is mapped.
    std::ofstream(folder / "table.dat", std::ios::binary) << "abcd";
    ASSERT_EQ(OcrSetDataFolder(folder.c_str()), 1);

    OcrEngineState& state = ocrEngineState();
    // A failed mapping reports false and leaves the slot unmapped; it doesn't end the test's use
    // of that slot.
    EXPECT_FALSE(state.mapFile(EngineDataFile::CodeTable, "missing.dat"));
    EXPECT_FALSE(state.file(EngineDataFile::CodeTable).mapped());
    ASSERT_TRUE(state.mapFile(EngineDataFile::CodeTable, "table.dat"));
    EXPECT_EQ(state.file(EngineDataFile::CodeTable).size, 4);
    // Big-endian reading puts the first byte on top: 'a' to 'd' are 0x61 to 0x64.
    EXPECT_EQ(state.file(EngineDataFile::CodeTable).reader().u32be(0), 0x61626364u);

    // From here on, each kind of value gets something other than its default, so that a field
    // forgotten by reset() shows up below.
    state.loadedFlag(EngineRecognizer::Thai) = 1;
    state.referenceCount(EngineRecognizer::Greek) = 2;
    state.values.currentLanguage = 5;
    int stage = 0; // stands for an installed stage; reset() must not call it
    forEachSeam(state.values, [&](std::string_view, auto*& seam, auto&) {
        // Every seam gets the address of a plain int, cast to its own pointer type. Only the
        // pointer value may be used; a call through it would be undefined behaviour.
        seam = reinterpret_cast<std::remove_reference_t<decltype(seam)>>(&stage);
    });
    state.values.glimmetProcessFlag = 0;
    OcrRequestCancel();
    state.reset();
    EXPECT_FALSE(state.file(EngineDataFile::CodeTable).mapped());
    EXPECT_EQ(state.loadedFlag(EngineRecognizer::Thai), 0u);
    EXPECT_EQ(state.referenceCount(EngineRecognizer::Greek), 0);
    EXPECT_EQ(state.values.currentLanguage, 0);
    EXPECT_STREQ(state.values.dataFolder, "");
    expectNothingInstalled(state);
    // The request made before the reset must not cancel work that starts after it.
    EXPECT_EQ(OcrTakeCancelRequest(), 0);
    fs::remove_all(folder);
}

// The visitor reaches each seam's own slot once, under a name of its own, and hands it with the
// not-available object of its kind.
TEST_F(EngineStateTest, SeamVisitorNamesEverySlotOnce)
{
    OcrEngineState::Values values;
    std::vector<const void*> slots;
    // Starts at kCjkRecognizerCount because the visitor passes over the lower lineModules entries;
    // the CJK recognizers are reached through their own array.
    for (size_t i = OcrEngineState::kCjkRecognizerCount; i < OcrEngineState::kRecognizerCount; ++i)
        slots.push_back(&values.lineModules[i]);
    for (auto& recognizer : values.cjkRecognizers)
        slots.push_back(&recognizer);
    // Order matters: the list is compared element by element with the order in which the visitor
    // goes, so a new seam must be added at the matching place.
    slots.insert(slots.end(), {&values.lineFinder, &values.stages, &values.glimmetKernel, &values.arabicWords});

    std::vector<const void*> visited;
    std::set<std::string> names;
    forEachSeam(values, [&](std::string_view name, auto*& seam, auto& notAvailable) {
        EXPECT_EQ(seam, &notAvailable) << name;
        // emplace reports false for a name already in the set, which catches two seams sharing
        // one.
        EXPECT_TRUE(names.emplace(name).second) << name;
        visited.push_back(&seam);
    });
    EXPECT_EQ(visited, slots);
    EXPECT_TRUE(names.contains("lineModules.Turkish"));
    EXPECT_TRUE(names.contains("cjkRecognizers.Korean"));
    EXPECT_TRUE(names.contains("glimmetKernel"));
}

TEST_F(EngineStateTest, AFreshStateHoldsStagesThatAnswerNotAvailable)
{
    // Uses a newly constructed object instead of the shared one, so the defaults come from
    // construction and not from reset(). The calls below then show that each stage answers with an
    // error and leaves its outputs as they were.
    const OcrEngineState fresh;
    expectNothingInstalled(fresh);

    const OcrEngineState::Values& seams = fresh.values;
    LineResultBlock block {};
    EXPECT_EQ(seams.lineModules[0]->init(1), kNotAvailable);
    EXPECT_EQ(seams.lineModules[0]->recognizeLine(block, 0, 1, BitmapPTR {}), kNotAvailable);
    EXPECT_EQ(block.count, 0);
    PageNodePool pool {};
    PageNode line {};
    EXPECT_EQ(seams.cjkRecognizers[0]->recognizeLine(pool, &line, CjkLineRequest {}, BitmapPTR {}), kNotAvailable);
    // An arbitrary start value; it must still be 7 after the call, so callers can't take the
    // output as a result.
    int lineCount = 7;
    EXPECT_EQ(seams.lineFinder->getLineSkew(BitmapPTR {}, nullptr, 0, &lineCount, nullptr, 0, 5, false), kNotAvailable);
    EXPECT_EQ(lineCount, 7);
    BitmapInfoHeader* picture = nullptr;
    GlimmetFlatResult flat;
    // The kernel keeps to its own error codes, so this isn't kNotAvailable; binarize below answers
    // -1.
    EXPECT_EQ(seams.glimmetKernel->runProcess(&picture, GlimmetOptions {}, 1, flat), kGlimmetNoGroupingPool);
    EXPECT_EQ(flat.values, nullptr);
    EXPECT_EQ(seams.glimmetKernel->binarize(nullptr, &picture, 9), -1);
    EXPECT_EQ(picture, nullptr);
    std::u16string base = u"kept";
    EXPECT_EQ(seams.arabicWords->lookupWord(u"\u0643\u062A\u0627\u0628"), kNotAvailable);
    EXPECT_EQ(seams.arabicWords->matchBaseForm(u"\u0643\u062A\u0627\u0628", base), kNotAvailable);
    EXPECT_EQ(base, u"kept");
    EXPECT_EQ(seams.stages->loadLanguageData(5), kNotAvailable);
    OcrCharResult results[2] {};
    EXPECT_EQ(seams.stages->recognizeLineToResults(pool, &line, 5, results, 2, BitmapPTR {}), kNotAvailable);
    // This stage returns a node pointer, so null is its way to say not available.
    EXPECT_EQ(seams.stages->cloneLineAsBlock(pool, &line), nullptr);
    EXPECT_EQ(seams.stages->recognizeCjkLine(pool, OcrRecogParams {}, &line, 1, BitmapPTR {}), kNotAvailable);
    EXPECT_EQ(seams.stages->recognizeLineByLanguage(OcrRecogParams {}, pool, &line, 7, BitmapPTR {}), kNotAvailable);
}

} // namespace
