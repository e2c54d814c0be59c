// The late Thai passes: sara am put back together from a nikhahit and a sara aa, and the
// punctuation of web and e-mail addresses.

#include "ocr/alpha/common/CellReadings.h"
#include "ocr/alpha/frame2/thai/ThaiAddressPunctuation.h"
#include "ocr/alpha/frame2/thai/ThaiClasses.h"
#include "ocr/alpha/frame2/thai/ThaiSaraAm.h"
#include "tests/ocr/alpha/frame2/ThaiReadCells.h"

#include <gtest/gtest.h>

#include <string>

namespace {

uint16_t cls(char16_t code)
{
    return ThaiUnicodeToClass(code);
}

// The class of a combined code sequence; the test fails without one.
uint16_t combined(std::u16string_view codes)
{
    const int32_t c = ThaiCodesToClass(codes.data(), static_cast<int>(codes.size()));
    EXPECT_GE(c, 0);
    return static_cast<uint16_t>(c);
}

// The line read back, one character a cell (a space for a space cell, "?" for a combined class).
std::u16string text(const LineFixture& f)
{
    std::u16string out;
    for (const LineNode* n = f.line->firstChild; n != nullptr; n = n->next) {
        const std::span<const char16_t> codes = ThaiClassCodes(FirstClass(n));
        out += n->spaceFlag != 0 ? std::u16string(u" ") : std::u16string(codes.begin(), codes.end());
    }
    return out;
}

// Cells 10 columns wide, 2 apart; a space of the given width where the text has one.
void addText(LineFixture& f, std::u16string_view line, int spaceWidth = 4)
{
    int left = f.last() != nullptr ? f.last()->box.right + 3 : 0;
    for (const char16_t c : line) {
        if (c == u' ') {
            f.addCell(0, left, left + spaceWidth - 1, 20, true);
            left += spaceWidth + 2;
        } else {
            addRead(f, left, left + 9, 0, 19, {{cls(c), 800}, {cls(u'~'), 1500}});
            left += 12;
        }
    }
}

TEST(ThaiSaraAm, ANikhahitOverTheConsonantAndASaraAaComposeSaraAm)
{
    struct Case {
        const char* what;
        std::u16string before; // the codes of the cell before the sara aa
        bool marked;
        std::u16string expected;
    };
    const Case cases[] = {
        {"nikhahit", u"\u0E01\u0E4D", false, u"\u0E01\u0E33"},
        {"mai han-akat the mark check put there", u"\u0E01\u0E31", true, u"\u0E01\u0E33"},
        {"mai han-akat of its own stays", u"\u0E01\u0E31", false, u"\u0E01\u0E31\u0E32"},
        {"a bare consonant", u"\u0E01", false, u"\u0E01\u0E32"},
    };
    for (const Case& c : cases) {
        LineFixture f;
        LineNode* q = addRead(f, 0, 9, 0, 19, {{c.before.size() == 1 ? cls(c.before[0]) : combined(c.before), 800}});
        q->saraAmMark = c.marked ? 1 : 0;
        addRead(f, 12, 19, 0, 14, {{kThaiClassSaraAa, 800}});
        ComposeThaiSaraAm(f.line);
        EXPECT_EQ(text(f), c.expected) << c.what;
        EXPECT_EQ(q->saraAmMark, 0) << c.what;
    }
}

TEST(ThaiAddressPunctuation, AddressesGetTheirSlashesStopsAndNoSpaces)
{
    struct Case {
        const char* what;
        std::u16string line;
        std::u16string expected;
    };
    const Case cases[] = {
        {"no address: commas and spaces stay", u"a,b . c", u"a,b . c"},
        {"two bars before www", u"http:llwww . th", u"http://www.th"},
        {"a bar and a slash before www", u"http:l/www", u"http://www"},
        {"a slash and a bar before www", u"http:/lwww", u"http://www"},
        {"spaces before www stay", u"a . www . b", u"a . www.b"},
        {"an e-mail address", u"ab @ c , th", u"ab@c.th"},
    };
    for (const Case& c : cases) {
        LineFixture f;
        addText(f, c.line);
        LineNode* textLine = f.line;
        FixThaiAddressPunctuation(textLine, f.area, 10);
        EXPECT_EQ(text(f), c.expected) << c.what;
    }
    // A space as wide as 0.8 W stays beside an "@".
    LineFixture wide;
    addText(wide, u"ab @c", 8);
    FixThaiAddressPunctuation(wide.line, wide.area, 10);
    EXPECT_EQ(text(wide), u"ab @c");
    // An "@" as wide as 1.5 W is no address sign.
    LineFixture broad;
    addText(broad, u"a,b");
    addRead(broad, 40, 54, 0, 19, {{cls(u'@'), 800}});
    addText(broad, u"c");
    FixThaiAddressPunctuation(broad.line, broad.area, 10);
    EXPECT_EQ(text(broad), u"a,b@c");
}

} // namespace
