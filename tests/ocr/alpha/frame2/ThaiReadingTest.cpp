// Lines of Thai sentences (stacked vowel signs and tone marks, leading vowels, Thai digits; Latin
// letters and ASCII digits in Norasi only, as the Noto Thai faces lack them) drawn at test time in
// the held-out Norasi, Noto Sans Thai and Noto Serif Thai, read through the recogniser of language
// code 32 as the dispatch calls it with "dict_th.dat" mapped. Accuracy is strict over the codes,
// spaces scored where they are drawn: the codes right are the text's length less the edit distance
// between the two. Each reading is recorded as a property of its test with its most frequent
// confusions.

#include "ocr/alpha/frame2/thai/ThaiModule.h"
#include "ocr/core/LanguageRows.h"
#include "tests/ocr/alpha/frame2/StrictReading.h"
#include "tests/ocr/alpha/frame2/ThaiModuleFixture.h"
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

// The floor in percent at 20, 32 and 48 px in every face (the lowest of the three faces read 65.5,
// 87.2 and 84.5 when it was set: Noto Sans Thai, whose loopless letters no training face draws).
constexpr int kFloors[] = {60, 86, 84};

std::u32string readLine(FontFace& face, const std::u32string& text, int size)
{
    return readDrawnLine(face, text, size,
        [](LineResultBlock& block, BitmapPTR& image) { return RecognizeThaiLine(block, 7, 2, image); });
}

const std::u32string kLines[] = {
    U"ภาษาไทยเป็นภาษาที่สวยงาม ผู้คนพูดกันทั่วประเทศ",
    U"เมื่อวานนี้ฉันไปตลาดซื้อผลไม้ ๑๒ ผล",
    U"นักเรียนทุกคนต้องอ่านหนังสือก่อนสอบ",
    U"พระอาทิตย์ขึ้นทางทิศตะวันออกเสมอ",
};
// Latin letters and ASCII digits, which only Norasi of the three faces draws.
const std::u32string kLatinLine = U"ราคา 250 บาท ที่ร้าน Siam Books";

class ThaiReading : public ThaiModuleLoaded {
protected:
    void SetUp() override
    {
        for (const char* name : {"tlwg/Norasi.ttf", "noto/NotoSansThai-Regular.ttf", "noto/NotoSerifThai-Regular.ttf"})
            m_fonts.push_back(std::string("/usr/share/fonts/truetype/") + name);
        for (const std::string& path : m_fonts)
            ASSERT_TRUE(std::filesystem::exists(path)) << path << " (fonts-tlwg-norasi-ttf, fonts-noto-core)";
        ThaiModuleLoaded::SetUp();
    }

    std::vector<std::string> m_fonts;
};

TEST_F(ThaiReading, SentencesStrictlyInEveryHeldOutFaceAndSize)
{
    for (const std::string& path : m_fonts) {
        std::unique_ptr<FontFace> face = FontFace::open(path);
        ASSERT_NE(face, nullptr);
        const std::string faceName = std::filesystem::path(path).stem().string();
        std::vector<std::u32string> lines(std::begin(kLines), std::end(kLines));
        if (faceName == "Norasi")
            lines.push_back(kLatinLine);
        for (size_t i = 0; i < std::size(kSizes); ++i) {
            Reading all;
            for (const std::u32string& line : lines)
                all.add(score(line, readLine(*face, line, kSizes[i])));
            RecordProperty(faceName + "_" + std::to_string(kSizes[i]) + "px", all.summary());
            std::printf("Thai %s %d px: %s\n", faceName.c_str(), kSizes[i], all.summary().c_str());
            EXPECT_GE(all.percent(), kFloors[i]) << faceName << " " << kSizes[i] << " px: " << all.summary();
        }
    }
}

} // namespace
