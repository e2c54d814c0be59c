// Lines of English, Indonesian and Malay drawn at test time in the three held-out faces, read through
// the recogniser the dispatch's rows name for their language codes; and the calibration of the
// English classifier's distances on held-out glyphs. Accuracy is strict (a look-alike read is an
// error) and spaces count as characters; each reading is recorded as a property of its test.

#include "ocr/alpha/frame2/CellClassification.h"
#include "ocr/alpha/frame2/SecondFrameModule.h"
#include "ocr/core/LanguageRows.h"
#include "ocr/core/OcrEngineState.h"
#include "tests/ocr/alpha/common/LineFixtures.h"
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
// The line image read by the line module of the language's row, initialised as the dispatch
// initialises it, with the variant's word file of the build.
LineResultBlock recognise(const BitmapPTR& image, uint16_t language)
{
    const LanguageRow& row = languageRow(language);
    LineRecognizerModule* module = ocrEngineState().values.lineModules[static_cast<size_t>(*row.recognizer)];
    LineResultBlock block {};
    module->init(static_cast<uint16_t>(row.variant));
    EXPECT_EQ(module->recognizeLine(block, 7, static_cast<uint16_t>(row.variant), image), 1);
    module->release();
    return block;
}

std::string textOf(const LineResultBlock& block)
{
    std::string text;
    for (int i = 0; i < block.count; ++i)
        text.push_back(static_cast<char>(block.fiveField[i].code()));
    return text;
}

Reading readLine(FontFace& face, const std::u32string& text, int size, uint16_t language)
{
    BitmapPTR image;
    std::vector<LineGlyph> glyphs;
    RenderStyle style;
    style.pixelSize = size;
    EXPECT_TRUE(face.renderLine(text, style, image, &glyphs));
    const LineResultBlock block = recognise(image, language);
    releaseBitmapBlock(image);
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
    {"English", OcrEnglish, U"The quick brown fox jumps over the lazy dog. Pack my box with 25 jugs!", {95, 97, 97}},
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

bool black(const BitmapPTR& image, int32_t x, int32_t y)
{
    return (image.bits[static_cast<size_t>(dibStride(image.header->width, 1) * y) + x / 8] & (0x80 >> (x % 8))) == 0;
}

// The drawn image with its columns from `at` on moved by `by`: a negative move draws them over what
// stands to their left (ink wins), a positive one opens `by` blank columns at `at`.
std::unique_ptr<LineImage> moved(const BitmapPTR& image, int32_t at, int32_t by)
{
    const int32_t w = image.header->width;
    const int32_t h = image.header->height;
    auto copy = std::make_unique<LineImage>(w + by, h);
    for (int32_t y = 0; y < h; ++y) {
        for (int32_t x = 0; x < w; ++x)
            if (black(image, x, y) && (x < at || x + by >= 0))
                copy->setBlack(x < at ? x : x + by, y);
    }
    return copy;
}

// The move of `b`'s ink to the left that makes it just touch `a`'s (8-connected, no ink over ink).
int32_t touchingMove(const BitmapPTR& image, const LineGlyph& a, const LineGlyph& b)
{
    const int32_t h = image.header->height;
    std::vector<int32_t> aRight(static_cast<size_t>(h), -1);
    std::vector<int32_t> bLeft(static_cast<size_t>(h), -1);
    for (int32_t y = 0; y < h; ++y) {
        for (int32_t x = a.left; x <= a.right; ++x)
            aRight[y] = black(image, x, y) ? x : aRight[y];
        for (int32_t x = b.right; x >= b.left; --x)
            bLeft[y] = black(image, x, y) ? x : bLeft[y];
    }
    int32_t move = b.left - a.left;
    for (int32_t y = 0; y < h; ++y)
        for (int32_t dy = -1; dy <= 1; ++dy)
            if (y + dy >= 0 && y + dy < h && aRight[y] >= 0 && bLeft[y + dy] >= 0)
                move = std::min(move, bLeft[y + dy] - aRight[y] - 1);
    return move;
}

// The column where an "m" drawn in `left..right` is weakest: the first column left of its middle
// whose ink reaches only one of the letter's ink extremes, the first arch without its stems.
int32_t archColumn(const BitmapPTR& image, int32_t left, int32_t right)
{
    const int32_t h = image.header->height;
    int32_t low = h;
    int32_t high = -1;
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = left; x <= right; ++x)
            if (black(image, x, y)) {
                low = std::min(low, y);
                high = std::max(high, y);
            }
    auto near = [&](int32_t x, int32_t from, int32_t to) {
        for (int32_t y = from; y <= to; ++y)
            if (black(image, x, y))
                return true;
        return false;
    };
    int32_t x = (left + right) / 2;
    while (x > left && near(x, low, low + 2) && near(x, high - 2, high))
        --x;
    return x;
}

// The word drawn in a held-out face at 32 px, changed by `change` (given the image and the glyphs'
// ink columns), read by the English line module.
template <typename Change> std::string readChanged(FontFace& face, const std::u32string& word, Change change)
{
    BitmapPTR image;
    std::vector<LineGlyph> glyphs;
    RenderStyle style;
    style.pixelSize = 32;
    if (!face.renderLine(word, style, image, &glyphs) || glyphs.size() != word.size()) {
        ADD_FAILURE() << "the word is not drawn glyph by glyph";
        return {};
    }
    const std::unique_ptr<LineImage> changed = change(image, glyphs);
    releaseBitmapBlock(image);
    return textOf(recognise(changed->bitmap, OcrEnglish));
}

// "of the" drawn with its word gap closed to one blank column, as narrow as the gap inside "of":
// no word-space measure can find it, and the word passes split "ofthe" after "of".
TEST(EnglishWordPassesOnALine, OfRunIntoTheNextWordIsSplit)
{
    ASSERT_EQ(OcrSetDataFolder(LORIMEL_RESOURCES_DIR), 1);
    InstallSecondFrameModules(ocrEngineState());
    for (const std::string& path : heldOutFontPaths()) {
        std::unique_ptr<FontFace> face = FontFace::open(path);
        ASSERT_NE(face, nullptr);
        const std::string read = readChanged(*face, U"of the", [](const BitmapPTR& image, const auto& glyphs) {
            return moved(image, glyphs[3].left, glyphs[1].right + 2 - glyphs[3].left);
        });
        EXPECT_EQ(read, "of the") << path;
    }
    ocrEngineState().reset();
}

// Each word drawn in the three held-out faces at 32 px, changed at its first `letter` by `change`
// (given the image, the glyphs' ink columns and the letter's index), reads as drawn.
template <typename Change>
void expectChangedWordsRead(std::initializer_list<std::u32string> words, char32_t letter, Change change)
{
    ASSERT_EQ(OcrSetDataFolder(LORIMEL_RESOURCES_DIR), 1);
    InstallSecondFrameModules(ocrEngineState());
    for (const std::string& path : heldOutFontPaths()) {
        std::unique_ptr<FontFace> face = FontFace::open(path);
        ASSERT_NE(face, nullptr);
        for (const std::u32string& word : words) {
            const size_t k = word.find(letter);
            const std::string read = readChanged(*face, word,
                [&](const BitmapPTR& image, const std::vector<LineGlyph>& glyphs) { return change(image, glyphs, k); });
            EXPECT_EQ(read, std::string(word.begin(), word.end())) << path;
        }
    }
    ocrEngineState().reset();
}

// An "r" drawn touching the next "n" reads "m" to the classifier, and the search never cuts an "m";
// where the "m" makes no word, the dictionary's repairs give the "rn" back.
TEST(EnglishWordPassesOnALine, AnRDrawnIntoItsNReadsRn)
{
    expectChangedWordsRead({U"learn", U"turnip"}, U'r', [](const BitmapPTR& image, const auto& glyphs, size_t r) {
        return moved(image, glyphs[r + 1].left, -touchingMove(image, glyphs[r], glyphs[r + 1]));
    });
}

// An "m" cut in two by a blank column through its first arch reads as "r" and "n" to the classifier;
// the merging passes join the pieces again, and the dictionary's repairs read "rn" as "m" where
// only that makes a word: any one of them gives the "m" back.
TEST(EnglishWordPassesOnALine, AnMCutInTwoReadsM)
{
    expectChangedWordsRead({U"home", U"lamp"}, U'm', [](const BitmapPTR& image, const auto& glyphs, size_t m) {
        return moved(image, archColumn(image, glyphs[m].left, glyphs[m].right), 1);
    });
}

} // namespace
