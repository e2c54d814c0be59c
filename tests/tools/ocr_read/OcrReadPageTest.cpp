// Whole pages through the engine's page entry point and the real line finder: a Turkish, a Polish,
// a Russian, a Greek, a Vietnamese and a letters-and-digits (code 26) page drawn at test time in the held-out font (a
// heading, then two columns) at three text sizes (letters and digits at two) come out of ocr_read in
// reading order, read strictly (a look-alike, a missing or an extra character, or a line read where
// none was drawn is an error) at least as well as the language's floor at that size, and the facade
// posts progress for every block and line of such a page, in order. A page that reads as nothing
// fails: it is what these tests exist to catch.

#include "ocr/interface/CXOCRController.h"
#include "ocr/interface/OcrEngineSetup.h"
#include "platform/core/NotificationCenter.h"
#include "tests/support/EditDistance.h"
#include "tests/support/SkipUnlessInstalled.h"
#include "tests/tools/ocr_read/ColumnPage.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

struct LanguagePage {
    const char* language;
    int pixelSize; // 28, 48 and 64 pixels: about 7, 11 and 15 points at 300 dpi
    double accuracyFloor; // strict character accuracy of the page
    const char* face = nullptr; // the held-out face by a part of its name; the first one without
};

struct PageText {
    QString heading;
    QStringList lines;
};

PageText textOf(const char* language)
{
    if (QByteArray(language) == "Vietnamese")
        return {QStringLiteral("Trang Bút"),
            {QStringLiteral("Tôi yêu tiếng nước tôi"), QStringLiteral("từ khi mới ra đời"),
                QStringLiteral("Mẹ hiền ru những câu xa"), QStringLiteral("Ở Hà Nội có hồ Gươm"),
                QStringLiteral("Sông Hồng chảy về biển"), QStringLiteral("Học sinh đọc sách mỗi ngày")}};
    if (QByteArray(language) == "Turkish")
        return {QStringLiteral("Kalemin Sayfası"),
            {QStringLiteral("Pijamalı hasta yağız şoföre"), QStringLiteral("çabucak güvendi bu sabah"),
                QStringLiteral("Gökyüzü açık ve ılık"), QStringLiteral("Öğrenciler kitap okudu"),
                QStringLiteral("Şehrin ışıkları yandı"), QStringLiteral("Çocuklar bahçede oynadı")}};
    if (QByteArray(language) == "English")
        return {QStringLiteral("The Reading Room"),
            {QStringLiteral("The quick brown fox jumps"), QStringLiteral("over the lazy dog today"),
                QStringLiteral("Pack my box with jugs"), QStringLiteral("She walked to the market"),
                QStringLiteral("Every morning we read books"), QStringLiteral("The river runs past the mill")}};
    if (QByteArray(language) == "27")
        return {QStringLiteral("Ruang Baca"),
            {QStringLiteral("Saya suka membaca buku"), QStringLiteral("di perpustakaan kota"),
                QStringLiteral("setiap hari Minggu pagi"), QStringLiteral("Anak itu pergi ke sekolah"),
                QStringLiteral("Ibu memasak nasi goreng"), QStringLiteral("Kami makan bersama keluarga")}};
    if (QByteArray(language) == "31")
        return {QStringLiteral("Bilik Bacaan"),
            {QStringLiteral("Kami akan pergi ke pasar"), QStringLiteral("malam bersama keluarga"),
                QStringLiteral("pada hari Sabtu depan"), QStringLiteral("Adik suka makan buah"),
                QStringLiteral("Rumah itu dekat sungai"), QStringLiteral("Mereka bermain di taman")}};
    if (QByteArray(language) == "Russian")
        return {QStringLiteral("Страница Пера"),
            {QStringLiteral("Съешь же ещё этих мягких"), QStringLiteral("французских булок и выпей чаю"),
                QStringLiteral("Утром мы читали книги"), QStringLiteral("Река течёт мимо старой мельницы"),
                QStringLiteral("Дети играли в саду"), QStringLiteral("Ёлка стоит у окна")}};
    if (QByteArray(language) == "Greek")
        return {QStringLiteral("Η Σελίδα της Πένας"),
            {QStringLiteral("Ξεσκεπάζω την ψυχοφθόρα"), QStringLiteral("βδελυγμία κάθε πρωί"),
                QStringLiteral("Τα παιδιά διάβασαν βιβλία"), QStringLiteral("Ο ποταμός περνά από τον μύλο"),
                QStringLiteral("Η θάλασσα είναι ήρεμη"), QStringLiteral("Ώρα για καφέ στην αυλή")}};
    if (QByteArray(language) == "26")
        return {QStringLiteral("Order Form 2026"),
            {QStringLiteral("Ship part AB 1042 to Boston"), QStringLiteral("Running makes seven rivers cold"),
                QStringLiteral("PACK MY BOX WITH FIVE DOZEN"), QStringLiteral("Serial XK 7731 and code 90210"),
                QStringLiteral("She tried harder than others"), QStringLiteral("Room 12 opens at noon today")}};
    return {QStringLiteral("Strona Pióra"),
        {QStringLiteral("Zażółć gęślą jaźń dzisiaj"), QStringLiteral("Pchnąć w tę łódź jeża"),
            QStringLiteral("lub ośm skrzyń fig"), QStringLiteral("Źródło wody jest czyste"),
            QStringLiteral("Mężczyzna czytał książkę"), QStringLiteral("Słońce świeci nad miastem")}};
}

class OcrReadPages : public testing::TestWithParam<LanguagePage> { };

TEST_P(OcrReadPages, ColumnsComeOutInReadingOrder)
{
    const LanguagePage& page = GetParam();
    const PageText text = textOf(page.language);
    const auto drawn = drawColumnPage(text.heading, text.lines, 2480, 1400, page.pixelSize, page.face);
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
    ASSERT_EQ(process.exitCode(), 0) << err.toStdString();
    const QStringList read = out.split(u'\n', Qt::SkipEmptyParts);
    // Each expected line is matched by the read line that reads it with the fewest edits; the
    // matches must follow the reading order, and a read line that matches none counts whole.
    qsizetype previous = -1;
    qsizetype errors = 0, characters = 0;
    std::vector<bool> matched(static_cast<size_t>(read.size()), false);
    for (const QString& expected : drawn->lineTexts) {
        qsizetype best = -1;
        qsizetype fewest = expected.size();
        for (qsizetype i = 0; i < read.size(); ++i)
            if (const auto edits = static_cast<qsizetype>(editDistance(expected, read[i])); edits < fewest) {
                fewest = edits;
                best = i;
            }
        EXPECT_GT(best, previous) << "out of order or not read: " << expected.toStdString();
        previous = std::max(previous, best);
        if (best >= 0)
            matched[static_cast<size_t>(best)] = true;
        errors += fewest;
        characters += expected.size();
    }
    for (qsizetype i = 0; i < read.size(); ++i)
        if (!matched[static_cast<size_t>(i)])
            errors += read[i].size();
    const double accuracy = std::max(0.0, 1.0 - static_cast<double>(errors) / static_cast<double>(characters));
    std::printf("page %-8s %2d px: %5.1f%% of %lld characters\n", page.language, page.pixelSize, 100.0 * accuracy,
        static_cast<long long>(characters));
    RecordProperty("accuracy", std::to_string(accuracy));
    EXPECT_GE(accuracy, page.accuracyFloor) << out.toStdString();
}

const LanguagePage kPages[] = {
    {"Turkish", 28, 0.96},
    {"Turkish", 48, 0.97},
    {"Turkish", 64, 0.94},
    {"Polish", 28, 0.99},
    {"Polish", 48, 0.99},
    {"Polish", 64, 0.99},
    {"Vietnamese", 28, 0.97},
    {"Vietnamese", 48, 0.97},
    {"Vietnamese", 64, 0.97},
    // At 48 px "саду" reads as the word "серу".
    {"Russian", 28, 0.99},
    {"Russian", 48, 0.98},
    {"Russian", 64, 0.99},
    {"Greek", 28, 0.99},
    {"Greek", 48, 0.99},
    {"Greek", 64, 0.96},
    // Letters and digits, a code the language table offers no key for.
    {"26", 28, 0.95},
    {"26", 48, 0.97},
    // English, Indonesian and Malay through the second frame, in the serif face.
    {"English", 32, 0.97, "Serif"},
    {"27", 32, 0.97, "Serif"},
    {"31", 32, 0.97, "Serif"},
};

INSTANTIATE_TEST_SUITE_P(
    Languages, OcrReadPages, testing::ValuesIn(kPages), [](const testing::TestParamInfo<LanguagePage>& param) {
        const std::string language = param.param.language;
        const std::string name = language == "26" ? "LettersAndDigits"
            : language == "27"                    ? "Indonesian"
            : language == "31"                    ? "Malay"
                                                  : language;
        return name + std::to_string(param.param.pixelSize) + "px";
    });

struct LanguageLine {
    const char* language;
    const char* name;
    const char* text;
    double accuracyFloor;
};

class OcrReadLines : public testing::TestWithParam<LanguageLine> { };

// A line in the serif face at 32 px, read in line mode: strict, spaces counted.
TEST_P(OcrReadLines, ReadsTheSerifLine)
{
    const LanguageLine& line = GetParam();
    const QString text = QString::fromUtf8(line.text);
    const auto drawn = drawLine(text, 32, "Serif");
    SKIP_UNLESS_INSTALLED(drawn.has_value(), "fonts-liberation2");
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("line.png"));
    ASSERT_TRUE(drawn->save(path));
    QProcess process;
    process.start(QStringLiteral(LORIMEL_OCR_READ),
        {QStringLiteral("--mode"), QStringLiteral("line"), QStringLiteral("--language"),
            QString::fromLatin1(line.language), path});
    ASSERT_TRUE(process.waitForFinished(300000));
    ASSERT_EQ(process.exitCode(), 0) << QString::fromUtf8(process.readAllStandardError()).toStdString();
    const QString read = QString::fromUtf8(process.readAllStandardOutput()).trimmed();
    const double accuracy
        = std::max(0.0, 1.0 - static_cast<double>(editDistance(text, read)) / static_cast<double>(text.size()));
    std::printf("line %-8s 32 px: %5.1f%% \"%s\"\n", line.language, 100.0 * accuracy, read.toStdString().c_str());
    RecordProperty("accuracy", std::to_string(accuracy));
    EXPECT_GE(accuracy, line.accuracyFloor) << read.toStdString();
}

const LanguageLine kLines[] = {
    {"English", "English", "The quick brown fox jumps over the lazy dog near the river", 0.97},
    {"27", "Indonesian", "Saya suka membaca buku di perpustakaan kota setiap hari", 0.97},
    {"31", "Malay", "Kami akan pergi ke pasar malam bersama keluarga pada hari Sabtu", 0.97},
};

INSTANTIATE_TEST_SUITE_P(Languages, OcrReadLines, testing::ValuesIn(kLines),
    [](const testing::TestParamInfo<LanguageLine>& param) { return std::string(param.param.name); });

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
    ASSERT_FALSE(model->blockModels.isEmpty()) << "the page reads as nothing";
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
