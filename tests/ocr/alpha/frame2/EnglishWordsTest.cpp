// The English module's word layer over word files the project's builder makes from small lists:
// the look-up with its case and mask rules, the ending rules, the check of a file before it is
// read, the suggestions of confused letter groups, and the word passes over a line of codes.

#include "ocr/alpha/frame2/english/EnglishWords.h"
#include "ocr/alpha/frame2/english/EnglishSuggestions.h"
#include "ocr/alpha/frame2/english/EnglishWordPasses.h"
#include "ocr/alpha/frame2/english/EnglishWordRoutines.h"
#include "tests/ocr/alpha/frame2/PassFixture.h"
#include "tests/ocr/alpha/frame2/WordFileFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Builds one small word file and runs the English word layer over it: whole words, endings,
// damaged files, suggestions, character tests, and then the passes that rewrite a line of cells. A
// tab and a number after a listed word give its mask, which decides the endings and look-up bits
// it takes. The built file is shared, so a damaged one is made from a copy. For the passes,
// CodeLine turns a text into cells with chosen gaps, a pass edits them in place, and the text is
// read back from the linked nodes.
const std::vector<std::string> kListed = {"Paris", "Polish\t1", "polish\t4", "hello", "Rom", "Anal", "stop\t4",
    "happy\t2", "modern", "the", "of", "cat", "walk\t2", "at", "cold"};

const BuiltWordFile& wordFile()
{
    // The function-local static runs the build once, on the first call, and keeps the bytes until
    // the program ends, so later tests read the same file and must not change it.
    static const BuiltWordFile file(kListed);
    return file;
}

TEST(EnglishWords, LookUpKeepsCaseAndTheRefusedWords)
{
    const WordDictionary d = wordFile().dictionary();
    ASSERT_TRUE(AcceptsEnglishWordFile(d.base, d.size, 1));
    struct Case {
        const char* word;
        int isWord;
    };
    // "a" and "A" are words without being listed, while "Rom" and "Anal" are refused although they
    // are. A word listed in small letters also matches in capitals (hello, HELLO), but "Paris"
    // matches in its listed form and not as "paris" or "PARIS". "POLISH" passes because "polish"
    // is listed too.
    for (const Case& c : {Case {"a", 1}, Case {"A", 1}, Case {"I", 0}, Case {"Rom", 0}, Case {"Anal", 0},
             Case {"Paris", 1}, Case {"paris", 0}, Case {"PARIS", 0}, Case {"hello", 1}, Case {"HELLO", 1},
             Case {"polish", 1}, Case {"Polish", 1}, Case {"POLISH", 1}, Case {"modern", 1}, Case {"rnodern", 0}})
        EXPECT_EQ(IsEnglishWord(d, c.word), c.isWord) << c.word;
    // No answer is a different result from not found: the look-up declines "I", a word of 25
    // letters and an empty dictionary. IsEnglishWord folds this into 0, as its case for "I" shows.
    EXPECT_EQ(LookupEnglishWord(d, "I", 0xFFFF), kEnglishWordNoAnswer);
    EXPECT_EQ(LookupEnglishWord(d, std::string(25, 'a'), 0xFFFF), kEnglishWordNoAnswer);
    EXPECT_EQ(LookupEnglishWord(WordDictionary {}, "cat", 0xFFFF), kEnglishWordNoAnswer);
}

TEST(EnglishWords, MasksDecideEndingsForEnglishOnly)
{
    const WordDictionary d = wordFile().dictionary();
    struct Case {
        const char* word;
        int isWord;
    };
    // Mask 4 on "stop" allows -ed, -s and -ing but not -er; mask 2 on "happy" and "walk" allows
    // -er, -est and un- but not -ing, -s or -ed. "cat" is listed without a mask and still takes
    // its -s.
    for (const Case& c : {Case {"stopped", 1}, Case {"stops", 1}, Case {"stopping", 1}, Case {"happier", 1},
             Case {"happiest", 1}, Case {"unhappy", 1}, Case {"happying", 0}, Case {"stopper", 0}, Case {"walks", 0},
             Case {"walked", 0}, Case {"walker", 1}, Case {"cats", 1}})
        EXPECT_EQ(IsEnglishWord(d, c.word), c.isWord) << c.word;
    // "stop" has mask 4, and 4 & 2 is 0, so the word counts as not found even though its letters
    // are in the file.
    EXPECT_EQ(LookupEnglishWord(d, "stop", 0x2), kEnglishWordNotFound);
    // "polish" (a verb) and "Polish" share a key: the probe's landing place decides nothing.
    EXPECT_EQ(LookupEnglishWord(d, "polish", 0x4), kEnglishWordFound);
    // The capitalised entry has mask 1, which shares no bit with 0x4; the yes depends on the mask
    // 4 of "polish" being considered as well.
    EXPECT_EQ(LookupEnglishWord(d, "Polish", 0x4), kEnglishWordFound);
    const WordDictionary indonesian = wordFile().dictionary(2);
    // With language 2 the masks are not consulted, so the bits that failed for "stop" above now
    // succeed. The English ending rules are off too, which is why "stops" is no word.
    EXPECT_EQ(LookupEnglishWord(indonesian, "stop", 0x2), kEnglishWordFound);
    EXPECT_EQ(IsEnglishWord(indonesian, "stops"), 0);
}

// The Indonesian list: a hunspell stem and the forms one of its flags' prefixes or suffixes
// makes; an affix that needs another one, or a clitic, makes nothing. Flags written as the .aff's
// numbered aliases (AF) make the same forms; a number past the aliases makes none.
TEST(EnglishWords, IndonesianFormsComeFromSingleAffixes)
{
    // B0 picks its prefix by the first letter of the stem: "be" before r, "ber" otherwise, so rasa
    // gives berasa and not berrasa. The "an" suffix carries a flag of its own (/B0) and "-Nya" is
    // the clitic, so neither may add a form.
    const char* const rules = "PFX B0 Y 2\nPFX B0 0 ber [^r]\nPFX B0 0 be r\nSFX a0 Y 1\nSFX a0 0 an/B0 .\n"
                              "SFX k0 Y 2\nSFX k0 0 kan .\nSFX k0 0 -Nya .\n";
    struct Spelling {
        const char* label;
        std::string aff;
        const char* dic;
    };
    // Both spellings must give the same answers. With FLAG long a flag is two characters, so B0k0
    // is two flags; in the second spelling lari/1 names that pair through the first alias, and
    // pergi/4 points past the three aliases.
    const Spelling spellings[] = {
        {"flags", std::string("SET ISO8859-1\nFLAG long\n") + rules, "4\nlari/B0k0\nrasa/B0\nmakan/a0\npergi\n"},
        {"aliases", std::string("SET ISO8859-1\nFLAG long\nAF 3\nAF B0k0 # 1\nAF B0\nAF a0\n") + rules,
            "4\nlari/1\nrasa/2\nmakan/3\npergi/4\n"},
    };
    for (const Spelling& spelling : spellings) {
        SCOPED_TRACE(spelling.label);
        const std::filesystem::path folder = wordfixtures::freshFolder("indonesian-affixes");
        // The stream is a temporary, closed and flushed at the end of the statement, so the script
        // started below finds the complete text on disk.
        std::ofstream(folder / "id.aff") << spelling.aff;
        std::ofstream(folder / "id.dic") << spelling.dic;
        const std::string command = LORIMEL_PYTHON3 " " LORIMEL_TOOLS_DIR "/build_word_dictionary.py english '"
            + (folder / "dict_id.dat").string() + "' '" + (folder / "id.dic").string() + "' --hunspell --affixes";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        std::ifstream in(folder / "dict_id.dat", std::ios::binary);
        // The dictionary built below keeps a pointer into these bytes, so they have to outlive it;
        // the folder can go once they are read.
        const std::vector<uint8_t> bytes {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        std::filesystem::remove_all(folder);
        const WordDictionary d {
            bytes.data(), static_cast<int32_t>(bytes.size()), &kEnglishWordRules, OcrEnglish, 2, false};
        struct Case {
            const char* word;
            int isWord;
        };
        // lari has both the prefix and the suffix flag, yet "berlarikan" is refused: the two
        // affixes are applied one at a time and not combined.
        for (const Case& c : {Case {"lari", 1}, Case {"berlari", 1}, Case {"larikan", 1}, Case {"berasa", 1},
                 Case {"makan", 1}, Case {"pergi", 1}, Case {"berrasa", 0}, Case {"makanan", 0}, Case {"berlarikan", 0},
                 Case {"berpergi", 0}})
            EXPECT_EQ(IsEnglishWord(d, c.word), c.isWord) << c.word;
    }
}

TEST(EnglishWords, AFileThatPointsOutsideItselfIsNoDictionary)
{
    const std::vector<uint8_t>& good = wordFile().bytes;
    // Entry n is the 32-bit value at byte 4 * n. Copying through memcpy avoids an unaligned or
    // wrongly typed access to the byte vector.
    auto entry = [](std::vector<uint8_t>& b, size_t n, uint32_t value) { std::memcpy(&b[4 * n], &value, 4); };
    auto read = [](const std::vector<uint8_t>& b, size_t n) {
        uint32_t value = 0;
        std::memcpy(&value, &b[4 * n], 4);
        return value;
    };
    // Entry 30 is the last of the 31 header entries (124 bytes) and holds the start of the mask
    // area, counted from the end of the header. That is why 124 is added wherever it is used as a
    // file position.
    const uint32_t maskArea = read(good, 30);
    struct Mutation {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> apply;
    };
    // The length starts must not run backwards, and a start moved by one byte no longer leaves a
    // whole number of words. The value 0x7FFFFFFF would pass the int32_t range as soon as the
    // header size is added.
    const std::vector<Mutation> mutations = {
        {"cut inside the header", [](std::vector<uint8_t>& b) { b.resize(100); }},
        {"a length's start before the last", [&](std::vector<uint8_t>& b) { entry(b, 4, read(b, 3) - 3); }},
        {"part of a word", [&](std::vector<uint8_t>& b) { entry(b, 3, read(b, 3) + 1); }},
        {"words past the end", [&](std::vector<uint8_t>& b) { entry(b, 26, 0x7FFFFFFF); }},
        {"masks outside", [&](std::vector<uint8_t>& b) { entry(b, 30, 0xFFFFFF00u); }},
        {"the last masks cut off", [&](std::vector<uint8_t>& b) { b.resize(b.size() - 2); }},
        {"a mask index past the end",
            [&](std::vector<uint8_t>& b) {
                const uint32_t huge = 0x40000000;
                std::memcpy(&b[124 + maskArea + 4 * 4], &huge, 4);
            }},
    };
    for (const Mutation& m : mutations) {
        // A fresh copy for each mutation means a refusal is due to that single change and not to
        // one made earlier in the loop.
        std::vector<uint8_t> bad = good;
        m.apply(bad);
        EXPECT_FALSE(AcceptsEnglishWordFile(bad.data(), static_cast<int32_t>(bad.size()), 1)) << m.what;
    }
    // Without masks to read, Indonesian's file is checked for its words alone.
    std::vector<uint8_t> noMasks = good;
    // The file now ends exactly where its mask area would begin. Language 2 accepts it, while
    // language 1, which needs the masks, must refuse the same bytes.
    noMasks.resize(124 + maskArea);
    EXPECT_TRUE(AcceptsEnglishWordFile(noMasks.data(), static_cast<int32_t>(noMasks.size()), 2));
    EXPECT_FALSE(AcceptsEnglishWordFile(noMasks.data(), static_cast<int32_t>(noMasks.size()), 1));
}

TEST(EnglishSuggestions, ConfusedLetterGroupsMakeWords)
{
    const WordDictionary d = wordFile().dictionary();
    SuggestionList list;
    ASSERT_EQ(SuggestEnglishWord(d, "rnodern", list), 1);
    EXPECT_EQ(list.records[0].word, "modern");
    ASSERT_EQ(list.records[0].editCount, 1);
    EXPECT_EQ(list.records[0].edits[0].position, 0);
    EXPECT_EQ(SubstitutionOf(list.records[0].edits[0]).pattern, "rn");
    // A text that is already a word answers 0 rather than a positive number, and the list then
    // holds one record.
    EXPECT_EQ(SuggestEnglishWord(d, "modern", list), 0);
    EXPECT_EQ(list.count, 1);
    // A single letter: "0f" is "of" at cost 3.
    ASSERT_EQ(SuggestEnglishWord(d, "0f", list), 2);
    EXPECT_EQ(list.records[0].word, "of");
    EXPECT_EQ(list.records[0].cost, 3u);
    // The answer is -1 when no substitution leads to a word, when the text is too long at 30
    // letters, and when there is no dictionary.
    EXPECT_EQ(SuggestEnglishWord(d, "zzzz", list), -1);
    EXPECT_EQ(SuggestEnglishWord(d, std::string(30, 'l'), list), -1);
    EXPECT_EQ(SuggestEnglishWord(WordDictionary {}, "0f", list), -1);
}

TEST(EnglishSuggestions, TheListKeepsCostOrderAndItsTwentyRecords)
{
    SuggestionList list;
    const WordEdit late {3, 11 << 8};
    const WordEdit early {1, 11 << 8};
    const WordEdit both[] = {late, early};
    // The edits are handed over with position 3 before position 1; the record must store them
    // sorted by position, which is checked below on its first edit.
    AddSuggestion(list, "b", 6, both, 2);
    AddSuggestion(list, "a", 3, nullptr, 0);
    // "b" and "c" both cost 6, so the order between them shows that equal costs keep their order
    // of arrival.
    AddSuggestion(list, "c", 6, nullptr, 0);
    ASSERT_EQ(list.count, 3);
    EXPECT_EQ(list.records[0].word, "a");
    EXPECT_EQ(list.records[1].word, "b");
    EXPECT_EQ(list.records[2].word, "c");
    EXPECT_EQ(list.records[1].edits[0].position, 1);
    // Three records plus thirty offers make 33, but the list stops at 20, so 17 of the "x" records
    // stay.
    for (int i = 0; i < 30; ++i)
        AddSuggestion(list, "x", 9, nullptr, 0);
    EXPECT_EQ(list.count, 20);
    // In a full list a newcomer that only ties with the last cost is dropped, while "z" at cost 0
    // goes to the front and pushes the last record out.
    AddSuggestion(list, "y", 9, nullptr, 0);
    EXPECT_EQ(list.records[19].word, "x");
    AddSuggestion(list, "z", 0, nullptr, 0);
    EXPECT_EQ(list.records[0].word, "z");
    EXPECT_EQ(list.count, 20);
}

TEST(EnglishWords, WordBreaksAndTheUncalledCharacterTests)
{
    EXPECT_EQ(IsWordBreak(' ', 'a', ' '), 0);
    EXPECT_EQ(IsWordBreak(' ', '7', ' '), 0);
    EXPECT_EQ(IsWordBreak(' ', '(', ' '), 0);
    EXPECT_EQ(IsWordBreak(' ', '/', ' '), 0);
    EXPECT_EQ(IsWordBreak(' ', '\\', ' '), 0);
    // The neighbours matter for the apostrophe: between two letters, as in n't, it belongs to the
    // word, and before a space it ends it.
    EXPECT_EQ(IsWordBreak('n', '\'', 't'), 0);
    EXPECT_EQ(IsWordBreak('n', '\'', ' '), 1);
    EXPECT_EQ(IsWordBreak(' ', ')', ' '), 1);
    EXPECT_EQ(IsWordBreak(' ', '-', ' '), 1);
    for (const char c : std::string("a9()/[\\"))
        EXPECT_EQ(IsBracketWordBreak(static_cast<uint8_t>(c)), 0) << c;
    // The two tests differ on purpose-built examples: "$" breaks a word for the bracket test but
    // not for the number test, and "(" is the reverse.
    EXPECT_EQ(IsBracketWordBreak('$'), 1);
    for (const char c : std::string("Z0$%,"))
        EXPECT_EQ(IsNumberWordBreak(static_cast<uint8_t>(c)), 0) << c;
    EXPECT_EQ(IsNumberWordBreak('('), 1);
}

TEST(EnglishWordRoutines, CharacterTestsAndLookAlikes)
{
    EXPECT_TRUE(IsAsciiLetter('a'));
    EXPECT_FALSE(IsAsciiLetter(0xE9));
    // The upper limit is inclusive at 128, one past the ASCII range.
    EXPECT_TRUE(IsAsciiSign(128));
    EXPECT_FALSE(IsAsciiSign(129));
    EXPECT_FALSE(IsAsciiSign(' '));
    EXPECT_FALSE(IsAsciiSign('7'));
    // The relation holds in both directions for l and 1, but it does not chain: "I" and "l" are
    // not treated as alike.
    EXPECT_EQ(LooksSameCharacter('l', '1'), 1);
    EXPECT_EQ(LooksSameCharacter('1', 'l'), 1);
    EXPECT_EQ(LooksSameCharacter('I', 'l'), 0);
    EXPECT_EQ(LooksSameCharacter('o', '0'), 1);
    EXPECT_EQ(LooksSameCharacter('W', 'w'), 1);
    EXPECT_EQ(LooksSameCharacter('a', 'A'), 0);
}

TEST(EnglishWordRoutines, LookUpWithSuffixBitsAndSuffixChecks)
{
    const WordDictionary d = wordFile().dictionary();
    // Here 0 means success. A positive answer counts letters: the full length when the bits do not
    // fit, otherwise how far the word agrees before it fails, as with 4 for "stoq". The value -2
    // stands for an overlong word or no dictionary.
    EXPECT_EQ(LookupWordWithSuffixBits(d, "stop", 0x4), 0);
    EXPECT_EQ(LookupWordWithSuffixBits(d, "stop", 0x2), 4) << "found without the bits: its length";
    EXPECT_EQ(LookupWordWithSuffixBits(wordFile().dictionary(2), "stop", 0x2), 0);
    EXPECT_EQ(LookupWordWithSuffixBits(d, "x", 0x2), 0);
    EXPECT_EQ(LookupWordWithSuffixBits(d, std::string(26, 'a'), 0x2), -2);
    EXPECT_EQ(LookupWordWithSuffixBits(WordDictionary {}, "stop", 0x2), -2);
    EXPECT_EQ(LookupWordWithSuffixBits(d, "stoq", 0xFFFF), 4) << "agrees with stop up to its fourth letter";
    EXPECT_EQ(LookupWordWithSuffixBits(d, "zzzz", 0xFFFF), 1);
    struct Case {
        const char* word;
        int answer;
    };
    // "bed" and "fly" are not listed and still answer 0, so a 0 does not prove that the word is in
    // the file. "happying" answers 5, the length of "happy", whose mask refuses -ing.
    for (const Case& c : {Case {"stops", 0}, Case {"stopping", 0}, Case {"happiest", 0}, Case {"unhappy", 0},
             Case {"bed", 0}, Case {"fly", 0}, Case {"happying", 5}, Case {"xx", -1}, Case {"cat's", 0}}) {
        EXPECT_EQ(CheckWordWithSuffixes(d, c.word), c.answer) << c.word;
    }
    EXPECT_EQ(CheckWordWithSuffixes(d, std::string(30, 'a')), -1);
    EXPECT_GE(CheckWordWithSuffixes(d, std::string(29, 'a')), -1);
    EXPECT_EQ(CheckPlainWord(d, "modern", false), 0);
    EXPECT_EQ(CheckPlainWord(WordDictionary {}, "modern", false), -1);
    EXPECT_EQ(CheckPlainWord(WordDictionary {}, "modern", true), -2);
}

// A line of cells read as codes (after the conversion), with the word file of the list.
struct CodeLine : PassFixture {
    CodeLine()
    {
        dictionary = wordFile().dictionary();
        pass.spaceThreshold = 4;
    }
    // Gives the cell a single candidate at a fixed distance, so a pass has no second reading to
    // fall back on and any change comes from its own rules. Box edges are inclusive.
    LineNode* code(char c, int left, int right, int16_t flags = 0x02)
    {
        LineNode* n = f.add(left, 9, right, 0);
        n->result.count = 1;
        n->result.candidates[0] = static_cast<uint8_t>(c);
        n->result.distances[0] = 900;
        n->positionFlags = flags;
        return n;
    }
    // Cells 8 columns wide, `gap` columns apart, a wider gap where the text holds "|".
    void text(std::string_view letters, int gap = 1, int wide = 6)
    {
        int left = 0;
        for (const char c : letters) {
            if (c == '|') {
                left += wide;
                continue;
            }
            code(c, left, left + 7);
            left += 8 + gap;
        }
    }
    std::string read() const
    {
        std::string out;
        for (const LineNode* n = f.line->firstChild; n != nullptr; n = n->next)
            out.push_back(n->spaceFlag != 0 ? ' ' : static_cast<char>(n->result.candidates[0]));
        return out;
    }
};

TEST(EnglishWordPasses, SuggestionsRebuildTheCells)
{
    CodeLine line;
    line.text("rnodern");
    ApplyWordSuggestions(line.pass);
    EXPECT_EQ(line.read(), "modern");
    const LineNode* m = line.f.line->firstChild;
    EXPECT_EQ(m->box.left, 0);
    // "r" covers columns 0 to 7 and "n" 9 to 16; the cell that replaces them must span both, gap
    // included.
    EXPECT_EQ(m->box.right, 16);
}

TEST(EnglishWordPasses, RunTogetherWordsAreSplitWhereTheGapAllows)
{
    CodeLine wide;
    wide.text("of|the", 1, 6);
    SplitRunTogetherWords(wide.pass);
    EXPECT_EQ(wide.read(), "of the");
    CodeLine tight;
    // "of" and "the" are words here too, but with no free column between the cells the split is
    // not made.
    tight.text("ofthe", 0);
    SplitRunTogetherWords(tight.pass);
    EXPECT_EQ(tight.read(), "ofthe");
}

TEST(EnglishWordPasses, ACapitalAfterASmallLetterAcrossAGapStartsAWord)
{
    CodeLine line;
    line.text("cat|Paris", 1, 9);
    InsertCaseBoundarySpaces(line.pass);
    EXPECT_EQ(line.read(), "cat Paris");
    CodeLine close;
    close.text("catParis", 1);
    InsertCaseBoundarySpaces(close.pass);
    EXPECT_EQ(close.read(), "catParis");
}

TEST(EnglishWordPasses, NumbersBracketsAndQuotes)
{
    struct Case {
        const char* read;
        const char* repaired;
    };
    // A letter O among digits becomes 0, but "1O-A" stays as read. "(at" is kept because "at" is a
    // word, although "cat" is one too; "(old" changes because "old" is not listed and "cold" is.
    for (const Case& c : {Case {"1O5", "105"}, Case {"1O-A", "1O-A"}, Case {"$lO5", "$105"}, Case {"(at", "(at"},
             Case {"(old", "cold"}, Case {"Ecat", "[cat"}, Case {"EcatJ", "[cat]"}, Case {"[of", "[of"}}) {
        CodeLine line;
        line.text(c.read);
        // The answer is true for lines left unchanged as well, so it does not tell whether a
        // repair was made.
        EXPECT_TRUE(RepairBracketsNumbersAndQuotes(line.pass));
        EXPECT_EQ(line.read(), c.repaired) << c.read;
    }
    CodeLine quotes;
    quotes.code('\'', 0, 2, 0x90);
    // Three free columns lie between the marks (3 to 5), close enough to join into one double
    // quote ending at column 8. In the second line ten lie between them (3 to 12), and both marks
    // stay.
    quotes.code('\'', 6, 8, 0x90);
    quotes.code('a', 20, 27);
    RepairBracketsNumbersAndQuotes(quotes.pass);
    EXPECT_EQ(quotes.read(), "\"a");
    EXPECT_EQ(quotes.f.line->firstChild->box.right, 8);
    CodeLine apart;
    apart.code('\'', 0, 2, 0x90);
    apart.code('\'', 13, 15, 0x90);
    RepairBracketsNumbersAndQuotes(apart.pass);
    EXPECT_EQ(apart.read(), "''");
}

} // namespace
