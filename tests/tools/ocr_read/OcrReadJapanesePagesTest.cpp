// Japanese pages drawn at 32 px in the faces held out of the classifier's training (Noto Sans and
// Serif CJK JP) and read through ocr_read with each of its three Japanese names, as a page and, line
// by line, with --mode line. Strict: the drawn text less the edits that turn it into the reading,
// spaces aside; every line once, in reading order.

#include "tests/support/EditDistance.h"
#include "tests/support/SkipUnlessInstalled.h"
#include "tests/tools/ocr_read/DrawnPictureTools.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <optional>

namespace {

// Written for this test: kana, kanji, punctuation, brackets, digits, Latin words, a postal address
// and a phone number.
const QStringList kLines {QStringLiteral("今日は朝から雨が降っていますが、午後には晴れるでしょう。"),
    QStringLiteral("私たちは駅の近くにある小さな店で昼ご飯を食べました。"),
    QStringLiteral("会議は午前10時から始まり、12時に終わる予定です。"),
    QStringLiteral("新しいパソコンでメールを送りました。"), QStringLiteral("「東京」から大阪まで新幹線で行きました。"),
    QStringLiteral("OCRソフトで日本語の文書を読み取ります。"), QStringLiteral("〒100-0001 東京都千代田区"),
    QStringLiteral("電話番号は03-1234-5678です。")};

const char* const kNames[] = {"Japanese", "Japanese(Landscape)", "Japanese(Portrait)"};

struct JapaneseFace {
    const char* path;
    const char* family;
};

const JapaneseFace kFaces[] = {
    {"/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc", "Noto Sans CJK JP"},
    {"/usr/share/fonts/opentype/noto/NotoSerifCJK-Regular.ttc", "Noto Serif CJK JP"},
};

constexpr int kPixels = 32;
// Horizontal text at 32 px, strictly.
constexpr double kPageFloor = 0.97;
// A line alone is read at its own size, as the drawn lines of the recogniser's tests are (90 %).
constexpr double kLineFloor = 0.90;

double strictShare(const QString& expected, const QString& read)
{
    QString a = expected;
    QString b = read;
    a.remove(u' ').remove(u'\n');
    b.remove(u' ').remove(u'\n');
    const std::u32string e = a.toStdU32String();
    const double edits = static_cast<double>(editDistance(e, b.toStdU32String()));
    return std::max(0.0, 1.0 - edits / static_cast<double>(e.size()));
}

class OcrReadJapanesePages : public testing::TestWithParam<JapaneseFace> { };

TEST_P(OcrReadJapanesePages, EveryNameReadsThePageLineByLineInOrder)
{
    const JapaneseFace& face = GetParam();
    const std::optional<int> index = faceIndexOf(face.path, face.family);
    SKIP_UNLESS_INSTALLED(index.has_value(), "fonts-noto-cjk");
    QTemporaryDir folder;
    const QString text = folder.filePath(QStringLiteral("page.txt"));
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(kLines.join(u'\n').toUtf8() + '\n');
    file.close();
    const QString picture = folder.filePath(QStringLiteral("page.bmp"));
    const QStringList drawn = runTool(LORIMEL_DRAW_TEXT_PICTURE,
        {QString::fromLatin1(face.path), QString::number(kPixels), QStringLiteral("0"), text, picture,
            QString::number(*index)})
                                  .split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(drawn, kLines);
    for (const char* name : kNames) {
        SCOPED_TRACE(name);
        const QStringList read
            = runTool(LORIMEL_OCR_READ, {QStringLiteral("--language"), QString::fromLatin1(name), picture})
                  .split(u'\n', Qt::SkipEmptyParts);
        // Every line once and in order: each read line is nearest its own drawn line.
        ASSERT_EQ(read.size(), kLines.size());
        for (qsizetype k = 0; k < read.size(); ++k)
            for (qsizetype other = 0; other < kLines.size(); ++other)
                if (other != k)
                    EXPECT_GT(strictShare(kLines[k], read[k]), strictShare(kLines[other], read[k])) << k;
        const double share = strictShare(kLines.join(u'\n'), read.join(u'\n'));
        std::printf("%s, %s, page at %d px: %.1f %%\n", face.family, name, kPixels, 100 * share);
        EXPECT_GE(share, kPageFloor);
    }
    // The first line alone through --mode line.
    QFile lineFile(text);
    ASSERT_TRUE(lineFile.open(QIODevice::WriteOnly));
    lineFile.write(kLines.front().toUtf8() + '\n');
    lineFile.close();
    const QString linePicture = folder.filePath(QStringLiteral("line.bmp"));
    runTool(LORIMEL_DRAW_TEXT_PICTURE,
        {QString::fromLatin1(face.path), QString::number(kPixels), QStringLiteral("0"), text, linePicture,
            QString::number(*index)});
    const QString line = runTool(LORIMEL_OCR_READ,
        {QStringLiteral("--mode"), QStringLiteral("line"), QStringLiteral("--language"), QStringLiteral("Japanese"),
            linePicture})
                             .trimmed();
    const double lineShare = strictShare(kLines.front(), line);
    std::printf("%s, Japanese, --mode line at %d px: %.1f %%\n", face.family, kPixels, 100 * lineShare);
    EXPECT_GE(lineShare, kLineFloor) << line.toStdString();
}

INSTANTIATE_TEST_SUITE_P(HeldOutFaces, OcrReadJapanesePages, testing::ValuesIn(kFaces),
    [](const testing::TestParamInfo<JapaneseFace>& param) {
        std::string name = param.param.family;
        std::erase(name, ' ');
        return name;
    });

} // namespace
