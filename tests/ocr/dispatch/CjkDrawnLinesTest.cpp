// Chinese lines drawn at test time in the held-out faces (Noto Sans and Serif CJK: TC for Big5, SC
// for GB) and read by the Chinese recogniser as the dispatch reads them, before and after the
// post-processing of CJK lines: Latin words and numbers among the ideographs (their Latin letters
// and digits, and the whole line), and lines with the numerals one, two, three and colons drawn
// turned a quarter, read with rotation codes 1 and 3. Strict: the drawn characters less the edits
// that turn them into the reading (spaces aside); a look-alike is an error.

#include "ocr/cjk/chinese/ChineseRecognizer.h"
#include "ocr/cjk/korean/KoreanBoxComponents.h"
#include "ocr/core/CodePages.h"
#include "ocr/core/OcrEngineState.h"
#include "ocr/dispatch/LineReaders.h"
#include "ocr/dispatch/RecognitionParams.h"
#include "ocr/dispatch/WesternLineRules.h"
#include "ocr/image/EngineBitmaps.h"
#include "tests/ocr/cjk/chinese/HeldOutReadings.h"
#include "tests/ocr/cjk/common/DrawnLines.h"
#include "tests/ocr/support/PageTreeFixture.h"
#include "tests/support/EditDistance.h"
#include "tests/support/SkipUnlessInstalled.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace drawncells;
using namespace drawnlines;

const std::filesystem::path kResources = LORIMEL_RESOURCES_DIR;
constexpr int kSizes[] = {20, 32, 48};

// Written for this test: Latin words and numbers with the shapes the rules judge (0 and O, 1, l
// and I, 5 and S, 9 and g, the case of c o s v w x z).
const std::u32string kLatinGb[] = {
    U"我们在2024年用Windows和Linux系统",
    U"他的电话是13905，邮箱是Lily",
    U"这本书有365页，价格是49元",
    U"请打开IBM电脑输入Hello World",
    U"公司在New York和London有办公室",
    U"第3章讲Python和SQL的基础",
    U"会议在10点开始，地点是Zoo Cafe",
    U"他的车牌是SOS，编号150",
};
const std::u32string kLatinBig5[] = {
    U"我們在2024年用Windows和Linux系統",
    U"他的電話是13905，郵箱是Lily",
    U"這本書有365頁，價格是49元",
    U"請打開IBM電腦輸入Hello World",
    U"公司在New York和London有辦公室",
    U"第3章講Python和SQL的基礎",
    U"會議在10點開始，地點是Zoo Cafe",
    U"他的車牌是SOS，編號150",
};

// Written for this test: the numerals one to three and colons among ideographs.
const std::u32string kTurnedGb[] = {
    U"第一章:二十三个人",
    U"三月二日:一二三",
    U"时间:十二点三十一分",
    U"二楼:一号到三号",
};
const std::u32string kTurnedBig5[] = {
    U"第一章:二十三個人",
    U"三月二日:一二三",
    U"時間:十二點三十一分",
    U"二樓:一號到三號",
};

bool isLatinLetterOrDigit(char32_t c)
{
    return (c >= U'0' && c <= U'9') || (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z');
}

std::u32string latinOf(const std::u32string& text)
{
    std::u32string out;
    std::copy_if(text.begin(), text.end(), std::back_inserter(out), isLatinLetterOrDigit);
    return out;
}

std::u32string textOf(const PageNode* line, uint16_t language)
{
    std::u32string text;
    for (const PageNode* c = line->firstChild; c != nullptr; c = c->next)
        if (c->candCount > 0)
            text += static_cast<char32_t>(CodePageToUnicode(c->candCodes[0], language, 0));
    return withoutSpaces(text);
}

// What a set of lines read, before and after the post-processing.
struct Figures {
    Score latinRead, latinRuled, wholeRead, wholeRuled;
};

void tally(Figures& f, const std::u32string& drawn, const std::u32string& read, const std::u32string& ruled)
{
    const std::u32string expected = withoutSpaces(drawn);
    f.wholeRead.characters += expected.size();
    f.wholeRead.edits += editDistance(expected, read);
    f.wholeRuled.characters += expected.size();
    f.wholeRuled.edits += editDistance(expected, ruled);
    const std::u32string latin = latinOf(expected);
    f.latinRead.characters += latin.size();
    f.latinRead.edits += editDistance(latin, latinOf(read));
    f.latinRuled.characters += latin.size();
    f.latinRuled.edits += editDistance(latin, latinOf(ruled));
}

class CjkDrawnLines : public ::testing::Test {
protected:
    void SetUp() override
    {
        ocrEngineState().reset();
        ASSERT_EQ(OcrSetDataFolder(kResources.c_str()), 1);
        ocrEngineState().values.cjkRecognizers[static_cast<size_t>(EngineRecognizer::Chinese)] = &ChineseEngine();
    }
    void TearDown() override
    {
        ReleaseChineseEngine();
        ocrEngineState().reset();
    }

    // Reads the line over the page's ink with the rotation, then post-processes it; the texts in
    // reading order before and after.
    static std::pair<std::u32string, std::u32string> readAndRule(
        const BitmapPTR& page, uint16_t language, int rotation, bool reversed)
    {
        const PageBox all {0, static_cast<int16_t>(std::abs(page.header->height) - 1),
            static_cast<int16_t>(page.header->width - 1), 0};
        PageTreeFixture tree(4096, 4096, 512);
        PageNode* line = addComponentLine(tree, page, all, FindBoxComponents(page, all));
        OcrRecogParams params {};
        BuildRecognitionParams(static_cast<uint32_t>(language | 0x1000 | (rotation << 14)), params);
        if (RecognizeCjkLine(tree.pool, params, line, language, page) != 1)
            return {};
        std::u32string read = textOf(line, language);
        PostProcessCjkLine(page, params, tree.pool, line);
        std::u32string ruled = textOf(line, language);
        if (reversed) {
            std::reverse(read.begin(), read.end());
            std::reverse(ruled.begin(), ruled.end());
        }
        return {read, ruled};
    }
};

uint16_t languageOf(const HeldOutFace& held)
{
    return held.classSet == CjkCellClasses::Traditional ? 1 : 2;
}

void print(const std::string& what, const char* where, int size, const Score& before, const Score& after)
{
    std::printf("%s, %s, %d px: %.1f %% read, %.1f %% after post-processing (%zu characters)\n", what.c_str(), where,
        size, 100 * before.share(), 100 * after.share(), after.characters);
}

// For each set (Big5 read in the TC faces, GB in the SC ones) and size: readFace(held, face,
// language, size, set) for each face of the set, then check(name, size, set).
template <typename ReadFace, typename Check> void forEachSetAndSize(ReadFace&& readFace, Check&& check)
{
    for (const uint16_t language : {1, 2}) {
        ASSERT_EQ(LoadCodeTable(language), 1);
        for (const int size : kSizes) {
            Figures set;
            for (const HeldOutFace& held : kHeldOutFaces) {
                if (languageOf(held) != language)
                    continue;
                const std::unique_ptr<FontFace> face = openFamily(held);
                ASSERT_NE(face, nullptr) << held.family;
                readFace(held, *face, language, size, set);
            }
            check(language == 1 ? "Big5 set" : "GB set", size, set);
        }
    }
}

// The Latin letters and digits read strictly per set and size, with and without the rules; the
// rules must raise them at 32 px and above. Floors: Latin 95 % and whole lines 97 % at 32 and 48 px,
// 90 % and 95 % at 20 px. What still misses is mostly letters whose boxes touch or overlap (serifs
// at 20 px, "Py" kerned), which come as one box read as an ideograph.
TEST_F(CjkDrawnLines, LatinLettersAndDigitsAmongIdeographs)
{
    SKIP_OR_FAIL_UNDER_CI(installed(kHeldOutFaces), "fonts-noto-cjk is not installed");
    const auto readFace = [](const HeldOutFace& held, FontFace& face, uint16_t language, int size, Figures& set) {
        Figures f;
        for (const std::u32string& text : language == 1 ? std::span(kLatinBig5) : std::span(kLatinGb)) {
            RenderStyle style;
            style.pixelSize = size;
            BitmapPTR image {};
            ASSERT_TRUE(face.renderLine(text, style, image));
            const auto [read, ruled] = readAndRule(image, language, 0, false);
            std::free(image.header);
            tally(f, text, read, ruled);
            tally(set, text, read, ruled);
        }
        print("Latin letters and digits", held.family, size, f.latinRead, f.latinRuled);
        print("whole lines", held.family, size, f.wholeRead, f.wholeRuled);
    };
    forEachSetAndSize(readFace, [](const char* name, int size, const Figures& set) {
        print("Latin letters and digits", name, size, set.latinRead, set.latinRuled);
        print("whole lines", name, size, set.wholeRead, set.wholeRuled);
        struct Floors {
            double latin, whole;
        };
        const Floors floors = size >= 32 ? Floors {0.95, 0.97} : Floors {0.90, 0.95};
        if (size >= 32)
            EXPECT_GT(set.latinRuled.share(), set.latinRead.share()) << name << " " << size;
        EXPECT_GE(set.latinRuled.share(), floors.latin) << name << " " << size;
        EXPECT_GE(set.wholeRuled.share(), floors.whole) << name << " " << size;
    });
}

// The line drawn as a column of upright characters turned a quarter: clockwise (the column's top
// to the right) or counter-clockwise (to the left), each character centred in a square of size.
BitmapPTR turnedLine(FontFace& face, const std::u32string& text, int size, bool clockwise)
{
    const int margin = 8;
    const int width = static_cast<int>(text.size()) * size + 2 * margin, height = size + 2 * margin;
    BitmapPTR page {};
    if (CreateMonoBitmapPtr(page, width, height) != 1)
        return page;
    const int64_t stride = dibStride(width, 1);
    std::fill_n(page.bits, stride * height, 0xFF);
    RenderStyle style;
    style.pixelSize = size;
    for (size_t i = 0; i < text.size(); ++i) {
        GlyphCell cell;
        if (!face.renderCell(text[i], style, cell))
            continue;
        // Turned, the glyph is cell.height wide and cell.width high.
        const size_t square = clockwise ? text.size() - 1 - i : i;
        const int left = margin + static_cast<int>(square) * size + (size - cell.height) / 2;
        const int bottom = margin + (size - cell.width) / 2;
        for (int y = 0; y < cell.height; ++y) {
            for (int x = 0; x < cell.width; ++x) {
                if (cell.pixels[static_cast<size_t>(y * cell.width + x)] != 0)
                    continue;
                const int tx = clockwise ? y : cell.height - 1 - y;
                const int ty = clockwise ? cell.width - 1 - x : x;
                const int px = left + tx, py = bottom + ty;
                page.bits[py * stride + px / 8] &= static_cast<uint8_t>(~(0x80 >> (px % 8)));
            }
        }
    }
    return page;
}

// Per set at 32 px, both rotations and faces together: at least 90 % after the re-cut.
TEST_F(CjkDrawnLines, NumeralsAndColonsOfTurnedLines)
{
    SKIP_OR_FAIL_UNDER_CI(installed(kHeldOutFaces), "fonts-noto-cjk is not installed");
    const auto readFace = [](const HeldOutFace& held, FontFace& face, uint16_t language, int size, Figures& set) {
        for (const int rotation : {1, 3}) {
            Figures f;
            for (const std::u32string& text : language == 1 ? std::span(kTurnedBig5) : std::span(kTurnedGb)) {
                BitmapPTR page = turnedLine(face, text, size, rotation == 3);
                ASSERT_NE(page.header, nullptr);
                const auto [read, ruled] = readAndRule(page, language, rotation, rotation == 3);
                ReleaseBitmapPtrBlock(&page);
                tally(f, text, read, ruled);
                tally(set, text, read, ruled);
            }
            print("turned lines, rotation " + std::to_string(rotation), held.family, size, f.wholeRead, f.wholeRuled);
        }
    };
    forEachSetAndSize(readFace, [](const char* name, int size, const Figures& set) {
        print("turned lines", name, size, set.wholeRead, set.wholeRuled);
        if (size == 32)
            EXPECT_GE(set.wholeRuled.share(), 0.90) << name;
    });
}

} // namespace
