#include "ocr/core/OcrEngineState.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace {

namespace fs = std::filesystem;

class EngineStateTest : public ::testing::Test {
protected:
    void SetUp() override { ocrEngineState().reset(); }
    void TearDown() override { ocrEngineState().reset(); }
};

TEST_F(EngineStateTest, DataFolderGetsOneSeparatorUnlessItEndsInOne)
{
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
    const std::string fits(OcrEngineState::kDataFolderSize - 2, 'a');
    const std::string tooLong(OcrEngineState::kDataFolderSize - 1, 'a');
    EXPECT_EQ(OcrSetDataFolder(nullptr), 0);
    EXPECT_EQ(OcrSetDataFolder(""), 0);
    EXPECT_EQ(OcrSetDataFolder(tooLong.c_str()), 0);
    EXPECT_STREQ(ocrEngineState().values.dataFolder, "/kept/");
    EXPECT_EQ(OcrSetDataFolder(fits.c_str()), 1);
    EXPECT_EQ(std::strlen(ocrEngineState().values.dataFolder), fits.size() + 1);
}

TEST_F(EngineStateTest, ACancelRequestIsTakenOnce)
{
    EXPECT_EQ(OcrTakeCancelRequest(), 0);
    EXPECT_EQ(OcrRequestCancel(), 1);
    EXPECT_EQ(OcrTakeCancelRequest(), 1);
    EXPECT_EQ(OcrTakeCancelRequest(), 0);
}

TEST_F(EngineStateTest, RequestsFromAnotherThreadAreNeitherLostNorDoubled)
{
    int taken = 0;
    for (int round = 0; round < 200; ++round) {
        std::thread requester([] { OcrRequestCancel(); });
        int polls = 0;
        while (polls == 0)
            polls += OcrTakeCancelRequest();
        requester.join();
        taken += polls + OcrTakeCancelRequest();
    }
    EXPECT_EQ(taken, 200);
}

TEST_F(EngineStateTest, VersionTextNamesTheProjectVersionAndFitsItsBuffer)
{
    char buffer[128] = {};
    const int written = OcrGetVersionText(buffer, sizeof buffer);
    EXPECT_EQ(std::string(buffer), std::string("OcrEngine Version : ") + LORIMEL_VERSION);
    EXPECT_EQ(written, static_cast<int>(std::strlen(buffer)));

    char small[8];
    EXPECT_EQ(OcrGetVersionText(small, sizeof small), 7);
    EXPECT_STREQ(small, "OcrEngi");
}

TEST_F(EngineStateTest, MapsFilesFromTheDataFolderAndResetUnmapsThem)
{
    const fs::path folder = fs::temp_directory_path() / ("engine-state-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    std::ofstream(folder / "table.dat", std::ios::binary) << "abcd";
    ASSERT_EQ(OcrSetDataFolder(folder.c_str()), 1);

    OcrEngineState& state = ocrEngineState();
    EXPECT_FALSE(state.mapFile(EngineDataFile::CodeTable, "missing.dat"));
    EXPECT_FALSE(state.file(EngineDataFile::CodeTable).mapped());
    ASSERT_TRUE(state.mapFile(EngineDataFile::CodeTable, "table.dat"));
    EXPECT_EQ(state.file(EngineDataFile::CodeTable).size, 4);
    EXPECT_EQ(state.file(EngineDataFile::CodeTable).reader().u32be(0), 0x61626364u);

    state.loadedFlag(EngineRecognizer::Thai) = 1;
    state.referenceCount(EngineRecognizer::Greek) = 2;
    state.values.currentLanguage = 5;
    int seam = 0;
    state.values.layout = reinterpret_cast<LayoutServices*>(&seam);
    OcrRequestCancel();
    state.reset();
    EXPECT_FALSE(state.file(EngineDataFile::CodeTable).mapped());
    EXPECT_EQ(state.loadedFlag(EngineRecognizer::Thai), 0u);
    EXPECT_EQ(state.referenceCount(EngineRecognizer::Greek), 0);
    EXPECT_EQ(state.values.currentLanguage, 0);
    EXPECT_STREQ(state.values.dataFolder, "");
    EXPECT_EQ(state.values.layout, nullptr);
    EXPECT_EQ(OcrTakeCancelRequest(), 0);
    fs::remove_all(folder);
}

} // namespace
