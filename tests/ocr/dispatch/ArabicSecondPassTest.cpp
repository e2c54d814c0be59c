// The second Arabic pass over lines of character nodes on a page drawn with joined strokes (a bar
// along the baseline with a tooth rising from every character, which the word image test takes
// for joined script), read again by the English recogniser's double.

#include "ocr/dispatch/ArabicSecondPass.h"

#include "ocr/dispatch/ArabicWordImage.h"
#include "ocr/dispatch/LanguageData.h"
#include "tests/ocr/dispatch/DispatchFixture.h"

#include <string>

namespace {

using B = PageTreeFixture;

constexpr int kLeft = 100;
constexpr int kTop = 40;
constexpr int kBottom = 11;

class ArabicSecondPassTest : public DispatchFixture {
protected:
    void SetUp() override
    {
        DispatchFixture::SetUp();
        ASSERT_EQ(OcrLoadLanguageData(28), 1);
    }

    void ink(int x, int row)
    {
        page.bits[row * dibStride(page.header->width, 1) + x / 8] &= static_cast<uint8_t>(~(0x80 >> (x % 8)));
    }

    // A line of 10-pixel characters from kLeft, with a space node for every ' '; each word is drawn
    // as joined strokes under its characters. An alef, which does not join the letter after it, is
    // a stroke 3 pixels wide standing 7 clear of the character on its left.
    PageNode* drawnLine(std::u16string_view codes, uint16_t distance = 20)
    {
        PageNode* line = tree.addLine(tree.addBlock());
        int left = kLeft;
        for (const char16_t code : codes) {
            const bool alef = code == u'\u0627';
            left += alef ? 7 : 0;
            const int right = left + (alef ? 2 : 9);
            tree.addChar(line, B::box(left, kTop, right, kBottom), code, distance);
            if (code != u' ') {
                for (int x = left; x <= right; ++x)
                    for (int row = kBottom + 2; row <= kBottom + 4; ++row)
                        ink(x, row);
                for (int row = kBottom + 2; row < kTop - 1; ++row) {
                    ink(left + 1, row);
                    ink(left + 2, row);
                }
            }
            left = right + 1;
        }
        line->box = B::box(kLeft, kTop, left - 1, kBottom);
        return line;
    }

    size_t englishCalls() { return module(EngineRecognizer::English).calls.size(); }
};

// Digits-only words of 2 to 5 characters before a space, and of 3 to 5 at the line's end, are read
// again; a longer number the image takes for joined script, and a last word of two, are kept.
TEST_F(ArabicSecondPassTest, ShortNumbersAreReadAgain)
{
    const struct {
        std::u16string_view line;
        size_t rereads;
    } cases[] = {
        {u"12 \u0628\u0628\u0628", 1},
        {u"123 \u0628\u0628\u0628", 1},
        {u"12345 \u0628\u0628\u0628", 1},
        {u"123456 \u0628\u0628\u0628", 0},
        {u"\u0628\u0628\u0628 123", 1},
        {u"\u0628\u0628\u0628 12345", 1},
        {u"\u0628\u0628\u0628 123456", 0},
        {u"\u0628\u0628\u0628 12", 0},
        {u"\u0628\u0628\u0628\u0628", 0},
    };
    for (const auto& c : cases) {
        module(EngineRecognizer::English).calls.clear();
        PageNode* line = drawnLine(c.line);
        EXPECT_EQ(RefineArabicLine(line, page, tree.pool, paramsOf(28)), 1);
        EXPECT_EQ(englishCalls(), c.rereads) << std::string(c.line.begin(), c.line.end());
        FreePageBlockNode(tree.pool, line->parent);
    }
}

// A joined word the first reading takes for Arabic letters but one stays Arabic, although its lam
// before a final alef may be a Latin "la" once a Latin letter was read; with two Latin letters the
// word goes to the English recogniser.
TEST_F(ArabicSecondPassTest, AJoinedWordReadAsArabicIsNotReadAgain)
{
    const struct {
        std::u16string_view line;
        size_t rereads;
    } cases[] = {
        {u"c\u0627\u0628\u0646\u0644\u0627 \u0628\u0628\u0628", 0},
        {u"cc\u0627\u0628\u0646\u0644\u0627 \u0628\u0628\u0628", 1},
    };
    for (const auto& c : cases) {
        module(EngineRecognizer::English).calls.clear();
        PageNode* line = drawnLine(c.line);
        EXPECT_EQ(RefineArabicLine(line, page, tree.pool, paramsOf(28)), 1);
        EXPECT_EQ(englishCalls(), c.rereads) << std::string(c.line.begin(), c.line.end());
        FreePageBlockNode(tree.pool, line->parent);
    }
}

// Words are cut at spaces only: a line without one is one word, read again as a whole.
TEST_F(ArabicSecondPassTest, ALineWithoutSpacesIsOneWord)
{
    PageNode* line = drawnLine(u"1234");
    RefineArabicLine(line, page, tree.pool, paramsOf(28));
    ASSERT_EQ(englishCalls(), 1u);
    EXPECT_EQ(module(EngineRecognizer::English).calls[0].imageWidth, 40);

    module(EngineRecognizer::English).calls.clear();
    RefineArabicLine(drawnLine(u"1234 5678 90"), page, tree.pool, paramsOf(28));
    EXPECT_EQ(englishCalls(), 2u); // the last word of two is kept
}

// The English reading replaces the word's characters in the line; a reading of one character in a
// small shape replaces them only when it is a per cent sign or a wide digit standing clear of the
// word's edges.
TEST_F(ArabicSecondPassTest, AReadingReplacesTheWordsCharacters)
{
    const struct {
        std::u16string_view reading;
        int16_t width; // of each read cell
        std::u16string_view after;
    } cases[] = {
        {u"4217", 10, u"4217 \u0628\u0628\u0628"},
        {u"%", 40, u"% \u0628\u0628\u0628"},
        {u"1", 40, u"1234 \u0628\u0628\u0628"},
        {u"1", 10, u"1234 \u0628\u0628\u0628"},
    };
    for (const auto& c : cases) {
        module(EngineRecognizer::English).readings = cellsOf(c.reading, 20, c.width);
        PageNode* line = drawnLine(u"1234 \u0628\u0628\u0628");
        ASSERT_EQ(RefineArabicLine(line, page, tree.pool, paramsOf(28)), 1);
        EXPECT_EQ(firstCodes(line), c.after);
        FreePageBlockNode(tree.pool, line->parent);
    }
}

// A first-reading character kept aside goes back into the new reading where its box matches.
TEST_F(ArabicSecondPassTest, SavedCharactersArePutBack)
{
    LineModuleDouble& english = module(EngineRecognizer::English);
    english.readings = cellsOf(u"12%");
    PageNode* line = drawnLine(u"12\u066A \u0628\u0628\u0628");
    RefineArabicLine(line, page, tree.pool, paramsOf(28));
    EXPECT_EQ(firstCodes(line), u"12\u066A \u0628\u0628\u0628");
}

// Pairs and the digit-shaped commas after a number are kept aside more than once: the list grows
// past the line's characters, and the pass still runs.
TEST_F(ArabicSecondPassTest, TheSavedListGrowsPastTheCharacters)
{
    PageNode* line = drawnLine(u"1");
    for (int i = 1; i <= 6; ++i) // commas half the number's height
        tree.addChar(line, B::box(kLeft + 10 * i, kBottom + 9, kLeft + 10 * i + 9, kBottom), 0x060C, 20);
    line->box.right = static_cast<int16_t>(kLeft + 69);
    const size_t characters = 7;
    ArabicWordEvidence evidence;
    ArabicSavedChars saved;
    for (const PageNode* c = line->firstChild; c != nullptr; c = c->next) {
        CollectArabicWordEvidence(line, c, evidence, saved);
        ++evidence.charCount;
    }
    EXPECT_GT(saved.chars.size(), characters + 1);
    EXPECT_TRUE(saved.any);
    EXPECT_EQ(RefineArabicLine(line, page, tree.pool, paramsOf(28)), 1);
}

// Pixels outside the page are ink and are never read: a word at the page's edges is measured
// as with ink around it.
TEST_F(ArabicSecondPassTest, PixelsOutsideThePageAreInk)
{
    const ArabicPageInk inkOf(page);
    EXPECT_TRUE(inkOf.ink(-1, 10));
    EXPECT_TRUE(inkOf.ink(10, -1));
    EXPECT_TRUE(inkOf.ink(kPageWidth, 10));
    EXPECT_TRUE(inkOf.ink(10, kPageHeight));
    EXPECT_FALSE(inkOf.ink(10, 10));
    EXPECT_EQ(MeasureBaselineInkRun(inkOf, 10, 50, 2).length, 40); // the band reaches under row 0
    EXPECT_EQ(MeasureBaselineInkRun(inkOf, 10, 50, 100).length, 0);

    ArabicWordRecord word;
    word.box = B::box(-5, 8, kPageWidth + 5, 0);
    word.chars = {{B::box(-5, 8, 100, 0), 0}, {B::box(100, 8, kPageWidth + 5, 0), 0}};
    const int answer = IsJoinedArabicWord(word, page);
    EXPECT_TRUE(answer == 0 || answer == 1);
    word.chars.clear();
    EXPECT_EQ(IsJoinedArabicWord(word, page), 0);
}

} // namespace
