// Lines of the ten languages drawn at test time in the font family kept out of training, read
// through the module as the dispatch reads them, each with its language's word dictionary. Accuracy
// is counted strictly (a look-alike read is an error) at every size drawn and recorded as a
// property of the test.

#include "ocr/alpha/frame1/FirstFrameEntryPoints.h"
#include "ocr/alpha/western/WesternWordCheck.h"
#include "ocr/core/OcrEngineState.h"
#include "tests/support/SkipUnlessInstalled.h"
#include "tools/glyphs/GlyphRenderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int kSizes[] = {20, 32, 48};
// The share every language reads strictly at every size drawn.
constexpr int kFloor = 97;

struct LanguageLine {
    const char* label;
    int16_t variant;
    std::u32string text;
};

const LanguageLine kLines[] = {
    {"French", 2, U"Où est la forêt? Ça, c'est l'été: Noël à côté de l'île 1789"},
    {"German", 3, U"Größe, Übermaß und schöne Äpfel für Jürgen 1914"},
    {"Dutch", 4, U"Een café, één ruïne, ideeën en coöperatie 1648"},
    {"Italian", 5, U"Perché più città è già così belle 1861"},
    {"Spanish", 6, U"El niño pequeño comió jamón y pidió más 1492"},
    {"Swedish", 7, U"Här är en sjö på ön, Åsa och Örjan 1523"},
    {"Portuguese", 8, U"Não, a lição é difícil: coração e pão 1822"},
    {"Norwegian", 9, U"Blåbærsyltetøy på brødskiva, Ærlig talt 1905"},
    {"Danish", 10, U"Rødgrød med fløde på Ærø og Ålborg 1849"},
    {"Finnish", 11, U"Hyvää päivää, öljy ja sää Äänekoskella 1917"},
};

struct Reading {
    int right = 0;
    int total = 0;
    std::u32string missed; // what was drawn and what was read, in pairs

    std::string summary() const
    {
        char text[64];
        std::snprintf(text, sizeof text, "%d of %d (%.1f%%)", right, total, total > 0 ? 100.0 * right / total : 0.0);
        std::string out = text;
        if (!missed.empty())
            out += ", missed:";
        for (size_t i = 0; i < missed.size(); ++i) {
            const char32_t c = missed[i];
            out += i % 2 == 0 ? " " : " as ";
            if (c < 0x80) {
                out.push_back(static_cast<char>(c));
            } else {
                out.push_back(static_cast<char>(0xC0 | (c >> 6)));
                out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
            }
        }
        return out;
    }
};

// Each inked character is right when the record that overlaps its ink the most carries its Latin-1
// code.
Reading readLine(FontFace& face, const LanguageLine& line, int pixelSize)
{
    BitmapPTR image;
    std::vector<LineGlyph> glyphs;
    RenderStyle style;
    style.pixelSize = pixelSize;
    EXPECT_TRUE(face.renderLine(line.text, style, image, &glyphs));
    LineResultBlock block {};
    EXPECT_EQ(RecognizeWesternEuropeanLine(block, 7, line.variant, image), 1);
    releaseBitmapBlock(image);
    Reading reading;
    for (const LineGlyph& g : glyphs) {
        if (g.left < 0 || g.character == U' ')
            continue;
        int best = -1;
        int bestOverlap = 0;
        for (int r = 0; r < block.count; ++r) {
            const auto& record = block.fiveField[r];
            const int overlap = std::min<int>(record.right, g.right) - std::max<int>(record.left, g.left) + 1;
            if (overlap > bestOverlap && record.code() != ' ') {
                bestOverlap = overlap;
                best = r;
            }
        }
        const bool right = best >= 0 && block.fiveField[best].code() == g.character;
        reading.total += 1;
        reading.right += right ? 1 : 0;
        if (!right) {
            reading.missed.push_back(g.character);
            reading.missed.push_back(best >= 0 ? block.fiveField[best].code() : U'?');
        }
    }
    return reading;
}

class WesternEuropeanReading : public ::testing::TestWithParam<LanguageLine> {
protected:
    void SetUp() override
    {
        const std::vector<std::string> paths = heldOutFontPaths();
        SKIP_UNLESS_INSTALLED(!paths.empty(), "fonts-liberation2");
        m_face = FontFace::open(paths.front()); // Liberation Sans
        ASSERT_NE(m_face, nullptr);
        const char* dictionary = kWesternEuropeanModule.dictionaryFile(GetParam().variant);
        SKIP_UNLESS_INSTALLED(std::filesystem::exists(std::filesystem::path(LORIMEL_RESOURCES_DIR) / dictionary),
            "the language's word list (tools/deps.sh)");
        ASSERT_EQ(OcrSetDataFolder(LORIMEL_RESOURCES_DIR), 1);
        InitWesternEuropeanEngine(GetParam().variant);
        ASSERT_TRUE(westernEuropeanModule().wordDictionary().available()) << dictionary;
    }
    void TearDown() override
    {
        ReleaseWesternEuropeanEngine();
        ocrEngineState().reset();
    }
    std::unique_ptr<FontFace> m_face;
};

std::string lineLabel(const ::testing::TestParamInfo<LanguageLine>& info)
{
    return info.param.label;
}

INSTANTIATE_TEST_SUITE_P(TenLanguages, WesternEuropeanReading, ::testing::ValuesIn(kLines), lineLabel);

TEST_P(WesternEuropeanReading, StrictlyAtEverySize)
{
    for (const int size : kSizes) {
        SCOPED_TRACE(std::to_string(size) + " px");
        const Reading r = readLine(*m_face, GetParam(), size);
        RecordProperty(std::string(GetParam().label) + "_" + std::to_string(size) + "px", r.summary());
        EXPECT_GE(100 * r.right, kFloor * r.total) << r.summary();
    }
}

// Short lines at 20 px, each with a mark that small print once lost or joined to a neighbour: the
// apostrophe standing on the x-height row, the colon after a stroke read "I" with "l" close behind,
// the dot of a question mark, the circumflex of "î" touching the "l" after it, the dots of "ï".
class SmallPrint : public WesternEuropeanReading { };

const LanguageLine kSmallPrintLines[] = {
    {"FrenchApostrophe", 2, U"Ça, c'est beau"},
    {"PortugueseColon", 8, U"Ele é difícil: sim"},
    {"FrenchQuestion", 2, U"Où est la forêt?"},
    {"FrenchCircumflex", 2, U"de l'île"},
    {"DutchDiaeresis", 4, U"één ruïne"},
};

INSTANTIATE_TEST_SUITE_P(Marks, SmallPrint, ::testing::ValuesIn(kSmallPrintLines), lineLabel);

TEST_P(SmallPrint, ReadsEveryCharacterAtTwentyPixels)
{
    const Reading r = readLine(*m_face, GetParam(), 20);
    EXPECT_EQ(r.right, r.total) << r.summary();
}

} // namespace

namespace {

struct WordLine {
    const char* label;
    int16_t variant;
    std::u32string text;
};

// Words glued to their elided article and German compounds, which no dictionary lists whole.
const WordLine kWordLines[] = {
    {"FrenchElisions", 2, U"l'homme d'affaires qu'il aime"},
    {"ItalianElisions", 5, U"dell'anno nell'aria all'alba"},
    {"GermanCompounds", 3, U"Gartenzaunfarbe Küchentischlampe Bücherregalbrett"},
};

class WesternEuropeanWords : public ::testing::TestWithParam<WordLine> {
protected:
    void SetUp() override
    {
        const std::vector<std::string> paths = heldOutFontPaths();
        SKIP_UNLESS_INSTALLED(!paths.empty(), "fonts-liberation2");
        m_face = FontFace::open(paths.front());
        ASSERT_NE(m_face, nullptr);
        const char* dictionary = kWesternEuropeanModule.dictionaryFile(GetParam().variant);
        SKIP_UNLESS_INSTALLED(std::filesystem::exists(std::filesystem::path(LORIMEL_RESOURCES_DIR) / dictionary),
            "the language's word list (tools/deps.sh)");
        ASSERT_EQ(OcrSetDataFolder(LORIMEL_RESOURCES_DIR), 1);
        InitWesternEuropeanEngine(GetParam().variant);
    }
    void TearDown() override
    {
        ReleaseWesternEuropeanEngine();
        ocrEngineState().reset();
    }
    std::unique_ptr<FontFace> m_face;
};

INSTANTIATE_TEST_SUITE_P(GluedAndCompound, WesternEuropeanWords, ::testing::ValuesIn(kWordLines),
    [](const ::testing::TestParamInfo<WordLine>& p) { return std::string(p.param.label); });

// Each word is valid to the module's word test, and the line reads back as drawn.
TEST_P(WesternEuropeanWords, AreWordsOfTheLanguageAndReadWhole)
{
    std::string latin1;
    for (const char32_t c : GetParam().text)
        latin1.push_back(static_cast<char>(c));
    size_t from = 0;
    while (from < latin1.size()) {
        const size_t end = std::min(latin1.find(' ', from), latin1.size());
        EXPECT_EQ(IsValidWord(latin1.substr(from, end - from).c_str()), 1) << latin1.substr(from, end - from);
        from = end + 1;
    }
    BitmapPTR image;
    RenderStyle style;
    style.pixelSize = 32;
    ASSERT_TRUE(m_face->renderLine(GetParam().text, style, image));
    LineResultBlock block {};
    ASSERT_EQ(RecognizeWesternEuropeanLine(block, 7, GetParam().variant, image), 1);
    releaseBitmapBlock(image);
    std::u32string read;
    for (int r = 0; r < block.count; ++r)
        read.push_back(block.fiveField[r].code());
    EXPECT_EQ(read, GetParam().text);
}

} // namespace
