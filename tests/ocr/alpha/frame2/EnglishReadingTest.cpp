// Lines of English, Indonesian and Malay drawn at test time in the three held-out faces, read through
// the recogniser the dispatch's rows name for their language codes; and the calibration of the
// English classifier's distances on held-out glyphs. Accuracy is strict (a look-alike read is an
// error) and spaces count as characters; each reading is recorded as a property of its test.

#include "ocr/alpha/frame2/CellClassification.h"
#include "ocr/alpha/frame2/SecondFrameModule.h"
#include "ocr/core/LanguageRows.h"
#include "ocr/core/OcrEngineState.h"
#include "tools/glyphs/GlyphRenderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

namespace {

constexpr int kSizes[] = {20, 32, 48};

struct Reading {
    int right = 0;
    int total = 0;
    std::map<std::pair<char32_t, char>, int> confusions;

    double percent() const { return total > 0 ? 100.0 * right / total : 0.0; }
    std::string summary() const
    {
        char head[64];
        std::snprintf(head, sizeof head, "%d/%d %.1f%%; missed:", right, total, percent());
        std::string out = head;
        for (const auto& [pair, n] : confusions) {
            out += ' ';
            out += pair.first < 0x80 ? static_cast<char>(pair.first) : '?';
            out += "->";
            out += pair.second == 0 ? std::string("nothing") : std::string(1, pair.second);
            out += n > 1 ? " x" + std::to_string(n) : "";
        }
        return out;
    }
};

// Reads the drawn line through the line module of the language's row and scores every drawn
// character against the record that overlaps its ink the most, and every drawn space against a
// space record between its neighbours.
Reading readLine(FontFace& face, const std::u32string& text, int size, uint16_t language)
{
    const LanguageRow& row = languageRow(language);
    LineRecognizerModule* module = ocrEngineState().values.lineModules[static_cast<size_t>(*row.recognizer)];
    BitmapPTR image;
    std::vector<LineGlyph> glyphs;
    RenderStyle style;
    style.pixelSize = size;
    EXPECT_TRUE(face.renderLine(text, style, image, &glyphs));
    LineResultBlock block {};
    // Initialised as the dispatch initialises it, with the variant's word file of the build.
    module->init(static_cast<uint16_t>(row.variant));
    const int ok = module->recognizeLine(block, 7, static_cast<uint16_t>(row.variant), image);
    module->release();
    releaseBitmapBlock(image);
    EXPECT_EQ(ok, 1);
    Reading r;
    auto code = [&](int i) { return static_cast<char>(block.fiveField[i].code()); };
    for (size_t k = 0; k < glyphs.size(); ++k) {
        const LineGlyph& g = glyphs[k];
        r.total += 1;
        if (g.character == U' ') {
            bool found = false;
            for (int i = 0; i < block.count && k > 0 && k + 1 < glyphs.size(); ++i)
                found = found
                    || (code(i) == ' ' && block.fiveField[i].left >= glyphs[k - 1].right
                        && block.fiveField[i].right <= glyphs[k + 1].left);
            r.right += found ? 1 : 0;
            if (!found)
                r.confusions[{U' ', 0}] += 1;
            continue;
        }
        int best = -1;
        int bestOverlap = 0;
        for (int i = 0; i < block.count; ++i) {
            const int overlap
                = std::min<int>(block.fiveField[i].right, g.right) - std::max<int>(block.fiveField[i].left, g.left) + 1;
            if (code(i) != ' ' && overlap > bestOverlap) {
                bestOverlap = overlap;
                best = i;
            }
        }
        const char read = best >= 0 ? code(best) : char {0};
        if (read == static_cast<char>(g.character))
            r.right += 1;
        else
            r.confusions[{g.character, read}] += 1;
    }
    return r;
}

struct LanguageLine {
    const char* label;
    uint16_t language;
    std::u32string text;
    int floors[std::size(kSizes)]; // strict, in percent, at 20, 32 and 48 px, in every face
};

const LanguageLine kLines[] = {
    // English at 20 px stays below 95: word spaces the small print leaves too narrow, "j" read as "]"
    // or "J", "!" as "l".
    {"English", OcrEnglish, U"The quick brown fox jumps over the lazy dog. Pack my box with 25 jugs!", {85, 97, 97}},
    {"Indonesian", OcrIndonesian, U"Saya suka membaca buku di perpustakaan kota setiap hari Minggu 2024.",
        {95, 97, 97}},
    {"Malay", OcrMalay, U"Kami akan pergi ke pasar malam bersama keluarga pada hari Sabtu 1957.", {95, 97, 97}},
};

class EnglishReading : public ::testing::TestWithParam<LanguageLine> {
protected:
    void SetUp() override
    {
        m_fonts = heldOutFontPaths();
        ASSERT_EQ(m_fonts.size(), 3U) << "fonts-liberation2";
        ASSERT_EQ(OcrSetDataFolder(LORIMEL_RESOURCES_DIR), 1);
        InstallSecondFrameModules(ocrEngineState());
    }
    void TearDown() override { ocrEngineState().reset(); }

    std::vector<std::string> m_fonts;
};

std::string lineLabel(const ::testing::TestParamInfo<LanguageLine>& info)
{
    return info.param.label;
}

INSTANTIATE_TEST_SUITE_P(EnglishModule, EnglishReading, ::testing::ValuesIn(kLines), lineLabel);

TEST_P(EnglishReading, StrictlyInEveryHeldOutFaceAndSize)
{
    const LanguageLine& line = GetParam();
    for (const std::string& path : m_fonts) {
        std::unique_ptr<FontFace> face = FontFace::open(path);
        ASSERT_NE(face, nullptr);
        const std::string faceName = std::filesystem::path(path).stem().string();
        for (size_t i = 0; i < std::size(kSizes); ++i) {
            SCOPED_TRACE(faceName + " " + std::to_string(kSizes[i]) + " px");
            const Reading r = readLine(*face, line.text, kSizes[i], line.language);
            RecordProperty(faceName + "_" + std::to_string(kSizes[i]) + "px", r.summary());
            std::printf("%s %s %d px: %s\n", line.label, faceName.c_str(), kSizes[i], r.summary().c_str());
            EXPECT_GE(r.percent(), line.floors[i]) << r.summary();
        }
    }
}

} // namespace
