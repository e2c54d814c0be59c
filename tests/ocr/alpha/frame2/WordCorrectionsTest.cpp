// The second frame's word corrections over a word test that knows a few words (the module's own
// test comes with its word files): a doubtful letter takes the candidate that makes a word, a sign
// after a word the letter that ends it, and a known word the case most of its letters have.

#include "ocr/alpha/frame2/WordCorrections.h"
#include "tests/ocr/alpha/frame2/PassFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

int knownWords(const WordDictionary&, std::u16string_view text)
{
    for (const std::u16string_view word : {u"cat", u"dogs", u"house"}) {
        if (text == word)
            return kWordFound;
    }
    return kWordNotFound;
}

struct WordFixture : PassFixture {
    WordFixture()
    {
        rules.checkWord = knownWords;
        dictionary.rules = &rules;
    }
    LineNode* word(std::u32string_view letters, int left)
    {
        LineNode* first = nullptr;
        for (const char32_t c : letters) {
            LineNode* n = cell(std::u32string(1, c), {500}, left, left + 7);
            first = first == nullptr ? n : first;
            left += 10;
        }
        return first;
    }
    std::u16string firsts() const
    {
        std::u16string out;
        for (const LineNode* n = f.line->firstChild; n != nullptr; n = n->next)
            out.push_back(n->spaceFlag != 0 ? u' ' : pass.module.constants().classes[n->result.candidates[0]]);
        return out;
    }
};

TEST(WordCorrections, ADoubtfulLetterTakesTheCandidateThatMakesAWord)
{
    WordFixture w;
    w.word(U"c", 0);
    w.cell(U"oa", {1000, 1050}, 10, 17);
    w.word(U"t", 20);
    CorrectWordsByDictionary(w.pass);
    EXPECT_EQ(w.firsts(), u"cat");
}

TEST(WordCorrections, ASignAfterAWordTakesTheLetterThatEndsIt)
{
    WordFixture w;
    w.word(U"dog", 0);
    w.cell(U"$s", {1000, 1100}, 30, 37);
    CorrectWordsByDictionary(w.pass);
    EXPECT_EQ(w.firsts(), u"dogs");
}

TEST(WordCorrections, AWordKeepsItsCandidatesWhenNoneMakesAWord)
{
    WordFixture w;
    w.word(U"c", 0);
    w.cell(U"oe", {1000, 1050}, 10, 17);
    w.word(U"t", 20);
    CorrectWordsByDictionary(w.pass);
    EXPECT_EQ(w.firsts(), u"cot");
}

TEST(MatchWordCase, AKnownWordTakesTheCaseOfMostOfItsLetters)
{
    WordFixture upper;
    upper.word(U"hOUSE", 0);
    MatchWordCase(upper.pass);
    EXPECT_EQ(upper.firsts(), u"HOUSE");
    EXPECT_EQ(upper.f.line->firstChild->result.distances[0], 1);

    WordFixture even;
    even.word(U"hoUSe", 0);
    MatchWordCase(even.pass);
    EXPECT_EQ(even.firsts(), u"hoUSe");
}

} // namespace
