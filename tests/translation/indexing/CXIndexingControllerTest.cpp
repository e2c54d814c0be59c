/*
 * Checks which index letter a text is filed under in each numbered style, which phonetic readings
 * it gets, and the letter lists and lookup dictionaries that belong to the styles. The fixture
 * points an environment variable at a temporary resources folder before each test and restores the
 * saved value afterwards. Readings of kanji come from the file that writeWords puts into that
 * folder, so a test that needs them calls it before asking the controller; a test that does not
 * call it sees how a missing file is handled.
 */
#include "translation/indexing/CXIndexingController.h"
#include "tests/translation/indexing/KanaKanjiFixture.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <vector>

namespace {

// The resources folder is a temporary one holding a small kana-kanji file, or none.
class CXIndexingControllerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The environment belongs to the whole process, so the earlier value is kept for TearDown
        // to put back.
        m_saved = qgetenv("LORIMEL_RESOURCES_DIR");
        qputenv("LORIMEL_RESOURCES_DIR", m_folder.path().toUtf8());
    }
    void TearDown() override { qputenv("LORIMEL_RESOURCES_DIR", m_saved); }
    // The first reading of a word decides its letter: 今日 lists きょう before こんにち, so 今日は is filed
    // under き and not under こ.
    void writeWords()
    {
        writeKanaKanjiFile(m_folder.path(),
            kanaKanjiFileBytes(
                {{u"学校", {u"がっこう"}}, {u"今日", {u"きょう", u"こんにち"}}, {u"日", {u"ひ", u"にち"}}}));
    }

    // This one instance outlives each fixture, so its answers have to follow the folder set in
    // SetUp and not the one an earlier test used.
    CXIndexingController& indexing = CXIndexingController::shareInstance();
    QTemporaryDir m_folder;
    QByteArray m_saved;
};

struct LetterCase {
    const char16_t* text;
    int style;
    const char16_t* index; // indexOfString
};

TEST_F(CXIndexingControllerTest, IndexLettersOfEachStyle)
{
    writeWords();
    // Leading spaces and punctuation are skipped, and a text without a letter in the style goes
    // under the hash. Style 0 folds accents and takes ß as S, while style 7 keeps Ö and Å as
    // letters of their own, still folds é to E and has no place for ß. Kana lose their small,
    // voiced and half-width forms, Hangul initials come back as conjoining jamo, and a Thai vowel
    // written before its consonant is passed over. Styles 8 and -1 know no letters.
    const std::vector<LetterCase> cases = {
        {u"Äpfel", 0, u"A"},
        {u"ßaft", 0, u"S"},
        {u"élan", 0, u"E"},
        {u"(Apple)", 0, u"A"},
        {u"  -\"Zoo\"", 0, u"Z"},
        {u"42", 0, u"#"},
        {u"", 0, u"#"},
        {u"...", 0, u"#"},
        {u"中国", 1, u"ㄓ"},
        {u"ㄅ", 1, u"ㄅ"},
        {u"abc", 1, u"#"},
        {u"中国", 2, u"Z"},
        {u"apple", 2, u"#"},
        {u"中", 3, u"4"},
        {u"apple", 3, u"#"},
        {u"カメラ", 4, u"か"},
        {u"学校", 4, u"か"},
        {u"今日は", 4, u"き"},
        {u"ﾕﾒ", 4, u"ゆ"},
        {u"ﾖﾙ", 4, u"よ"},
        {u"ｬ", 4, u"や"},
        {u"한국", 5, u"ᄒ"},
        {u"韓国", 5, u"ᄒ"},
        {u"ㄱ", 5, u"ᄀ"},
        {u"金", 5, u"ᄀ"},
        {u"apple", 5, u"#"},
        {u"เมือง", 6, u"ม"},
        {u"กา", 6, u"ก"},
        {u"Öl", 7, u"Ö"},
        {u"Åsa", 7, u"Å"},
        {u"été", 7, u"E"},
        {u"Été", 7, u"E"},
        {u"ßaft", 7, u"#"},
        {u"apple", 8, u"#"},
        {u"apple", -1, u"#"},
    };
    for (const LetterCase& c : cases) {
        const QString text = QString::fromStdU16String(c.text);
        EXPECT_EQ(indexing.indexOfString(text, c.style), QString::fromStdU16String(c.index))
            << text.toStdString() << " in style " << c.style;
    }
    // The alias is the number or unit behind the letter: 中 gives the stroke count 4 where
    // indexOfString gives the text "4", and kNoLetter stands where the text form has the hash.
    EXPECT_EQ(indexing.indexAliasOfString(QStringLiteral("中"), 3), 4);
    EXPECT_EQ(indexing.indexAliasOfString(QStringLiteral("7up"), 0), CXIndexingController::kNoLetter);
}

TEST_F(CXIndexingControllerTest, KanjiWithoutTheDataFileHasNoKanaLetter)
{
    EXPECT_EQ(indexing.indexOfString(QStringLiteral("学校"), 4), QStringLiteral("#"));
    EXPECT_EQ(indexing.indexOfString(QStringLiteral("カメラ"), 4), QStringLiteral("か"));
    EXPECT_EQ(indexing.phoneticOfString(QStringLiteral("学校"), 4), QStringLiteral(""));
    // Empty and null differ: an empty text means that kanji were there but no reading was found,
    // null that there was nothing to convert or the style has no readings.
    EXPECT_FALSE(indexing.phoneticOfString(QStringLiteral("学校"), 4).isNull());
}

TEST_F(CXIndexingControllerTest, PhoneticReadings)
{
    writeWords();
    EXPECT_EQ(indexing.phoneticOfString(QStringLiteral("今日"), 4), QStringLiteral("きょう"));
    EXPECT_EQ(indexing.phoneticOfString(QStringLiteral("韓国語"), 5), QStringLiteral("한국어"));
    // Only the ideographs are replaced; other characters keep their place in the reading.
    EXPECT_EQ(indexing.phoneticOfString(QStringLiteral("韓a"), 5), QStringLiteral("한a"));
    EXPECT_TRUE(indexing.phoneticOfString(QStringLiteral("apple"), 4).isNull());
    EXPECT_TRUE(indexing.phoneticOfString(QStringLiteral("今日"), 2).isNull());
    EXPECT_TRUE(indexing.phoneticOfString(QString(), 5).isNull());

    EXPECT_EQ(CXIndexingController::phoneticsOfString(QStringLiteral("今日"), 4),
        QStringList({QStringLiteral("きょう"), QStringLiteral("こんにち")}));
    // A reading equal to the text itself is left out, and nothing left is no answer.
    EXPECT_EQ(CXIndexingController::phoneticsOfString(QStringLiteral("ひ"), 4), std::nullopt);
    EXPECT_EQ(CXIndexingController::phoneticsOfString(QStringLiteral("今日"), 5), std::nullopt);
    EXPECT_EQ(CXIndexingController::phoneticsOfString(QStringLiteral("apple"), 4), std::nullopt);
}

TEST_F(CXIndexingControllerTest, LetterListsEndWithTheHash)
{
    QStringList latin;
    for (char c = 'A'; c <= 'Z'; ++c)
        latin.append(QString(QChar(c)));
    EXPECT_EQ(indexing.indexsForStyle(0), latin + QStringList {QStringLiteral("#")});
    QStringList strokes;
    for (int n = 1; n <= 28; ++n)
        strokes.append(QString::number(n));
    EXPECT_EQ(indexing.indexsForStyle(3), strokes + QStringList {QStringLiteral("#")});
    EXPECT_EQ(indexing.indexsForStyle(8), QStringList {QStringLiteral("#")});
    // The 48 kana letters of the lookup dictionary and the hash.
    EXPECT_EQ(indexing.indexsForStyle(4).size(), 49);
    // The 44 Thai consonants and the hash.
    EXPECT_EQ(indexing.indexsForStyle(6).size(), 45);
}

TEST_F(CXIndexingControllerTest, LookupDictionaries)
{
    const QMap<QString, QString> kana = CXIndexingController::indexLookupDictionaryForStyle(4);
    EXPECT_EQ(kana.size(), 48);
    // Each entry lists the forms that are filed under its letter: small, voiced, katakana and
    // half-width. The reverse dictionary leads from such a form back to the letter.
    EXPECT_EQ(kana.value(QStringLiteral("つ")), QStringLiteral("っつづッツヅｯﾂ"));
    EXPECT_EQ(CXIndexingController::indexLookupDictionaryForStyle(1).size(), 37);
    EXPECT_EQ(CXIndexingController::indexLookupDictionaryForStyle(5).size(), 19);
    EXPECT_EQ(CXIndexingController::indexLookupDictionaryForStyle(7).size(), 29);
    EXPECT_TRUE(CXIndexingController::indexLookupDictionaryForStyle(9).isEmpty());
    const QHash<QString, QString> reverse = CXIndexingController::indexReverseLookupDictionaryForStyle(0);
    EXPECT_EQ(reverse.value(QStringLiteral("ß")), QStringLiteral("S"));
    EXPECT_EQ(reverse.value(QStringLiteral("Ø")), QStringLiteral("O"));
    EXPECT_EQ(
        CXIndexingController::indexReverseLookupDictionaryForStyle(5).value(QStringLiteral("ﾾ")), QStringLiteral("ᄒ"));
    EXPECT_EQ(indexing.thaiIndexAliasFromResult(0), u'ก');
    // Indexes start at 0, so 43 is the last consonant and 44 is already outside.
    EXPECT_EQ(indexing.thaiIndexAliasFromResult(44), CXIndexingController::kNoLetter);
}

} // namespace
