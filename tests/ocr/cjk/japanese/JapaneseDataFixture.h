#pragma once

// A data folder with made-up "jocr" data: a few classes own prototypes made from drawn cells
// (tests/ocr/cjk/common/CjkDataFixture.h).

#include "ocr/cjk/chinese/ChineseClasses.h"
#include "ocr/cjk/japanese/JapaneseClasses.h"
#include "ocr/cjk/japanese/JapaneseClassifier.h"
#include "ocr/cjk/japanese/JapaneseRecognizer.h"
#include "ocr/core/OcrEngineState.h"
#include "tests/ocr/cjk/chinese/ChineseDataFixture.h"

#include <gtest/gtest.h>

namespace japanesefixture {

using namespace chinesefixture;

inline constexpr uint16_t kKanaKanji = 0x30;
inline constexpr uint16_t kEverything = 0x30 | CjkCellClasses::Letters | CjkCellClasses::Digits;

inline uint16_t classOf(uint16_t natural)
{
    return static_cast<uint16_t>(JapaneseCodeToClassAll(storedCode(natural)));
}

inline const Cell& ringCell()
{
    static const Cell cell = cellOf({
        "..######..",
        ".#......#.",
        "#........#",
        "#........#",
        "#........#",
        "#........#",
        "#........#",
        "#........#",
        ".#......#.",
        "..######..",
    });
    return cell;
}

// Classes: カ and エ boxes; 亜 and 唖 posts; the digit 0, the sign # and the letter o boxes; 〇 a
// box listed under no centre.
inline std::vector<uint8_t> japaneseData()
{
    DataBuilder builder(JapaneseDataLayout());
    for (uint16_t natural : {uint16_t {0x834A}, uint16_t {0x8347}, uint16_t {'0'}, uint16_t {'#'}, uint16_t {'o'}})
        builder.add(classOf(natural), storedCode(natural), boxCell());
    for (uint16_t natural : {uint16_t {0x889F}, uint16_t {0x88A0}})
        builder.add(classOf(natural), storedCode(natural), postCell());
    builder.add(classOf(0x815A), storedCode(0x815A), boxCell(), false);
    return builder.bytes();
}

class JapaneseDataTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ocrEngineState().reset();
        ReleaseJapaneseEngine();
        folder = freshFolder("ocr-japanese");
        ASSERT_EQ(OcrSetDataFolder(folder.c_str()), 1);
    }
    void TearDown() override
    {
        ReleaseJapaneseEngine();
        ocrEngineState().reset();
        std::filesystem::remove_all(folder);
    }

    void writeData(const std::vector<uint8_t>& bytes = japaneseData()) { writeBytes(folder / "jocr", bytes); }

    std::filesystem::path folder;
};

} // namespace japanesefixture
