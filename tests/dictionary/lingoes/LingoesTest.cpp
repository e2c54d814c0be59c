/*
 * Builds small .ld2 dictionaries, converts them and looks words up in the result. The fixture ties
 * the path together: converted writes source.ld2 into a scratch folder and parses it into a folder
 * under Lingoes, and lookUp reads that folder through the engine, so a conversion has to come
 * first. The tests without the fixture check the text steps alone: markup to HTML, HTML to plain
 * text, encoding detection and case folding.
 */
#include "dictionary/lingoes/LingoesDictionaryTranslationEngine.h"

#include "../stardict/StarDictTestSupport.h"
#include "dictionary/lingoes/LingoesDataParsingController.h"
#include "dictionary/lingoes/LingoesFile.h"
#include "foundation/storage/CXSettingsController.h"
#include "tools/dictionary_fixtures/Ld2Writer.h"

#include <gtest/gtest.h>

#include <QFile>

#include <atomic>
#include <fstream>
#include <thread>

namespace {

using ld2writer::Entry;

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Reads a little-endian 32-bit number starting from its highest byte: 03 00 00 00 gives 3. The
// cast to uint8_t keeps a byte of 0x80 or more from sign-extending over the bits already gathered.
// The caller must make sure that four bytes exist at the offset.
int32_t i32At(const QByteArray& bytes, qsizetype offset)
{
    int32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = value << 8 | static_cast<uint8_t>(bytes[offset + i]);
    return value;
}

class LingoesTest : public ::testing::Test {
protected:
    LingoesTest()
        : m_settings(QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name()))
    {
        // The settings are named after the running test; clearing them drops values an earlier run
        // may have left.
        m_settings.removeAllSettings();
        m_controller.setClassOfDataSourceRepository(&m_repository);
    }

    // Converts the entries into the dictionary folder of the identifier.
    bool converted(const std::vector<Entry>& entries, const ld2writer::Options& options = {},
        const QString& dictionaryID = QStringLiteral("dictionary"))
    {
        const QString folder = m_work.path(QStringLiteral("Lingoes/") + dictionaryID);
        QDir().mkpath(folder);
        ld2writer::writeLd2(m_work.fsPath(QStringLiteral("source.ld2")), entries, options);
        // Stays false unless the callback reports success. It is read right after the call, so the
        // callback must have run by then.
        bool result = false;
        LingoesDataParsingController().parseInflatedFileFromLd2File(
            m_work.path(QStringLiteral("source.ld2")), folder, [&](bool success) { result = success; });
        return result;
    }

    QString lookUp(const QString& word, ErrorPtr* error = nullptr)
    {
        return m_engine.dictionaryWithString(word, QStringLiteral("dictionary"), error);
    }

    // Declaration order matters: the repository needs the folder's path, the controller the
    // settings and the engine the controller, and destruction runs in reverse.
    WorkFolder m_work;
    FolderRepository m_repository {m_work.path()};
    CXSettingsController m_settings;
    CXDictionaryTranslationController m_controller {m_settings};
    LingoesDictionaryTranslationEngine m_engine {m_controller};
};

TEST_F(LingoesTest, FindsWordsByLengthAndFoldedCase)
{
    ASSERT_TRUE(converted(
        {{"cat", "<g>feline</g>"}, {"zebra", "striped"}, {"dog", "canine"}, {"émile", "a name"}, {"apple", "fruit"}},
        {.blockSize = 16}));
    struct Case {
        const char* word;
        const char* html; // nullptr: no entry
    };
    // A miss is a null string without an error. CAT and Zebra are folded but É is not, so Émile
    // misses although émile exists. No entry is as long as bird, while zzzzz shares its 5 bytes
    // with apple and zebra, and zzzzzz its 6 with émile, whose é takes two.
    for (const Case& c : {Case {"cat", "<strong>feline</strong>"}, Case {"CAT", "<strong>feline</strong>"},
             Case {"Zebra", "striped"}, Case {"apple", "fruit"}, Case {"émile", "a name"}, Case {"Émile", nullptr},
             Case {"bird", nullptr}, Case {"zzzzzz", nullptr}, Case {"zzzzz", nullptr}, Case {"", nullptr}}) {
        ErrorPtr error;
        const QString html = lookUp(QString::fromUtf8(c.word), &error);
        if (c.html)
            EXPECT_EQ(html, QString::fromUtf8(c.html)) << c.word;
        else
            EXPECT_TRUE(html.isNull()) << c.word;
        EXPECT_FALSE(error) << c.word;
    }
    // Two word lengths, two groups: 3 bytes (cat, dog) and 5 (apple, zebra, émile is 6).
    const QByteArray header = fileBytes(m_work.path(QStringLiteral("Lingoes/dictionary/dict.idxheader")));
    EXPECT_EQ(i32At(header, 0), 1) << "ASCII definitions are UTF-8";
    EXPECT_EQ(i32At(header, 4), 3);
}

TEST_F(LingoesTest, JoinsAnEntryWithItsReferences)
{
    // The numbers are zero-based positions in this list, so the texts of went and gone are
    // appended to that of go, in that order and without a separator.
    ASSERT_TRUE(converted({{"go", "<n />to move", {1, 2}}, {"went", "past of go"}, {"gone", "participle"}}));
    EXPECT_EQ(lookUp(QStringLiteral("go")), QStringLiteral("<br>to movepast of goparticiple"));
}

TEST_F(LingoesTest, ReadsUtf16WordsAndDefinitions)
{
    ASSERT_TRUE(converted({{"猫", "ねこ cat"}, {"犬", "いぬ dog"}}, {.utf16Words = true, .utf16Definitions = true}));
    EXPECT_EQ(lookUp(QStringLiteral("犬")), QStringLiteral("いぬ dog"));
    const QByteArray header = fileBytes(m_work.path(QStringLiteral("Lingoes/dictionary/dict.idxheader")));
    EXPECT_EQ(i32At(header, 0), 2);
}

TEST_F(LingoesTest, RefusesFilesThatDoNotFit)
{
    const std::string good = ld2writer::ld2Bytes({{"cat", "feline"}, {"dog", "canine"}});
    struct Case {
        const char* name;
        std::string bytes;
    };
    std::vector<Case> cases {
        {"empty", ""}, {"header only", good.substr(0, 96)}, {"cut in the blocks", good.substr(0, good.size() - 5)}};
    std::string farOffset = good;
    // Both outer bytes of the 32-bit offset are set, so it is at least 0x7f00007f whichever end is
    // read first, far beyond this small file.
    farOffset[92] = '\x7f';
    farOffset[95] = '\x7f';
    cases.push_back({"data offset past the end", farOffset});
    std::string badKind = good;
    badKind[100] = 21;
    cases.push_back({"unknown kind", badKind});
    std::string damaged = good;
    damaged[damaged.size() - 8] ^= 0x5a;
    cases.push_back({"damaged zlib data", damaged});
    for (const Case& c : cases) {
        // The temporary stream closes at the end of the statement, so the bytes are written out
        // before parsing starts.
        std::ofstream(m_work.fsPath(QStringLiteral("bad.ld2")), std::ios::binary | std::ios::trunc) << c.bytes;
        QDir().mkpath(m_work.path(QStringLiteral("bad")));
        EXPECT_FALSE(LingoesDictionaryTranslationEngine::parseInflatedFileFromLd2File(
            m_work.path(QStringLiteral("bad.ld2")), m_work.path(QStringLiteral("bad"))))
            << c.name;
    }
}

TEST_F(LingoesTest, LeavesOutReferencesOutsideTheDictionary)
{
    // With two entries only positions 0 and 1 exist, so 7 and -1 are skipped while 1 still counts,
    // and the entry keeps its own text.
    ASSERT_TRUE(converted({{"go", "to move", {7, -1, 1}}, {"went", " (past)"}}));
    EXPECT_EQ(lookUp(QStringLiteral("go")), QStringLiteral("to move (past)"));
}

TEST_F(LingoesTest, MissingFilesAreErrors)
{
    ErrorPtr error;
    EXPECT_TRUE(lookUp(QStringLiteral("cat"), &error).isNull());
    ASSERT_TRUE(error);
    EXPECT_TRUE(error->userInfo()
                    .value(QStringLiteral("NSErrorCustom_Key_Object"))
                    .toString()
                    .startsWith(QStringLiteral("dictionary directory path does not exist:")));

    ASSERT_TRUE(converted({{"cat", "feline"}}));
    QFile::remove(m_work.path(QStringLiteral("Lingoes/dictionary/dict.inflated")));
    // Without the reset, the error from the missing folder would satisfy the next ASSERT_TRUE by
    // itself.
    error.reset();
    EXPECT_TRUE(lookUp(QStringLiteral("cat"), &error).isNull());
    ASSERT_TRUE(error);
    EXPECT_TRUE(error->userInfo()
                    .value(QStringLiteral("NSErrorCustom_Key_Object"))
                    .toString()
                    .startsWith(QStringLiteral("inflated file does not exist:")));
}

TEST_F(LingoesTest, AConversionNeverRewritesFilesALookUpReads)
{
    const std::vector<Entry> entries {{"cat", "feline"}, {"dog", "canine"}};
    ASSERT_TRUE(converted(entries));
    const QString folder = m_work.path(QStringLiteral("Lingoes/dictionary"));
    std::atomic<bool> done {false};
    // Converts the same source into the folder being read. It uses the static parser and leaves
    // m_engine to the main thread; wrong is also touched there alone, while done crosses threads
    // and so is atomic.
    std::thread converter([&] {
        for (int i = 0; i < 40; ++i)
            LingoesDictionaryTranslationEngine::parseInflatedFileFromLd2File(
                m_work.path(QStringLiteral("source.ld2")), folder);
        done = true;
    });
    int wrong = 0;
    while (!done)
        wrong += lookUp(QStringLiteral("dog")) == QStringLiteral("canine") ? 0 : 1;
    converter.join();
    EXPECT_EQ(wrong, 0);
}

TEST(LingoesMarkup, BecomesHtml)
{
    struct Case {
        QString definition;
        QString html;
    };
    // The K of an x tag becomes a colour, while an href is dropped and leaves a bare link tag. C
    // and Ó tags vanish but keep their content, and markup inside CDATA is still converted.
    const Case cases[] = {
        {QStringLiteral("a<n />b"), QStringLiteral("a<br />b")},
        {QStringLiteral("a<u />b"), QStringLiteral("ab")},
        {QStringLiteral("<x K=\"red\">hot</x>"), QStringLiteral("<font color=\"red\">hot</font>")},
        {QStringLiteral("<![CDATA[<g>go</g>]]>"), QStringLiteral("<strong>go</strong>")},
        {QStringLiteral("<Q>one</Q><R>two</R>"), QStringLiteral("<li>one</li><p>two</p>")},
        {QStringLiteral("[?s] big"), QStringLiteral("Synonym: big")},
        {QStringLiteral("<a href=\"javascript:x\">go</a>"), QStringLiteral("<a>go</a>")},
        {QStringLiteral("<C><\u00D3>plain</\u00D3></C>"), QStringLiteral("plain")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LingoesDictionaryTranslationEngine::formattedLingoesResultFromRawResult(c.definition), c.html)
            << c.definition.toStdString();
    EXPECT_TRUE(LingoesDictionaryTranslationEngine::formattedLingoesResultFromRawResult(QString()).isNull());
}

TEST(LingoesEncodings, AreToldFromTheBytes)
{
    struct Case {
        std::string bytes;
        LingoesEncoding encoding;
    };
    // abcd is valid UTF-8 but its even length also fits UTF-16, so it stays undecided; abc has an
    // odd length, which UTF-16 cannot have. E7 8C is a cut-off UTF-8 sequence and counts as
    // UTF-16. The case with NULs passes its length, since a plain literal would end at the first
    // one.
    for (const Case& c : {Case {"", LingoesEncodingUndecided}, Case {"abcd", LingoesEncodingUndecided},
             Case {"abc", LingoesEncodingUtf8}, Case {"caf\xc3\xa9", LingoesEncodingUtf8},
             Case {"ab\xc3\xa9", LingoesEncodingUtf8}, Case {"ab\x01\x02", LingoesEncodingUtf16},
             Case {"\xc3\xa9t\xc3\xa9!", LingoesEncodingUtf8}, Case {"\xc3\xa9\xc3\xa9", LingoesEncodingUtf8},
             Case {std::string("a\0b\0", 4), LingoesEncodingUtf16}, Case {"\xe7\x8c", LingoesEncodingUtf16}})
        EXPECT_EQ(
            LingoesFile::classifyBytes({reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size()}), c.encoding)
            << c.bytes;
}

TEST(LingoesText, ResultPagesLoseTheirMarkupAndKeepTheirLines)
{
    // The upper-case BR leaves no newline, so x and y join.
    EXPECT_EQ(LingoesDictionaryTranslationEngine::noHTMLResultFromHTMLResult(
                  QStringLiteral("<div>one</div><p>two</p><br />three<a href=\"x\">link</a><B>bold</B>x<BR />y")),
        QStringLiteral("one\n\ntwo\n\nthreelink\nboldxy"));
    EXPECT_EQ(LingoesDictionaryTranslationEngine::noHTMLResultFromHTMLResult(QStringLiteral("no tags")),
        QStringLiteral("no tags"));
}

TEST(LingoesText, EncodingNames)
{
    const std::pair<int32_t, std::string_view> names[]
        = {{0, "UNKNOWN"}, {1, "UTF_8"}, {2, "UTF_16"}, {3, "UTF_16"}, {4, "UNKNOWN"}, {-1, "UNKNOWN"}};
    for (const auto& [code, name] : names)
        EXPECT_EQ(LingoesFile::encodingName(code), name) << code;
}

TEST(LingoesText, MarkupRemovalStopsAtTheNearestCloseOnItsLine)
{
    // A tag needs at least one character between its brackets, so in the second row the first
    // closing bracket is content and the match runs to the next one. In the third, the match
    // starts at the first opening bracket and ends at the nearest close, leaving one over. A line
    // break in between prevents the match.
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"a<b>c", "ac"},
        {"a<>b>c", "ac"},
        {"<<b>>", ">"},
        {"1 < 2 > 0", "1  0"},
        {"a<b", "a<b"},
        {"x<\n>y", "x<\n>y"},
        {"x<a\nb>y", "x<a\nb>y"},
        {"", ""},
    };
    for (const auto& [text, kept] : cases)
        EXPECT_EQ(LingoesFile::removeMarkup(text), kept) << text;
}

TEST(LingoesText, LatinOneLowerCase)
{
    // 0xC0 and 0xDE move up by 0x20, and so does the multiplication sign 0xD7, which becomes 0xF7.
    // 0xB5 goes to 0x03BC, outside Latin-1, while 0xDF and 0x0100 stay as they are.
    const std::pair<char16_t, char16_t> cases[] = {{u'A', u'a'}, {u'Z', u'z'}, {u'a', u'a'}, {u'0', u'0'},
        {0x00C0, 0x00E0}, {0x00D7, 0x00F7}, {0x00DE, 0x00FE}, {0x00DF, 0x00DF}, {0x00B5, 0x03BC}, {0x0100, 0x0100}};
    for (const auto& [unit, lower] : cases)
        EXPECT_EQ(LingoesFile::latin1Lower(unit), lower) << int(unit);
}

} // namespace
