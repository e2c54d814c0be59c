// The frame's context pass run with the Western European module's rules on small made-up lines:
// cells with hand-written candidates, position flags 0 (every class fits) and solid bitmaps.

#include "ocr/alpha/frame1/ContextClasses.h"
#include "ocr/alpha/frame1/ContextPass.h"
#include "ocr/alpha/frame1/FirstFrameLinePass.h"
#include "ocr/alpha/frame1/ModuleClassTables.h"
#include "ocr/alpha/western/WesternEuropeanModule.h"
#include "tests/ocr/alpha/common/ContextLineFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class WesternContextLine : public ContextLineFixture {
protected:
    WesternContextLine()
        : ContextLineFixture(kWesternEuropeanModule)
    {
    }
};

TEST(WesternContextClasses, AddTheModulesClassesToTheSharedSets)
{
    const ClassTables tables = BuildClassTables(kWesternEuropeanModule);
    const ContextClasses classes(tables, kWesternEuropeanModule);
    struct Case {
        char16_t c;
        ContextClass set;
    };
    for (const Case k : {Case {u'?', kPunctuationRule}, Case {u'5', kLetterDigitLookAlike},
             Case {u'Ö', kLetterDigitLookAlike}, Case {u'ø', kLetterDigitLookAlike}, Case {u'Z', kUncertainKind},
             Case {u'ß', kConsonantOrCapital}, Case {u'ç', kConsonantOrCapital}, Case {u'ó', kSixLookAlike},
             Case {u'l', kBarOrRing}, Case {u'Ó', kBarOrRing}, Case {u'l', kUncertainKind}})
        EXPECT_TRUE(classes.in(tables.classOf(k.c), k.set)) << static_cast<int>(k.c);
    // What the module does not name stays out.
    EXPECT_FALSE(classes.in(tables.classOf(u'a'), kLetterDigitLookAlike));
    EXPECT_FALSE(classes.in(tables.classOf(u'ö'), kSixLookAlike));
    EXPECT_FALSE(classes.in(tables.classOf(u'é'), kConsonantOrCapital));
}

// An accented capital among digits may be a digit: it is read as one further from its first
// distance than a plain capital is.
TEST_F(WesternContextLine, AnAccentedCapitalAmongDigitsTakesTheDigit)
{
    letter(U'4');
    LineNode* accented = cell({{U'Ö', 1000}, {U'0', 1500}});
    letter(U'8');
    letter(U'4');
    LineNode* plain = cell({{U'D', 1000}, {U'0', 1500}});
    letter(U'8');
    run();
    EXPECT_EQ(read(accented), U'0');
    EXPECT_EQ(read(plain), U'D');
}

// An "ó" whose accent touches its body, every row inked, stands for a "6" among digits.
TEST_F(WesternContextLine, AnAcuteOAmongDigitsIsASix)
{
    letter(U'1');
    letter(U'9');
    LineNode* six = cell({{U'ó', 1000}, {U'6', 1250}});
    letter(U'8');
    letter(U'4');
    run();
    EXPECT_EQ(read(six), U'6');
}

// A zero between letters may be the letter O: it takes the letter within 14 tenths when both sides
// are letters, as far as a plain digit would only within 11.5.
TEST_F(WesternContextLine, AZeroBetweenLettersTakesTheLetterOWithinFourteenTenths)
{
    letter(U'N');
    LineNode* close = cell({{U'0', 1000}, {U'O', 1375}});
    letter(U'e');
    letter(U'l');
    MakeSpaceNode(letter(U'a'));
    letter(U'N');
    LineNode* far = cell({{U'0', 1000}, {U'O', 1410}});
    letter(U'e');
    run();
    EXPECT_EQ(read(close), U'O');
    EXPECT_EQ(read(far), U'0');
}

TEST_F(WesternContextLine, ANineBetweenLettersIsAGWhenClose)
{
    letter(U'a');
    LineNode* close = cell({{U'9', 1000}, {U'g', 1500}});
    letter(U'e');
    LineNode* far = cell({{U'9', 1700}, {U'g', 2600}}); // within 11/7, but beyond 2500
    letter(U'a');
    run();
    EXPECT_EQ(read(close), U'g');
    EXPECT_EQ(read(far), U'9');
}

TEST_F(WesternContextLine, ACircumflexTakesTheAcuteWithinTwelveTenths)
{
    letter(U'c');
    LineNode* close = cell({{U'ê', 1000}, {U'é', 1200}});
    letter(U't');
    LineNode* far = cell({{U'ê', 1000}, {U'é', 1210}});
    letter(U't');
    run();
    EXPECT_EQ(read(close), U'é');
    EXPECT_EQ(read(far), U'ê');
}

// A poor "5" whose upper third is white on the left is a "3"; one inked there stays.
TEST_F(WesternContextLine, AFiveOpenAtTheUpperLeftIsAThree)
{
    letter(U'1');
    LineNode* three = cell({{U'5', 2200}, {U'3', 2600}});
    LineNode* five = cell({{U'5', 2200}, {U'3', 2600}});
    letter(U'7');
    // Rows are stored from the bottom: white the four left columns of the top six rows.
    for (int y = 14; y < 20; ++y) {
        for (int x = 0; x < 4; ++x)
            three->cellBitmap[y * 10 + x] = 1;
    }
    run();
    EXPECT_EQ(read(three), U'3');
    EXPECT_EQ(read(five), U'5');
}

} // namespace
