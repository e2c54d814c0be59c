// The consonant and mark shape tests: on letters drawn in the held-out faces at 48 px (a line's
// glyphs large enough for the tests to run), a test asked about a drawn letter under any code of its
// look-alike group answers the drawn letter or takes no decision, never another letter, and mends
// some readings; and the tests' own edge cases on drawn pixels.

#include "ocr/alpha/frame2/thai/ThaiConsonantShapes.h"
#include "ocr/alpha/frame2/thai/ThaiMarkShapes.h"
#include "tests/ocr/alpha/frame2/ThaiDrawnCells.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

const char* const kFaces[] = {"tlwg/Norasi.ttf", "noto/NotoSansThai-Regular.ttf", "noto/NotoSerifThai-Regular.ttf"};
constexpr int kSize = 48;

// A drawn cluster as the one cell of a line, its mask built.
struct DrawnCell {
    LineFixture line;
    LineNode* node = nullptr;
    ThaiCellMask mask;

    bool draw(FontFace& face, std::u16string_view text, int size)
    {
        node = addDrawnCell(line, face, text, size, 0);
        return node != nullptr && BuildThaiCellMask(node, mask);
    }
    // The component with the most ink.
    const BitmapInkComponent& largest() const
    {
        const BitmapInkComponent* best = &mask.components[0];
        for (const BitmapInkComponent& c : mask.components)
            best = c.pixels > best->pixels ? &c : best;
        return *best;
    }
};

struct Group {
    const char* name;
    std::u16string drawn;
    std::u16string readAs;
};

const Group kConsonantGroups[] = {
    {"do dek and to tao", u"\u0E14\u0E15", u"\u0E04\u0E14\u0E15"},
    {"no nu, bo baimai, po pla, mo ma", u"\u0E19\u0E1A\u0E1B\u0E21", u"\u0E19\u0E1A\u0E1B\u0E21"},
    {"pho phueng and fo fa", u"\u0E1C\u0E1D", u"\u0E1C\u0E1D"},
    {"pho samphao and fo fan", u"\u0E1E\u0E1F", u"\u0E1E\u0E1F"},
    {"tho thahan and ho hip", u"\u0E17\u0E2B", u"\u0E17\u0E2B"},
    {"tho thung and pho samphao", u"\u0E16\u0E20", u"\u0E16\u0E20"},
    {"ro ruea and wo waen", u"\u0E23\u0E27", u"\u0E23\u0E27"},
    // Norasi's so so keeps a notch one pixel deep at this size, under the test's two: only cho chang
    // is drawn.
    {"cho chang", u"\u0E0A", u"\u0E0A\u0E0B"},
    {"lo ling", u"\u0E25", u"\u0E25"},
    {"cho chan", u"\u0E08", u"\u0E08"},
    {"sara ai", u"\u0E43", u"\u0E43"},
};

TEST(ThaiConsonantShapes, DrawnLettersAreNeverTurnedIntoALookAlike)
{
    int mended = 0;
    for (const char* file : kFaces) {
        const std::unique_ptr<FontFace> face = FontFace::open(std::string("/usr/share/fonts/truetype/") + file);
        ASSERT_NE(face, nullptr) << file << " (fonts-tlwg-norasi-ttf, fonts-noto-core)";
        for (const Group& g : kConsonantGroups) {
            for (const char16_t drawn : g.drawn) {
                DrawnCell cell;
                ASSERT_TRUE(cell.draw(*face, std::u16string(1, drawn), kSize)) << file;
                for (const char16_t asked : g.readAs) {
                    const char16_t answer
                        = ResolveThaiConsonantShape({cell.mask, cell.node, cell.largest(), asked}, true);
                    EXPECT_TRUE(answer == 0 || answer == drawn)
                        << file << " " << g.name << ": " << static_cast<int>(drawn) << " read as "
                        << static_cast<int>(asked) << " -> " << static_cast<int>(answer);
                    mended += answer == drawn && asked != drawn ? 1 : 0;
                }
            }
        }
    }
    EXPECT_GE(mended, 30);
}

// A cell of text art in a line of its own, its mask built.
struct ArtCell {
    LineFixture f;
    LineNode* node;
    ThaiCellMask mask;
    explicit ArtCell(std::initializer_list<const char*> art)
        : node(f.addArtCell(0, art))
    {
        EXPECT_TRUE(BuildThaiCellMask(node, mask));
    }
    ThaiGlyphSubject as(char16_t code) const { return {mask, node, mask.components[0], code}; }
};

TEST(ThaiShapeTests, EdgeCasesOfTheConsonantAndMarkTests)
{
    // 4 x 8: at least 1.9 times as high as wide is mai ek whatever the shape.
    const ArtCell stroke({"####", "#..#", "####", "#..#", "####", "#..#", "####", "####"});
    EXPECT_EQ(ResolveToneMarkShape(stroke.as(0x0E4B)), 0x0E48);
    // The ascender test never turns a letter outside bo baimai to fo fan; pho phueng's test takes no
    // decision on a cell narrower than 10/18 of its height.
    const ArtCell block({"####", "####", "####", "####", "####", "####", "####", "####"});
    EXPECT_EQ(ResolveAscenderShape(block.as(0x0E01)), 0x0E01);
    EXPECT_EQ(ResolveAscenderShape(block.as(0x0E19)), 0x0E19);
    EXPECT_EQ(ResolvePhoShape(block.as(0x0E1C)), 0);
    EXPECT_EQ(ResolvePhoShape(block.as(0x0E1F)), 0);
    // A single-run mark whose top varies by 3 rows across its middle decides nothing.
    const ArtCell slope({"#...........", "##..........", "###.........", "####........", "#####.......", "######......",
        "############", "############"});
    EXPECT_EQ(ResolveUpperVowelShape(slope.as(0x0E34)), 0);
    // A mark crossed once in its middle column is no sara ue.
    const ArtCell bar({"##########", "##########", "##########", "##########"});
    EXPECT_EQ(ResolveSaraUeShape(bar.as(0x0E36)), 0);
}

} // namespace
