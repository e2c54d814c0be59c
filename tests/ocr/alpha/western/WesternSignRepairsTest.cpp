// The word passes that run on a Western European line once its cells carry Latin-1 codes, over
// small made-up lines and built dictionaries: missed word spaces, and signs, guillemets, quotes and
// digits read inside words.

#include "ocr/alpha/common/CharClassifier.h"
#include "ocr/alpha/common/LineGeometry.h"
#include "ocr/alpha/frame1/FirstFrameLinePass.h"
#include "ocr/alpha/frame1/ModuleClassTables.h"
#include "ocr/alpha/western/WesternEuropeanModule.h"
#include "ocr/alpha/western/WesternWordPasses.h"
#include "tests/ocr/alpha/common/LineFixtures.h"
#include "tests/ocr/alpha/frame1/BuiltDictionary.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Folds one- and two-byte sequences into code points. Two bytes reach U+07FF, which covers
// Latin-1, so the test texts must hold no longer sequences.
std::u32string decode(std::string_view utf8)
{
    std::u32string out;
    for (size_t i = 0; i < utf8.size(); ++i) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        if (b < 0x80) {
            out.push_back(b);
        } else {
            // The lead byte gives the upper bits and the next byte the lower six: é is C3 A9, so
            // 0x03 << 6 is 0xC0, and with 0x29 it makes 0xE9.
            out.push_back(static_cast<char32_t>(((b & 0x1F) << 6) | (static_cast<unsigned char>(utf8[i + 1]) & 0x3F)));
            ++i;
        }
    }
    return out;
}

// Reverses decode, so that a failed comparison prints readable UTF-8. 0xE9 gives 0xC0 | 3 = 0xC3,
// then 0x80 | 0x29 = 0xA9.
std::string encode(std::u32string_view text)
{
    std::string out;
    for (const char32_t c : text) {
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

// A line of touching cells 8 columns wide, each reading one Latin-1 code with a far second candidate
// (behind): " " is a space cell, "_" leaves 6 empty columns before the next cell.
class CodeLine {
public:
    explicit CodeLine(std::string_view utf8, uint16_t distance = 100, char32_t behind = U'~')
    {
        int left = 0;
        for (const char32_t c : decode(utf8)) {
            if (c == U'_') {
                // An underscore adds no cell, only distance, so text() shows nothing for it. A gap
                // becomes visible there only once a pass puts a space cell into it.
                left += 6;
                continue;
            }
            // The right edge is inclusive: the first cell covers columns 0 to 7 and the next one
            // starts at 8, so neighbours touch without overlapping.
            LineNode* n = m_line.add(left, 19, left + 7, 0);
            left += 8;
            // A space takes up its 8 columns like a letter but gets no candidates, which is why
            // text() has to ask spaceFlag before it reads candidate 0.
            if (c == U' ') {
                MakeSpaceNode(n);
                continue;
            }
            // The first candidate is the reading and the second is what a pass may find behind it.
            // Cases for guillemets put « or » there, while the default tilde offers none of the
            // signs under test.
            n->result.count = 2;
            n->result.candidates[0] = static_cast<uint16_t>(c);
            n->result.distances[0] = distance;
            n->result.candidates[1] = static_cast<uint16_t>(behind);
            n->result.distances[1] = 3000;
        }
    }
    std::string text() const
    {
        std::u32string out;
        // The nodes are walked afresh on every call, so cells that a pass has inserted, merged or
        // rewritten since construction are all reflected.
        for (const LineNode* n = m_line.line->firstChild; n != nullptr; n = n->next)
            out.push_back(n->spaceFlag != 0 ? U' ' : static_cast<char32_t>(n->result.candidates[0]));
        return encode(out);
    }
    LineFixture& fixture() { return m_line; }

private:
    LineFixture m_line;
};

// Builds what a line pass needs around the made-up line and hands the pass to the callback. The
// dictionary, masks and state are locals, so the callback must finish its work with the pass
// before it returns and must not keep it.
void runOn(CodeLine& line, int16_t variant, const std::vector<std::string>& words, bool italic,
    const std::function<void(FirstFrameLinePass&)>& passes)
{
    // The class tables depend on the module alone and are built once for all tests. The masks and
    // the dictionary depend on the variant and are built for each run.
    static const ClassTables tables = BuildClassTables(kWesternEuropeanModule);
    const BuiltDictionary dictionary(words, "latin-1", 30, kWesternEuropeanModule.words, 6, variant);
    const std::vector<uint16_t> masks = BuildGroupMasks(kWesternEuropeanModule, tables, variant);
    LineRecognitionState state;
    // No picture lies behind these cells, so the outcome has to come from candidates, boxes and
    // words.
    BitmapPTR image {};
    FirstFrameLinePass pass {
        kWesternEuropeanModule, tables, state, line.fixture().area, image, masks, 7, variant, dictionary.dictionary()};
    pass.italic = italic;
    // Equal to the empty columns one underscore leaves, so "_" in a test line is a gap right at
    // the threshold, while touching cells stay below it.
    pass.spaceThreshold = 6;
    passes(pass);
}

// One line before and after the pass. The variant selects the language and words is the entire
// dictionary, so an empty list means the change must come from a rule that needs no listed word.
struct Case {
    const char* label;
    int16_t variant;
    std::vector<std::string> words;
    const char* read;
    const char* meant;
    uint16_t distance = 100;
    char32_t behind = U'~'; // every cell's second candidate
};

// GoogleTest prints a parameter through this operator when a case fails; without it the struct
// would appear as raw bytes.
std::ostream& operator<<(std::ostream& out, const Case& c)
{
    return out << c.label;
}

class SignCorrections : public ::testing::TestWithParam<Case> { };

TEST_P(SignCorrections, TurnTheWordIntoOneOfTheLanguage)
{
    const Case& c = GetParam();
    CodeLine line(c.read, c.distance, c.behind);
    // True is expected for the cases that leave the line alone as well, so the return value does
    // not tell whether a word was changed.
    runOn(line, c.variant, c.words, false, [](FirstFrameLinePass& pass) { EXPECT_TRUE(ValidateLineWords(pass)); });
    EXPECT_EQ(line.text(), c.meant);
}

// Many rows come in pairs that differ in one condition, which pins down where a rule stops. "dze"
// becomes "che" at distance 1800 but stays at 1700, and "bonjourv" gains its » only with words
// before it and » as the cell's second candidate. Keep both halves of a pair when changing one.
const Case kSignCases[] = {
    {"ItalianAll", 5, {}, "aLI", "all"},
    {"ItalianDal", 5, {}, "dàl", "dal"},
    {"ItalianIl", 5, {}, "iI", "il"},
    {"ItalianLa", 5, {}, "Ia", "la"},
    {"ItalianChePoorlyRead", 5, {}, "dze", "che", 1800},
    {"ItalianDzeWellReadStays", 5, {}, "dze", "dze", 1700},
    {"OnlyItalianHasTheFixedWords", 2, {}, "aLI", "aLI"},
    {"BracketsAroundAWord", 2, {"bonjour"}, "EbonjourJ", "[bonjour]"},
    {"BracketReadForC", 2, {"chat"}, "(hat", "chat"},
    {"BracketReadForCapitalI", 3, {"insel"}, "[nsel", "Insel"},
    {"BracketKeptWhenTheWordIsOneWithoutIt", 2, {"chatcat", "chatat"}, "chat(at", "chat(at"},
    {"SlashReadForI", 2, {"ville"}, "v/lle", "ville"},
    {"SlashReadForL", 2, {"belle"}, "be/le", "belle"},
    {"ShortWordKeepsItsSlash", 2, {"oui"}, "o/i", "o/i"},
    {"ClosingBracketInsideAWord", 4, {"hello"}, "he)lo", "hello"},
    {"ClosingBracketEndingAWordStays", 4, {"hello"}, "hell)", "hell)"},
    {"NUGraveEndingIsMi", 5, {}, "cosnù", "cosmi"},
    {"NApostropheIsRi", 2, {"paris"}, "pan's", "paris"},
    {"ElidedWordKeepsItsApostrophe", 2, {"pan"}, "pan'", "pan'"},
    {"NUAcuteIsMi", 5, {"amici"}, "anúci", "amici"},
    {"AGraveInsideAnItalianWord", 5, {"casa"}, "càsa", "casa"},
    {"ClosingGuillemetAfterTwoWords", 2, {"il", "dit", "bonjour"}, "il dit bonjourv", "il dit bonjour»", 100, U'»'},
    {"NoClosingGuillemetOpeningALine", 2, {"bonjour"}, "bonjourv", "bonjourv", 100, U'»'},
    {"NoClosingGuillemetWhereTheCellOffersNone", 2, {"il", "dit", "bonjour"}, "il dit bonjourv", "il dit bonjourv"},
    {"OpeningGuillemet", 2, {"bonjour"}, "obonjour", "«bonjour", 100, U'«'},
    // The o of a word the list lacks stays where its cell offers no guillemet (Finnish "osti").
    {"NoOpeningGuillemetWhereTheCellOffersNone", 11, {"sti"}, "osti", "osti"},
    {"QuoteReadAsUAcute", 2, {"bonjour"}, "úbonjour", "\"bonjour"},
    {"ClosingGuillemetReadAsUAcute", 2, {"bonjour"}, "bonjourú", "bonjour»"},
    {"LettersAmongDigits", 2, {}, "1O0", "100"},
    {"LettersWithoutTwoDigitsStay", 2, {}, "lOO", "lOO"},
    {"AValidWordIsNeverChanged", 2, {"bonjour", "obonjour"}, "obonjour", "obonjour"},
};

// The label becomes part of the test name, so it must be unique in the table and made of letters
// and digits only.
INSTANTIATE_TEST_SUITE_P(Western, SignCorrections, ::testing::ValuesIn(kSignCases),
    [](const ::testing::TestParamInfo<Case>& p) { return std::string(p.param.label); });

TEST(WesternLetterPairs, AreReplacedOnlyWhenTheWordBecomesValid)
{
    CodeLine line("anúci anúcx abnúc");
    runOn(line, 5, {"amici", "abmi"}, false,
        [](FirstFrameLinePass& pass) { ReplaceLetterPairInWords(pass, u"nú", u"mi"); });
    // The last word is valid once its last letter is left out.
    EXPECT_EQ(line.text(), "amici anúcx abmic");
}

TEST(WesternLetterPairs, LeaveAWordTheNextLineGoesOnWith)
{
    CodeLine line("anúci-");
    // The dictionary holds "amici", so the trailing hyphen is the one thing that keeps the pair
    // from being replaced.
    runOn(line, 5, {"amici"}, false, [](FirstFrameLinePass& pass) { ReplaceLetterPairInWords(pass, u"nú", u"mi"); });
    EXPECT_EQ(line.text(), "anúci-");
}

TEST(WesternQuotes, TwoRaisedApostrophesAreOneDoubleQuote)
{
    CodeLine line("''a'.");
    LineNode* first = line.fixture().line->firstChild;
    // Every cell is marked as raised, the full stop included, so height cannot be what keeps the
    // last pair apart.
    for (LineNode* n = first; n != nullptr; n = n->next)
        n->positionFlags = kPlaceHigh;
    // The last pair lies too far apart: more than three times the first one's width.
    first->next->next->next->next->box.left = 70;
    // The fourth cell ends at column 31 and the fifth now starts at 70. That gap is well beyond
    // 24, three times the 8 columns of the first cell.
    first->next->next->next->next->box.right = 72;
    runOn(line, 2, {}, false, [](FirstFrameLinePass& pass) { ValidateLineWords(pass); });
    EXPECT_EQ(line.text(), "\"a'.");
    // The first node survives the merge and takes over the right edge of the second apostrophe,
    // which covered columns 8 to 15.
    EXPECT_EQ(first->box.right, 15);
}

TEST(WesternItalianAuri, IsAUnWhenItsFirstGapIsWide)
{
    CodeLine wide("a_uri");
    CodeLine tight("auri");
    // Both lines run with an empty dictionary, so the gap after the "a" is their only difference.
    for (CodeLine* line : {&wide, &tight})
        runOn(*line, 5, {}, false, [](FirstFrameLinePass& pass) { ValidateLineWords(pass); });
    EXPECT_EQ(wide.text(), "a un");
    EXPECT_EQ(tight.text(), "auri");
    // The inserted space is a node of its own, so three steps from "a" lead over the space and "u"
    // to "n". The "i" had covered columns 30 to 37.
    const LineNode* n = wide.fixture().line->firstChild->next->next->next;
    EXPECT_EQ(n->box.right, 37); // the "n" reaches the right edge of the "i"
}

// Like Case, but with the italic setting in place of the candidate distances, since these passes
// are tested on gaps and slant.
struct BreakCase {
    const char* label;
    int16_t variant;
    std::vector<std::string> words;
    const char* read;
    const char* meant;
    bool italic = false;
};

std::ostream& operator<<(std::ostream& out, const BreakCase& c)
{
    return out << c.label;
}

class WordBreaks : public ::testing::TestWithParam<BreakCase> { };

TEST_P(WordBreaks, InsertTheSpacesTheLineMissed)
{
    const BreakCase& c = GetParam();
    CodeLine line(c.read);
    // Runs the whole sequence of word passes, not just the validation, and expects true even where
    // no space is inserted.
    runOn(
        line, c.variant, c.words, c.italic, [](FirstFrameLinePass& pass) { EXPECT_TRUE(RunWesternWordPasses(pass)); });
    EXPECT_EQ(line.text(), c.meant);
}

// The same letters are given with and without a gap, or with and without a listed word, to show
// what a break needs. "chat_noir" is split when only its halves are listed, but stays whole once
// "chatnoir" is listed too or a hyphen follows.
const BreakCase kBreakCases[] = {
    {"CapitalAfterAWideGap", 3, {"deutsch", "bank"}, "deutsch_Bank", "deutsch Bank"},
    {"CapitalSetTight", 3, {}, "deutschBank", "deutschBank"},
    {"TwoWordsAtTheWidestGap", 2, {"chat", "noir"}, "chat_noir", "chat noir"},
    {"TwoWordsSetTight", 2, {"chat", "noir"}, "chatnoir", "chatnoir"},
    {"AValidWordIsNotSplit", 2, {"chat", "noir", "chatnoir"}, "chat_noir", "chatnoir"},
    {"HyphenatedFragment", 2, {"chat", "noir"}, "chat_noir-", "chatnoir-"},
    {"ItalianEGraveInItalic", 5, {"bello"}, "èbello", "è bello", true},
    {"ItalianEGraveSetTightUpright", 5, {"bello"}, "èbello", "èbello"},
    {"FrenchAGraveAtAGap", 2, {"paris"}, "à_paris", "à paris"},
    {"NorwegianGluedI", 9, {"hus"}, "husi", "hus i"},
    {"ItalianDiAtAWideGap", 5, {}, "casa_diroma", "casa diroma"},
    {"LongRunFallsIntoWords", 2, {"chat", "noir", "petit"}, "chat__noir__petit", "chat noir petit"},
};

INSTANTIATE_TEST_SUITE_P(Western, WordBreaks, ::testing::ValuesIn(kBreakCases),
    [](const ::testing::TestParamInfo<BreakCase>& p) { return std::string(p.param.label); });

} // namespace
