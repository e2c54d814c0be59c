// Twenty lines of Chinese text (level-1 hanzi with the marks ，。、「」：, digit runs and a few Latin
// words, about one character in eight not a hanzi) drawn as one page in the faces held out of the
// classifier's training at three sizes, read through ocr_read in both Chinese languages and compared
// strictly as one text (a look-alike, a missing or an extra character is an error). The figures, the
// Latin letters' own and the ten commonest confusions are printed; the floors hold what the
// recogniser reaches.

#include "tests/support/EditDistance.h"
#include "tests/support/SkipUnlessInstalled.h"
#include "tests/tools/ocr_read/DrawnPictureTools.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>

namespace {

const QStringList kTraditional {QStringLiteral("我們今天去公園散步，天氣很好。"), QStringLiteral("電話：0223456789"),
    QStringLiteral("學生在教室裡讀書寫字。"), QStringLiteral("「你好」，他說。"),
    QStringLiteral("這本書的內容非常有趣，共有120頁。"), QStringLiteral("會議在下午3點開始。"),
    QStringLiteral("請把PDF文件寄給我。"), QStringLiteral("台北市中山路100號"), QStringLiteral("我們一起去看電影吧。"),
    QStringLiteral("老師說：「明天考試。」"), QStringLiteral("今年是2024年。"), QStringLiteral("這家店的咖啡很好喝。"),
    QStringLiteral("他買了三本書、兩支筆。"), QStringLiteral("火車在早上8點出發。"),
    QStringLiteral("他說OK，我們就走了。"), QStringLiteral("天下雨了，我們回家吧。"), QStringLiteral("小明今年十歲。"),
    QStringLiteral("這個問題很重要。"), QStringLiteral("東京和北京都是大城市。"),
    QStringLiteral("謝謝你的幫助，再見。")};
const QStringList kSimplified {QStringLiteral("我们今天去公园散步，天气很好。"), QStringLiteral("电话：0223456789"),
    QStringLiteral("学生在教室里读书写字。"), QStringLiteral("「你好」，他说。"),
    QStringLiteral("这本书的内容非常有趣，共有120页。"), QStringLiteral("会议在下午3点开始。"),
    QStringLiteral("请把PDF文件寄给我。"), QStringLiteral("台北市中山路100号"), QStringLiteral("我们一起去看电影吧。"),
    QStringLiteral("老师说：「明天考试。」"), QStringLiteral("今年是2024年。"), QStringLiteral("这家店的咖啡很好喝。"),
    QStringLiteral("他买了三本书、两支笔。"), QStringLiteral("火车在早上8点出发。"),
    QStringLiteral("他说OK，我们就走了。"), QStringLiteral("天下雨了，我们回家吧。"), QStringLiteral("小明今年十岁。"),
    QStringLiteral("这个问题很重要。"), QStringLiteral("东京和北京都是大城市。"),
    QStringLiteral("谢谢你的帮助，再见。")};

struct ChineseFace {
    const char* path;
    const char* family;
    const char* language;
    const QStringList* lines;
};

const ChineseFace kFaces[] = {
    {"/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc", "Noto Sans CJK TC", "ChineseTraditional", &kTraditional},
    {"/usr/share/fonts/opentype/noto/NotoSerifCJK-Regular.ttc", "Noto Serif CJK TC", "ChineseTraditional",
        &kTraditional},
    {"/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc", "Noto Sans CJK SC", "ChineseSimplified", &kSimplified},
    {"/usr/share/fonts/opentype/noto/NotoSerifCJK-Regular.ttc", "Noto Serif CJK SC", "ChineseSimplified", &kSimplified},
};

struct SizeFloor {
    int pixels;
    double floor;
};

// The lowest figure of the four faces at each size, less a little: the wide comma and colon come out
// as their single-byte forms and 0 as O beside letters, which the floors still count as errors.
constexpr SizeFloor kSizes[] = {{20, 0.86}, {32, 0.86}, {48, 0.80}};

struct Case {
    ChineseFace face;
    SizeFloor size;
};

std::vector<Case> cases()
{
    std::vector<Case> all;
    for (const ChineseFace& face : kFaces)
        for (const SizeFloor& size : kSizes)
            all.push_back({face, size});
    return all;
}

bool latinLetter(char32_t c)
{
    return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z');
}

class OcrReadChineseLines : public testing::TestWithParam<Case> { };

TEST_P(OcrReadChineseLines, APageOfTwentyLinesReadsStrictly)
{
    const Case& c = GetParam();
    const std::optional<int> index = faceIndexOf(c.face.path, c.face.family);
    SKIP_UNLESS_INSTALLED(index.has_value(), "fonts-noto-cjk");
    QTemporaryDir folder;
    const QString text = folder.filePath(QStringLiteral("lines.txt"));
    const QString picture = folder.filePath(QStringLiteral("lines.bmp"));
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(c.face.lines->join(u'\n').toUtf8() + '\n');
    file.close();
    const QStringList drawn = runTool(LORIMEL_DRAW_TEXT_PICTURE,
        {QString::fromLatin1(c.face.path), QString::number(c.size.pixels), QStringLiteral("0"), text, picture,
            QString::number(*index)})
                                  .split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(drawn, *c.face.lines);
    const QStringList read
        = runTool(LORIMEL_OCR_READ, {QStringLiteral("--language"), QString::fromLatin1(c.face.language), picture})
              .split(u'\n', Qt::SkipEmptyParts);
    const QString expected = drawn.join(u'\n');
    const QString got = read.join(u'\n');
    const std::u32string expected32 = expected.toStdU32String();
    const std::u32string got32 = got.toStdU32String();
    const auto edits = alignedEdits(expected32, got32);
    const double accuracy
        = std::max(0.0, 1.0 - static_cast<double>(edits.size()) / static_cast<double>(expected32.size()));
    const auto letters = static_cast<size_t>(std::count_if(expected32.begin(), expected32.end(), latinLetter));
    const auto letterErrors = static_cast<size_t>(
        std::count_if(edits.begin(), edits.end(), [](const auto& e) { return latinLetter(e.first); }));
    std::map<std::pair<char32_t, char32_t>, int> confusions;
    for (const auto& edit : edits)
        ++confusions[edit];
    std::vector<std::pair<int, std::pair<char32_t, char32_t>>> ranked;
    for (const auto& [edit, count] : confusions)
        ranked.emplace_back(count, edit);
    std::sort(ranked.rbegin(), ranked.rend());
    std::printf("%s %d px: %.1f%% of %zu characters, Latin letters %zu of %zu\n", c.face.family, c.size.pixels,
        100.0 * accuracy, expected32.size(), letters - letterErrors, letters);
    for (size_t k = 0; k < std::min<size_t>(10, ranked.size()); ++k) {
        const auto& [count, edit] = ranked[k];
        std::printf("  %s -> %s x%d\n", QString::fromStdU32String(std::u32string(1, edit.first)).toStdString().c_str(),
            QString::fromStdU32String(std::u32string(1, edit.second)).toStdString().c_str(), count);
    }
    for (const QString& line : read)
        std::printf("  read %s\n", line.toStdString().c_str());
    RecordProperty("accuracy", std::to_string(accuracy));
    EXPECT_GE(accuracy, c.size.floor);
}

INSTANTIATE_TEST_SUITE_P(
    HeldOutFaces, OcrReadChineseLines, testing::ValuesIn(cases()), [](const testing::TestParamInfo<Case>& param) {
        std::string name = param.param.face.family;
        std::erase(name, ' ');
        return name + "_" + std::to_string(param.param.size.pixels) + "px";
    });

} // namespace
