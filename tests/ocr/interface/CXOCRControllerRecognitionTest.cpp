// The facade's recognition operations over stand-in entry points and a stand-in pen-camera kernel:
// what each operation hands the engine, how it reads the answer back, the progress notifications
// of a page, the lock held by every operation, the private temporary files, the binarisation's
// clip and interpolation, and BMP files read from memory without touching the caller's bytes.

#include "ocr/interface/CXOCRController.h"

#include "foundation/image/ImageAdditions.h"
#include "ocr/core/OcrEngineState.h"
#include "platform/core/NotificationCenter.h"
#include "tests/ocr/entry/glimmet/FakeGlimmetKernel.h"
#include "tests/ocr/image/barcode/SymbolPictures.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>

#include <cstring>
#include <future>
#include <vector>

namespace {

// Later expectations combine this value with higher bits into one mode word, for example 0x200005
// for a snapshot.
constexpr uint32_t kEnglish = 5;

QImage whiteImage(int width, int height)
{
    // A new QImage has undefined pixels, hence the fill. This format takes four bytes a pixel,
    // which the buffer lengths expected below depend on.
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

// Writes a one-phrase answer in the engine's unit format: four box edges, the text and the closing
// marks. {0, 0, 4, 4} with "hi" becomes 0, 0, 4, 4, 'h', 'i', 0, 0xFFFF, 0xFFFE. The last unit
// ends the list; a list holding nothing else reads as no phrases.
std::vector<uint16_t> phraseUnits(std::array<uint16_t, 4> box, std::u16string_view text)
{
    std::vector<uint16_t> units(box.begin(), box.end());
    units.insert(units.end(), text.begin(), text.end());
    units.push_back(0);
    units.push_back(0xFFFF);
    units.push_back(0xFFFE);
    return units;
}

// True when another thread cannot take the controller's lock right now.
bool lockHeldElsewhere()
{
    // The lock is recursive, so the thread that holds it could take it again and would learn
    // nothing. A second thread has to try, and get() waits for it while the caller is still inside
    // the operation under test.
    return std::async(std::launch::async, [] {
        std::recursive_mutex& lock = CXOCRController::sharedInstance().engineLock();
        if (!lock.try_lock())
            return true;
        lock.unlock();
        return false;
    }).get();
}

// Base of the recognition tests. A test replaces the members of entries it needs and then calls
// install(); after a later change it calls install() again.
class RecognitionTest : public testing::Test {
protected:
    // The engine state is reset before a derived fixture's members install their stand-ins into it.
    RecognitionTest() { ocrEngineState().reset(); }
    // Entry points that a test does not replace stay unavailable, which some tests use as their
    // failing engine.
    void SetUp() override { entries = OcrRecognitionEntries::notAvailable(); }
    void TearDown() override { controller.setRecognitionEntries(OcrRecognitionEntries::notAvailable()); }
    void install() { controller.setRecognitionEntries(entries); }

    CXOCRController& controller = CXOCRController::sharedInstance();
    OcrRecognitionEntries entries;
};

// ---- Single phrases ----

class SinglePhraseTest : public RecognitionTest {
protected:
    FakeGlimmetKernel kernel;
};

TEST_F(SinglePhraseTest, AQuarterTurnWritesNinetyAndTransposes)
{
    // An answer of 2 stands for a quarter turn and yields 90; the next test answers 1 for upright
    // text.
    kernel.answer = 2;
    kernel.flat = {20, 10, 60, 30, 1, 'K', kFlatResultEnd};
    // The kernel sees the image 100 wide and 200 high and reports {20, 10, 60, 30}; in the upright
    // picture (200 wide) that is {169, 20, 189, 60}, which the facade transposes back.
    double angle = -1;
    const auto phrases = controller.recognizeSinglePhraseWithImage(whiteImage(100, 200), kEnglish, 1032, &angle);
    ASSERT_TRUE(phrases);
    EXPECT_EQ(angle, 90);
    ASSERT_EQ(phrases->size(), 1);
    EXPECT_EQ(phrases->at(0).phraseString, QStringLiteral("K"));
    // From {169, 20, 189, 60} the left edge is the old top, 20, and the top is 200 - 189 = 11;
    // width and height change places and become 40 and 20.
    EXPECT_EQ(phrases->at(0).phraseRect, QRectF(20, 11, 40, 20));
}

TEST_F(SinglePhraseTest, UprightAnswersAndFailures)
{
    kernel.answer = 1;
    kernel.flat = {10, 20, 30, 60, 1, 0xE000, kFlatResultEnd};
    // Starts at -1, so that the 0 below proves the angle was written.
    double angle = -1;
    const auto phrases = controller.recognizeSinglePhraseWithImage(whiteImage(100, 200), kEnglish, 1032, &angle);
    ASSERT_TRUE(phrases);
    EXPECT_EQ(angle, 0);
    ASSERT_EQ(phrases->size(), 1);
    // The kernel reports edges and the phrase holds a size: 30 - 10 = 20 wide and 60 - 20 = 40
    // high.
    EXPECT_EQ(phrases->at(0).phraseRect, QRectF(10, 20, 20, 40));
    EXPECT_EQ(phrases->at(0).phraseString, QString::fromUtf16(u"\U00020547")) << "a private-use code: two units";
    // Answers that name no turn give no phrases, even though the kernel's list still holds a
    // readable one.
    for (const int32_t answer : {0, 5, 57600}) {
        kernel.answer = answer;
        EXPECT_FALSE(controller.recognizeSinglePhraseWithImage(whiteImage(10, 10), kEnglish, 1032, &angle)) << answer;
    }
    EXPECT_FALSE(controller.recognizeSinglePhraseWithImage(QImage(), kEnglish, 1032, &angle));
}

TEST_F(SinglePhraseTest, DiagnosticsDescribeTheCallAndSaveItsBuffers)
{
    kernel.answer = 1;
    kernel.flat = {1, 2, 3, 4, 1, 'Z', kFlatResultEnd};
    const QString folder = QDir::temp().filePath(QStringLiteral("lorimel-diagnostics"));
    QDir().mkpath(folder);
    QString detail;
    const auto phrases = controller.recogSinglePhraseWithImage(whiteImage(6, 5), kEnglish, 1033, &detail, true,
        folder + QStringLiteral("/raw"), folder + QStringLiteral("/result"));
    ASSERT_TRUE(phrases);
    // The address after 0x differs from run to run, so the text is compared from both ends around
    // it. Labels, spaces and line breaks have to match exactly.
    EXPECT_TRUE(detail.startsWith(QStringLiteral("iResult:1 \nImageWidth:6 \nImageHeigh:5 \nbitCount:32\nmode:5\n"
                                                 "iFlowOrient:1033\nrightHand:0\npResult:0x")))
        << detail.toStdString();
    EXPECT_TRUE(detail.endsWith(QStringLiteral("nResultSize:25600\nrawBufferDataLength:120")));
    // The raw buffer is the picture itself: 6 x 5 pixels of four bytes make 120.
    EXPECT_EQ(QFileInfo(folder + QStringLiteral("/raw")).size(), 120);
    EXPECT_EQ(QFileInfo(folder + QStringLiteral("/result")).size(), 25600);
    // Vertical orientation transposes {1, 2, 2, 2} in an image 5 high.
    EXPECT_EQ(phrases->at(0).phraseRect, QRectF(2, 2, 2, 2));
    // If an assertion above ends the test early, the folder stays behind; the next run's mkpath
    // accepts an existing one.
    QDir(folder).removeRecursively();
}

// ---- Phrases at points and of the whole image ----

TEST_F(RecognitionTest, OnePointOrTwoPoints)
{
    struct Seen {
        int onePoint = 0;
        int twoPoints = 0;
        std::array<int32_t, 4> coordinates {};
    } seen;
    // The two x values come before the y values, not point by point.
    entries.phraseAtPoint = [&seen](const OcrRgbaPixels&, int32_t x1, int32_t x2, int32_t y1, int32_t, uint32_t,
                                std::span<uint16_t> list, std::array<int32_t, 4>& firstWord) {
        ++seen.onePoint;
        // The fourth coordinate is not recorded, and the 0 fills its place. Point 1 at (7.9, 8.2)
        // and point 2 at (-3, 0) therefore show up as {7, -3, 8, 0}, with the fractions cut off.
        seen.coordinates = {x1, x2, y1, 0};
        EXPECT_EQ(list.size(), 36864u);
        const auto units = phraseUnits({5, 6, 25, 26}, u"word");
        std::copy(units.begin(), units.end(), list.begin());
        // The corners are given in reverse order. The expected rectangle starts at 25, 26 and is
        // 20 by 20, so the size carries no sign.
        firstWord = {25, 26, 5, 6};
        // This is 65,567; the part above 65,536 must not reach the caller's height.
        return int32_t {0x10000 + 31};
    };
    entries.phraseBetweenPoints = [&seen](const OcrRgbaPixels&, int32_t, int32_t, int32_t, int32_t, int32_t, uint32_t,
                                      std::span<uint16_t> list) {
        ++seen.twoPoints;
        EXPECT_EQ(list.size(), 25600u);
        // The end mark comes first, so the call succeeds with an empty list, which differs from no
        // result.
        list[0] = 0xFFFE;
        return int32_t {12};
    };
    install();
    qint64 height = 0;
    QRectF firstWord;
    const auto one = controller.recognizePhraseWithImage(
        whiteImage(40, 40), QPointF(7.9, 8.2), QPointF(-3, 0), kEnglish, 0, &height, &firstWord);
    ASSERT_TRUE(one);
    EXPECT_EQ(seen.onePoint, 1);
    EXPECT_EQ(seen.coordinates, (std::array<int32_t, 4> {7, -3, 8, 0}));
    EXPECT_EQ(height, 31) << "the answer modulo 65,536";
    EXPECT_EQ(firstWord, QRectF(25, 26, 20, 20));
    ASSERT_EQ(one->size(), 1);
    EXPECT_EQ(one->at(0), CXPhraseInfo(QStringLiteral("word"), QRectF(5, 6, 20, 20)));

    // Point 1 at x 0 takes the two-point form, and the first word's rectangle is zero.
    const auto two = controller.recognizePhraseWithImage(
        whiteImage(40, 40), QPointF(0, 8), QPointF(-3, 0), kEnglish, 0, &height, &firstWord);
    ASSERT_TRUE(two);
    EXPECT_TRUE(two->isEmpty());
    EXPECT_EQ(seen.twoPoints, 1);
    // The variable still held the rectangle of the first call, so this shows that the two-point
    // form clears it.
    EXPECT_EQ(firstWord, QRectF());
}

TEST_F(RecognitionTest, WholeImagePhrasesHonourTheInterpolationFlag)
{
    int32_t seenInterpolation = -1;
    std::array<int32_t, 4> seenRegion {};
    entries.phrasesOfImage = [&](const OcrRgbaPixels&, std::array<int32_t, 4> region, int32_t interpolation, uint32_t,
                                 std::span<uint16_t> list) {
        seenInterpolation = interpolation;
        seenRegion = region;
        const auto units = phraseUnits({0, 0, 4, 4}, u"hi");
        std::copy(units.begin(), units.end(), list.begin());
        return int32_t {0};
    };
    install();
    const auto phrases = CXOCRController::recogPhraseWithImage(whiteImage(30, 20), kEnglish, 1);
    ASSERT_TRUE(phrases);
    EXPECT_EQ(phrases->size(), 1);
    EXPECT_EQ(seenInterpolation, 1);
    EXPECT_EQ(seenRegion, (std::array<int32_t, 4> {0, 0, 30, 20}));
    // A negative answer means failure and gives no list. The generic parameters let the lambda fit
    // the entry point without spelling out its signature.
    entries.phrasesOfImage = [](auto&&...) { return int32_t {-4}; };
    install();
    EXPECT_FALSE(CXOCRController::recogPhraseWithImage(whiteImage(30, 20), kEnglish, 0));
}

// ---- The page model and its progress ----

TEST_F(RecognitionTest, PageModelPostsEveryBlockAndLineInOrder)
{
    entries.contextModel = [](const OcrRgbaPixels& pixels, uint32_t, std::span<uint16_t> array,
                               OcrProgressCallback progress, void* context) {
        EXPECT_EQ(array.size(), 81925u);
        EXPECT_EQ(pixels.width, 120);
        const std::vector<uint16_t> model {
            1, 10, 10, 110, 60, 2, 10, 10, 110, 30, 1, 10, 10, 20, 30, 'A', 10, 40, 110, 60, 0};
        // The array reads as one block with its box, then two lines: the first with its box and
        // one character, made of a box and 'A', the second with its box and no characters.
        std::copy(model.begin(), model.end(), array.begin());
        // A block, its two lines, the end of the layout.
        progress({2, 10, 10, 109, 59}, context);
        // Boxes reported as progress include their last column and row, so they end at 109 where
        // the model's end at 110.
        progress({3, 10, 10, 109, 29}, context);
        progress({3, 10, 40, 109, 59}, context);
        progress({1, 0, 0, 0, 0}, context);
        return int32_t {0};
    };
    install();
    QStringList posted;
    // Registered before the recognition starts, because the notifications arrive while the call is
    // still running.
    const NotificationObserver observer = NotificationCenter::defaultCenter().addObserverForName(
        CXOCRController::kRecognizeImageProcessNotification, [&posted](const Notification& notification) {
            EXPECT_TRUE(lockHeldElsewhere()) << "posted with the lock held";
            posted.append(notification.userInfo.value(QStringLiteral("UserInfoKey_RectType")).toString() + u' '
                + notification.userInfo.value(QStringLiteral("UserInfoKey_RectInfo")).toString());
        });
    const auto model = controller.contextModelWithImage(whiteImage(120, 80), kEnglish);
    ASSERT_TRUE(model);
    // The sizes count both ends: 109 - 10 + 1 = 100 and 59 - 10 + 1 = 50. The closing entry of
    // kind 1 posts nothing.
    EXPECT_EQ(posted,
        (QStringList {QStringLiteral("RectType_Block {{10, 10}, {100, 50}}"),
            QStringLiteral("RectType_Line {{10, 10}, {100, 20}}"),
            QStringLiteral("RectType_Line {{10, 40}, {100, 20}}")}));
    EXPECT_EQ(model->imageSize, QSizeF(120, 80));
    ASSERT_EQ(model->blockModels.size(), 1);
    EXPECT_EQ(model->blockModels[0].lineModels.size(), 2);
    // With a single block, the text of the page is that block's text with nothing added.
    EXPECT_EQ(model->contextString(), model->blockModels[0].blockString());
}

TEST_F(RecognitionTest, PageModelClip)
{
    // The entry points are left unavailable, so the results below depend on the image and the clip
    // alone. An empty clip is accepted; one that leaves the image is refused.
    install();
    const QImage image = whiteImage(50, 40);
    EXPECT_TRUE(controller.contextModelWithImage(image, kEnglish, QRectF()));
    EXPECT_TRUE(controller.contextModelWithImage(image, kEnglish, QRectF(0, 0, 50, 40)));
    EXPECT_FALSE(controller.contextModelWithImage(image, kEnglish, QRectF(1, 0, 50, 40))) << "one pixel beyond";
    EXPECT_FALSE(controller.contextModelWithImage(QImage(), kEnglish));
    const auto failed = controller.contextModelWithImage(image, kEnglish);
    ASSERT_TRUE(failed) << "a failing entry point gives the model without blocks";
    EXPECT_TRUE(failed->blockModels.isEmpty());
}

// ---- Barcodes ----

QImage imageOfCanvas(const GreyCanvas& canvas)
{
    QImage image(canvas.width, canvas.height, QImage::Format_Grayscale8);
    // Copied row by row because a QImage pads its rows to a multiple of four bytes while the
    // canvas has none: a row of 101 pixels takes 104 bytes.
    for (int32_t y = 0; y < canvas.height; ++y)
        std::copy_n(&canvas.pixels[static_cast<size_t>(y) * static_cast<size_t>(canvas.width)], canvas.width,
            image.scanLine(y));
    return image;
}

TEST_F(RecognitionTest, BarcodeTextOfThirteenDigits)
{
    // Twelve digits are drawn and thirteen are read, the last being the check digit. With weights
    // 1 and 3 in turn the digits sum to 17 + 3 x 22 = 83, and 7 brings that to 90.
    const QImage image = imageOfCanvas(drawModules(zintRows("EANX", "590123412345"), drawingAt(3)));
    // Only the upper half of this mask differs from the 0x7FF used below, and it must not keep the
    // symbol from being read.
    const auto text = controller.recognizeImage(image, 0xFFFF07FF);
    ASSERT_TRUE(text);
    EXPECT_EQ(*text, QStringLiteral("5901234123457"));
    EXPECT_FALSE(controller.recognizeImage(whiteImage(100, 40), 0x7FF));
    EXPECT_FALSE(controller.recognizeImage(QImage(), 0x7FF));
}

// ---- Line rectangles ----

TEST_F(RecognitionTest, LineRectanglesOfAnOutsideList)
{
    // A line box comes first, then each character as four edges and its code, then the marks that
    // end the line and the list. The gap between columns 18 and 30 makes two phrases of the two
    // characters.
    const QList<uint16_t> list {10, 10, 60, 40, 10, 10, 18, 40, 'o', 30, 10, 38, 40, 'k', 0xFFFF, 0xFFFE};
    const auto phrases = controller.extractLineRectDataFromImage(whiteImage(200, 60), 1032, kEnglish, list);
    ASSERT_TRUE(phrases);
    ASSERT_EQ(phrases->size(), 2);
    EXPECT_EQ(phrases->at(0), CXPhraseInfo(QStringLiteral("o"), QRectF(10, 10, 8, 30)));
    EXPECT_TRUE(controller.extractLineRectDataFromImage(whiteImage(200, 60), 1032, kEnglish, {0xFFFE})->isEmpty());
    // A list without even the end mark gives no result, whereas the lone end mark above gives an
    // empty one.
    EXPECT_FALSE(controller.extractLineRectDataFromImage(whiteImage(200, 60), 1032, kEnglish, {}));
}

// ---- Snapshots and the pen camera ----

TEST_F(RecognitionTest, SnapshotLinesAndItsSourceBit)
{
    uint32_t seenMode = 0;
    QString seenPath;
    bool fileThere = false;
    entries.snapshotLines = [&](const char* path, int32_t turn, std::array<int32_t, 4> region, uint32_t mode,
                                std::span<OcrCharResult> lines) {
        EXPECT_EQ(turn, 0);
        EXPECT_EQ(region, (std::array<int32_t, 4> {-1, -1, -1, -1}));
        EXPECT_EQ(lines.size(), 8192u);
        seenMode = mode;
        seenPath = QString::fromUtf8(path);
        // The file has to be examined inside the entry point, since it is gone once the operation
        // returns.
        fileThere = QFileInfo(seenPath).size() > 0;
        // Characters and marks share one record type: 0xFFFF in the fifth field closes a line and
        // 0xFFFE closes the last one, so these four records make two lines.
        lines[0] = OcrCharResult {0, 0, 5, 9, 1, {u'a'}};
        lines[1] = OcrCharResult {0, 0, 5, 9, 0xFFFF, {}};
        lines[2] = OcrCharResult {0, 20, 5, 29, 1, {u'b'}};
        lines[3] = OcrCharResult {0, 20, 5, 29, 0xFFFE, {}};
        return int32_t {0};
    };
    install();
    const auto lines = CXOCRController::snapshptRecognizeFromImage(whiteImage(30, 30), kEnglish);
    ASSERT_TRUE(lines);
    ASSERT_EQ(lines->size(), 2);
    EXPECT_EQ(lines->at(1).lineString(), QStringLiteral("b"));
    EXPECT_EQ(seenMode, kEnglish | 0x200000u);
    EXPECT_TRUE(fileThere);
    EXPECT_NE(QFileInfo(seenPath).fileName(), QStringLiteral("tempImage.jpg"));
    EXPECT_FALSE(QFileInfo::exists(seenPath)) << "the temporary file is deleted after use";
}

TEST_F(RecognitionTest, TemporaryImageFilesArePrivateAndDistinct)
{
    // The same picture twice, so the differing paths cannot come from the content.
    const QString first = CXOCRController::imageFilePathStringFromNSImage(whiteImage(8, 8));
    const QString second = CXOCRController::imageFilePathStringFromNSImage(whiteImage(8, 8));
    ASSERT_FALSE(first.isEmpty());
    EXPECT_NE(first, second);
    // Masks out all but the read rights of group and others, which must both be missing.
    EXPECT_EQ(
        QFile::permissions(first) & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions());
    EXPECT_FALSE(ImageAdditions::imageWithData([&] {
        QFile file(first);
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }())
                     .isNull());
    // The function hands over a path and leaves the file in place, so the caller has to delete it.
    QFile::remove(first);
    QFile::remove(second);
}

TEST_F(RecognitionTest, PenCameraCalibrationWritesZeroAndRecognitionTheTurn)
{
    uint32_t seenMode = 0;
    std::array<int16_t, 2> seenPoint {};
    int32_t answer = 14;
    entries.penCameraPhrase = [&](const char*, int32_t, int16_t x, int16_t y, int32_t value, uint32_t mode,
                                  std::span<uint16_t> list, std::array<int32_t, 4>&, BitmapPTR* strip) {
        EXPECT_EQ(value, -2);
        EXPECT_EQ(list.size(), 1530u);
        seenMode = mode;
        seenPoint = {x, y};
        const auto units = phraseUnits({1, 2, 31, 12}, u"pen");
        std::copy(units.begin(), units.end(), list.begin());
        // Calls that want no picture strip pass null here.
        if (strip != nullptr)
            ImageAdditions::createBitmapPTR(strip, 16, 8, 1);
        return answer;
    };
    install();
    // A value that neither operation is expected to write, so both results below show a real
    // write.
    double angle = 123;
    const auto calibrated = CXOCRController::sharedInstance().penCameraCalibrateAndPracticeFromImageFilePath(
        QStringLiteral("/any.jpg"), kEnglish, QPointF(640, 580), &angle);
    ASSERT_TRUE(calibrated);
    EXPECT_EQ(angle, 0) << "the calibration writes its angle";
    EXPECT_EQ(calibrated->word, QStringLiteral("pen"));
    EXPECT_EQ(calibrated->frame, QRectF(1, 2, 30, 10));

    // No point is passed here, so the 640, 580 seen below is the operation's default.
    const auto practice = CXOCRController::penCameraCalibrateAndPracticeFromImage(whiteImage(20, 20), kEnglish);
    ASSERT_TRUE(practice);
    EXPECT_EQ(seenMode, kEnglish | 0x100000u);
    EXPECT_EQ(seenPoint, (std::array<int16_t, 2> {640, 580}));

    answer = 2;
    QImage strip;
    const auto recognized = CXOCRController::penCameraRecognizeSinglePhraseFromImage(
        whiteImage(20, 20), kEnglish, QPointF(3, 4), &strip, &angle);
    ASSERT_TRUE(recognized);
    // Recognition reads the answer as a turn, so 2 gives 90 and the 5 below is refused, whereas
    // calibration accepted 14 and wrote 0.
    EXPECT_EQ(angle, 90);
    EXPECT_EQ(strip.size(), QSize(16, 8));
    // Beyond the bit used for practice, recognition sets 0x3000.
    EXPECT_EQ(seenMode, kEnglish | 0x103000u);
    answer = 5;
    EXPECT_FALSE(CXOCRController::penCameraRecognizeSinglePhraseFromImage(
        whiteImage(20, 20), kEnglish, QPointF(3, 4), &strip, &angle));
    answer = -3;
    EXPECT_FALSE(controller.penCameraCalibrateAndPracticeFromImageFilePath(QStringLiteral("/any.jpg"), kEnglish));
    EXPECT_FALSE(controller.snapshptRecognizeSinglePhraseFromImageFile(QStringLiteral("/any.jpg"), {}, kEnglish));
}

TEST_F(RecognitionTest, EveryOperationHoldsTheLock)
{
    int calls = 0;
    // The check runs inside the entry points, that is, while an operation is under way; after its
    // return the lock would be free again.
    auto check = [&calls] {
        ++calls;
        EXPECT_TRUE(lockHeldElsewhere());
    };
    entries.phraseAtPoint = [&](auto&&...) { return check(), int32_t {-3}; };
    entries.phraseBetweenPoints = [&](auto&&...) { return check(), int32_t {-3}; };
    entries.phrasesOfImage = [&](auto&&...) { return check(), int32_t {-3}; };
    entries.contextModel = [&](auto&&...) { return check(), int32_t {-3}; };
    entries.snapshotLines = [&](auto&&...) { return check(), int32_t {-3}; };
    entries.penCameraPhrase = [&](auto&&...) { return check(), int32_t {-3}; };
    install();
    const QImage image = whiteImage(20, 20);
    const QString path = QStringLiteral("/any.jpg");
    controller.recognizePhraseWithImage(image, QPointF(5, 5), QPointF(), kEnglish, 0, nullptr, nullptr);
    // With x at 0 the first point selects the two-point entry; the call before, with x at 5, took
    // the other.
    controller.recognizePhraseWithImage(image, QPointF(0, 5), QPointF(9, 9), kEnglish, 0, nullptr, nullptr);
    CXOCRController::recogPhraseWithImage(image, kEnglish, 0);
    controller.contextModelWithImage(image, kEnglish);
    controller.snapshptRecognizeFromImageFile(path, kEnglish);
    controller.snapshptRecognizeSinglePhraseFromImageFile(path, {}, kEnglish);
    controller.penCameraCalibrateAndPracticeFromImageFilePath(path, kEnglish);
    QImage strip;
    controller.penCameraRecognizeSinglePhraseFromImageFilePath(path, kEnglish, {}, &strip);
    // Eight operations, one engine call each. Without this count, an operation that gave up before
    // reaching the engine would skip the lock check unnoticed.
    EXPECT_EQ(calls, 8);
}

// ---- Binarisation ----

TEST_F(RecognitionTest, BinarisationHonoursClipAndInterpolation)
{
    QImage image = whiteImage(240, 80);
    {
        // The inner block ends the painter before the image is read. The text rectangle covers
        // columns 4 to 113, so the half from column 120 on stays white.
        QPainter painter(&image);
        painter.setPen(Qt::black);
        QFont font = painter.font();
        font.setPixelSize(28);
        painter.setFont(font);
        painter.drawText(QRect(4, 10, 110, 60), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Hamburg"));
    }
    // Counts clear bits, since 0 is black here, and stops at the width so that padding is left
    // out. A row of 100 pixels needs 13 bytes but takes 16. The height may be negative for a
    // top-down bitmap, hence the absolute value.
    auto blackPixels = [](const BitmapPTR& bitmap) {
        const int32_t width = bitmap.header->width;
        const auto stride = static_cast<int32_t>(dibStride(width, 1));
        int count = 0;
        for (int32_t y = 0; y < std::abs(bitmap.header->height); ++y)
            for (int32_t x = 0; x < width; ++x)
                count += ((bitmap.bits[y * stride + x / 8] >> (7 - x % 8)) & 1) == 0 ? 1 : 0;
        return count;
    };
    BitmapPTR text;
    ASSERT_TRUE(controller.getBinarizationBitmap(&text, image, QRectF(0, 0, 120, 80), 1));
    // With the interpolation flag at 1 the 120 x 80 clip comes out doubled in both directions; the
    // blank clip below, with the flag at 0, keeps its size.
    EXPECT_EQ(text.header->width, 240);
    EXPECT_EQ(std::abs(text.header->height), 160);
    // A low bound, because the exact number of pixels depends on the font the machine supplies.
    EXPECT_GT(blackPixels(text), 100);
    controller.freeBinarizationBitmap(&text);

    BitmapPTR blank;
    ASSERT_TRUE(controller.getBinarizationBitmap(&blank, image, QRectF(120, 0, 100, 50), 0));
    EXPECT_EQ(blank.header->width, 100);
    EXPECT_EQ(std::abs(blank.header->height), 50);
    EXPECT_EQ(blackPixels(blank), 0) << "the clip, not the whole image, is binarised";
    controller.freeBinarizationBitmap(&blank);

    BitmapPTR refused;
    // The clip would end at column 241 of 240. Unlike the page model, binarisation also refuses
    // the empty clip that follows.
    EXPECT_FALSE(controller.getBinarizationBitmap(&refused, image, QRectF(200, 0, 41, 10), 0));
    EXPECT_FALSE(controller.getBinarizationBitmap(&refused, image, QRectF(), 0));
    EXPECT_FALSE(
        controller.getBinarizationBitmap(&refused, QByteArray(100, 0), QSizeF(240, 80), QRectF(0, 0, 10, 10), 0))
        << "data that does not hold the image's pixels";
    controller.freeBinarizationBitmap(&refused);
    EXPECT_FALSE(CXOCRController::binarizeImageFromImage(image).isNull());
    EXPECT_TRUE(CXOCRController::binarizeImageFromImage(QImage()).isNull());
}

// ---- BMP files in memory ----

QByteArray bmpFile(int32_t width, int32_t height)
{
    // Rows are padded to a multiple of four bytes: five pixels take 15 bytes and are stored in 16,
    // so a picture of 5 x 3 makes a file of 54 + 48 = 102 bytes.
    const qsizetype rowBytes = static_cast<qsizetype>(width) * 3;
    const qsizetype stride = (rowBytes + 3) / 4 * 4;
    QByteArray file(54 + stride * std::abs(height), 0);
    // Several header fields lie at offsets that are not multiples of four, so the value is copied
    // bytewise. It goes in with the machine's byte order, which has to be little-endian as the
    // format demands.
    auto put32 = [&file](qsizetype at, int32_t value) { std::memcpy(file.data() + at, &value, 4); };
    file[0] = 'B';
    file[1] = 'M';
    put32(2, static_cast<int32_t>(file.size()));
    // The pixels start after the file header of 14 bytes and the info header of 40.
    put32(10, 54);
    put32(14, 40);
    put32(18, width);
    // A negative height marks rows stored from the top down; the sizes above therefore use its
    // absolute value.
    put32(22, height);
    // This field and the bit depth are 16 bits wide; the file starts zeroed, so writing the low
    // byte is enough.
    file[26] = 1;
    file[28] = 24;
    // The first stored row red, the others blue.
    for (qsizetype x = 0; x < width; ++x)
        file[54 + x * 3 + 2] = static_cast<char>(0xFF);
    // Pixels are stored as blue, green, red: offset 0 is the blue byte, offset 2 above the red
    // one.
    for (qsizetype row = 1; row < std::abs(height); ++row)
        for (qsizetype x = 0; x < width; ++x)
            file[54 + row * stride + x * 3] = static_cast<char>(0xFF);
    return file;
}

TEST_F(RecognitionTest, BmpInMemoryIsReadFromACopyAndTurnedBottomUp)
{
    QByteArray topDown = bmpFile(5, -3);
    const QByteArray before = topDown;
    auto bitmap = controller.imageMemoryFromImageData(topDown);
    ASSERT_TRUE(bitmap);
    EXPECT_EQ(topDown, before) << "the caller's bytes stay as they were";
    EXPECT_EQ(bitmap->header->height, 3);
    // The file's first row is the picture's top row: stored last in a bottom-up bitmap.
    const auto stride = static_cast<size_t>(dibStride(5, 24));
    // The red row was stored first and now sits at index 2, so its first red byte is at 2 x 16 + 2
    // = 34. Row 0 is blue and has 0 in that place.
    EXPECT_EQ(bitmap->bits[2 * stride + 2], 0xFF);
    EXPECT_EQ(bitmap->bits[2], 0x00);
    controller.freeBinarizationBitmap(&*bitmap);

    // Of the 102 bytes 60 remain: both headers are whole, but just six bytes of pixels follow.
    const QByteArray cut = bmpFile(5, 3).left(60);
    EXPECT_FALSE(controller.imageMemoryFromImageData(cut));
    QByteArray badOffset = bmpFile(5, 3);
    const int32_t farAway = 1 << 30;
    // Offset 10 holds the start of the pixels, which now points far beyond the end of the file.
    std::memcpy(badOffset.data() + 10, &farAway, 4);
    EXPECT_FALSE(controller.imageMemoryFromImageData(badOffset));
    EXPECT_FALSE(controller.imageMemoryFromImageData(QByteArray()));
}

TEST(DocumentAnalysisLanguage, CjkCodesAnswerTwo)
{
    // 0x1004 answers like 4, so the higher bit does not count, while 0x81 below is not taken for
    // 1.
    for (const uint32_t mask : {1u, 2u, 3u, 4u, 0x1004u})
        EXPECT_EQ(CXOCRController::documentAnalysisLanguageByModeMask(mask), 2) << mask;
    for (const uint32_t mask : {5u, 0x81u})
        EXPECT_EQ(CXOCRController::documentAnalysisLanguageByModeMask(mask), 1) << mask;
}

} // namespace
