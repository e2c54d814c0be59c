// The stages between the classifier's cells and the line's codes, shown on lines drawn in the font
// kept out of training: dots and accents joined to their letters, the case of letters whose small
// and capital shapes match taken from the line's levels, a touching pair split and a broken letter
// merged.

#include "ocr/alpha/common/WordDictionary.h"
#include "ocr/alpha/frame1/FirstFrameModule.h"
#include "ocr/core/CodePages.h"
#include "ocr/core/OcrEngineState.h"
#include "tests/ocr/alpha/common/LineFixtures.h"
#include "tests/support/SkipUnlessInstalled.h"
#include "tools/glyphs/GlyphRenderer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

class DrawnLines : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::vector<std::string> paths = heldOutFontPaths();
        SKIP_UNLESS_INSTALLED(!paths.empty(), "fonts-liberation2");
        m_face = FontFace::open(paths.front());
        ASSERT_NE(m_face, nullptr);
    }

    // The records of the module's reading of an image.
    static std::vector<LineResultRecord5> read(FirstFrameModule& module, int16_t variant, const BitmapPTR& image)
    {
        LineResultBlock block {};
        EXPECT_EQ(module.recognizeLine(block, 7, variant, image), 1);
        return {block.fiveField, block.fiveField + block.count};
    }

    // The codes of the records that overlap the columns, spaces left out.
    static std::string codesOver(const std::vector<LineResultRecord5>& records, int32_t left, int32_t right)
    {
        std::string codes;
        for (const LineResultRecord5& r : records) {
            const int32_t overlap = std::min<int32_t>(r.right, right) - std::max<int32_t>(r.left, left) + 1;
            if (r.code() != ' ' && 2 * overlap > std::min<int32_t>(r.right - r.left + 1, right - left + 1))
                codes.push_back(static_cast<char>(r.code()));
        }
        return codes;
    }

    std::unique_ptr<FontFace> m_face;
};

struct MarkedLetters {
    const char* label;
    const ModuleConstants& module;
    int16_t variant;
    std::u32string text;
    std::u32string letters; // each must come out as one record with its own code
};

class DottedAndAccented : public DrawnLines, public ::testing::WithParamInterface<MarkedLetters> { };

const MarkedLetters kMarkedLetters[] = {
    {"Turkish", kTurkishModule, 2, U"bir üç göz dağ", U"iüöğ"},
    {"Polish", kCentralEuropeanModule, 2, U"łódź może", U"óż"},
    {"Czech", kCentralEuropeanModule, 6, U"běh čas řeka kůň", U"ěčřů"},
};

std::string markedLabel(const ::testing::TestParamInfo<MarkedLetters>& param)
{
    return param.param.label;
}

INSTANTIATE_TEST_SUITE_P(FirstFrameModules, DottedAndAccented, ::testing::ValuesIn(kMarkedLetters), markedLabel);

// Also at 20 px, where an umlaut's dots are two pixels each.
TEST_P(DottedAndAccented, ComeOutAsOneLetter)
{
    const MarkedLetters& line = GetParam();
    FirstFrameModule module(line.module);
    const ClassTables& tables = module.tables();
    for (const int size : {20, 32, 48}) {
        SCOPED_TRACE(std::to_string(size) + " px");
        BitmapPTR image;
        std::vector<LineGlyph> glyphs;
        RenderStyle style;
        style.pixelSize = size;
        ASSERT_TRUE(m_face->renderLine(line.text, style, image, &glyphs));
        const std::vector<LineResultRecord5> records = read(module, line.variant, image);
        releaseBitmapBlock(image);
        for (const LineGlyph& g : glyphs) {
            if (line.letters.find(g.character) == std::u32string::npos)
                continue;
            const std::string codes = codesOver(records, g.left, g.right);
            const auto expected = static_cast<char>(*tables.codeOf(g.character));
            const uint16_t language = line.module.languageCode;
            ASSERT_EQ(codes.size(), 1u) << "letter " << static_cast<uint32_t>(g.character);
            EXPECT_EQ(CharClassOfCodePageChar(language, static_cast<uint8_t>(codes[0])),
                CharClassOfCodePageChar(language, static_cast<uint8_t>(expected)))
                << "letter " << static_cast<uint32_t>(g.character);
        }
    }
}

// c o s v w x z and their capitals differ only in size: the line's levels give their case.
TEST_F(DrawnLines, LettersOfOneShapeInBothCasesTakeTheirCaseFromTheLine)
{
    FirstFrameModule module(kTurkishModule);
    const ClassTables& tables = module.tables();
    const std::u32string text = U"Oslo solo ZOO zoo VOX vox COW cow Sos";
    for (const int size : {32, 48}) {
        SCOPED_TRACE(std::to_string(size) + " px");
        BitmapPTR image;
        std::vector<LineGlyph> glyphs;
        RenderStyle style;
        style.pixelSize = size;
        ASSERT_TRUE(m_face->renderLine(text, style, image, &glyphs));
        const std::vector<LineResultRecord5> records = read(module, 2, image);
        releaseBitmapBlock(image);
        int right = 0;
        int total = 0;
        for (const LineGlyph& g : glyphs) {
            if (std::u32string_view(U"cosvwxzCOSVWXZ").find(g.character) == std::u32string_view::npos)
                continue;
            const std::string codes = codesOver(records, g.left, g.right);
            ++total;
            right += codes.size() == 1 && static_cast<uint8_t>(codes[0]) == *tables.codeOf(g.character) ? 1 : 0;
        }
        EXPECT_GE(10 * right, 9 * total) << right << " of " << total;
    }
}

// Cells of x-height letters set side by side on one baseline; a letter's offset is the gap to the
// one before (negative: they overlap).
struct SetLetter {
    char32_t character;
    int32_t gap;
};

class SetLetters : public DrawnLines {
protected:
    // The line image and each letter's columns; a letter's cell may be changed before it is set.
    std::unique_ptr<LineImage> set(int pixelSize, const std::vector<SetLetter>& letters,
        std::vector<std::pair<int32_t, int32_t>>& columns, void (*change)(char32_t, GlyphCell&) = nullptr)
    {
        RenderStyle style;
        style.pixelSize = pixelSize;
        std::vector<GlyphCell> cells(letters.size());
        int32_t width = 8;
        int32_t height = 0;
        for (size_t i = 0; i < letters.size(); ++i) {
            EXPECT_TRUE(m_face->renderCell(letters[i].character, style, cells[i]));
            if (change != nullptr)
                change(letters[i].character, cells[i]);
            width += cells[i].width + letters[i].gap;
            height = std::max(height, cells[i].height);
        }
        auto image = std::make_unique<LineImage>(width + 8, height + 12);
        int32_t x = 4;
        columns.clear();
        for (size_t i = 0; i < letters.size(); ++i) {
            x += letters[i].gap;
            const GlyphCell& c = cells[i];
            for (int32_t y = 0; y < c.height; ++y) {
                for (int32_t cx = 0; cx < c.width; ++cx) {
                    if (c.pixels[static_cast<size_t>(y * c.width + cx)] == 0)
                        image->setBlack(x + cx, 6 + y);
                }
            }
            columns.emplace_back(x, x + c.width - 1);
            x += c.width;
        }
        return image;
    }
};

TEST_F(SetLetters, ATouchingPairIsSplit)
{
    // "corner" with the stem of its "n" drawn over the arm of its "r": one component, read first
    // as one cell, and badly enough for the second splitting stage after the context pass has
    // marked it. The pair comes out as two cells, the second an "n"; the first, an "r" that kept
    // a sliver of the stem it touched, may read as either letter (a closer overlap reads "m" whole,
    // as a reader would).
    std::vector<std::pair<int32_t, int32_t>> columns;
    const auto image = set(48, {{U'c', 0}, {U'o', 3}, {U'r', 3}, {U'n', -3}, {U'e', 3}, {U'r', 3}}, columns);
    FirstFrameModule module(kTurkishModule);
    const std::vector<LineResultRecord5> records = read(module, 2, image->bitmap);
    const std::string pair = codesOver(records, columns[2].first, columns[3].second);
    ASSERT_EQ(pair.size(), 2u) << pair;
    EXPECT_NE(std::string_view("rn").find(pair[0]), std::string_view::npos) << pair;
    EXPECT_EQ(pair[1], 'n') << pair;
}

TEST_F(SetLetters, ABrokenLetterIsMerged)
{
    // "common" with its first "m" cut in two through its first arch.
    std::vector<std::pair<int32_t, int32_t>> columns;
    static bool cut = false;
    cut = false;
    auto cutFirstM = [](char32_t c, GlyphCell& cell) {
        if (c != U'm' || cut)
            return;
        cut = true;
        int32_t thinnest = cell.width / 6;
        auto ink = [&](int32_t x) {
            int32_t n = 0;
            for (int32_t y = 0; y < cell.height; ++y)
                n += cell.pixels[static_cast<size_t>(y * cell.width + x)] == 0 ? 1 : 0;
            return n;
        };
        for (int32_t x = cell.width / 6; x < cell.width / 2; ++x)
            thinnest = ink(x) < ink(thinnest) ? x : thinnest;
        for (int32_t y = 0; y < cell.height; ++y)
            cell.pixels[static_cast<size_t>(y * cell.width + thinnest)] = 255;
    };
    const auto image = set(32, {{U'c', 0}, {U'o', 3}, {U'm', 3}, {U'm', 3}, {U'o', 3}, {U'n', 3}}, columns, cutFirstM);
    FirstFrameModule module(kTurkishModule);
    const std::vector<LineResultRecord5> records = read(module, 2, image->bitmap);
    EXPECT_EQ(codesOver(records, columns[2].first, columns[2].second), "m");
}

// An "e" without its bar reads as a "c".
void eraseBarOfE(char32_t c, GlyphCell& cell)
{
    if (c != U'e')
        return;
    for (int32_t y = cell.height / 3; y <= 2 * cell.height / 3; ++y) {
        int32_t ink = 0;
        for (int32_t x = 0; x < cell.width; ++x)
            ink += cell.pixels[static_cast<size_t>(y * cell.width + x)] == 0 ? 1 : 0;
        if (2 * ink <= cell.width)
            continue;
        for (int32_t x = cell.width / 4; x < cell.width; ++x)
            cell.pixels[static_cast<size_t>(y * cell.width + x)] = 255;
    }
}

// A word the dictionary knows, drawn with its "e" damaged ("kalcm" without the dictionary), is read
// right; a word it does not know is left as the classifier and the context passes read it.
TEST_F(SetLetters, TheDictionaryMendsADamagedLetterOfAKnownWordOnly)
{
    SKIP_UNLESS_INSTALLED(
        std::filesystem::exists(std::filesystem::path(LORIMEL_RESOURCES_DIR) / "dict_tky.dat"), "hunspell");
    ASSERT_EQ(OcrSetDataFolder(LORIMEL_RESOURCES_DIR), 1);
    auto readWord = [&](const std::vector<SetLetter>& letters, bool withDictionary) {
        std::vector<std::pair<int32_t, int32_t>> columns;
        const auto image = set(32, letters, columns, eraseBarOfE);
        FirstFrameModule module(kTurkishModule);
        if (withDictionary)
            module.init(2);
        const std::vector<LineResultRecord5> records = read(module, 2, image->bitmap);
        if (withDictionary)
            module.release();
        return codesOver(records, columns.front().first, columns.back().second);
    };
    const std::vector<SetLetter> known = {{U'k', 0}, {U'a', 3}, {U'l', 3}, {U'e', 3}, {U'm', 3}};
    const std::vector<SetLetter> unknown = {{U'z', 0}, {U'a', 3}, {U'x', 3}, {U'e', 3}, {U'm', 3}};
    EXPECT_NE(readWord(known, false), "kalem");
    EXPECT_EQ(readWord(known, true), "kalem");
    EXPECT_EQ(readWord(unknown, true), readWord(unknown, false));
    ocrEngineState().reset();
}

} // namespace
