#include "translation/indexing/KanaReading.h"
#include "tests/translation/indexing/KanaKanjiFixture.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

#include <string>
#include <vector>

namespace {

// A folder with a kana-kanji file of its own; reading() answers the reading text of a word.
class KanaReadingTest : public ::testing::Test {
protected:
    void useFile(const std::vector<std::uint8_t>& bytes) { writeKanaKanjiFile(m_folder.path(), bytes); }
    void useWords(std::vector<KanaKanjiWord> words) { useFile(kanaKanjiFileBytes(std::move(words))); }

    std::u16string reading(const std::u16string& word)
    {
        std::vector<char16_t> buffer(kKanaReadingBufferUnits, 0xAAAA);
        const QByteArray folder = m_folder.path().toUtf8();
        EXPECT_EQ(KanaReadingOfWord(folder.constData(), word.c_str(), buffer.data()), 1);
        return std::u16string(buffer.data());
    }

    QTemporaryDir m_folder;
};

const std::vector<KanaKanjiWord> kWords = {
    {u"今日", {u"きょう", u"こんにち"}},
    {u"日本", {u"にほん", u"にっぽん"}},
    {u"日本語", {u"にほんご"}},
    {u"語", {u"ご"}},
    {u"学校", {u"がっこう"}},
    {u"東京", {u"とうきょう"}},
    {u"大学", {u"だいがく"}},
};

TEST_F(KanaReadingTest, WholeWordGivesEveryReadingEachFollowedByABar)
{
    useWords(kWords);
    EXPECT_EQ(reading(u"今日"), u"きょう|こんにち|");
    EXPECT_EQ(reading(u"日本語"), u"にほんご|");
}

TEST_F(KanaReadingTest, LongerWordIsCutIntoLongestKnownSegments)
{
    useWords(kWords);
    // Six units: never looked up whole; 日本語 is the longest known prefix, then 学校 and a kana.
    EXPECT_EQ(reading(u"日本語学校を"), u"にほんごがっこうを|");
    // A segment covers exactly what matched: the kana after 東京 stays in the reading.
    EXPECT_EQ(reading(u"東京の大学"), u"とうきょうのだいがく|");
}

TEST_F(KanaReadingTest, KatakanaAndHalfWidthKanaComeBackAsHiragana)
{
    useWords(kWords);
    EXPECT_EQ(reading(u"カメラ"), u"かめら|");
    EXPECT_EQ(reading(u"ｶﾒﾗｰ"), u"かめらー|");
    EXPECT_EQ(reading(u"ｬｭｮｯｦﾝ"), u"ゃゅょっをん|");
}

TEST_F(KanaReadingTest, WithoutTheFileEveryReadingIsEmpty)
{
    EXPECT_EQ(reading(u"今日"), u"");
}

// The readings keep the file mapped; what they read follows the file on the disk all the same.
TEST_F(KanaReadingTest, ReadingsFollowTheFileWhenItIsRewrittenReplacedOrRemoved)
{
    useWords(kWords);
    EXPECT_EQ(reading(u"語"), u"ご|");
    useWords({{u"語", {u"かたり"}}}); // rewritten in place, shorter
    EXPECT_EQ(reading(u"語"), u"かたり|");
    useWords({{u"語", {u"かたる"}}}); // rewritten in place, same size
    EXPECT_EQ(reading(u"語"), u"かたる|");

    // Another file moved over it, of the same size.
    const QString next = m_folder.filePath(QStringLiteral("next"));
    ASSERT_TRUE(QDir().mkpath(next));
    writeKanaKanjiFile(next, kanaKanjiFileBytes({{u"語", {u"ことば"}}}));
    const QByteArray path = QFile::encodeName(m_folder.filePath(QStringLiteral("cxkkc.dat")));
    ASSERT_EQ(::rename(QFile::encodeName(next + QStringLiteral("/cxkkc.dat")).constData(), path.constData()), 0);
    EXPECT_EQ(reading(u"語"), u"ことば|");

    ASSERT_TRUE(QFile::remove(QString::fromUtf8(path)));
    EXPECT_EQ(reading(u"語"), u"");
    useWords(kWords);
    EXPECT_EQ(reading(u"今日"), u"きょう|こんにち|");
}

TEST_F(KanaReadingTest, MissingWordOrBufferIsRefused)
{
    std::vector<char16_t> buffer(kKanaReadingBufferUnits);
    EXPECT_EQ(KanaReadingOfWord("/tmp", nullptr, buffer.data()), 0xFFFF);
    EXPECT_EQ(KanaReadingOfWord("/tmp", u"今日", nullptr), 0xFFFF);
    EXPECT_EQ(BuildKanaReading(u"", buffer.data(), "/tmp/"), 0);
}

TEST_F(KanaReadingTest, TextStopsAt1024UnitsBeforeItsFinalBar)
{
    std::u16string longReading(30, u'あ');
    useWords({{u"長", {longReading}}});
    std::u16string word(3000, u'長');
    const std::u16string text = reading(word);
    // 64 segments of 30 kana would be 1,920: only whole readings that fit are kept.
    ASSERT_FALSE(text.empty());
    EXPECT_LE(text.size(), static_cast<std::size_t>(kKanaReadingMaxUnits + 1));
    EXPECT_EQ(text.back(), u'|');
    EXPECT_EQ(text.size(), 34u * 30u + 1u);

    // Characters without a match are copied one a segment, and a word has at most 64 segments.
    useWords({});
    EXPECT_EQ(reading(std::u16string(2000, u'x')).size(), 64u + 1u);
}

TEST_F(KanaReadingTest, DamagedFilesAreNotReadOutsideTheirBytes)
{
    const std::vector<std::uint8_t> good = kanaKanjiFileBytes(kWords);
    struct Damage {
        const char* name;
        std::size_t at;
        std::vector<std::uint8_t> bytes;
    };
    const std::vector<Damage> damages = {
        {"section end beyond the file", 20, {0xFF, 0xFF, 0xFF, 0x7F}},
        {"sections out of order", 4, {0, 0, 0, 0}},
        {"first section inside the header", 0, {4, 0, 0, 0}},
        {"negative offset", 8, {0xFF, 0xFF, 0xFF, 0xFF}},
    };
    for (const Damage& damage : damages) {
        std::vector<std::uint8_t> bytes = good;
        std::copy(damage.bytes.begin(), damage.bytes.end(), bytes.begin() + static_cast<long>(damage.at));
        useFile(bytes);
        EXPECT_EQ(reading(u"今日"), u"") << damage.name;
    }
    // A record whose entry lies outside the file, or below 64 where it would name a position, is not
    // found: the word falls back on its characters.
    for (std::int32_t offset : {static_cast<std::int32_t>(good.size()), 5, -3}) {
        std::vector<std::uint8_t> bytes = kanaKanjiFileBytes({{u"語", {u"ご"}}});
        for (int i = 0; i < 4; ++i)
            bytes[24 + 2 + i] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(offset) >> (8 * i));
        useFile(bytes);
        EXPECT_EQ(reading(u"語"), u"語|") << offset;
    }
    // An entry whose count runs past the end.
    std::vector<std::uint8_t> bytes = kanaKanjiFileBytes({{u"語", {u"ご"}}});
    bytes[bytes.size() - 2] = 200;
    useFile(bytes);
    EXPECT_EQ(reading(u"語"), u"語|");
}

TEST(KanaGojuonPositionTest, PlacesKanaByRowAndColumn)
{
    const std::vector<std::pair<char16_t, char16_t>> cases
        = {{u'あ', 0x0000}, {u'ぁ', 0x0000}, {u'お', 0x0004}, {u'が', 0x0100}, {u'ゴ', 0x0104}, {u'っ', 0x0302},
            {u'ぽ', 0x0504}, {u'よ', 0x0702}, {u'ろ', 0x0804}, {u'ゐ', 0x0901}, {u'ヲ', 0x0903}, {u'ん', 0x0A00},
            {u'ヴ', 0x0002}, {u'ヵ', 0x0100}, {u'ヶ', 0x0103}, {u'a', 0xFFFF}, {u'ー', 0xFFFF}, {u'漢', 0xFFFF}};
    for (const auto& [kana, position] : cases)
        EXPECT_EQ(KanaGojuonPosition(kana), position) << int(kana);
}

TEST(KanaTextTest, LengthAppendCopyAndCompare)
{
    char16_t text[16] = u"かな";
    EXPECT_EQ(KanaTextLength(text), 2);
    KanaTextAppend(text, u"もじ");
    EXPECT_EQ(std::u16string(text), u"かなもじ");
    KanaTextCopy(text, u"ひらがな", 3);
    EXPECT_EQ(std::u16string(text), u"ひらが");
    EXPECT_EQ(KanaTextCompare(u"ab", u"ab"), 0);
    EXPECT_LT(KanaTextCompare(u"ab", u"ac"), 0);
    EXPECT_GT(KanaTextCompare(u"\xFFFF", u"a"), 0);
}

} // namespace
