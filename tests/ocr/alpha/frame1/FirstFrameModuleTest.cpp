#include "ocr/alpha/frame1/FirstFrameModule.h"
#include "ocr/alpha/frame1/ClassifierFiles.h"
#include "ocr/alpha/frame1/FirstFrameEntryPoints.h"

#include "tests/ocr/alpha/common/LineFixtures.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// The header of a dictionary without words for lengths up to 30: entry 1 points past it.
constexpr int32_t kEmptyHeaderSize = 4 * 32;

// A data folder holding a dictionary file per name (the bytes after its header name the file).
class ModuleLifeCycle : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_folder = fs::temp_directory_path() / ("frame1-" + std::to_string(::getpid()));
        fs::create_directories(m_folder);
        for (const char* name : {"dict_tky.dat", "dict_po.dat", "dict_cz.dat", "dict_eeu.dat"}) {
            std::string header(kEmptyHeaderSize, '\0');
            header[4] = static_cast<char>(kEmptyHeaderSize);
            std::ofstream(m_folder / name) << header << name;
        }
        ASSERT_EQ(OcrSetDataFolder(m_folder.c_str()), 1);
    }
    void TearDown() override
    {
        ocrEngineState().reset();
        fs::remove_all(m_folder);
    }

    static std::string mappedName(const FirstFrameModule& module)
    {
        const MappedDataFile& file = module.dictionary();
        return file.mapped() ? std::string(reinterpret_cast<const char*>(file.base) + kEmptyHeaderSize,
                   static_cast<size_t>(file.size - kEmptyHeaderSize))
                             : std::string();
    }

    fs::path m_folder;
};

TEST_F(ModuleLifeCycle, InitsCountAndTheLastReleaseUnmaps)
{
    FirstFrameModule module(kTurkishModule);
    EXPECT_EQ(module.init(0), 1);
    EXPECT_EQ(module.init(0), 1);
    module.release();
    EXPECT_EQ(mappedName(module), "dict_tky.dat");
    module.release();
    EXPECT_FALSE(module.dictionary().mapped());
    // A release too many stays at 0, so that the next init loads again.
    module.release();
    EXPECT_EQ(module.referenceCount(), 0);
    module.init(0);
    EXPECT_EQ(module.referenceCount(), 1);
    EXPECT_EQ(mappedName(module), "dict_tky.dat");
    module.release();
}

TEST_F(ModuleLifeCycle, AnotherCentralEuropeanLanguageMapsItsOwnDictionary)
{
    FirstFrameModule module(kCentralEuropeanModule);
    module.init(2);
    EXPECT_EQ(mappedName(module), "dict_po.dat");
    module.init(6); // Czech after Polish, without a release
    EXPECT_EQ(mappedName(module), "dict_cz.dat");
    EXPECT_EQ(module.loadedVariant(), 6);
    module.release();
    module.release();
    module.init(12); // no row of its own
    EXPECT_EQ(mappedName(module), "dict_eeu.dat");
    module.release();
}

TEST_F(ModuleLifeCycle, ADictionaryWhoseHeaderLeavesTheFileIsNotMapped)
{
    std::string header(kEmptyHeaderSize, '\0');
    header[4] = static_cast<char>(kEmptyHeaderSize);
    header[4 * 3] = 100; // the words of two letters would end 100 bytes into an empty word area
    std::ofstream(m_folder / "dict_po.dat", std::ios::trunc) << header;
    FirstFrameModule module(kCentralEuropeanModule);
    EXPECT_EQ(module.init(2), 1);
    EXPECT_FALSE(module.dictionary().mapped());
    EXPECT_FALSE(module.wordDictionary().available());
    module.release();
}

TEST_F(ModuleLifeCycle, AMissingDictionaryLeavesTheModuleWorking)
{
    FirstFrameModule module(kCentralEuropeanModule);
    EXPECT_EQ(module.init(3), 1); // no dict_hu.dat
    EXPECT_FALSE(module.dictionary().mapped());
    EXPECT_EQ(module.loadDictionary(3), 0);
    ClassifierContext* context = nullptr;
    EXPECT_TRUE(module.createClassifierContext(&context));
    ASSERT_NE(context, nullptr);
    EXPECT_EQ(context->classCount, 176);
    EXPECT_EQ(context->shift, 7);
    EXPECT_TRUE(FirstFrameModule::destroyClassifierContext(&context));
    module.release();
}

TEST(FirstFrameResults, RecordsCarryCodesDistanceBytesAndRowsFromTheTop)
{
    LineFixture f;
    LineNode* a = f.add(3, 30, 9, 12);
    a->result.count = 1;
    a->result.candidates[0] = 0x161; // only the low byte is written
    a->result.distances[0] = 4095;
    LineNode* b = f.add(10, 30, 12, 12);
    b->result.count = 1;
    b->result.candidates[0] = 'x';
    b->result.distances[0] = 4096;
    LineNode* space = f.add(13, 30, 15, 12);
    space->spaceFlag = 1;
    LineResultBlock block {};
    WriteLineResults(f.line, 40, MakeClassTables(CodeForm::CodePage, 16, {}), block);
    ASSERT_EQ(block.count, 3);
    EXPECT_EQ(block.fiveField[0].code(), 0x61);
    EXPECT_EQ(block.fiveField[0].distance(), 127);
    EXPECT_EQ(block.fiveField[0].left, 3);
    EXPECT_EQ(block.fiveField[0].right, 9);
    EXPECT_EQ(block.fiveField[0].top, 9);
    EXPECT_EQ(block.fiveField[0].bottom, 27);
    EXPECT_EQ(block.fiveField[1].distance(), 255);
    EXPECT_EQ(block.fiveField[2].code(), 32);
    EXPECT_EQ(block.fiveField[2].distance(), 0);
}

TEST(FirstFrameResults, AtMost512RecordsAreWritten)
{
    LineFixture f;
    for (int i = 0; i < 600; ++i)
        f.add(i, 1, i, 0)->spaceFlag = 1;
    LineResultBlock block {};
    WriteLineResults(f.line, 2, MakeClassTables(CodeForm::CodePage, 16, {}), block);
    EXPECT_EQ(block.count, 512);
}

TEST(FirstFrameResults, FragmentedPrintIsRepairedBeforeReading)
{
    // A bar of 20 one-pixel columns with one-pixel gaps: more than one piece per 9.6 pixels, so the
    // gaps of its middle row (six black neighbours each) are filled and the bar becomes one piece.
    LineImage bar(48, 12);
    for (int32_t x = 4; x < 43; x += 2) {
        for (int32_t y = 4; y < 7; ++y)
            bar.setBlack(x, y);
    }
    LineResultBlock block {};
    ASSERT_EQ(RecognizeTurkishLine(block, 7, 2, bar.bitmap), 1);
    // The repaired bar is one component; its notched edge rows may then be cut by the splitting
    // stage, but its cells still cover it end to end.
    ASSERT_GE(block.count, 1);
    EXPECT_EQ(block.fiveField[0].left, 4);
    EXPECT_EQ(block.fiveField[block.count - 1].right, 42);
    EXPECT_TRUE(bar.isBlack(5, 5)); // the line image itself was repaired
    EXPECT_FALSE(bar.isBlack(5, 4)); // a gap pixel of the edge rows has only four black neighbours
}

TEST(FirstFrameResults, BlankAndBrokenImagesFailWithoutTouchingTheBlock)
{
    LineImage blank(60, 20);
    LineResultBlock block {};
    block.count = 7;
    EXPECT_EQ(RecognizeTurkishLine(block, 7, 2, blank.bitmap), 0);
    EXPECT_EQ(RecognizeCentralEuropeanLine(block, 7, 2, BitmapPTR {}), 0);
    EXPECT_EQ(block.count, 7);
    uint16_t output[12];
    EXPECT_EQ(RecognizeTurkishChar(output, 7, 2, blank.bitmap), 0);
}

TEST(FirstFrameData, DamagedClassifierFilesAreRefused)
{
    const int32_t classes = kTurkishModule.classCount();
    const std::span<const uint8_t> good = EmbeddedClassifierFile(kTurkishModule.classifierFile);
    ASSERT_TRUE(ParseClassifierData(good, classes).has_value());
    EXPECT_FALSE(ParseClassifierData(good, 176).has_value());
    EXPECT_FALSE(ParseClassifierData(good.first(good.size() - 1), classes).has_value());
    std::vector<uint8_t> copy(good.begin(), good.end());
    copy.push_back(0);
    EXPECT_FALSE(ParseClassifierData(copy, classes).has_value());
    copy.pop_back();
    EXPECT_TRUE(ParseClassifierData(copy, classes).has_value());
    const size_t counts = 12 + 64 * 385 * 2 + 64 * 4 + 512;
    copy[counts] = 11; // more prototypes than a class may have
    EXPECT_FALSE(ParseClassifierData(copy, classes).has_value());
    EXPECT_FALSE(ParseClassifierData({}, classes).has_value());
}

} // namespace
