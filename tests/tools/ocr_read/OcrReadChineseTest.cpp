// Chinese lines through the road a user's picture takes: drawn by draw_text_picture in a face held
// out of the classifier's training (Noto Sans and Serif CJK, traditional and simplified, picked out
// of their collections by face index), read by ocr_read in the language of the set, compared
// strictly (a look-alike, a missing or an extra character is an error). The figure is printed; the
// floor only catches a reading that falls apart, since lines still read each box the line finder
// leaves as one character (a character of two parts reads as two).

#include "tests/support/EditDistance.h"
#include "tests/support/SkipUnlessInstalled.h"
#include "tools/glyphs/GlyphRenderer.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <optional>

namespace {

struct ChineseLines {
    const char* path;
    const char* family;
    const char* language;
    QStringList lines;
};

const QStringList kTraditional {QStringLiteral("我們今天去公園散步"), QStringLiteral("天氣很好大家都很高興"),
    QStringLiteral("學生在教室裡讀書寫字"), QStringLiteral("這本書的內容非常有趣")};
const QStringList kSimplified {QStringLiteral("我们今天去公园散步"), QStringLiteral("天气很好大家都很高兴"),
    QStringLiteral("学生在教室里读书写字"), QStringLiteral("这本书的内容非常有趣")};

const ChineseLines kFaces[] = {
    {"/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc", "Noto Sans CJK TC", "ChineseTraditional", kTraditional},
    {"/usr/share/fonts/opentype/noto/NotoSerifCJK-Regular.ttc", "Noto Serif CJK TC", "ChineseTraditional",
        kTraditional},
    {"/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc", "Noto Sans CJK SC", "ChineseSimplified", kSimplified},
    {"/usr/share/fonts/opentype/noto/NotoSerifCJK-Regular.ttc", "Noto Serif CJK SC", "ChineseSimplified", kSimplified},
};

// The lines read 51-67 % strictly while the line finder's boxes stand for characters (很, 的 and 都
// are two boxes each); the floor catches a reading gone wrong, not the figure.
constexpr double kFloor = 0.45;

// The index of the collection's face of that family; none when it holds none.
std::optional<int> faceIndexOf(const char* path, const char* family)
{
    for (int index = 0;; ++index) {
        const std::unique_ptr<FontFace> face = FontFace::open(path, index);
        if (!face)
            return std::nullopt;
        if (face->familyName() == family)
            return index;
    }
}

QString run(const char* program, const QStringList& arguments)
{
    QProcess process;
    process.start(QString::fromLatin1(program), arguments);
    EXPECT_TRUE(process.waitForFinished(300000)) << program;
    EXPECT_EQ(process.exitCode(), 0) << program << ": " << process.readAllStandardError().toStdString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

class OcrReadChinese : public testing::TestWithParam<ChineseLines> { };

TEST_P(OcrReadChinese, HeldOutLinesReadStrictly)
{
    const ChineseLines& face = GetParam();
    const std::optional<int> index = faceIndexOf(face.path, face.family);
    SKIP_UNLESS_INSTALLED(index.has_value(), "fonts-noto-cjk");
    QTemporaryDir folder;
    const QString text = folder.filePath(QStringLiteral("lines.txt"));
    const QString picture = folder.filePath(QStringLiteral("lines.bmp"));
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(face.lines.join(u'\n').toUtf8() + '\n');
    file.close();
    const QStringList drawn = run(LORIMEL_DRAW_TEXT_PICTURE,
        {QString::fromLatin1(face.path), QStringLiteral("46"), QStringLiteral("0"), text, picture,
            QString::number(*index)})
                                  .split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(drawn, face.lines);
    const QStringList read
        = run(LORIMEL_OCR_READ, {QStringLiteral("--language"), QString::fromLatin1(face.language), picture})
              .split(u'\n', Qt::SkipEmptyParts);
    // Line by line in order; a line missing counts whole, a line too many too.
    qsizetype errors = 0;
    qsizetype characters = 0;
    for (qsizetype i = 0; i < std::max(drawn.size(), read.size()); ++i) {
        const QString expected = i < drawn.size() ? drawn[i] : QString();
        const QString got = i < read.size() ? read[i] : QString();
        errors += static_cast<qsizetype>(editDistance(expected, got));
        characters += expected.size();
        std::printf("%s: %s read %s\n", face.family, expected.toStdString().c_str(), got.toStdString().c_str());
    }
    const double accuracy = std::max(0.0, 1.0 - static_cast<double>(errors) / static_cast<double>(characters));
    std::printf(
        "%s 46 px: %.1f%% of %lld characters\n", face.family, 100.0 * accuracy, static_cast<long long>(characters));
    RecordProperty("accuracy", std::to_string(accuracy));
    EXPECT_GE(accuracy, kFloor);
}

INSTANTIATE_TEST_SUITE_P(
    HeldOutFaces, OcrReadChinese, testing::ValuesIn(kFaces), [](const testing::TestParamInfo<ChineseLines>& param) {
        std::string name = param.param.family;
        std::erase(name, ' ');
        return name;
    });

} // namespace
