// The signs of web and e-mail addresses in a Vietnamese line of class cells.

#include "ocr/alpha/english_vietnamese/VietnameseSymbolRepairs.h"
#include "ocr/alpha/english_vietnamese/VietnameseModule.h"
#include "ocr/alpha/frame1/FirstFrameModule.h"
#include "tests/ocr/alpha/common/LineFixtures.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct SymbolCase {
    const char* name;
    const char16_t* read; // "_" a space 4 columns wide, " " one 9 wide; letters 8 wide, "@" atWidth
    int atWidth;
    const char16_t* repaired;
};

// Character width 10: a space narrower than 8 columns goes, an "@" of 15 or more is no trigger.
const SymbolCase kSymbolCases[] = {
    {"strokes before www", u"lIwww.a,b", 8, u"//www.a.b"},
    {"a stroke after a slash", u"x/Iwww", 8, u"x//www"},
    {"a stroke before a slash", u"l/www", 8, u"//www"},
    {"a stroke and a letter", u"xIwww", 8, u"xIwww"},
    {"www keeps its spaces", u"www.abc_,_vn", 8, u"www.abc . vn"},
    {"narrow spaces beside @", u"ab_@_cd.ef", 8, u"ab@cd.ef"},
    {"a space before a comma stays", u"ab@cd_,vn", 8, u"ab@cd .vn"},
    {"a wide space stays", u"ab @cd", 8, u"ab @cd"},
    {"a wide @", u"ab@cd,e", 15, u"ab@cd,e"},
    {"no address", u"a,b_._c", 8, u"a,b . c"},
};

TEST(VietnameseSymbolRepairs, AddressLines)
{
    const ClassTables& tables = vietnameseModule().tables();
    for (const SymbolCase& c : kSymbolCases) {
        SCOPED_TRACE(c.name);
        LineFixture f;
        int left = 0;
        for (const char16_t* p = c.read; *p != 0; ++p) {
            const bool space = *p == u'_' || *p == u' ';
            const int width = *p == u'_' ? 4 : *p == u' ' ? 9 : *p == u'@' ? c.atWidth : 8;
            f.addCell(space ? uint16_t {0} : tables.classOf(*p), left, left + width - 1, 12, space);
            left += width + 2;
        }
        RepairVietnameseSymbols(tables, f.area, f.line, 10);
        std::u16string read;
        for (const LineNode* n = f.line->firstChild; n != nullptr; n = n->next)
            read.push_back(
                n->spaceFlag != 0 ? u' ' : static_cast<char16_t>(tables.classCodes[n->result.candidates[0]]));
        EXPECT_EQ(read, c.repaired);
    }
}

} // namespace
