// Lines of English words, capitals, numbers and codes drawn at test time in the held-out Liberation
// faces (Sans, Serif, Mono), read through the letters-and-digits module as the dispatch reads codes
// 26 and 29, with the build's English dictionaries. Accuracy is strict (a look-alike read is an
// error) over the characters the module has classes for (a hyphen is none of them), at every size
// drawn; each face's and size's figure and its confusions are recorded as properties of the test.

#include "ocr/alpha/english_vietnamese/EnglishAlnumModule.h"
#include "ocr/alpha/frame1/FirstFrameEntryPoints.h"
#include "ocr/core/OcrEngineState.h"
#include "tests/support/SkipUnlessInstalled.h"
#include "tools/glyphs/GlyphRenderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

// The mode bytes the dispatch passes: code 26 with every character class, code 29.
constexpr int16_t kLettersAndDigits = 7;
constexpr int16_t kDigitsAndAtoD = 20;

struct SizeFloor {
    int pixels;
    int percent;
};
constexpr SizeFloor kFloors[] = {{20, 95}, {32, 97}, {48, 97}};

const std::u32string kWordLines[] = {
    U"The quick brown fox jumps over the lazy dog",
    U"Running makes every river cold in winter 2019",
    U"PACK MY BOX WITH FIVE DOZEN LIQUOR JUGS",
    U"Order AB-1042 ships on 17 March to Boston",
    U"Call 555 0199 or visit Room 12 at noon today",
    U"Serial XK-7731 and code 90210 were checked",
    U"She tried harder and played better games",
};

const std::u32string kDigitLines[] = {
    U"1042 ABCD 9375 DCBA 6801",
    U"AB 1042 C7 D93 80 BA 456",
};

struct Tally {
    int right = 0;
    int total = 0;
    std::map<std::pair<char32_t, char32_t>, int> confusions; // drawn, read (0 nothing)

    void add(const Tally& other)
    {
        right += other.right;
        total += other.total;
        for (const auto& [pair, n] : other.confusions)
            confusions[pair] += n;
    }
    std::string summary() const
    {
        char share[16];
        std::snprintf(share, sizeof share, "%.1f%%", total > 0 ? 100.0 * right / total : 0.0);
        std::string text = std::to_string(right) + " of " + std::to_string(total) + " (" + share + ")";
        std::vector<std::pair<int, std::pair<char32_t, char32_t>>> ranked;
        for (const auto& [pair, n] : confusions)
            ranked.emplace_back(n, pair);
        std::sort(ranked.rbegin(), ranked.rend());
        for (size_t i = 0; i < ranked.size() && i < 8; ++i) {
            text += i == 0 ? ", missed: " : ", ";
            text.push_back(static_cast<char>(ranked[i].second.first));
            text += " as ";
            text += ranked[i].second.second == 0 ? std::string("nothing")
                                                 : std::string(1, static_cast<char>(ranked[i].second.second));
            text += " x" + std::to_string(ranked[i].first);
        }
        return text;
    }
};

bool isModuleCharacter(char32_t c)
{
    return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') || (c >= U'0' && c <= U'9');
}

// Each inked letter or digit is right when the record that overlaps its ink the most carries its code.
Tally readLine(FontFace& face, const std::u32string& text, int pixels, int16_t mode)
{
    BitmapPTR image;
    std::vector<LineGlyph> glyphs;
    RenderStyle style;
    style.pixelSize = pixels;
    EXPECT_TRUE(face.renderLine(text, style, image, &glyphs));
    LineResultBlock block {};
    const int answer = RecognizeEnglishAlnumLine(block, mode, 0, image);
    releaseBitmapBlock(image);
    Tally tally;
    for (const LineGlyph& g : glyphs) {
        if (g.left < 0 || !isModuleCharacter(g.character))
            continue;
        int best = -1;
        int bestOverlap = 0;
        for (int r = 0; answer == 1 && r < block.count; ++r) {
            const auto& record = block.fiveField[r];
            const int overlap = std::min<int>(record.right, g.right) - std::max<int>(record.left, g.left) + 1;
            if (overlap > bestOverlap && record.code() != ' ') {
                bestOverlap = overlap;
                best = r;
            }
        }
        const char32_t read = best >= 0 ? block.fiveField[best].code() : 0;
        ++tally.total;
        if (read == g.character)
            ++tally.right;
        else
            ++tally.confusions[{g.character, read}];
    }
    return tally;
}

class EnglishAlnumReading : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_paths = heldOutFontPaths();
        SKIP_UNLESS_INSTALLED(m_paths.size() == 3, "fonts-liberation2");
        SKIP_UNLESS_INSTALLED(std::filesystem::exists(std::filesystem::path(LORIMEL_RESOURCES_DIR) / "dict_eng.dat"),
            "the English word list (tools/deps.sh)");
        ASSERT_EQ(OcrSetDataFolder(LORIMEL_RESOURCES_DIR), 1);
        InitEnglishAlnumEngine();
        ASSERT_TRUE(englishAlnumModule().wordDictionary().available());
    }
    void TearDown() override
    {
        ReleaseEnglishAlnumEngine();
        ocrEngineState().reset();
    }

    // Every face at every size holds the size's floor over the lines.
    void readsAtTheFloors(std::span<const std::u32string> lines, int16_t mode, const std::string& label)
    {
        for (const std::string& path : m_paths) {
            const std::unique_ptr<FontFace> face = FontFace::open(path);
            ASSERT_NE(face, nullptr) << path;
            const std::string faceName = std::filesystem::path(path).stem().string();
            for (const SizeFloor& floor : kFloors) {
                Tally tally;
                for (const std::u32string& line : lines)
                    tally.add(readLine(*face, line, floor.pixels, mode));
                const std::string key = label + "_" + faceName + "_" + std::to_string(floor.pixels) + "px";
                RecordProperty(key, tally.summary());
                EXPECT_GE(100 * tally.right, floor.percent * tally.total) << key << ": " << tally.summary();
            }
        }
    }

    std::vector<std::string> m_paths;
};

TEST_F(EnglishAlnumReading, WordsNumbersAndCodesAtTheFloors)
{
    readsAtTheFloors(kWordLines, kLettersAndDigits, "letters_and_digits");
}

TEST_F(EnglishAlnumReading, DigitsAndAtoDAtTheFloors)
{
    readsAtTheFloors(kDigitLines, kDigitsAndAtoD, "digits_and_A_to_D");
}

// Code 29 answers nothing but 0-9 and A-D, and no space, whatever the line shows.
TEST_F(EnglishAlnumReading, DigitsAndAtoDAnswerNothingElse)
{
    const std::unique_ptr<FontFace> face = FontFace::open(m_paths.front());
    ASSERT_NE(face, nullptr);
    BitmapPTR image;
    RenderStyle style;
    style.pixelSize = 32;
    ASSERT_TRUE(face->renderLine(U"Fox 42 jumps EF 7 xyz", style, image));
    LineResultBlock block {};
    ASSERT_EQ(RecognizeEnglishAlnumLine(block, kDigitsAndAtoD, 0, image), 1);
    releaseBitmapBlock(image);
    ASSERT_GT(block.count, 0);
    for (int r = 0; r < block.count; ++r) {
        const char32_t code = block.fiveField[r].code();
        EXPECT_TRUE((code >= U'0' && code <= U'9') || (code >= U'A' && code <= U'D')) << static_cast<char>(code);
    }
}

} // namespace
