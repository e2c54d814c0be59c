// Japanese lines drawn at test time in the faces held out of the classifier's training, cut into
// their connected components as the page's line finder leaves them and read through the whole line
// recogniser with the plain Japanese masks: sentences of kana, kanji and punctuation, some with
// digits and Latin words, as horizontal lines and (their kana and kanji) as vertical columns, at
// three sizes, with and without the successor list. Strict: the drawn text's characters less the
// edits that turn it into the reading (spaces aside).

#include "ocr/cjk/common/CjkCodeTable.h"
#include "ocr/cjk/japanese/JapaneseCellOps.h"
#include "ocr/cjk/japanese/JapaneseRecognizer.h"
#include "ocr/core/OcrEngineState.h"
#include "tests/ocr/cjk/chinese/HeldOutReadings.h"
#include "tests/ocr/cjk/common/DrawnLines.h"
#include "tests/support/EditDistance.h"
#include "tests/support/SkipUnlessInstalled.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <span>
#include <vector>

namespace {

using namespace drawncells;
using namespace drawnlines;

const std::filesystem::path kResources = LORIMEL_RESOURCES_DIR;

// What every face reads at 32 px at least, strictly: horizontal lines 90 %, the vertical columns
// (kana and kanji only) 95 %.
constexpr double kHorizontalBound = 0.90;
constexpr double kVerticalBound = 0.95;

const HeldOutFace kFaces[] = {
    {"/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc", "Noto Sans CJK JP", 0},
    {"/usr/share/fonts/opentype/noto/NotoSerifCJK-Regular.ttc", "Noto Serif CJK JP", 0},
};

// The plain Japanese masks' class word: kana and kanji, letters and digits.
constexpr uint16_t kPlainClassWord = CjkCellClasses::Ideographs | CjkCellClasses::Letters | CjkCellClasses::Digits;

// Written for this test.
const std::u32string kSentences[] = {
    U"今日は朝から雨が降っていますが、午後には晴れるでしょう。",
    U"私たちは駅の近くにある小さな店で昼ご飯を食べました。",
    U"この本はとても面白いので、友達にも読んでほしいです。",
    U"会議は午前10時から始まり、12時に終わる予定です。",
    U"新しいパソコンでメールを送りました。",
    U"東京から大阪まで新幹線で行きました。",
    U"山田さんは毎朝コーヒーを飲みながら新聞を読みます。",
    U"この町には川が流れていて、春には桜がきれいに咲きます。",
    U"OCR ソフトで日本語の文書を読み取ります。",
    U"電話番号は 03 1234 5678 です。",
    U"子供たちは公園でボールを投げて遊んでいました。",
    U"明日の天気予報によると、北の地方では雪が降るそうです。",
};

std::u32string kanaAndKanjiOnly(const std::u32string& text)
{
    std::u32string out;
    for (const char32_t c : text)
        if ((c >= U'\u3041' && c <= U'\u30FE') || (c >= U'\u4E00' && c <= U'\u9FA5'))
            out += c;
    return out;
}

std::u32string readLine(const PageNode* line, const CjkCodeTable& table)
{
    std::u32string text;
    for (const PageNode* c : PageTreeFixture::children(line)) {
        const uint16_t code = c->candCodes[0];
        text += code < 0x80 ? static_cast<char32_t>(code) : static_cast<char32_t>(table.toUnicode(code, 3, 0));
    }
    return text;
}

std::vector<PageBox> componentsOf(const BitmapPTR& page, PageBox box)
{
    std::vector<BitImageComponent> found;
    LabelBitImageComponents(page, box, found);
    std::vector<PageBox> boxes;
    for (const BitImageComponent& c : found)
        boxes.push_back({c.left, c.top, c.right, c.bottom});
    return boxes;
}

// The characters drawn one under another, each with the line renderer's margins.
bool renderColumn(FontFace& face, const std::u32string& text, const RenderStyle& style, BitmapPTR& column)
{
    std::vector<BitmapPTR> cells;
    int32_t width = 0;
    int32_t height = 0;
    for (const char32_t c : text) {
        BitmapPTR cell {};
        if (!face.renderLine(std::u32string(1, c), style, cell))
            continue;
        width = std::max(width, cell.header->width);
        height += std::abs(cell.header->height);
        cells.push_back(cell);
    }
    const bool made = !cells.empty() && CreateMonoBitmapPtr(column, width, height) == 1;
    if (made) {
        const int64_t stride = (width + 31) / 32 * 4;
        std::fill_n(column.bits, stride * height, 0xFF);
        int32_t top = height; // rows above this one are filled
        for (const BitmapPTR& cell : cells) {
            const int32_t h = std::abs(cell.header->height);
            const int64_t cellStride = (cell.header->width + 31) / 32 * 4;
            top -= h;
            for (int32_t y = 0; y < h; ++y)
                std::copy_n(cell.bits + y * cellStride, cellStride, column.bits + (top + y) * stride);
        }
    }
    for (const BitmapPTR& cell : cells)
        std::free(cell.header);
    return made;
}

enum class Direction : uint8_t { Horizontal, Vertical };

double boundOf(Direction direction)
{
    return direction == Direction::Horizontal ? kHorizontalBound : kVerticalBound;
}

// Reads the text drawn as one line; vertical columns are handed over in the line finder's turned
// frame, where the column's top is the line's left.
void readDrawnLine(
    FontFace& face, const CjkCodeTable& table, const std::u32string& text, int size, Direction direction, Score& score)
{
    RenderStyle style;
    style.pixelSize = size;
    BitmapPTR image {};
    const bool vertical = direction == Direction::Vertical;
    ASSERT_TRUE(vertical ? renderColumn(face, text, style, image) : face.renderLine(text, style, image));
    const int32_t h = std::abs(image.header->height);
    const PageBox all {0, static_cast<int16_t>(h - 1), static_cast<int16_t>(image.header->width - 1), 0};
    std::vector<PageBox> parts = componentsOf(image, all);
    PageTreeFixture tree(4096, 4096, 512);
    PageNode* line = nullptr;
    if (vertical) {
        auto turned = [h](PageBox b) {
            return PageBox {
                static_cast<int16_t>(h - 1 - b.top), b.right, static_cast<int16_t>(h - 1 - b.bottom), b.left};
        };
        for (PageBox& part : parts)
            part = turned(part);
        line = tree.addLine(tree.addBlock(), turned(all));
        for (const PageBox& part : mergeSharedColumns(parts))
            tree.addChar(line, part);
    } else {
        line = addComponentLine(tree, image, all, parts);
    }
    const CjkLineRequest request {.rotation = 0,
        .direction = static_cast<uint16_t>(vertical ? 1 : 0),
        .classWord = kPlainClassWord,
        .variantFlag1 = 0,
        .variantFlag2 = 0,
        .classBit32 = false,
        .spare = false};
    const int result = JapaneseEngine().recognizeLine(tree.pool, line, request, image);
    std::free(image.header);
    ASSERT_EQ(result, 1);
    const std::u32string expected = withoutSpaces(text);
    score.characters += expected.size();
    score.edits += editDistance(expected, withoutSpaces(readLine(line, table)));
}

struct Figure {
    const char* family;
    Direction direction;
    int size;
    bool hints;
    Score score;
};

class JapaneseLineAccuracy : public ::testing::Test {
protected:
    void SetUp() override
    {
        ocrEngineState().reset();
        ASSERT_EQ(OcrSetDataFolder(kResources.c_str()), 1);
        ASSERT_TRUE(m_table.load(3));
    }
    void TearDown() override
    {
        ReleaseJapaneseEngine();
        ocrEngineState().reset();
    }

    // The sentences read in every face, direction and size, each figure printed.
    std::vector<Figure> readAll(bool hints, bool verticalToo = true)
    {
        std::vector<Figure> figures;
        std::vector<Direction> directions {Direction::Horizontal};
        if (verticalToo)
            directions.push_back(Direction::Vertical);
        for (const HeldOutFace& held : kFaces) {
            const std::unique_ptr<FontFace> face = openFamily(held);
            EXPECT_NE(face, nullptr) << held.family;
            if (face == nullptr)
                continue;
            for (const Direction direction : directions)
                for (const int size : {20, 32, 48}) {
                    Figure figure {held.family, direction, size, hints, {}};
                    for (const std::u32string& text : kSentences)
                        readDrawnLine(*face, m_table, direction == Direction::Vertical ? kanaAndKanjiOnly(text) : text,
                            size, direction, figure.score);
                    std::printf("%s, %s, %d px, %s%s: %zu of %zu characters (%.1f %%)\n", held.family,
                        direction == Direction::Vertical ? "vertical" : "horizontal", size,
                        hints ? "with successor hints" : "without successor list",
                        m_ruleStages ? "" : ", without the rules", figure.score.right(), figure.score.characters,
                        100 * figure.score.share());
                    figures.push_back(figure);
                }
        }
        return figures;
    }

    CjkCodeTable m_table;
    bool m_ruleStages = true;
};

TEST_F(JapaneseLineAccuracy, SentencesInBothDirectionsAtThreeSizes)
{
    SKIP_OR_FAIL_UNDER_CI(installed(kFaces), "fonts-noto-cjk is not installed");
    for (const Figure& figure : readAll(true))
        if (figure.size == 32)
            EXPECT_GE(figure.score.share(), boundOf(figure.direction)) << figure.family;
}

// The same lines with the successor list out of reach: the hints' share of the figures.
TEST_F(JapaneseLineAccuracy, SentencesWithoutTheSuccessorList)
{
    SKIP_OR_FAIL_UNDER_CI(installed(kFaces), "fonts-noto-cjk is not installed");
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "lorimel-japanese-no-hints";
    std::filesystem::create_directories(folder);
    for (const char* name : {"jocr", "phjis30.dat", "tab_jp.dat"})
        std::filesystem::copy_file(kResources / name, folder / name, std::filesystem::copy_options::overwrite_existing);
    ReleaseJapaneseEngine();
    ASSERT_EQ(OcrSetDataFolder(folder.c_str()), 1);
    for (const Figure& figure : readAll(false))
        if (figure.size == 32)
            EXPECT_GE(figure.score.share(), boundOf(figure.direction)) << figure.family;
    ReleaseJapaneseEngine();
    std::filesystem::remove_all(folder);
}

// The horizontal lines without the context and Latin-letter rules: what the rules are worth.
class JapaneseLineRuleFigures : public JapaneseLineAccuracy { };

TEST_F(JapaneseLineRuleFigures, HorizontalSentencesWithoutTheRules)
{
    SKIP_OR_FAIL_UNDER_CI(installed(kFaces), "fonts-noto-cjk is not installed");
    const std::vector<Figure> with = readAll(true, false);
    m_ruleStages = false;
    JapaneseEngine().setRuleStages(false);
    const std::vector<Figure> without = readAll(true, false);
    JapaneseEngine().setRuleStages(true);
    ASSERT_EQ(with.size(), without.size());
    for (size_t k = 0; k < with.size(); ++k)
        EXPECT_GT(with[k].score.share(), without[k].score.share()) << with[k].family << " " << with[k].size;
}

} // namespace
