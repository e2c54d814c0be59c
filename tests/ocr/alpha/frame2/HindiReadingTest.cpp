// Lines of Hindi sentences (vowel signs, conjuncts, nukta, both digit sets, danda) drawn at test time
// in the held-out Noto Sans and Noto Serif Devanagari, read through the recogniser of language code
// 33 as the dispatch calls it. Accuracy is strict over the codes in composed form, with the joiners
// and the spaces (which the word-space pass of a later change brings) left out on both sides: the
// codes right are the text's length less the edit distance between the two. Each reading is
// recorded as a property of its test with its most frequent confusions.

#include "ocr/alpha/frame2/SecondFrameModule.h"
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

// The form both sides are compared in: nukta letters as consonant and nukta, no joiners, no spaces.
std::u32string comparable(std::u32string_view text)
{
    static constexpr char32_t kNuktaBases[] = {0x0915, 0x0916, 0x0917, 0x091C, 0x0921, 0x0922, 0x092B, 0x092F};
    std::u32string out;
    for (const char32_t c : text) {
        if (c == U' ' || c == 0x200C || c == 0x200D)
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

std::u32string readLine(FontFace& face, const std::u32string& text, int size)
{
    LineRecognizerModule* module = ocrEngineState().values.lineModules[static_cast<size_t>(EngineRecognizer::Hindi)];
    return readDrawnLine(face, text, size,
        [module](LineResultBlock& block, BitmapPTR& image) { return module->recognizeLine(block, 7, 2, image); });
}

const std::u32string kLines[] = {
    U"भारत एक विशाल देश है। यहाँ अनेक भाषाएँ बोली जाती हैं।",
    U"मैंने २०२४ में 15 किताबें पढ़ीं और ज़्यादा समय पुस्तकालय में बिताया।",
    U"विद्यार्थी प्रतिदिन स्कूल जाते हैं और क्रिकेट खेलते हैं॥",
    U"हमारे गाँव में एक सुंदर तालाब है जिसके किनारे पेड़ लगे हैं।",
};
// The floor in percent at 20, 32 and 48 px in both faces, before the look-alike, conjunct and
// dictionary passes (Noto Sans Devanagari 91.3, 92.3 and 98.0, Noto Serif Devanagari 87.2, 95.9 and
// 95.4 when they were set; 89.3, 93.9, 98.0 and 85.7, 94.4, 94.9 with the classes the passes know
// by number at their numbers).
constexpr int kFloors[] = {84, 90, 94};

class HindiReading : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_fonts = devanagariHeldOutFontPaths();
        ASSERT_EQ(m_fonts.size(), 2U) << "fonts-noto-core";
        InstallSecondFrameModules(ocrEngineState());
    }
    void TearDown() override { ocrEngineState().reset(); }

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
            for (const std::u32string& line : kLines)
                all.add(score(comparable(line), comparable(readLine(*face, line, kSizes[i]))));
            RecordProperty(faceName + "_" + std::to_string(kSizes[i]) + "px", all.summary());
            std::printf("Hindi %s %d px: %s\n", faceName.c_str(), kSizes[i], all.summary().c_str());
            EXPECT_GE(all.percent(), kFloors[i]) << faceName << " " << kSizes[i] << " px: " << all.summary();
        }
    }
}

} // namespace
