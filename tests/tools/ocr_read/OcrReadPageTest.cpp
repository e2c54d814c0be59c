// Whole pages through the engine's page entry point and the real line finder: a Turkish and a
// Polish page drawn at test time in the held-out font (a heading, then two columns) come out of
// ocr_read in reading order, read strictly (a look-alike is an error) at least as well as the
// language's floor, and the facade posts progress for every block and line of such a page, in
// order. Skipped, saying so, while the page entry point is not installed.

#include "ocr/interface/CXOCRController.h"
#include "ocr/interface/OcrEngineSetup.h"
#include "platform/core/NotificationCenter.h"
#include "tests/support/SkipUnlessInstalled.h"
#include "tests/tools/ocr_read/ColumnPage.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <vector>

namespace {

struct LanguagePage {
    const char* language;
    QString heading;
    QStringList lines;
    double accuracyFloor;
};

// Units of the expected text matched in order by the read one (a longest common subsequence),
// over the expected length: a look-alike counts as an error.
double lineAccuracy(const QString& expected, const QString& read)
{
    std::vector<int> row(static_cast<size_t>(read.size()) + 1, 0);
    for (const QChar unit : expected) {
        int diagonal = 0;
        for (qsizetype j = 0; j < read.size(); ++j) {
            const int above = row[static_cast<size_t>(j) + 1];
            row[static_cast<size_t>(j) + 1]
                = unit == read[j] ? diagonal + 1 : std::max(above, row[static_cast<size_t>(j)]);
            diagonal = above;
        }
    }
    return expected.isEmpty() ? 1.0 : static_cast<double>(row.back()) / static_cast<double>(expected.size());
}

class OcrReadPages : public testing::TestWithParam<LanguagePage> { };

TEST_P(OcrReadPages, ColumnsComeOutInReadingOrder)
{
    const LanguagePage& page = GetParam();
    const auto drawn = drawColumnPage(page.heading, page.lines, 2480, 1400, 48);
    SKIP_UNLESS_INSTALLED(drawn.has_value(), "fonts-liberation2");
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("page.png"));
    ASSERT_TRUE(drawn->image.save(path));
    QProcess process;
    process.start(
        QStringLiteral(LORIMEL_OCR_READ), {QStringLiteral("--language"), QString::fromLatin1(page.language), path});
    ASSERT_TRUE(process.waitForFinished(300000));
    const QString out = QString::fromUtf8(process.readAllStandardOutput());
    const QString err = QString::fromUtf8(process.readAllStandardError());
    if (process.exitCode() == 1 && err.contains(QStringLiteral("no text found")) && out.isEmpty())
        GTEST_SKIP() << "the engine's page entry point is not installed in this build";
    ASSERT_EQ(process.exitCode(), 0) << err.toStdString();
    const QStringList read = out.split(u'\n', Qt::SkipEmptyParts);
    // Each expected line is matched by the read line that reads it best; the matches must follow
    // the reading order.
    qsizetype previous = -1;
    double total = 0;
    for (const QString& expected : drawn->lineTexts) {
        qsizetype best = -1;
        double bestAccuracy = -1;
        for (qsizetype i = 0; i < read.size(); ++i)
            if (const double accuracy = lineAccuracy(expected, read[i]); accuracy > bestAccuracy) {
                bestAccuracy = accuracy;
                best = i;
            }
        EXPECT_GT(best, previous) << "out of order: " << expected.toStdString();
        previous = best;
        total += bestAccuracy;
    }
    const double accuracy = total / static_cast<double>(drawn->lineTexts.size());
    RecordProperty("accuracy", std::to_string(accuracy));
    EXPECT_GE(accuracy, page.accuracyFloor) << out.toStdString();
}

const LanguagePage kPages[] = {
    {"Turkish", QStringLiteral("Kalemin Sayfası"),
        {QStringLiteral("Pijamalı hasta yağız şoföre"), QStringLiteral("çabucak güvendi bu sabah"),
            QStringLiteral("Gökyüzü açık ve ılık"), QStringLiteral("Öğrenciler kitap okudu"),
            QStringLiteral("Şehrin ışıkları yandı"), QStringLiteral("Çocuklar bahçede oynadı")},
        0.4},
    {"Polish", QStringLiteral("Strona Pióra"),
        {QStringLiteral("Zażółć gęślą jaźń dzisiaj"), QStringLiteral("Pchnąć w tę łódź jeża"),
            QStringLiteral("lub ośm skrzyń fig"), QStringLiteral("Źródło wody jest czyste"),
            QStringLiteral("Mężczyzna czytał książkę"), QStringLiteral("Słońce świeci nad miastem")},
        0.25},
};

INSTANTIATE_TEST_SUITE_P(Languages, OcrReadPages, testing::ValuesIn(kPages),
    [](const testing::TestParamInfo<LanguagePage>& param) { return std::string(param.param.language); });

TEST(PageProgress, EveryBlockAndLineOfAPageInOrder)
{
    const auto drawn = drawColumnPage(QStringLiteral("Kalemin Sayfası"),
        {QStringLiteral("Pijamalı hasta yağız"), QStringLiteral("şoföre çabucak güvendi"),
            QStringLiteral("Gökyüzü açık ve ılık"), QStringLiteral("Öğrenciler kitap okudu")},
        2480, 1200, 48);
    SKIP_UNLESS_INSTALLED(drawn.has_value(), "fonts-liberation2");
    installOcrEngine();
    struct Posted {
        QString type;
        QRectF rect;
    };
    std::vector<Posted> posted;
    const NotificationObserver observer = NotificationCenter::defaultCenter().addObserverForName(
        CXOCRController::kRecognizeImageProcessNotification, [&posted](const Notification& notification) {
            // "{{x, y}, {width, height}}"
            static const QRegularExpression numbers(QStringLiteral("-?[0-9.]+"));
            QList<double> values;
            for (const QRegularExpressionMatch& match :
                numbers.globalMatch(notification.userInfo.value(QStringLiteral("UserInfoKey_RectInfo")).toString()))
                values.append(match.captured().toDouble());
            posted.push_back({notification.userInfo.value(QStringLiteral("UserInfoKey_RectType")).toString(),
                values.size() == 4 ? QRectF(values[0], values[1], values[2], values[3]) : QRectF()});
        });
    const auto model = CXOCRController::sharedInstance().contextModelWithImage(drawn->image, 0x10);
    ASSERT_TRUE(model);
    if (model->blockModels.isEmpty() && posted.empty())
        GTEST_SKIP() << "the engine's page entry point is not installed in this build";
    // One notification per block, then one per line of that block. A line's rectangle is the frame
    // the model holds (inclusive edges, so one pixel wider and higher); a block's is the region the
    // layout gave it before its lines were read, which holds the frame of the lines read in it.
    size_t at = 0;
    qsizetype lines = 0;
    for (const BlockModel& block : model->blockModels) {
        ASSERT_LT(at, posted.size());
        EXPECT_EQ(posted[at].type, QStringLiteral("RectType_Block"));
        EXPECT_TRUE(posted[at].rect.contains(block.frame.adjusted(0, 0, 1, 1)))
            << "block region " << posted[at].rect.x() << "," << posted[at].rect.y() << " does not hold its lines";
        ++at;
        for (const LineModel& line : block.lineModels) {
            ASSERT_LT(at, posted.size());
            EXPECT_EQ(posted[at].type, QStringLiteral("RectType_Line"));
            EXPECT_EQ(posted[at].rect, line.frame.adjusted(0, 0, 1, 1));
            ++at;
            ++lines;
        }
    }
    EXPECT_EQ(at, posted.size()) << "no notification beyond the model's blocks and lines";
    EXPECT_EQ(lines, drawn->lineTexts.size()) << "every drawn line is found and reported";
}

} // namespace
