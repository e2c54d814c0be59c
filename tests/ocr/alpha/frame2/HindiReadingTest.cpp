// Lines of Hindi sentences (vowel signs, conjuncts, nukta, both digit sets, danda) drawn at test time
// in the held-out Noto Sans and Noto Serif Devanagari, read through the recogniser of language code
// 33 as the dispatch calls it, with "dict_in.dat" mapped. Accuracy is strict over the codes in
// composed form with the spaces, the joiners left out on both sides: the codes right are the text's
// length less the edit distance between the two. Each reading is recorded as a property of its test
// with its space errors and most frequent confusions.

#include "ocr/alpha/frame2/SecondFrameModule.h"
#include "ocr/alpha/frame2/hindi/HindiModule.h"
#include "ocr/core/LanguageRows.h"
#include "ocr/core/OcrEngineState.h"
#include "tests/ocr/alpha/frame2/StrictReading.h"
#include "tools/glyphs/GlyphRenderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int kSizes[] = {20, 32, 48};

// The form both sides are compared in: nukta letters as consonant and nukta, no joiners.
std::u32string comparable(std::u32string_view text)
{
    static constexpr char32_t kNuktaBases[] = {0x0915, 0x0916, 0x0917, 0x091C, 0x0921, 0x0922, 0x092B, 0x092F};
    std::u32string out;
    for (const char32_t c : text) {
        if (c == 0x200C || c == 0x200D)
            continue;
        if (c >= 0x0958 && c <= 0x095F) {
            out += kNuktaBases[c - 0x0958];
            out += char32_t {0x093C};
        } else {
            out += c;
        }
    }
    return out;
}

std::u32string withoutSpaces(std::u32string text)
{
    std::erase(text, U' ');
    return text;
}

// Flips one pixel in a hundred, the same ones on every run.
void addSaltAndPepper(BitmapPTR& image)
{
    const int32_t width = image.header->width;
    const int32_t height = image.header->height;
    const auto stride = static_cast<size_t>((width + 31) / 32 * 4);
    uint32_t state = 12345;
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            state = state * 1103515245u + 12345u;
            if ((state >> 16) % 100 == 0)
                image.bits[static_cast<size_t>(y) * stride + static_cast<size_t>(x / 8)]
                    ^= static_cast<uint8_t>(0x80 >> (x % 8));
        }
    }
}

std::u32string readLine(FontFace& face, const std::u32string& text, int size, bool noisy = false)
{
    return readDrawnLine(face, text, size, [noisy](LineResultBlock& block, BitmapPTR& image) {
        if (noisy)
            addSaltAndPepper(image);
        return hindiModule().recognizeLine(block, 7, 2, image);
    });
}

// The edits that put in, leave out or replace a space.
int spaceErrors(const Reading& reading)
{
    int errors = 0;
    for (const auto& [pair, n] : reading.confusions)
        if (pair.first == U' ' || pair.second == U' ')
            errors += n;
    return errors;
}

const std::u32string kLines[] = {
    U"भारत एक विशाल देश है। यहाँ अनेक भाषाएँ बोली जाती हैं।",
    U"मैंने २०२४ में 15 किताबें पढ़ीं और ज़्यादा समय पुस्तकालय में बिताया।",
    U"विद्यार्थी प्रतिदिन स्कूल जाते हैं और क्रिकेट खेलते हैं॥",
    U"हमारे गाँव में एक सुंदर तालाब है जिसके किनारे पेड़ लगे हैं।",
    U"अतः उसे दुःख हुआ, पर समय कम था।",
};
// The floor in percent at 20, 32 and 48 px in both faces, spaces counted (Noto Sans Devanagari
// 95.9, 97.4 and 98.1, Noto Serif Devanagari 96.3, 98.1 and 97.4 when they were set: small serif
// print still reads candrabindu as a vowel sign).
constexpr int kFloors[] = {95, 97, 97};
// The points a line with one pixel in a hundred flipped may read below its clean twin (Noto Sans
// Devanagari 0.0 and Noto Serif Devanagari 2.6 points below at 32 px when it was set).
constexpr double kNoiseLoss = 3.5;

class HindiReading : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_fonts = devanagariHeldOutFontPaths();
        ASSERT_EQ(m_fonts.size(), 2U) << "fonts-noto-core";
        ASSERT_EQ(OcrSetDataFolder(LORIMEL_RESOURCES_DIR), 1);
        InstallSecondFrameModules(ocrEngineState());
        ASSERT_EQ(hindiModule().init(2), 1);
        ASSERT_TRUE(hindiModule().dictionary().mapped());
    }
    void TearDown() override
    {
        hindiModule().release();
        ocrEngineState().reset();
    }

    std::vector<std::string> m_fonts;
};

TEST_F(HindiReading, SentencesStrictlyInBothHeldOutFacesAndEverySize)
{
    for (const std::string& path : m_fonts) {
        std::unique_ptr<FontFace> face = FontFace::open(path);
        ASSERT_NE(face, nullptr);
        const std::string faceName = std::filesystem::path(path).stem().string();
        for (size_t i = 0; i < std::size(kSizes); ++i) {
            Reading all;
            Reading unspaced;
            for (const std::u32string& line : kLines) {
                const std::u32string read = comparable(readLine(*face, line, kSizes[i]));
                all.add(score(comparable(line), read));
                unspaced.add(score(withoutSpaces(comparable(line)), withoutSpaces(read)));
            }
            char unspacedFigure[48];
            std::snprintf(unspacedFigure, sizeof unspacedFigure, "; %.1f%% without spaces", unspaced.percent());
            const std::string summary
                = all.summary() + "; space errors " + std::to_string(spaceErrors(all)) + unspacedFigure;
            RecordProperty(faceName + "_" + std::to_string(kSizes[i]) + "px", summary);
            std::printf("Hindi %s %d px: %s\n", faceName.c_str(), kSizes[i], summary.c_str());
            EXPECT_GE(all.percent(), kFloors[i]) << faceName << " " << kSizes[i] << " px: " << summary;
        }
    }
}

TEST_F(HindiReading, NoisyLinesReadNearTheirCleanTwins)
{
    for (const std::string& path : m_fonts) {
        std::unique_ptr<FontFace> face = FontFace::open(path);
        ASSERT_NE(face, nullptr);
        const std::string faceName = std::filesystem::path(path).stem().string();
        Reading clean;
        Reading noisy;
        for (const std::u32string& line : kLines) {
            clean.add(score(comparable(line), comparable(readLine(*face, line, 32))));
            noisy.add(score(comparable(line), comparable(readLine(*face, line, 32, true))));
        }
        std::printf(
            "Hindi %s 32 px clean %s\nnoisy %s\n", faceName.c_str(), clean.summary().c_str(), noisy.summary().c_str());
        EXPECT_GE(noisy.percent(), clean.percent() - kNoiseLoss) << faceName << ": " << noisy.summary();
    }
}

} // namespace
