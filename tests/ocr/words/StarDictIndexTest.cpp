/*
 * Follows a StarDict .idx file up to the definition text: conversion into a sorted index, opening
 * that index together with its .dict file, look-up by word, and reading the definition. Look-ups
 * use the one mapping held in the shared engine state, so an index must be converted and opened
 * before they can find anything. The index groups its records by word length up to 40 units and
 * keeps the rest of longer words in an area behind the records. Many tests give each entry its own
 * definition offset and recognise the record found by it. The last test covers the conversion of
 * dictionary markup, which needs no index.
 */
#include "WordFixtures.h"

#include "ocr/core/ByteReader.h"
#include "ocr/core/OcrEngineState.h"
#include "ocr/words/StarDictIndex.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace {

using namespace wordfixtures;

class StarDictIndexTest : public WordDataTest {
protected:
    // Converts the entries and opens the index with a ".dict" of the given bytes.
    void open(const std::vector<IdxEntry>& entries, const std::string& definitions = "definitions")
    {
        writeBytes(folder / "dict.idx", idxBytes(entries));
        writeBytes(folder / "dict.dict", std::vector<uint8_t>(definitions.begin(), definitions.end()));
        // ASSERT_EQ leaves only this helper, so after a failed conversion the calling test still
        // runs on.
        ASSERT_EQ(ConvertStarDictIndex((folder / "dict.idx").c_str(), index().c_str()), 0);
        ASSERT_EQ(OpenStarDictMapping(index().c_str(), (folder / "dict.dict").c_str()), 1);
    }
    fs::path index() const { return folder / "dict.sorted"; }

    static std::u16string wordOf(const StarDictIndexRecord& record) { return std::u16string(record.word); }
};

TEST_F(StarDictIndexTest, GroupsEndByWordLengthAndSortCaseVariantsTogether)
{
    open({{"cat", 1, 1}, {"Dog", 2, 1}, {"dog", 3, 1}, {"DOG", 4, 1}, {"a", 5, 1}});
    const ByteReader file = ocrEngineState().file(EngineDataFile::StarDictIndex).reader();
    EXPECT_EQ(file.bytes(0, 4).value()[0], 'D');
    // The header is the four-byte tag, the start of the records and one end for each length from 1
    // to 40: 4 + 4 + 40 * 4 = 168 bytes. The ends count from the start of the records, and a
    // record of L units takes 2 * L + 8 bytes.
    EXPECT_EQ(file.u32le(4), 168u);
    EXPECT_EQ(file.u32le(8), 10u); // L = 1: one record of 10 bytes
    EXPECT_EQ(file.u32le(12), 10u); // L = 2: none
    // A length without words repeats the end before it, so all from 3 upwards show 10 + 4 * 14 =
    // 66.
    for (uint32_t length = 3; length <= 40; ++length)
        EXPECT_EQ(file.u32le(4 * (length + 1)), 66u) << length; // four records of 14 bytes
    EXPECT_EQ(file.size(), 168u + 66u);
    // The folded text decides first, which puts cat ahead of every dog; among case variants the
    // raw units decide, and capitals have the lower values.
    const std::array<std::u16string, 4> order = {u"cat", u"DOG", u"Dog", u"dog"};
    for (size_t i = 0; i < order.size(); ++i) {
        std::u16string word;
        for (uint64_t unit = 0; unit < 3; ++unit)
            word.push_back(static_cast<char16_t>(file.u16le(168 + 10 + 14 * i + 2 * unit).value()));
        EXPECT_EQ(word, order[i]);
    }
}

TEST_F(StarDictIndexTest, ALookUpPrefersTheQuerysOwnCaseAndHandsBackTheWholeEqualRange)
{
    open({{"cat", 1, 1}, {"Dog", 2, 1}, {"dog", 3, 1}, {"DOG", 4, 1}, {"dog", 5, 1}, {"dog", 6, 1}, {"doe", 7, 1}});
    StarDictIndexRecord record;
    // The range that folds to dog starts with DOG (4) and Dog (2). An exact spelling wins even
    // where it is not the first of the range.
    ASSERT_EQ(LookupStarDictWord(u"Dog", record), 0);
    EXPECT_EQ(record.definitionOffset, 2u);
    ASSERT_EQ(LookupStarDictWord(u"dOg", record), 0); // no exact spelling: the first of the range
    EXPECT_EQ(record.definitionOffset, 4u);

    std::array<StarDictIndexRecord, 8> all {};
    // The three exact spellings come first, then the other case variants in index order.
    ASSERT_EQ(LookupStarDictWordAll(u"dog", all), 5);
    EXPECT_EQ(wordOf(all[0]), u"dog");
    EXPECT_EQ(all[0].definitionOffset, 3u);
    EXPECT_EQ(wordOf(all[1]), u"dog");
    EXPECT_EQ(wordOf(all[2]), u"dog");
    EXPECT_EQ(wordOf(all[3]), u"DOG");
    EXPECT_EQ(wordOf(all[4]), u"Dog");
    EXPECT_EQ(all[4].unitCount, 3u);
    std::array<StarDictIndexRecord, 3> three {};
    // The answer is capped at the room given: five records match and three are handed back.
    EXPECT_EQ(LookupStarDictWordAll(u"DOG", three), 3);
    EXPECT_EQ(wordOf(three[0]), u"DOG");
    EXPECT_EQ(LookupStarDictWordAll(u"cow", three), 0);
}

TEST_F(StarDictIndexTest, ACapitalisedAccentedWordFindsItsOwnEntry)
{
    open({{"Ábaco", 1, 1}, {"abaco", 2, 1}, {"ábaco", 3, 1}, {"Über", 4, 1}, {"über", 5, 1}, {"uber", 6, 1}});
    StarDictIndexRecord record;
    // Folding the case must keep the accent: Ábaco and ábaco form one range, abaco another, and
    // the exact spelling then picks offset 1 rather than 3.
    ASSERT_EQ(LookupStarDictWord(u"Ábaco", record), 0);
    EXPECT_EQ(record.definitionOffset, 1u);
    ASSERT_EQ(LookupStarDictWord(u"ábaco", record), 0);
    EXPECT_EQ(record.definitionOffset, 3u);
    ASSERT_EQ(LookupStarDictWord(u"Über", record), 0);
    EXPECT_EQ(record.definitionOffset, 4u);
    std::array<StarDictIndexRecord, 4> all {};
    EXPECT_EQ(LookupStarDictWordAll(u"ÜBER", all), 2); // Über and über, not uber
}

TEST_F(StarDictIndexTest, LookUpsAnswerWhyTheyFoundNothing)
{
    StarDictIndexRecord record;
    EXPECT_EQ(LookupStarDictWord(u"cat", record), -2);
    const std::string longWord(45, 'x');
    open({{"cat", 1, 1}, {longWord, 9, 1}});
    EXPECT_EQ(LookupStarDictWord(u"", record), -3);
    EXPECT_EQ(LookupStarDictWord(std::u16string(41, u'x').c_str(), record), -1);
    // -4 says that the index has no word of this length at all; -1 below says that there are words
    // of three units but not this one.
    EXPECT_EQ(LookupStarDictWord(u"four", record), -4);
    EXPECT_EQ(LookupStarDictWord(u"cow", record), -1);
    ASSERT_EQ(LookupStarDictWord(std::u16string(40, u'x').c_str(), record), 0); // stored as its first 40
    EXPECT_EQ(record.definitionOffset, 9u);
    CloseStarDictMapping();
    EXPECT_EQ(LookupStarDictWord(u"cat", record), -2);
}

TEST_F(StarDictIndexTest, WordsLongerThanFortyUnitsAreFoundByTheirWholeText)
{
    const std::string stem(40, 'x');
    const std::string phrase = "to take the bull by the horns and run with it as far as it goes"; // 63 units
    open({{stem + "beta", 2, 1}, {stem, 3, 1}, {stem + "alpha", 1, 1}, {phrase, 4, 1}, {"cat", 5, 1},
        {stem + "Alpha", 6, 1}});
    // Widening char by char is right for ASCII only, which all words here are. No entry has a
    // negative offset, so -1 can stand for a failed look-up.
    const auto offsetOf = [](const std::string& word) -> int64_t {
        StarDictIndexRecord record;
        const std::u16string units(word.begin(), word.end());
        return LookupStarDictWord(units.c_str(), record) == 0 ? int64_t {record.definitionOffset} : -1;
    };
    EXPECT_EQ(offsetOf(stem + "alpha"), 1);
    EXPECT_EQ(offsetOf(stem + "Alpha"), 6);
    EXPECT_EQ(offsetOf(stem + "ALPHA"), 6) << "no exact spelling: the first that folds alike (Alpha, alpha)";
    EXPECT_EQ(offsetOf(stem + "beta"), 2);
    EXPECT_EQ(offsetOf(phrase), 4);
    EXPECT_EQ(offsetOf("To Take" + phrase.substr(7)), 4);
    EXPECT_EQ(offsetOf(stem), 3) << "forty units still find the word of forty";
    // The rest behind the forty units must match to its end: a shorter or a longer one finds
    // nothing.
    EXPECT_EQ(offsetOf(stem + "alph"), -1);
    EXPECT_EQ(offsetOf(stem + "alphas"), -1);
    EXPECT_EQ(offsetOf(phrase + " again"), -1);

    std::array<StarDictIndexRecord, 4> all {};
    const std::u16string alpha = u"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxAlpha";
    ASSERT_EQ(LookupStarDictWordAll(alpha.c_str(), all), 2);
    EXPECT_EQ(all[0].definitionOffset, 6u);
    EXPECT_EQ(all[1].definitionOffset, 1u);
    // unitCount gives the units kept in the record, not the 45 of the whole word.
    EXPECT_EQ(all[0].unitCount, 40u);
    EXPECT_EQ(LookupStarDictWordAll(std::u16string(40, u'x').c_str(), all), 4) << "every word beginning so";
}

TEST_F(StarDictIndexTest, DamagedRestsOfLongWordsFindNothing)
{
    const std::string stem(40, 'y');
    open({{stem + "tail", 7, 1}});
    const ByteReader file = ocrEngineState().file(EngineDataFile::StarDictIndex).reader();
    // Copied out before the loop opens other files in place of this mapping.
    std::vector<uint8_t> bytes(file.bytes(0, file.size()).value().begin(), file.bytes(0, file.size()).value().end());
    const std::u16string query = u"yyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyytail";
    // The rests begin behind the only record: 168 + 2 * 40 + 8 = 256.
    const size_t tails = 168 + 88; // one record of 40 units
    ASSERT_EQ(bytes[tails], 'D');
    // Each round spoils one byte of a fresh copy. The file still opens, so the look-up has to
    // notice the damage, and it answers -1 as for an unknown word.
    for (const size_t damaged : {tails + 3, tails + 4, tails + 12, bytes.size() - 2}) {
        std::vector<uint8_t> copy = bytes;
        copy[damaged] = 0xFF;
        writeBytes(folder / "damaged.sorted", copy);
        ASSERT_EQ(OpenStarDictMapping((folder / "damaged.sorted").c_str(), (folder / "dict.dict").c_str()), 1);
        StarDictIndexRecord record;
        EXPECT_EQ(LookupStarDictWord(query.c_str(), record), -1) << damaged;
    }
    std::vector<uint8_t> cut(bytes.begin(), bytes.end() - 3);
    writeBytes(folder / "damaged.sorted", cut);
    ASSERT_EQ(OpenStarDictMapping((folder / "damaged.sorted").c_str(), (folder / "dict.dict").c_str()), 1);
    StarDictIndexRecord record;
    EXPECT_EQ(LookupStarDictWord(query.c_str(), record), -1);
}

TEST_F(StarDictIndexTest, ConversionLeavesOutWhatIsNotAWord)
{
    std::vector<uint8_t> bytes = idxBytes({{"good", 1, 2}});
    bytes.push_back(0); // a zero byte without a word is passed over
    // C0 AF is an overlong form that UTF-8 forbids. The converter must pass over the offset and
    // size of that entry too, or it would lose its place before "fine".
    const std::vector<uint8_t> overlong = idxBytes({{std::string("\xC0\xAF", 2), 3, 4}, {"fine", 5, 6}});
    bytes.insert(bytes.end(), overlong.begin(), overlong.end());
    // Eight bytes should follow the closing zero of the word; only four do, and the entry is
    // dropped.
    const std::vector<uint8_t> cut = {'l', 'a', 's', 't', 0, 0, 0, 0, 7}; // offset and size cut short
    bytes.insert(bytes.end(), cut.begin(), cut.end());
    writeBytes(folder / "dict.idx", bytes);
    writeBytes(folder / "dict.dict", {'x'});
    ASSERT_EQ(ConvertStarDictIndex((folder / "dict.idx").c_str(), index().c_str()), 0);
    ASSERT_EQ(OpenStarDictMapping(index().c_str(), (folder / "dict.dict").c_str()), 1);
    // Only "good" and "fine" remain, each 2 * 4 + 8 = 16 bytes.
    EXPECT_EQ(fs::file_size(index()), 168u + 2 * 16u);
    StarDictIndexRecord record;
    EXPECT_EQ(LookupStarDictWord(u"good", record), 0);
    EXPECT_EQ(LookupStarDictWord(u"fine", record), 0);
    EXPECT_EQ(record.definitionSize, 6u);
    EXPECT_EQ(LookupStarDictWord(u"last", record), -1);
}

TEST_F(StarDictIndexTest, ConversionReportsUnreadableAndUnwritablePaths)
{
    EXPECT_EQ(ConvertStarDictIndex((folder / "missing.idx").c_str(), index().c_str()), -1);
    writeBytes(folder / "dict.idx", idxBytes({{"cat", 1, 1}}));
    // The converter does not create missing folders on the way to its target.
    EXPECT_EQ(ConvertStarDictIndex((folder / "dict.idx").c_str(), (folder / "no" / "such" / "x").c_str()), -2);
    EXPECT_FALSE(fs::exists(folder / "no"));
}

TEST_F(StarDictIndexTest, OnlyWellFormedIndexesOpen)
{
    writeBytes(folder / "dict.dict", {'x'});
    const auto refused = [&](std::vector<uint8_t> bytes) {
        writeBytes(folder / "bad.sorted", bytes);
        const int answer = OpenStarDictMapping((folder / "bad.sorted").c_str(), (folder / "dict.dict").c_str());
        // A refusal must leave neither of the two files open, not just answer 0.
        return answer == 0 && !starDictIndexIsOpen()
            && !ocrEngineState().file(EngineDataFile::StarDictDefinitions).mapped();
    };
    // A header alone, with all its ends at 0, is a valid index without words; the refused ones
    // below each differ from it.
    std::vector<uint8_t> good(168, 0);
    good[0] = 'D';
    good[1] = 'E';
    good[2] = '1';
    good[3] = '0';
    good[4] = 168;
    std::vector<uint8_t> wrongTag = good;
    wrongTag[3] = '1';
    EXPECT_TRUE(refused(wrongTag));
    std::vector<uint8_t> endPastTheFile = good;
    // 8 + 4 * 39 = 164 is the place of the end for length 40. It now points to 168 + 14 = 182 in a
    // file of 168 bytes.
    endPastTheFile[8 + 4 * 39] = 14; // the last group ends beyond the file
    EXPECT_TRUE(refused(endPastTheFile));
    EXPECT_TRUE(refused({'D', 'E', '1', '0'}));
    writeBytes(folder / "good.sorted", good);
    EXPECT_EQ(OpenStarDictMapping((folder / "good.sorted").c_str(), (folder / "missing.dict").c_str()), 0);
    EXPECT_FALSE(starDictIndexIsOpen());
    EXPECT_EQ(OpenStarDictMapping((folder / "good.sorted").c_str(), (folder / "dict.dict").c_str()), 1);
    StarDictIndexRecord record;
    // Every group is empty, hence -4 and not -1.
    EXPECT_EQ(LookupStarDictWord(u"cat", record), -4);
}

TEST_F(StarDictIndexTest, DefinitionsComeOutOfTheDictFile)
{
    // The length is passed because the text contains a zero byte, at which the string would
    // otherwise end.
    open({{"cat", 0, 3}}, std::string("one\0two", 7));
    EXPECT_EQ(ReadStarDictDefinition(0, 7), "one\ntwo");
    EXPECT_EQ(ReadStarDictDefinition(4, 3), "two");
    // 5 + 3 = 8 lies past the 7 bytes, and nothing is returned rather than the part that fits.
    // Below, 0xFFFFFFFF + 2 would wrap to 1 in 32 bits and seem to fit.
    EXPECT_EQ(ReadStarDictDefinition(5, 3), "");
    EXPECT_EQ(ReadStarDictDefinition(0xFFFFFFFF, 2), "");
}

TEST(DictionaryMarkup, TagsBecomeParagraphsAndLineBreaksGo)
{
    EXPECT_EQ(DictionaryMarkupToParagraphs("<单词项><单词原型>cat</单词原型>\n<解释项>\t猫</解释项></单词项>"),
        "<p>cat</p><p>猫</p>");
    // An attribute is not parsed, so its text stays in the paragraph; of the CDATA section only
    // the content stays.
    EXPECT_EQ(DictionaryMarkupToParagraphs("<例句原型 x>a cat</例句原型><![CDATA[b]]>"), "<p> x>a cat</p>b");
    EXPECT_EQ(ReplaceAllSubstrings("aXbXc", "X", "--"), "a--b--c");
    // An empty search text has to leave the input alone, since it would match at every position.
    EXPECT_EQ(ReplaceAllSubstrings("abc", "", "--"), "abc");
}

} // namespace
