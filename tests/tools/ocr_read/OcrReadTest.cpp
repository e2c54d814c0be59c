// ocr_read: its command line (modes, languages by code, key or name, and what it refuses), image
// files opened through the engine's readers, the facade's answers turned into text, and the
// program itself reading a barcode picture that zint rendered.

#include "tools/ocr_read/OcrRead.h"
#include "ocr/core/NotAvailableStages.h"
#include "ocr/core/OcrEngineState.h"
#include "ocr/interface/CXOCRController.h"
#include "ocr/interface/OcrEngineSetup.h"
#include "tools/barcode_corpus/ZintSymbol.h"
#include "tools/ocr_read/ImageFileReader.h"
#include "tools/ocr_read/PageText.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <vector>

namespace {

// Each row pairs a command line with the parse it should give. Rows with accepted false carry an
// empty mode and a zero mask as fillers, since the test returns before comparing them. The name
// becomes part of the test's name, so it must be unique and hold nothing but letters, digits and
// underscores.
struct ArgumentCase {
    const char* name;
    QStringList arguments;
    bool accepted;
    OcrReadMode mode;
    uint32_t modeMask;
};

// A number after --language is taken as the mask itself, decimal or hex: "16" gives 0x10 and
// "0x1012" stays 0x1012. A name or key is looked up instead, so "polish" gives 0x12. Without the
// option the mask is 5. Options may stand before or after the image.
const std::vector<ArgumentCase> kArgumentCases {
    {"DefaultsToEnglishPage", {"page.png"}, true, OcrReadMode::Page, 5},
    {"LineMode", {"--mode", "line", "a.bmp"}, true, OcrReadMode::Line, 5},
    {"BarcodeMode", {"a.jpg", "--mode", "barcode"}, true, OcrReadMode::Barcode, 5},
    {"LanguageByCode", {"--language", "16", "a.bmp"}, true, OcrReadMode::Page, 0x10},
    {"ChineseByCode", {"--language", "2", "a.bmp"}, true, OcrReadMode::Page, 2},
    {"LanguageByMask", {"--language", "0x1012", "a.bmp"}, true, OcrReadMode::Page, 0x1012},
    {"LanguageByName", {"--language", "polish", "a.bmp"}, true, OcrReadMode::Page, 0x12},
    {"LanguageByKey", {"--language", "MLS_Turkish", "a.bmp"}, true, OcrReadMode::Page, 0x10},
    {"UnknownLanguage", {"--language", "Klingon", "a.bmp"}, false, {}, 0},
    {"LettersAndDigitsCode", {"--language", "26", "a.bmp"}, true, OcrReadMode::Page, 26},
    {"DigitsAndAtoDCode", {"--language", "29", "a.bmp"}, true, OcrReadMode::Page, 29},
    {"CodeOfNoLanguage", {"--language", "120", "a.bmp"}, false, {}, 0},
    {"UnknownMode", {"--mode", "word", "a.bmp"}, false, {}, 0},
    {"OptionWithoutValue", {"a.bmp", "--language"}, false, {}, 0},
    {"UnknownOption", {"--fast", "1", "a.bmp"}, false, {}, 0},
    {"NoImage", {"--mode", "page"}, false, {}, 0},
    {"TwoImages", {"a.bmp", "b.bmp"}, false, {}, 0},
    {"BadBarcodeMask", {"--barcodes", "0x10000", "a.bmp"}, false, {}, 0},
    {"ListLanguagesNeedsNoImage", {"--list-languages"}, true, OcrReadMode::Page, 5},
};

class OcrReadArguments : public testing::TestWithParam<ArgumentCase> { };

TEST_P(OcrReadArguments, ReadOrRefused)
{
    const ArgumentCase& c = GetParam();
    QString error;
    const auto request = parseOcrReadArguments(c.arguments, &error);
    // The assertion must be fatal: the lines below dereference the request, which is empty when
    // parsing failed.
    ASSERT_EQ(request.has_value(), c.accepted) << error.toStdString();
    if (!request) {
        EXPECT_FALSE(error.isEmpty());
        return;
    }
    EXPECT_EQ(request->mode, c.mode);
    EXPECT_EQ(request->modeMask, c.modeMask);
    // A mask of 5 can come from the default or from the user, and this flag is what tells the two
    // apart.
    EXPECT_EQ(request->languageGiven, c.arguments.contains(QStringLiteral("--language")));
    // The two sides are opposites when the parse is right: for "page.png" the path is not empty
    // (false) and no listing is asked for (true), while for --list-languages the path is empty
    // (true) and the right side is false.
    EXPECT_NE(request->imagePath.isEmpty(), !c.arguments.contains(QStringLiteral("--list-languages")));
}

INSTANTIATE_TEST_SUITE_P(Cases, OcrReadArguments, testing::ValuesIn(kArgumentCases),
    [](const testing::TestParamInfo<ArgumentCase>& param) { return std::string(param.param.name); });

// The odd width matters for BMP, whose rows are padded to four bytes: at 24 bits a pixel, 21
// pixels take 63 bytes and are stored as 64. A reader that ignored the padding would shear the
// picture.
QImage sample()
{
    QImage image(21, 13, QImage::Format_RGB32);
    image.fill(QColor(200, 30, 60));
    image.setPixelColor(3, 4, Qt::white);
    return image;
}

TEST(OcrReadImageFiles, JpegBmpAndOtherFormats)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    for (const char* format : {"BMP", "JPEG", "PNG"}) {
        const QString path = folder.filePath(QStringLiteral("sample.%1").arg(QString::fromLatin1(format).toLower()));
        ASSERT_TRUE(sample().save(path, format));
        QString error;
        const QImage image = readImageFile(path, &error);
        ASSERT_FALSE(image.isNull()) << format << " " << error.toStdString();
        EXPECT_EQ(image.size(), QSize(21, 13)) << format;
        // JPEG is lossy, so colours are compared within 8 levels, at a point away from the single
        // white pixel.
        EXPECT_NEAR(QColor(image.pixel(10, 10)).red(), 200, 8) << format;
        EXPECT_NEAR(QColor(image.pixel(10, 10)).blue(), 60, 8) << format;
    }
    // A BMP cut short and a file that is no image are refused with a reason.
    QFile bmp(folder.filePath(QStringLiteral("sample.bmp")));
    // ReadWrite keeps the saved bytes; WriteOnly alone would empty the file before it could be
    // cut.
    ASSERT_TRUE(bmp.open(QIODevice::ReadWrite));
    // Eighty bytes cover the 14-byte file header and a 40-byte info header but few of the pixels,
    // so the headers can be parsed and the shortage shows up in the pixel data.
    bmp.resize(80);
    bmp.close();
    QString error;
    EXPECT_TRUE(readImageFile(bmp.fileName(), &error).isNull());
    EXPECT_TRUE(error.contains(QStringLiteral("BMP")));
    QFile text(folder.filePath(QStringLiteral("notes.txt")));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("hello");
    text.close();
    EXPECT_TRUE(readImageFile(text.fileName(), &error).isNull());
    EXPECT_TRUE(readImageFile(folder.filePath(QStringLiteral("missing.png")), &error).isNull());
}

class OcrReadFacade : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        imagePath = folder.filePath(QStringLiteral("page.png"));
        QImage page(60, 40, QImage::Format_RGB32);
        page.fill(Qt::white);
        ASSERT_TRUE(page.save(imagePath));
    }
    void TearDown() override
    {
        // The controller outlives the test, and one installed lambda holds a reference to a local
        // variable of the test body. Resetting the entries keeps a later test from calling it
        // after that variable is gone.
        CXOCRController::sharedInstance().setRecognitionEntries(OcrRecognitionEntries::notAvailable());
    }

    QTemporaryDir folder;
    QString imagePath;
};

TEST_F(OcrReadFacade, PageTextIsTheModelsTextInReadingOrder)
{
    OcrRecognitionEntries entries = OcrRecognitionEntries::notAvailable();
    uint32_t seenMode = 0;
    entries.contextModel
        = [&seenMode](const OcrRgbaPixels&, uint32_t mode, std::span<uint16_t> array, OcrProgressCallback, void*) {
              seenMode = mode;
              // Two blocks (a heading, then a column of two lines).
              const std::vector<uint16_t> model {2, 0, 0, 50, 9, 1, 0, 0, 50, 9, 2, 0, 0, 9, 9, 'H', 10, 0, 19, 9, 'i',
                  0, 20, 50, 39, 2, 0, 20, 50, 29, 1, 0, 20, 9, 29, 'a', 0, 30, 50, 39, 1, 0, 30, 9, 39, 'b'};
              // The copy does not check the span's size; the caller's buffer must have room for
              // the 46 values.
              std::copy(model.begin(), model.end(), array.begin());
              return int32_t {0};
          };
    // Line mode uses another layout: each word is a rectangle, its characters, a 0 and 0xFFFF, and
    // 0xFFFE closes the list. The facade's answer joins the words with a space.
    entries.phrasesOfImage
        = [](const OcrRgbaPixels&, std::array<int32_t, 4>, int32_t, uint32_t, std::span<uint16_t> list) {
              const std::vector<uint16_t> units {
                  0, 0, 9, 9, 'o', 'n', 'e', 0, 0xFFFF, 10, 0, 19, 9, 't', 'w', 'o', 0, 0xFFFF, 0xFFFE};
              std::copy(units.begin(), units.end(), list.begin());
              return int32_t {0};
          };
    CXOCRController::sharedInstance().setRecognitionEntries(entries);
    OcrReadRequest request;
    request.imagePath = imagePath;
    // A mask other than the default 5, with bits above the low seven, shows that the facade hands
    // it to the engine whole.
    request.modeMask = 0x1010;
    const OcrReadOutcome page = readWithFacade(request);
    EXPECT_EQ(page.status, OcrReadOutcome::Read);
    // A blank line sets the heading's block apart from the column.
    EXPECT_EQ(page.text, QStringLiteral("Hi\n\na\nb\n"));
    EXPECT_EQ(seenMode, 0x1010u);
    // Changing the mode alone sends the same image to phrasesOfImage instead of contextModel. Its
    // text ends without the newline that page text has.
    request.mode = OcrReadMode::Line;
    const OcrReadOutcome line = readWithFacade(request);
    EXPECT_EQ(line.status, OcrReadOutcome::Read);
    EXPECT_EQ(line.text, QStringLiteral("one two"));
}

TEST_F(OcrReadFacade, NothingReadAndUnreadableImages)
{
    OcrReadRequest request;
    request.imagePath = imagePath;
    EXPECT_EQ(readWithFacade(request).status, OcrReadOutcome::NothingRead);
    request.mode = OcrReadMode::Barcode;
    EXPECT_EQ(readWithFacade(request).status, OcrReadOutcome::NothingRead);
    // A file that cannot be opened must give Failed, not NothingRead, so that a wrong path is not
    // taken for an empty picture.
    request.imagePath = folder.filePath(QStringLiteral("missing.bmp"));
    EXPECT_EQ(readWithFacade(request).status, OcrReadOutcome::Failed);
}

// The line holds one word with the line's own frame. The width is fixed because these tests vary
// just the vertical position and height, from which the gaps follow.
LineModel lineAt(const QString& text, double top, double height)
{
    LineModel line;
    line.frame = QRectF(0, top, 200, height);
    WordModel word;
    word.word = text;
    word.frame = line.frame;
    line.wordModels.append(word);
    return line;
}

// Lines of a paragraph lie less than half a line apart; a wider gap, or a new block, is a paragraph
// break, which the page text shows as a blank line.
TEST(OcrReadPageText, BlankLinesBetweenParagraphsAndBlocks)
{
    BlockModel column;
    // "one" ends at 20 and "two" starts at 26, a gap of 6 against a half line of 10, so they stay
    // together. "two" ends at 46 and "three" starts at 70, a gap of 24, which makes a break.
    // "four" follows 6 below "three".
    column.lineModels = {lineAt(QStringLiteral("one"), 0, 20), lineAt(QStringLiteral("two"), 26, 20),
        lineAt(QStringLiteral("three"), 70, 20), lineAt(QStringLiteral("four"), 96, 22)};
    BlockModel footer;
    footer.lineModels = {lineAt(QStringLiteral("end"), 300, 20)};
    ContextModel page;
    // The empty block in the middle must add no blank line of its own: the expected text has a
    // single one between "four" and "end".
    page.blockModels = {column, BlockModel(), footer};
    EXPECT_EQ(pageTextOf(page), QStringLiteral("one\ntwo\n\nthree\nfour\n\nend\n"));
    EXPECT_TRUE(pageTextOf(ContextModel()).isEmpty());
}

// The program, run as a user runs it.
struct ProgramRun {
    // The tests below expect 0 when something was read or listed, 1 when no text was found, 2 for
    // bad arguments and 3 for a language that cannot be read yet.
    int exitCode;
    QString out;
    QString err;
};

ProgramRun runOcrRead(const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral(LORIMEL_OCR_READ), arguments);
    // ASSERT_TRUE returns without a value and so cannot be used in a function that returns one.
    // After a timeout of two minutes the failure is recorded and the run is still returned.
    EXPECT_TRUE(process.waitForFinished(120000));
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
        QString::fromUtf8(process.readAllStandardError())};
}

TEST(OcrReadProgram, ReadsZintsBarcodePictures)
{
    QTemporaryDir folder;
    struct Symbol {
        const char* type;
        const char* data;
        const char* expected;
    };
    // EAN-13 gets 12 digits and zint appends the check digit: the digits in odd places sum to 17,
    // those in even places to 22, and 17 + 3 × 22 = 83 needs 7 to reach 90.
    for (const Symbol& symbol : {Symbol {"EANX", "590123412345", "5901234123457"},
             Symbol {"CODE128", "Lorimel-51", "Lorimel-51"}, Symbol {"CODE39", "PEN 2026", "PEN 2026"}}) {
        const QString path = folder.filePath(QStringLiteral("%1.bmp").arg(QString::fromLatin1(symbol.type)));
        ASSERT_TRUE(writeZintBmp(symbol.type, symbol.data, "", 2, false, QFile::encodeName(path).toStdString()));
        const ProgramRun run = runOcrRead({QStringLiteral("--mode"), QStringLiteral("barcode"), path});
        EXPECT_EQ(run.exitCode, 0) << symbol.type << " " << run.err.toStdString();
        EXPECT_EQ(run.out, QString::fromLatin1(symbol.expected) + u'\n') << symbol.type;
    }
}

// A language the installed engine has no recogniser for is refused with its own sentence and exit
// status, never answered as a blank page is; --list-languages prints exactly the languages that read.
TEST(OcrReadProgram, ALanguageNotReadYetIsNotABlankPage)
{
    // The engine is installed in this process too, because the expected listing is built here
    // while the program builds its own in a separate process.
    installOcrEngine();
    const QList<ReadableLanguage> readable = readableLanguages();
    // Fatal because readable.front() is used further down.
    ASSERT_FALSE(readable.isEmpty());
    QString listing;
    for (const ReadableLanguage& language : readable)
        listing += QStringLiteral("%1 %2\n").arg(language.name).arg(language.code);
    EXPECT_TRUE(listing.contains(QStringLiteral("Turkish 16\n"))) << listing.toStdString();
    const ProgramRun list = runOcrRead({QStringLiteral("--list-languages")});
    EXPECT_EQ(list.exitCode, 0) << list.err.toStdString();
    EXPECT_EQ(list.out, listing);

    QTemporaryDir folder;
    const QString blank = folder.filePath(QStringLiteral("blank.png"));
    QImage page(400, 200, QImage::Format_RGB32);
    page.fill(Qt::white);
    ASSERT_TRUE(page.save(blank));
    const ProgramRun nothing = runOcrRead({QStringLiteral("--language"), readable.front().name, blank});
    EXPECT_EQ(nothing.exitCode, 1);
    EXPECT_EQ(nothing.err, QStringLiteral("ocr_read: no text found on the page\n"));
    // The default language is one that reads.
    EXPECT_EQ(runOcrRead({blank}).exitCode, 1);

    const QMap<QString, uint32_t>& offered = CXOCRController::sharedInstance().dictionaryOfAvailableOCRLanguages();
    // The low seven bits of an offered mask are the language's code: 0x1012 gives 0x12, or 18.
    // This finds the first offered language whose code is not among the readable ones; there may
    // be none.
    const auto unread = std::find_if(offered.cbegin(), offered.cend(), [&readable](uint32_t mask) {
        return std::none_of(readable.cbegin(), readable.cend(),
            [mask](const ReadableLanguage& language) { return language.code == (mask & 0x7F); });
    });
    if (unread != offered.cend()) {
        // Keys have a four-character prefix, so "MLS_Turkish" becomes "Turkish", a form that
        // --language accepts. The message is compared up to an opening bracket in the name.
        const QString name = unread.key().mid(4);
        const ProgramRun refused = runOcrRead({QStringLiteral("--language"), name, blank});
        EXPECT_EQ(refused.exitCode, 3);
        EXPECT_TRUE(
            refused.err.startsWith(QStringLiteral("ocr_read: %1 cannot be read yet").arg(name.section(u'(', 0, 0))))
            << refused.err.toStdString();
        EXPECT_TRUE(refused.out.isEmpty());
    }

    // Every offered language may read by now: this process's engine then loses the Turkish
    // recogniser, as a build without it would, and reads the blank page in Turkish and in another
    // language the way the program does.
    OcrEngineState& state = ocrEngineState();
    // A reference to the pointer, not a copy: assigning to it changes the slot in the state the
    // whole process shares.
    LineRecognizerModule*& turkish = state.values.lineModules[static_cast<size_t>(EngineRecognizer::Turkish)];
    LineRecognizerModule* const installed = turkish;
    turkish = &NotAvailable::lineRecognizer();
    OcrReadRequest request;
    // Set by hand, as parseOcrReadArguments does when --language is present.
    request.languageGiven = true;
    request.imagePath = blank;
    request.modeMask = *languageModeMask(QStringLiteral("Turkish"));
    const OcrReadOutcome notReadYet = readAsAsked(request);
    request.modeMask = *languageModeMask(QStringLiteral("Polish"));
    const OcrReadOutcome noText = readAsAsked(request);
    // The recogniser goes back before the results are checked. No fatal assertion may be put
    // between the swap and this line, or a failure would leave later tests without Turkish.
    turkish = installed;
    EXPECT_EQ(notReadYet.status, OcrReadOutcome::NotReadYet);
    EXPECT_TRUE(notReadYet.text.startsWith(QStringLiteral("Turkish cannot be read yet")))
        << notReadYet.text.toStdString();
    EXPECT_EQ(noText.status, OcrReadOutcome::NothingRead);
    // The outcome holds the bare sentence; the program's error output above has the same words
    // with "ocr_read: " in front and a newline after.
    EXPECT_EQ(noText.text, QStringLiteral("no text found on the page"));
}

// The image named here is not created, so exit status 2 with the usage shows that the arguments
// are refused before a missing file is reported.
TEST(OcrReadProgram, BadArgumentsPrintTheUsage)
{
    const ProgramRun run
        = runOcrRead({QStringLiteral("--language"), QStringLiteral("Klingon"), QStringLiteral("x.png")});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_TRUE(run.err.contains(QStringLiteral("unknown language: Klingon")));
    EXPECT_TRUE(run.err.contains(QStringLiteral("usage: ocr_read")));
}

} // namespace
