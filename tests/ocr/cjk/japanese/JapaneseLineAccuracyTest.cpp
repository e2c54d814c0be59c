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
#include "ocr/core/Utf16.h"
#include "tests/ocr/cjk/chinese/HeldOutReadings.h"
#include "tests/ocr/cjk/common/DrawnLines.h"
#include "tests/ocr/cjk/japanese/DrawnColumns.h"
#include "tests/support/EditDistance.h"
#include "tests/support/SkipUnlessInstalled.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <span>
#include <string>
#include <vector>

namespace {

using namespace drawncells;
using namespace drawnlines;

const std::filesystem::path kResources = LORIMEL_RESOURCES_DIR;

// What every face reads strictly: horizontal lines 97 % at 32 px and 95 % at 20 px, vertical
// columns 95 % and columns turned a quarter 90 % at 32 px.
constexpr double kHorizontalBound = 0.97;
constexpr double kSmallHorizontalBound = 0.95;
constexpr double kVerticalBound = 0.95;
constexpr double kTurnedBound = 0.90;
// Without the successor list horizontal lines read 90 % at 32 px at least.
constexpr double kHintlessBound = 0.90;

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
    U"〒150-0002 東京都渋谷区渋谷2丁目21番1号",
    U"お問い合わせは電話(03)3456-7890までどうぞ。",
    U"彼は「また来ます」と言って(笑って)帰った。",
};

// What a column holds of a sentence: its kana, kanji, long vowel marks, commas, full stops and
// corner brackets.
std::u32string columnText(const std::u32string& text)
{
    std::u32string out;
    for (const char32_t c : text)
        if ((c >= U'\u3041' && c <= U'\u30FE') || (c >= U'\u4E00' && c <= U'\u9FA5') || c == U'、' || c == U'。'
            || c == U'「' || c == U'」')
            out += c;
    return out;
}

// The vertical ー and the corner brackets of an upright column, which no rule of such lines mends.
bool countedApart(char32_t c)
{
    return c == U'ー' || c == U'「' || c == U'」';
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

// Horizontal lines; upright columns; columns turned a quarter, their top to the left (rotation 1)
// or to the right (rotation 3), read as horizontal lines whose characters lie on their side.
enum class Direction : uint8_t { Horizontal, Vertical, TurnedLeft, TurnedRight };

const char* nameOf(Direction direction)
{
    switch (direction) {
    case Direction::Horizontal:
        return "horizontal";
    case Direction::Vertical:
        return "vertical";
    case Direction::TurnedLeft:
        return "turned (rotation 1)";
    case Direction::TurnedRight:
        return "turned (rotation 3)";
    }
    return "";
}

const std::vector<Direction> kAllDirections {
    Direction::Horizontal, Direction::Vertical, Direction::TurnedLeft, Direction::TurnedRight};

double boundOf(Direction direction, int size)
{
    if (direction == Direction::Horizontal)
        return size == 20 ? kSmallHorizontalBound : kHorizontalBound;
    return direction == Direction::Vertical ? kVerticalBound : kTurnedBound;
}

// The text drawn as the direction asks; vertical and turned lines draw the column text in the
// face's vertical forms.
bool drawText(FontFace& face, const std::u32string& text, int size, Direction direction, BitmapPTR& image)
{
    RenderStyle style;
    style.pixelSize = size;
    if (direction == Direction::Horizontal)
        return face.renderLine(text, style, image);
    if (direction == Direction::Vertical)
        return face.renderColumn(text, style, image);
    BitmapPTR column {};
    if (!face.renderColumn(text, style, column))
        return false;
    const bool made = drawncolumns::turnQuarter(column, direction == Direction::TurnedLeft, image);
    std::free(column.header);
    return made;
}

// Reads the text drawn as one line; vertical columns are handed over in the line finder's turned
// frame, where the column's top is the line's left. Answers the reading.
std::u32string readDrawnLine(
    FontFace& face, const CjkCodeTable& table, const std::u32string& text, int size, Direction direction)
{
    BitmapPTR image {};
    if (!drawText(face, text, size, direction, image)) {
        ADD_FAILURE() << "cannot draw the line";
        return {};
    }
    const int32_t h = std::abs(image.header->height);
    const PageBox all {0, static_cast<int16_t>(h - 1), static_cast<int16_t>(image.header->width - 1), 0};
    std::vector<PageBox> parts = componentsOf(image, all);
    PageTreeFixture tree(4096, 4096, 512);
    PageNode* line = nullptr;
    const bool vertical = direction == Direction::Vertical;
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
    const uint8_t rotation = direction == Direction::TurnedLeft ? 1 : direction == Direction::TurnedRight ? 3 : 0;
    const CjkLineRequest request {.rotation = rotation,
        .direction = static_cast<uint16_t>(vertical ? 1 : 0),
        .classWord = kPlainClassWord,
        .variantFlag1 = 0,
        .variantFlag2 = 0,
        .classBit32 = false,
        .spare = false};
    const int result = JapaneseEngine().recognizeLine(tree.pool, line, request, image);
    std::free(image.header);
    EXPECT_EQ(result, 1);
    std::u32string read = withoutSpaces(readLine(line, table));
    // Rotation 3 reads the turned column from its right end: its characters stand in reverse.
    if (direction == Direction::TurnedRight)
        std::reverse(read.begin(), read.end());
    return read;
}

std::string utf8Of(char32_t c)
{
    if (c == 0)
        return "(none)";
    uint8_t bytes[4] {};
    const int count = CodePointToUtf8(bytes, c);
    return std::string(reinterpret_cast<const char*>(bytes), static_cast<size_t>(std::max(count, 0)));
}

// The commonest edits, most frequent first.
void printConfusions(const std::map<std::pair<char32_t, char32_t>, int>& confusions)
{
    std::vector<std::pair<int, std::pair<char32_t, char32_t>>> ranked;
    for (const auto& [edit, count] : confusions)
        ranked.emplace_back(count, edit);
    std::sort(ranked.rbegin(), ranked.rend());
    for (size_t k = 0; k < std::min<size_t>(8, ranked.size()); ++k)
        std::printf("    %s -> %s x%d\n", utf8Of(ranked[k].second.first).c_str(),
            utf8Of(ranked[k].second.second).c_str(), ranked[k].first);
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

    // The sentences read in every face, direction and size, each figure printed with its
    // commonest confusions.
    std::vector<Figure> readAll(bool hints, const std::vector<Direction>& directions)
    {
        std::vector<Figure> figures;
        for (const HeldOutFace& held : kFaces) {
            const std::unique_ptr<FontFace> face = openFamily(held);
            EXPECT_NE(face, nullptr) << held.family;
            if (face == nullptr)
                continue;
            for (const Direction direction : directions)
                for (const int size : {20, 32, 48})
                    figures.push_back(readFigure(*face, held.family, direction, size, hints));
        }
        return figures;
    }

    Figure readFigure(FontFace& face, const char* family, Direction direction, int size, bool hints)
    {
        Figure figure {family, direction, size, hints, {}};
        Score apart;
        std::map<std::pair<char32_t, char32_t>, int> confusions;
        for (const std::u32string& sentence : kSentences) {
            const std::u32string text
                = withoutSpaces(direction == Direction::Horizontal ? sentence : columnText(sentence));
            const std::u32string read = readDrawnLine(face, m_table, text, size, direction);
            // In an upright column a misread vertical ー or corner bracket counts apart.
            const bool upright = direction == Direction::Vertical;
            for (const char32_t c : text)
                (upright && countedApart(c) ? apart : figure.score).characters += 1;
            for (const auto& edit : alignedEdits(text, read)) {
                (upright && countedApart(edit.first) ? apart : figure.score).edits += 1;
                ++confusions[edit];
            }
        }
        std::printf("%s, %s, %d px, %s%s: %zu of %zu characters (%.1f %%)", family, nameOf(direction), size,
            hints ? "with successor hints" : "without successor list", m_ruleStages ? "" : ", without the rules",
            figure.score.right(), figure.score.characters, 100 * figure.score.share());
        if (direction == Direction::Vertical)
            std::printf("; vertical ー and corner brackets apart: %zu of %zu", apart.right(), apart.characters);
        std::printf("\n");
        printConfusions(confusions);
        return figure;
    }

    CjkCodeTable m_table;
    bool m_ruleStages = true;
};

TEST_F(JapaneseLineAccuracy, SentencesInBothDirectionsAtThreeSizes)
{
    SKIP_OR_FAIL_UNDER_CI(installed(kFaces), "fonts-noto-cjk is not installed");
    for (const Figure& figure : readAll(true, kAllDirections))
        if (figure.size == 32 || (figure.size == 20 && figure.direction == Direction::Horizontal))
            EXPECT_GE(figure.score.share(), boundOf(figure.direction, figure.size))
                << figure.family << " " << nameOf(figure.direction) << " " << figure.size;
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
    for (const Figure& figure : readAll(false, {Direction::Horizontal, Direction::Vertical}))
        if (figure.size == 32)
            EXPECT_GE(figure.score.share(), figure.direction == Direction::Vertical ? kVerticalBound : kHintlessBound)
                << figure.family << " " << nameOf(figure.direction);
    ReleaseJapaneseEngine();
    std::filesystem::remove_all(folder);
}

// The horizontal lines without the context and Latin-letter rules: what the rules are worth.
class JapaneseLineRuleFigures : public JapaneseLineAccuracy { };

TEST_F(JapaneseLineRuleFigures, HorizontalSentencesWithoutTheRules)
{
    SKIP_OR_FAIL_UNDER_CI(installed(kFaces), "fonts-noto-cjk is not installed");
    const std::vector<Figure> with = readAll(true, kAllDirections);
    m_ruleStages = false;
    JapaneseEngine().setRuleStages(false);
    const std::vector<Figure> without = readAll(true, kAllDirections);
    JapaneseEngine().setRuleStages(true);
    ASSERT_EQ(with.size(), without.size());
    for (size_t k = 0; k < with.size(); ++k)
        if (with[k].direction == Direction::Horizontal)
            EXPECT_GT(with[k].score.share(), without[k].score.share()) << with[k].family << " " << with[k].size;
}

} // namespace
