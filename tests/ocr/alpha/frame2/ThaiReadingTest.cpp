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
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kSizes[] = {20, 32, 48};

// The floor in percent at 20, 32 and 48 px in every face (the lowest of the three faces read 68.2,
// 93.9 and 94.6 when it was set: Noto Sans Thai, whose loopless letters no training face draws).
constexpr int kFloors[] = {68, 93, 94};

std::u32string readLine(FontFace& face, const std::u32string& text, int size)
{
    return readDrawnLine(face, text, size,
        [](LineResultBlock& block, BitmapPTR& image) { return RecognizeThaiLine(block, 7, 2, image); });
}

// Sets one pixel in a hundred of the 1-bit image, picked by a fixed seed, to black or white at
// random: salt and pepper over the page and the ink alike.
void addSaltAndPepper(BitmapPTR& image, unsigned seed)
{
    const int32_t width = image.header->width;
    const int32_t height = image.header->height;
    const auto stride = static_cast<size_t>(dibStride(width, 1));
    std::mt19937 random(seed);
    std::uniform_int_distribution<int32_t> column(0, width - 1);
    std::uniform_int_distribution<int32_t> row(0, height - 1);
    std::bernoulli_distribution black(0.5);
    for (int64_t n = static_cast<int64_t>(width) * height / 100; n > 0; --n) {
        const int32_t x = column(random);
        uint8_t& byte = image.bits[static_cast<size_t>(row(random)) * stride + static_cast<size_t>(x / 8)];
        const auto bit = static_cast<uint8_t>(0x80 >> (x % 8));
        byte = black(random) ? static_cast<uint8_t>(byte & ~bit) : static_cast<uint8_t>(byte | bit);
    }
}

std::u32string readNoisyLine(FontFace& face, const std::u32string& text, int size, unsigned seed)
{
    return readDrawnLine(face, text, size, [seed](LineResultBlock& block, BitmapPTR& image) {
        addSaltAndPepper(image, seed);
        return RecognizeThaiLine(block, 7, 2, image);
    });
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

// Each face's lines at 32 px with one pixel in a hundred set to black or white against their clean
// twins: Norasi 96.6 % clean against 94.6 % with noise when this was set, Noto Sans Thai 93.9
// against 89.2 %, Noto Serif Thai 97.3 against 96.6 %.
TEST_F(ThaiReading, OnePercentSaltAndPepperCostsAtMostFivePoints)
{
    constexpr double kLoss = 5; // points
    for (size_t f = 0; f < m_fonts.size(); ++f) {
        std::unique_ptr<FontFace> face = FontFace::open(m_fonts[f]);
        ASSERT_NE(face, nullptr);
        const std::string faceName = std::filesystem::path(m_fonts[f]).stem().string();
        Reading clean;
        Reading noisy;
        unsigned seed = 1;
        for (const std::u32string& line : kLines) {
            clean.add(score(line, readLine(*face, line, 32)));
            noisy.add(score(line, readNoisyLine(*face, line, 32, seed++)));
        }
        RecordProperty(faceName + "_clean", clean.summary());
        RecordProperty(faceName + "_noisy", noisy.summary());
        std::printf("Thai %s 32 px clean %s\nThai %s 32 px noisy %s\n", faceName.c_str(), clean.summary().c_str(),
            faceName.c_str(), noisy.summary().c_str());
        EXPECT_GE(noisy.percent(), clean.percent() - kLoss) << faceName << ": " << noisy.summary();
    }
}

// The Latin words of a Norasi line read letter for letter beside its Thai words: the whole line at
// 32 px, at 48 px all but a mark (it read 43 of 44 codes when this was set; at 20 px, 28 of 44, the
// Latin words among the losses).
TEST_F(ThaiReading, ANorasiLineReadsItsThaiAndItsLatinWords)
{
    std::unique_ptr<FontFace> face = FontFace::open(m_fonts.front());
    ASSERT_NE(face, nullptr);
    const std::u32string latin[] = {U"Siam", U"Books", U"Open", U"Daily"};
    const std::u32string line = U"ร้านหนังสือ " + latin[0] + U' ' + latin[1] + U" เปิดทุกวัน " + latin[2] + U' ' + latin[3];
    const struct {
        int size;
        double floor;
    } cases[] = {{32, 100}, {48, 95}};
    for (const auto& c : cases) {
        const std::u32string read = readLine(*face, line, c.size);
        const Reading all = score(line, read);
        std::printf("Thai Norasi mixed %d px: %s\n", c.size, all.summary().c_str());
        EXPECT_GE(all.percent(), c.floor) << c.size << " px: " << all.summary();
        for (const std::u32string& word : latin)
            EXPECT_NE(read.find(U' ' + word), std::u32string::npos) << c.size << " px: " << all.summary();
    }
}

} // namespace
