// Lines of the scripts a shaping text renderer must draw, through the road a user's picture takes:
// drawn by draw_text_picture in a face held out of the classifiers' training (Noto Sans and Serif
// CJK, traditional, simplified, Japanese and Korean, picked out of their collections by face index;
// Noto Naskh, Sans and Kufi Arabic; Noto Sans and Serif Devanagari; Norasi, Noto Sans and Serif Thai),
// read by ocr_read in the language, compared strictly (a look-alike, a missing or an extra character
// is an error). The figure is printed; the floors only catch a reading that falls apart: Japanese
// lines still read each box the line finder leaves as one character (a character of two parts reads
// as two), and the Arabic recogniser has no word stages yet.

#include "tests/support/EditDistance.h"
#include "tests/support/SkipUnlessInstalled.h"
#include "tests/tools/ocr_read/DrawnPictureTools.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <optional>
#include <utility>

namespace {

struct DrawnLines {
    const char* path;
    const char* family;
    const char* language;
    QStringList lines;
    double floor;
};

const QStringList kTraditional {QStringLiteral("我們今天去公園散步"), QStringLiteral("天氣很好大家都很高興"),
    QStringLiteral("學生在教室裡讀書寫字"), QStringLiteral("這本書的內容非常有趣")};
const QStringList kSimplified {QStringLiteral("我们今天去公园散步"), QStringLiteral("天气很好大家都很高兴"),
    QStringLiteral("学生在教室里读书写字"), QStringLiteral("这本书的内容非常有趣")};

const QStringList kJapanese {QStringLiteral("今日は天気がとても良いです"), QStringLiteral("私は毎朝コーヒーを飲みます"),
    QStringLiteral("東京駅から電車に乗りました"), QStringLiteral("日本語の本を読んでいます")};
// Sentences written for the test, with digits and the marks . , ? ! ( ) :.
const QStringList kKorean {QStringLiteral("오늘은 날씨가 매우 좋습니다."),
    QStringLiteral("우리는 학교에서 한국어를 배웁니다."), QStringLiteral("이 책은 2024년에 나왔습니다!"),
    QStringLiteral("가격은 얼마입니까? (3,500원)"), QStringLiteral("시간: 오후 7시 30분")};
// Hangul and Hanja read with the Hanja classes (mode mask 0x21004: Korean, bit 17, bit 12).
const QStringList kKoreanHanja {
    QStringLiteral("大韓民國의 首都는 서울입니다."), QStringLiteral("學校에서 漢字를 배웁니다.")};

const QStringList kArabic {QStringLiteral("ذهب الولد إلى المدرسة"), QStringLiteral("كتب الطالب رسالة طويلة"),
    QStringLiteral("في المدينة حديقة كبيرة"), QStringLiteral("قرأت الكتاب في المساء")};
const QStringList kHindi {QStringLiteral("भारत एक विशाल देश है"), QStringLiteral("बच्चे स्कूल में पढ़ते हैं"),
    QStringLiteral("आज मौसम बहुत अच्छा है"), QStringLiteral("हम कल बाज़ार जाएँगे")};
// A page: the lines above and sentences with conjuncts, nukta, digits and the visarga.
const QStringList kHindiPage = kHindi
    + QStringList {QStringLiteral("विद्यार्थी प्रतिदिन स्कूल जाते हैं।"), QStringLiteral("मैंने २०२४ में 15 किताबें पढ़ीं।"),
        QStringLiteral("अतः उसे दुःख हुआ, पर समय कम था।"), QStringLiteral("हमारे गाँव में एक सुंदर तालाब है।")};
const QStringList kThai {QStringLiteral("ภาษาไทยเป็นภาษาที่สวยงาม"), QStringLiteral("นักเรียนทุกคนต้องอ่านหนังสือ"),
    QStringLiteral("พระอาทิตย์ขึ้นทางทิศตะวันออก"), QStringLiteral("เมื่อวานนี้ฉันไปตลาด")};
// A page: the lines above and sentences with Thai digits, sara am and phrases parted by spaces.
const QStringList kThaiPage = kThai
    + QStringList {QStringLiteral("ผู้คนพูดกันทั่วประเทศ ทุกวัน"), QStringLiteral("ซื้อผลไม้ ๑๒ ผล ราคาถูก"),
        QStringLiteral("น้ำในแม่น้ำไหลเย็น"), QStringLiteral("เด็กๆ ชอบอ่านหนังสือการ์ตูน")};

// The Chinese lines read 93-100 % strictly now that the line recogniser joins the boxes of a
// character (很, 的 and 都 are two boxes each).
constexpr double kChineseFloor = 0.9;
// The page path reads 46-pixel print doubled, at about 90 px: the Korean lines read 98.9 % strictly
// in Sans and 100 % in Serif.
constexpr double kKoreanFloor = 0.975;
// The Hangul and Hanja lines (mask 0x21004) read 100 % in Sans and Serif.
constexpr double kKoreanHanjaFloor = 0.96;
// The Japanese lines read 65-67 % strictly: their recogniser still reads each box the line finder
// leaves as one character (は, か, に and い are two boxes each).
constexpr double kJapaneseFloor = 0.45;
// At 46 px Noto Naskh, Sans and Kufi Arabic read 98.9, 97.8 and 100 % when the floors were set (88.8,
// 82.0 and 93.3 % while the page road doubled Naskh and Sans past the sizes the recogniser learnt).
constexpr double kArabicFloors[] = {0.97, 0.97, 0.98}; // Naskh, Sans, Kufi
constexpr double kHindiFloor = 0.9;
constexpr double kHindiLineFloor = 0.97;
constexpr double kHindiPageFloors[] = {0.58, 0.97, 0.94}; // 20, 32 and 48 px
// Norasi and Noto Serif Thai read 97 and 99 %, the loopless Noto Sans Thai 78.6 %, when the floor
// was set.
constexpr double kThaiFloor = 0.78;

const DrawnLines kFaces[] = {
    {"/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc", "Noto Sans CJK TC", "ChineseTraditional", kTraditional,
        kChineseFloor},
    {"/usr/share/fonts/opentype/noto/NotoSerifCJK-Regular.ttc", "Noto Serif CJK TC", "ChineseTraditional", kTraditional,
        kChineseFloor},
    {"/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc", "Noto Sans CJK SC", "ChineseSimplified", kSimplified,
        kChineseFloor},
    {"/usr/share/fonts/opentype/noto/NotoSerifCJK-Regular.ttc", "Noto Serif CJK SC", "ChineseSimplified", kSimplified,
        kChineseFloor},
    {"/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc", "Noto Sans CJK JP", "Japanese", kJapanese,
        kJapaneseFloor},
    {"/usr/share/fonts/opentype/noto/NotoSerifCJK-Regular.ttc", "Noto Serif CJK JP", "Japanese", kJapanese,
        kJapaneseFloor},
    {"/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc", "Noto Sans CJK KR", "Korean", kKorean, kKoreanFloor},
    {"/usr/share/fonts/opentype/noto/NotoSerifCJK-Regular.ttc", "Noto Serif CJK KR", "Korean", kKorean, kKoreanFloor},
    {"/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc", "Noto Sans CJK KR", "0x21004", kKoreanHanja,
        kKoreanHanjaFloor},
    {"/usr/share/fonts/opentype/noto/NotoSerifCJK-Regular.ttc", "Noto Serif CJK KR", "135172", kKoreanHanja,
        kKoreanHanjaFloor},
    {"/usr/share/fonts/truetype/noto/NotoNaskhArabic-Regular.ttf", "Noto Naskh Arabic", "Arabic", kArabic,
        kArabicFloors[0]},
    {"/usr/share/fonts/truetype/noto/NotoSansArabic-Regular.ttf", "Noto Sans Arabic", "Arabic", kArabic,
        kArabicFloors[1]},
    {"/usr/share/fonts/truetype/noto/NotoKufiArabic-Regular.ttf", "Noto Kufi Arabic", "Arabic", kArabic,
        kArabicFloors[2]},
    {"/usr/share/fonts/truetype/noto/NotoSansDevanagari-Regular.ttf", "Noto Sans Devanagari", "Hindi", kHindi,
        kHindiFloor},
    {"/usr/share/fonts/truetype/noto/NotoSerifDevanagari-Regular.ttf", "Noto Serif Devanagari", "Hindi", kHindi,
        kHindiFloor},
    {"/usr/share/fonts/truetype/tlwg/Norasi.ttf", "Norasi", "Thai", kThai, kThaiFloor},
    {"/usr/share/fonts/truetype/noto/NotoSansThai-Regular.ttf", "Noto Sans Thai", "Thai", kThai, kThaiFloor},
    {"/usr/share/fonts/truetype/noto/NotoSerifThai-Regular.ttf", "Noto Serif Thai", "Thai", kThai, kThaiFloor},
};

// The lines drawn in the face at the size by draw_text_picture and read by ocr_read in the language,
// the reading printed; the share of the characters read right, or none when the face is missing.
// Joiners are dropped from both sides.
std::optional<double> readDrawnLines(const DrawnLines& face, int size)
{
    const std::optional<int> index = faceIndexOf(face.path, face.family);
    if (!index)
        return std::nullopt;
    QTemporaryDir folder;
    const QString text = folder.filePath(QStringLiteral("lines.txt"));
    const QString picture = folder.filePath(QStringLiteral("lines.bmp"));
    QFile file(text);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(face.lines.join(u'\n').toUtf8() + '\n');
    file.close();
    const QStringList drawn = runTool(LORIMEL_DRAW_TEXT_PICTURE,
        {QString::fromLatin1(face.path), QString::number(size), QStringLiteral("0"), text, picture,
            QString::number(*index)})
                                  .split(u'\n', Qt::SkipEmptyParts);
    EXPECT_EQ(drawn, face.lines);
    const QStringList read
        = runTool(LORIMEL_OCR_READ, {QStringLiteral("--language"), QString::fromLatin1(face.language), picture})
              .split(u'\n', Qt::SkipEmptyParts);
    // The lines in order as one text, line breaks included: a line missing counts whole, a line
    // too many (a stray mark read as a line of its own) too, without shifting the lines after it.
    QString expected = drawn.join(u'\n').normalized(QString::NormalizationForm_C);
    QString got = read.join(u'\n').normalized(QString::NormalizationForm_C);
    for (const char16_t dropped : {u'\u200C', u'\u200D'}) {
        expected.remove(QChar(dropped));
        got.remove(QChar(dropped));
    }
    const auto errors = static_cast<qsizetype>(editDistance(expected, got));
    const qsizetype characters = expected.size();
    for (const QString& line : read)
        std::printf("%s: read %s\n", face.family, line.toStdString().c_str());
    const double accuracy = std::max(0.0, 1.0 - static_cast<double>(errors) / static_cast<double>(characters));
    std::printf("%s %d px: %.1f%% of %lld characters\n", face.family, size, 100.0 * accuracy,
        static_cast<long long>(characters));
    return accuracy;
}

class OcrReadDrawnLines : public testing::TestWithParam<DrawnLines> { };

TEST_P(OcrReadDrawnLines, HeldOutLinesReadStrictly)
{
    const DrawnLines& face = GetParam();
    const std::optional<double> accuracy = readDrawnLines(face, 46);
    SKIP_UNLESS_INSTALLED(accuracy.has_value(), "fonts-noto-cjk and fonts-noto-core");
    RecordProperty("accuracy", std::to_string(*accuracy));
    EXPECT_GE(*accuracy, face.floor);
}

// A Hindi line at 32 px, and a page of them in both held-out faces at 20, 32 and 48 px, spaces
// counted. The floors sit a little under the readings when they were set: the line 100 %; the page
// in Noto Sans Devanagari 59.2, 97.8 and 94.2 % (at 20 px the page's line finding joins its first
// lines), in Noto Serif Devanagari 74.4, 97.3 and 98.2 %.
TEST(OcrReadHindi, ALineAndAPageInBothHeldOutFaces)
{
    constexpr const char* kSans = "/usr/share/fonts/truetype/noto/NotoSansDevanagari-Regular.ttf";
    constexpr const char* kSerif = "/usr/share/fonts/truetype/noto/NotoSerifDevanagari-Regular.ttf";
    const DrawnLines line {kSans, "Noto Sans Devanagari", "Hindi", {kHindi.front()}, kHindiLineFloor};
    const std::optional<double> lineAccuracy = readDrawnLines(line, 32);
    SKIP_UNLESS_INSTALLED(lineAccuracy.has_value(), "fonts-noto-core");
    EXPECT_GE(*lineAccuracy, line.floor);
    constexpr int kSizes[] = {20, 32, 48};
    for (const auto& [path, family] : {std::pair {kSans, "Noto Sans Devanagari"}, {kSerif, "Noto Serif Devanagari"}}) {
        for (size_t i = 0; i < std::size(kSizes); ++i) {
            const DrawnLines page {path, family, "Hindi", kHindiPage, kHindiPageFloors[i]};
            const std::optional<double> accuracy = readDrawnLines(page, kSizes[i]);
            ASSERT_TRUE(accuracy.has_value()) << family;
            EXPECT_GE(*accuracy, page.floor) << family << " " << kSizes[i] << " px";
        }
    }
}

// A Thai line and a page of them in Noto Sans Thai at 32 px, spaces counted. The floors sit under the
// readings when they were set, the line 87.5 % and the page 83.3 % (79.2 and 78.3 % while U+0E07 was
// read as U+0E1B and a mark): the loopless letters of the face, which no training face draws, are most
// of the errors (U+0E14 as U+0E16, U+0E20 as U+0E01).
TEST(OcrReadThai, ALineAndAPageInNotoSansThai)
{
    constexpr const char* kSans = "/usr/share/fonts/truetype/noto/NotoSansThai-Regular.ttf";
    const DrawnLines line {kSans, "Noto Sans Thai", "Thai", {kThai.front()}, 0.87};
    const std::optional<double> lineAccuracy = readDrawnLines(line, 32);
    SKIP_UNLESS_INSTALLED(lineAccuracy.has_value(), "fonts-noto-core");
    EXPECT_GE(*lineAccuracy, line.floor);
    const DrawnLines page {kSans, "Noto Sans Thai", "Thai", kThaiPage, 0.83};
    const std::optional<double> pageAccuracy = readDrawnLines(page, 32);
    ASSERT_TRUE(pageAccuracy.has_value());
    EXPECT_GE(*pageAccuracy, page.floor);
}

// The Arabic lines at 32 px in each held-out face, read at their own size. The floors sit a little
// under the readings when they were set: Naskh 97.8, Sans 98.9, Kufi 98.9 % (95.5, 96.6 and 97.8 %
// while a line was cut to the line finder's box, which leaves out a hamza over an alef and the dots
// under a yeh; 69.7, 75.3 and 86.5 % while the page road doubled them).
TEST(OcrReadArabic, TheLinesAt32PixelsInEachHeldOutFace)
{
    const DrawnLines faces[] = {
        {"/usr/share/fonts/truetype/noto/NotoNaskhArabic-Regular.ttf", "Noto Naskh Arabic", "Arabic", kArabic, 0.97},
        {"/usr/share/fonts/truetype/noto/NotoSansArabic-Regular.ttf", "Noto Sans Arabic", "Arabic", kArabic, 0.98},
        {"/usr/share/fonts/truetype/noto/NotoKufiArabic-Regular.ttf", "Noto Kufi Arabic", "Arabic", kArabic, 0.98},
    };
    for (const DrawnLines& face : faces) {
        const std::optional<double> accuracy = readDrawnLines(face, 32);
        SKIP_UNLESS_INSTALLED(accuracy.has_value(), "fonts-noto-core");
        RecordProperty(std::string(face.family) + " 32 px", std::to_string(*accuracy));
        EXPECT_GE(*accuracy, face.floor) << face.family;
    }
}

// A full stop after a short Arabic line's last word, on a line of its own or ending a paragraph
// wrapped at 1,200 columns, stays on its line: the lines read are the lines drawn, the last ending
// with its full stop.
TEST(OcrReadArabicPage, AShortLinesFullStopStaysOnItsLine)
{
    const char* path = "/usr/share/fonts/truetype/noto/NotoSansArabic-Regular.ttf";
    SKIP_UNLESS_INSTALLED(QFile::exists(QString::fromLatin1(path)), "fonts-noto-core");
    const QString paragraph = QStringLiteral("ذهب الطالب إلى المدرسة في الصباح الباكر، وقرأ كتابا جديدا عن تاريخ "
                                             "المدينة. في عام ١٩٤٨ كان عدد سكان القرية حوالي ٢٥٠ نسمة فقط. يحب "
                                             "الناس القهوة العربية كثيرا ويشربونها مع الأصدقاء في المساء.");
    const std::pair<QString, const char*> cases[] = {{QStringLiteral("في المساء."), "0"}, {paragraph, "1200"}};
    for (const auto& [text, width] : cases) {
        QTemporaryDir folder;
        const QString file = folder.filePath(QStringLiteral("page.txt"));
        const QString picture = folder.filePath(QStringLiteral("page.bmp"));
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(text.toUtf8() + '\n');
        out.close();
        const QStringList drawn = runTool(LORIMEL_DRAW_TEXT_PICTURE,
            {QString::fromLatin1(path), QStringLiteral("46"), QString::fromLatin1(width), file, picture})
                                      .split(u'\n', Qt::SkipEmptyParts);
        const QStringList read
            = runTool(LORIMEL_OCR_READ, {QStringLiteral("--language"), QStringLiteral("Arabic"), picture})
                  .split(u'\n', Qt::SkipEmptyParts);
        EXPECT_EQ(read.size(), drawn.size()) << width << " columns: " << read.join(u'|').toStdString();
        ASSERT_FALSE(read.isEmpty());
        EXPECT_TRUE(read.last().endsWith(u'.')) << width << " columns: " << read.last().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    HeldOutFaces, OcrReadDrawnLines, testing::ValuesIn(kFaces), [](const testing::TestParamInfo<DrawnLines>& param) {
        std::string name = param.param.family;
        // A language given as a mode mask reads the face's lines in another mode.
        if (std::isdigit(static_cast<unsigned char>(param.param.language[0])) != 0)
            name += std::string("Mask") + param.param.language;
        std::erase(name, ' ');
        return name;
    });

} // namespace
