// The look-alike checks of a matched Hindi cell: the Latin letter pairs, the bars against the
// exclamation mark, the Devanagari two against the question mark and the full stop against the high
// small marks, each only when its alternative is close behind.

#include "ocr/alpha/frame2/hindi/HindiLookAlikeChecks.h"
#include "ocr/alpha/frame2/hindi/HindiClasses.h"
#include "ocr/alpha/frame2/hindi/HindiDistanceCalibration.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

constexpr auto cls = HindiCodeToClass;

// A cell from text art: rows top first, separated by '/', '#' ink; stored from the lower row.
struct Art {
    explicit Art(std::string_view art)
    {
        std::vector<std::string_view> rows;
        for (size_t start = 0; start <= art.size();) {
            const size_t end = std::min(art.find('/', start), art.size());
            rows.push_back(art.substr(start, end - start));
            start = end + 1;
        }
        const auto w = static_cast<int16_t>(rows.front().size());
        const auto h = static_cast<int16_t>(rows.size());
        pixels.assign(static_cast<size_t>(w) * static_cast<size_t>(h), 255);
        for (int16_t y = 0; y < h; ++y) {
            for (int16_t x = 0; x < w; ++x) {
                if (rows[static_cast<size_t>(h - 1 - y)][static_cast<size_t>(x)] == '#')
                    pixels[static_cast<size_t>(y * w + x)] = 0;
            }
        }
        cell = HindiCell {w, h, kHindiAllClasses, pixels.data()};
    }

    std::vector<uint8_t> pixels;
    HindiCell cell;
};

// A solid bar of w x h, or one with its rows gapRow and gapRow + 1 (from the bottom) blank.
Art bar(int w, int h, int gapRow = -1)
{
    std::string art;
    for (int y = h - 1; y >= 0; --y) {
        art += std::string(static_cast<size_t>(w), gapRow >= 0 && (y == gapRow || y == gapRow + 1) ? '.' : '#');
        art += y > 0 ? "/" : "";
    }
    return Art(art);
}

// A normalised grid whose columns 5..58 hold ink in the given rows (top first).
NormalisedCharImage columnsInked(std::initializer_list<int> inkedRows)
{
    NormalisedCharImage grid {};
    for (int x = 5; x <= 58; ++x) {
        for (const int r : inkedRows)
            grid.pixels[r][x] = 1;
    }
    return grid;
}

// A normalised grid whose right half holds the given numbers of ink pixels above and below its middle.
NormalisedCharImage rightHalf(int above, int below)
{
    NormalisedCharImage grid {};
    for (int i = 0; i < above + below; ++i) {
        const int row = i < above ? i / 32 : 32 + (i - above) / 32;
        grid.pixels[row][32 + i % 32] = 1;
    }
    return grid;
}

CellCandidateBlock record(std::initializer_list<std::pair<char16_t, uint16_t>> candidates)
{
    CellCandidateBlock r;
    for (const auto& [code, distance] : candidates) {
        r.candidates[r.count] = cls(code);
        r.distances[r.count++] = distance;
    }
    return r;
}

TEST(HindiLookAlikeChecks, CloseAlternativesWinByTheCellsShape)
{
    const NormalisedCharImage blank {};
    const Art rWithBar("#########./#.......#./#........#/#........#/#.......#./########../#...#...../#....#..../"
                       "#.....#.../#......#../#.......#./#........#");
    const Art waist("..####../.#....#./#......#/.#....#./..#..#../.#....#./#......#");
    const Art ring("..####../.#....#./#......#/#......#/#......#/#......#/.#....#./..####..");
    const Art solid = bar(3, 15);
    const Art exclamation = bar(3, 15, 2);
    const Art tallBackslash = bar(2, 15);
    const Art squatBackslash = bar(5, 15);
    const Art highMark = bar(4, 9);
    const Art lowMark = bar(4, 6);
    struct Case {
        const char* what;
        const Art* art;
        NormalisedCharImage grid;
        CellCandidateBlock in;
        char16_t best;

        uint16_t expected() const { return cls(best); }
    };
    // Just past a gate of the given ratio over a best of 1000: the calibration's power widens the
    // gates as it widens the distances.
    const auto beyond = [](double ratio) {
        return static_cast<uint16_t>(1000 * CalibratedRatio(kHindiDistanceCalibration, ratio) + 10);
    };
    const Case cases[] = {
        {"c crossed by a bar is e", &solid, columnsInked({2, 3, 20, 21}), record({{u'c', 1000}, {u'e', 1200}}), u'e'},
        {"C crossed by a bar is e", &solid, columnsInked({2, 20}), record({{u'C', 1000}, {u'e', 1300}}), u'e'},
        {"c with one arc stays", &solid, columnsInked({2, 3, 5}), record({{u'c', 1000}, {u'e', 1200}}), u'c'},
        {"c with e too far stays", &solid, columnsInked({2, 20}), record({{u'c', 1000}, {u'e', beyond(1.3)}}), u'c'},
        {"G a little heavier low is C", &solid, rightHalf(100, 110), record({{u'G', 1000}, {u'C', 1100}}), u'C'},
        {"G much heavier low stays", &solid, rightHalf(100, 150), record({{u'G', 1000}, {u'C', 1100}}), u'G'},
        {"G with only c second stays", &solid, rightHalf(100, 110), record({{u'G', 1000}, {u'c', 1100}}), u'G'},
        {"A with a top bar is R", &rWithBar, blank, record({{u'A', 1000}, {u'R', 1200}}), u'R'},
        {"A open at the top is H", &waist, blank, record({{u'A', 1000}, {u'R', 1200}, {u'H', 1150}}), u'H'},
        {"A with H beyond 1.2 stays", &waist, blank, record({{u'A', 1000}, {u'R', 1200}, {u'H', beyond(1.2)}}), u'A'},
        {"A without R tries no H", &waist, blank, record({{u'A', 1000}, {u'H', 1100}}), u'A'},
        {"Q as a plain ring is O", &ring, blank, record({{u'Q', 1000}, {u'O', 1100}}), u'O'},
        {"! without a gap is the bar", &solid, blank, record({{u'!', 1000}, {u'x', 1010}, {u'l', 1100}}), u'l'},
        {"! with its gap stays", &exclamation, blank, record({{u'!', 1000}, {u'1', 1100}}), u'!'},
        {"1 with a gap is !", &exclamation, blank, record({{u'1', 1000}, {u'!', 1100}}), u'!'},
        {"danda with a gap is !", &exclamation, blank, record({{u'\u0964', 1000}, {u'!', 1100}}), u'!'},
        {"danda with ! too far stays", &exclamation, blank, record({{u'\u0964', 1000}, {u'!', beyond(1.3)}}),
            u'\u0964'},
        {"solid tall backslash is the bar", &tallBackslash, blank, record({{u'\\', 1000}, {u'!', 1100}, {u'|', 1200}}),
            u'|'},
        {"solid squat backslash stays", &squatBackslash, blank, record({{u'\\', 1000}, {u'!', 1100}, {u'|', 1200}}),
            u'\\'},
        {"two with a gap is ?", &exclamation, blank, record({{u'\u0968', 1000}, {u'?', 1100}}), u'?'},
        {"two without one stays", &solid, blank, record({{u'\u0968', 1000}, {u'?', 1100}}), u'\u0968'},
        {"high full stop is the comma", &highMark, blank,
            record({{u'.', 1000}, {u'o', 1050}, {u'-', 1080}, {u',', 1100}}), u','},
        {"squat full stop stays", &lowMark, blank, record({{u'.', 1000}, {u',', 1100}}), u'.'},
        {"comma beyond the fifth stays", &highMark, blank,
            record({{u'.', 1000}, {u'o', 1010}, {u'-', 1020}, {u'x', 1030}, {u'z', 1040}, {u',', 1050}}), u'.'},
    };
    for (const Case& c : cases) {
        CellCandidateBlock r = c.in;
        CheckHindiLookAlikes(c.grid, c.art->cell, r);
        EXPECT_EQ(r.candidates[0], c.expected()) << c.what;
        EXPECT_EQ(r.count, c.in.count) << c.what;
    }
    // The promoted "C" takes a distance just below the "G" it replaced.
    CellCandidateBlock g = record({{u'G', 1000}, {u'C', 1100}});
    CheckHindiLookAlikes(rightHalf(100, 110), solid.cell, g);
    EXPECT_EQ(g.distances[0], 999);
    EXPECT_EQ(g.candidates[1], cls(u'G'));
}

} // namespace
