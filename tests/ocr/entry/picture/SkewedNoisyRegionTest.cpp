// The line and block entries read a region whose lines climb or fall by up to 5 degrees, or that is
// strewn with 1 % salt-and-pepper, about as they read it level and clean (unturned, the lines of a
// region at 5 degrees were cut and spliced with each other, 79 %): two lines drawn in the held-out
// font, degraded as the corpus's pages are, at 1 and 8 bits, read through the phrases of a region (one per line) and
// the lines of a region (a line list), counted strictly without the spaces between words.

#include "ocr/assembly/EngineAssembly.h"
#include "ocr/core/OcrEngineState.h"
#include "ocr/entry/LineList.h"
#include "ocr/entry/picture/PhraseRecords.h"
#include "ocr/entry/picture/PictureEntryPoints.h"
#include "ocr/entry/picture/PictureWork.h"
#include "tests/ocr/lines/TextPage.h"
#include "tests/support/EditDistance.h"
#include "tests/support/SkipUnlessInstalled.h"
#include "tests/support/Utf8Char.h"
#include "tools/text_page/PictureDegradation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

const std::u32string kLines[] = {
    U"Pijamalı hasta yağız şoföre çabucak güvendi",
    U"Gökyüzü açık ve ılık, öğrenciler kitap okudu",
};

constexpr int kSize = 40;
constexpr int32_t kWidth = 1100;
constexpr int32_t kHeight = 330;

struct RegionCase {
    const char* name;
    int32_t tenths; // of a degree the lines rise to the right
    int32_t noise; // pixels in ten thousand set black or white
    int depth;
    double floor; // strict accuracy, a little under what both entries read today
};

const RegionCase kCases[] = {
    {"Level1Bit", 0, 0, 1, 0.98},
    {"Level8Bit", 0, 0, 8, 0.97},
    {"Rising2Degrees1Bit", 20, 0, 1, 0.99},
    {"Falling2Degrees8Bit", -20, 0, 8, 0.97},
    {"Rising5Degrees8Bit", 50, 0, 8, 0.98},
    {"Falling5Degrees1Bit", -50, 0, 1, 0.92},
    {"SaltAndPepper1Bit", 0, 100, 1, 0.98},
    {"SaltAndPepper8Bit", 0, 100, 8, 0.97},
    {"Rising2DegreesNoisy8Bit", 20, 100, 8, 0.93},
};

std::u32string withoutSpaces(std::u32string text)
{
    std::erase(text, U' ');
    return text;
}

std::string utf8Of(const std::u32string& text)
{
    std::string out;
    for (char32_t c : text)
        out += utf8(c);
    return out;
}

// The picture of the case as a scanner hands it on: the two lines drawn level, turned in grey, strewn
// with salt-and-pepper and, for a 1-bit case, cut at the middle grey.
OwnedBitmap drawnPicture(FontFace& face, const RegionCase& c)
{
    TextPage page(face, kWidth, kHeight);
    for (int k = 0; k < 2; ++k)
        page.addText(kLines[k], kSize, 40, 110 + k * 3 * kSize / 2);
    OwnedBitmap grey;
    EXPECT_TRUE(turnedGreyPicture(page.image(), c.tenths, grey.get()));
    if (c.noise > 0)
        addSaltAndPepper(grey.get(), c.noise, 11);
    if (c.depth == 8)
        return grey;
    OwnedBitmap oneBit;
    EXPECT_TRUE(thresholdGreyPicture(grey.get(), oneBit.get()));
    return oneBit;
}

class SkewedNoisyRegion : public ::testing::TestWithParam<RegionCase> {
protected:
    void SetUp() override
    {
        m_face = OpenHeldOutFont();
        SKIP_UNLESS_INSTALLED(m_face != nullptr, "fonts-liberation2");
        ocrEngineState().reset();
        InstallOcrEngineStages(ocrEngineState());
        ASSERT_EQ(OcrSetDataFolder(LORIMEL_RESOURCES_DIR), 1);
    }
    void TearDown() override { ocrEngineState().reset(); }

    std::unique_ptr<FontFace> m_face;
};

TEST_P(SkewedNoisyRegion, ReadsAsTheLevelCleanLines)
{
    const RegionCase& c = GetParam();
    const OwnedBitmap picture = drawnPicture(*m_face, c);
    const PixelImage pixels {picture.width(), picture.height(), c.depth, picture.get().bits};
    // Less than the whole picture: the region's results stay where the caller's region puts them.
    const PictureRect region {10, 10, pixels.width - 11, pixels.height - 11};
    const std::u32string expected = withoutSpaces(kLines[0] + kLines[1]);

    std::vector<uint16_t> phrases(kTwoPointPhraseUnits);
    ASSERT_EQ(OcrRecogPhraseWithImage(pixels, region, kInterpolateSmallText, OcrTurkish, phrases), 0);
    std::u32string phraseText;
    std::vector<PhraseRecordView> records = ListPhraseRecords(phrases, false);
    for (const PhraseRecordView& r : records)
        for (size_t k = 0; k < r.textLength; ++k)
            phraseText += static_cast<char32_t>(phrases[r.start + 4 + k]);
    EXPECT_EQ(records.size(), 2U) << utf8Of(phraseText);

    std::vector<OcrCharResult> lines(kSnapshotLineRecords);
    ASSERT_EQ(OcrRecognizePhraseLines(pixels, region, OcrTurkish, lines), 0);
    std::u32string lineText;
    int lineCount = 0;
    for (const OcrCharResult& r : lines) {
        lineCount += isLineRecord(r) ? 1 : 0;
        if (!isLineRecord(r))
            lineText += static_cast<char32_t>(r.codes[0]);
        else if (r.count == kLastLineRecordCount)
            break;
    }
    EXPECT_EQ(lineCount, 2) << utf8Of(lineText);

    for (const auto& [entry, text] : {std::pair {"phrases", phraseText}, std::pair {"lines", lineText}}) {
        const std::u32string read = withoutSpaces(text);
        const double accuracy = 1.0
            - static_cast<double>(std::min(editDistance(expected, read), expected.size()))
                / static_cast<double>(expected.size());
        std::printf("%-18s %-7s %5.1f%%: %s\n", c.name, entry, 100.0 * accuracy, utf8Of(read).c_str());
        EXPECT_GE(accuracy, c.floor) << entry << ": " << utf8Of(read);
    }
}

INSTANTIATE_TEST_SUITE_P(Pictures, SkewedNoisyRegion, ::testing::ValuesIn(kCases),
    [](const testing::TestParamInfo<RegionCase>& info) { return std::string(info.param.name); });

} // namespace
