// Twenty lines of Chinese text (level-1 hanzi with the marks ，。、「」：, digit runs and a few Latin
// words, about one character in eight not a hanzi) drawn as one page in the faces held out of the
// classifier's training at three sizes, read through ocr_read in both Chinese languages and compared
// strictly as one text (a look-alike, a missing or an extra character is an error). The same lines
// cut apart and read one by one through the line entry in this process give the lines' own figure,
// which the page keeps close to; the hanzi and digits of the lines drawn as vertical columns read with the Portrait
// masks. The figures, the Latin letters' own and the ten commonest confusions are printed; the
// floors hold what the recogniser reaches.

#include "ocr/interface/OcrEngineSetup.h"
#include "tests/support/EditDistance.h"
#include "tests/support/SkipUnlessInstalled.h"
#include "tests/tools/ocr_read/DrawnPictureTools.h"
#include "tools/ocr_read/OcrRead.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QPainter>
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
    double floor; // the page's
    double pageBelowLines; // how far the page may read below its lines read one by one
};

// The floors the recogniser holds at 20 and 32 px, and the lowest figure of the four faces at
// 48 px less a little; the lines read one by one keep the same floor. The page reads its 20, 32 and
// 48 px text at double size and its lines alone at 48 px read at their own: the page stays within a
// point of them.
constexpr SizeFloor kSizes[] = {{20, 0.95, 0.01}, {32, 0.97, 0.01}, {48, 0.92, 0.01}};
// Vertical columns at 32 px.
constexpr int kColumnPixels = 32;
constexpr double kColumnFloor = 0.95;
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

// The strict figure of a reading, printed with the Latin letters' own and the ten commonest
// confusions under the title.
double strictFigure(const QString& title, const QString& expected, const QString& got)
{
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
    std::printf("%s: %.1f%% of %zu characters, Latin letters %zu of %zu\n", title.toStdString().c_str(),
        100.0 * accuracy, expected32.size(), letters - letterErrors, letters);
    const auto shown = [](char32_t c) {
        return c == 0 ? std::string("(none)") : QString::fromStdU32String(std::u32string(1, c)).toStdString();
    };
    for (size_t k = 0; k < std::min<size_t>(10, ranked.size()); ++k) {
        const auto& [count, edit] = ranked[k];
        std::printf("  %s -> %s x%d\n", shown(edit.first).c_str(), shown(edit.second).c_str(), count);
    }
    return accuracy;
}

// The lines drawn by draw_text_picture into the picture; the lines it reports drawing.
QStringList drawPicture(const ChineseFace& face, int index, int pixels, const QStringList& lines, const QString& folder,
    const QString& name)
{
    const QString text = folder + u'/' + name + QStringLiteral(".txt");
    QFile file(text);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(lines.join(u'\n').toUtf8() + '\n');
    file.close();
    return runTool(LORIMEL_DRAW_TEXT_PICTURE,
        {QString::fromLatin1(face.path), QString::number(pixels), QStringLiteral("0"), text,
            folder + u'/' + name + QStringLiteral(".bmp"), QString::number(index)})
        .split(u'\n', Qt::SkipEmptyParts);
}

// The picture read in this process as a page (its lines joined by line breaks) or as one line.
QString readInProcess(const QString& picture, const char* language, const QString& mode = QStringLiteral("page"))
{
    installOcrEngine();
    QString error;
    const auto request = parseOcrReadArguments(
        {QStringLiteral("--mode"), mode, QStringLiteral("--language"), QString::fromLatin1(language), picture}, &error);
    EXPECT_TRUE(request) << error.toStdString();
    if (!request)
        return {};
    const OcrReadOutcome outcome = readWithFacade(*request);
    return outcome.status == OcrReadOutcome::Read ? outcome.text.split(u'\n', Qt::SkipEmptyParts).join(u'\n')
                                                  : QString();
}

// The bands of rows with ink, top first.
std::vector<std::pair<int, int>> inkBands(const QImage& image)
{
    std::vector<std::pair<int, int>> bands;
    int start = -1;
    for (int y = 0; y <= image.height(); ++y) {
        bool ink = false;
        for (int x = 0; y < image.height() && x < image.width() && !ink; ++x)
            ink = qGray(image.pixel(x, y)) < 128;
        if (ink && start < 0)
            start = y;
        if (!ink && start >= 0) {
            bands.emplace_back(start, y - 1);
            start = -1;
        }
    }
    return bands;
}

class OcrReadChineseLines : public testing::TestWithParam<Case> { };

TEST_P(OcrReadChineseLines, APageOfTwentyLinesReadsStrictlyAndAsItsLinesAlone)
{
    const Case& c = GetParam();
    const std::optional<int> index = faceIndexOf(c.face.path, c.face.family);
    SKIP_UNLESS_INSTALLED(index.has_value(), "fonts-noto-cjk");
    QTemporaryDir folder;
    const QStringList drawn
        = drawPicture(c.face, *index, c.size.pixels, *c.face.lines, folder.path(), QStringLiteral("lines"));
    ASSERT_EQ(drawn, *c.face.lines);
    const QString picture = folder.filePath(QStringLiteral("lines.bmp"));
    const QStringList read
        = runTool(LORIMEL_OCR_READ, {QStringLiteral("--language"), QString::fromLatin1(c.face.language), picture})
              .split(u'\n', Qt::SkipEmptyParts);
    const QString expected = drawn.join(u'\n');
    const QString title = QStringLiteral("%1 %2 px").arg(QString::fromLatin1(c.face.family)).arg(c.size.pixels);
    const double page = strictFigure(title + QStringLiteral(" page"), expected, read.join(u'\n'));
    for (const QString& line : read)
        std::printf("  read %s\n", line.toStdString().c_str());
    RecordProperty("accuracy", std::to_string(page));
    EXPECT_GE(page, c.size.floor);

    // Each line cut out of the page halfway into the gaps around it and set on a white picture of
    // its own with a margin of two lines, read as a line.
    const QImage image(picture);
    ASSERT_FALSE(image.isNull());
    const auto bands = inkBands(image);
    ASSERT_EQ(bands.size(), static_cast<size_t>(drawn.size()));
    QStringList alone;
    for (size_t i = 0; i < bands.size(); ++i) {
        const int top = i == 0 ? 0 : (bands[i - 1].second + bands[i].first + 1) / 2;
        const int bottom = i + 1 == bands.size() ? image.height() - 1 : (bands[i].second + bands[i + 1].first) / 2;
        const int margin = 2 * c.size.pixels;
        QImage single(image.width(), bottom - top + 1 + 2 * margin, QImage::Format_RGB32);
        single.fill(Qt::white);
        {
            QPainter painter(&single);
            painter.drawImage(QPoint(0, margin), image, QRect(0, top, image.width(), bottom - top + 1));
        }
        const QString path = folder.filePath(QStringLiteral("line%1.png").arg(i));
        ASSERT_TRUE(single.convertToFormat(QImage::Format_Mono, Qt::ThresholdDither).save(path, "PNG"));
        alone.append(readInProcess(path, c.face.language, QStringLiteral("line")).remove(u' '));
    }
    const double lines = strictFigure(title + QStringLiteral(" lines alone"), expected, alone.join(u'\n'));
    EXPECT_GE(lines, c.size.floor);
    EXPECT_GE(page, lines - c.size.pageBelowLines);
}

INSTANTIATE_TEST_SUITE_P(
    HeldOutFaces, OcrReadChineseLines, testing::ValuesIn(cases()), [](const testing::TestParamInfo<Case>& param) {
        std::string name = param.param.face.family;
        std::erase(name, ' ');
        return name + "_" + std::to_string(param.param.size.pixels) + "px";
    });

bool hanziOrDigit(QChar c)
{
    return (c.unicode() >= 0x4E00 && c.unicode() <= 0x9FFF) || c.isDigit();
}

// The box of the image's ink; an empty box for a blank image.
QRect inkBox(const QImage& image)
{
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128)
                box |= QRect(x, y, 1, 1);
    return box;
}

class OcrReadChineseColumns : public testing::TestWithParam<ChineseFace> { };

TEST_P(OcrReadChineseColumns, VerticalColumnsReadStrictlyWithThePortraitMask)
{
    const ChineseFace& face = GetParam();
    const std::optional<int> index = faceIndexOf(face.path, face.family);
    SKIP_UNLESS_INSTALLED(index.has_value(), "fonts-noto-cjk");
    QTemporaryDir folder;
    // Each line's hanzi and digits make a column. Every character is drawn alone and its ink set in
    // the middle of a square cell a little larger than the largest ink, the cells of a column one
    // under the other, the columns a cell apart from the right, as a vertical page sets them.
    std::map<QChar, QImage> glyphs;
    std::vector<QString> columns;
    QString expected;
    for (const QString& line : *face.lines) {
        QString column;
        for (const QChar ch : line)
            if (hanziOrDigit(ch))
                column.append(ch);
        for (const QChar ch : column) {
            if (glyphs.contains(ch))
                continue;
            const QString name = QStringLiteral("glyph%1").arg(ch.unicode());
            ASSERT_EQ(drawPicture(face, *index, kColumnPixels, {QString(ch)}, folder.path(), name),
                QStringList {QString(ch)});
            const QImage drawn(folder.filePath(name + QStringLiteral(".bmp")));
            glyphs[ch] = drawn.copy(inkBox(drawn));
        }
        columns.push_back(column);
        expected += column;
    }
    int largest = 0;
    for (const auto& [ch, glyph] : glyphs)
        largest = std::max({largest, glyph.width(), glyph.height()});
    const int cell = largest + largest / 8;
    size_t longest = 0;
    for (const QString& column : columns)
        longest = std::max(longest, static_cast<size_t>(column.size()));
    const int columnCount = static_cast<int>(columns.size());
    QImage page((2 * columnCount + 1) * cell, (static_cast<int>(longest) + 2) * cell, QImage::Format_RGB32);
    page.fill(Qt::white);
    {
        QPainter painter(&page);
        for (int c = 0; c < columnCount; ++c) {
            const int left = page.width() - (2 * c + 2) * cell;
            int top = cell;
            for (const QChar ch : columns[static_cast<size_t>(c)]) {
                const QImage& glyph = glyphs[ch];
                painter.drawImage(left + (cell - glyph.width()) / 2, top + (cell - glyph.height()) / 2, glyph);
                top += cell;
            }
        }
    }
    const QString picture = folder.filePath(QStringLiteral("columns.png"));
    ASSERT_TRUE(page.convertToFormat(QImage::Format_Mono, Qt::ThresholdDither).save(picture, "PNG"));
    const QString portrait = QStringLiteral("MLS_%1(Portrait)").arg(QString::fromLatin1(face.language));
    QString read = readInProcess(picture, portrait.toLatin1().constData());
    read.remove(u'\n');
    const double accuracy = strictFigure(
        QStringLiteral("%1 columns %2 px").arg(QString::fromLatin1(face.family)).arg(kColumnPixels), expected, read);
    std::printf("  read %s\n", read.toStdString().c_str());
    EXPECT_GE(accuracy, kColumnFloor);
}

INSTANTIATE_TEST_SUITE_P(HeldOutFaces, OcrReadChineseColumns, testing::ValuesIn(kFaces),
    [](const testing::TestParamInfo<ChineseFace>& param) {
        std::string name = param.param.family;
        std::erase(name, ' ');
        return name;
    });

} // namespace
