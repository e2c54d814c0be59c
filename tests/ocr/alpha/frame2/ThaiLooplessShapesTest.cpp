// The loopless-letter tests on clusters drawn in the training and the held-out faces at the sizes the
// reading lines are drawn: every test answers the drawn letter or takes no decision, never a
// look-alike, and tells Noto Sans Thai's loopless letters at 32 px; and the line pass that puts
// their readings first.

#include "ocr/alpha/frame2/thai/ThaiLooplessShapes.h"
#include "ocr/alpha/frame2/thai/ThaiClasses.h"
#include "tests/ocr/alpha/frame2/ThaiDrawnCells.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

const char* const kFaces[] = {"tlwg/Garuda.ttf", "tlwg/Kinnari.ttf", "tlwg/Loma.ttf", "tlwg/Purisa.ttf",
    "tlwg/Sawasdee.ttf", "tlwg/TlwgTypo.ttf", "tlwg/Umpush.ttf", "tlwg/Waree.ttf", "freefont/FreeSerif.ttf",
    "tlwg/Norasi.ttf", "noto/NotoSansThai-Regular.ttf", "noto/NotoSerifThai-Regular.ttf"};
constexpr const char* kNotoSans = "noto/NotoSansThai-Regular.ttf";
constexpr int kSizes[] = {20, 32, 48};

constexpr char16_t kNgoNgu = 0x0E07;
constexpr char16_t kLoLing = 0x0E25;
constexpr char16_t kSoSuea = 0x0E2A;
constexpr char16_t kMaiHanAkat = 0x0E31;
constexpr char16_t kMaiTho = 0x0E49;

std::unique_ptr<FontFace> openFace(const char* file)
{
    return FontFace::open(std::string("/usr/share/fonts/truetype/") + file);
}

uint16_t classOf(std::u16string_view codes)
{
    return static_cast<uint16_t>(ThaiCodesToClass(codes.data(), static_cast<int>(codes.size())));
}

// A drawn cluster's ink: the component with the most pixels, and the largest one above it.
struct DrawnInk {
    LineFixture line;
    ThaiCellMask mask;
    const BitmapInkComponent* body = nullptr;
    const BitmapInkComponent* mark = nullptr;

    bool draw(FontFace& face, std::u16string_view text, int size)
    {
        const LineNode* node = addDrawnCell(line, face, text, size, 0);
        if (node == nullptr || !BuildThaiCellMask(node, mask))
            return false;
        const ThaiCellInk ink = FindThaiCellInk(mask);
        body = ink.body;
        mark = ink.mark;
        return body != nullptr;
    }
    char16_t test(char16_t (*resolve)(const ThaiGlyphSubject&), const BitmapInkComponent& c, char16_t asked) const
    {
        return resolve({mask, line.line->firstChild, c, asked});
    }
};

TEST(ThaiLooplessShapes, OnlyNgoNguDrawnFromTheTopAsOneDiagonalIsNgoNgu)
{
    for (const char* file : kFaces) {
        const std::unique_ptr<FontFace> face = openFace(file);
        ASSERT_NE(face, nullptr) << file;
        for (const int size : kSizes) {
            // Every consonant: an upright stem, a loop or a head at the top left is no ngo ngu's.
            for (char16_t drawn = 0x0E01; drawn <= 0x0E2E; ++drawn) {
                DrawnInk ink;
                if (!ink.draw(*face, std::u16string(1, drawn), size))
                    continue;
                const char16_t answer = ink.test(ResolveNgoNguShape, *ink.body, 0x0E1A);
                if (drawn == kNgoNgu && std::string(file) == kNotoSans)
                    EXPECT_EQ(answer, kNgoNgu) << size << " px";
                else if (drawn != kNgoNgu)
                    EXPECT_EQ(answer, 0) << file << " " << size << " px: " << static_cast<int>(drawn);
            }
        }
    }
}

// Noto Sans Thai's ngo ngu at 32 px as the page road thresholds it: its left edge jags back a pixel
// every few rows.
const std::initializer_list<const char*> kJaggedNgoNgu = {
    ".##.##.......##.....##.........",
    "#######.....##########.........",
    "######......###########.##.....",
    "######......##############.....",
    "..#####......##...#########....",
    "...######..........##########..",
    "...######..........#..#######..",
    "...#####...............#####...",
    "..######................#####..",
    "..######.................######",
    "....#####................######",
    ".....######..............#####.",
    ".....######.............######.",
    ".....#####..............######.",
    "....######................####.",
    "....######.................###.",
    "......####.................###.",
    ".......###.................###.",
    ".......####................###.",
    ".......######..............###.",
    ".......######.............####.",
    ".......#####............######.",
    "......######............######.",
    "......######.............#####.",
    "........#####............######",
    ".........######..........######",
    ".........######.........#####..",
    ".........#####.........#####...",
    "........######........#######..",
    "........######.......########..",
    "..........#####.....#######....",
    "...........#####...#######.....",
    "..........#######.#######......",
    "..........##############.......",
};

TEST(ThaiLooplessShapes, NgoNguWithAJaggedEdgeIsNgoNgu)
{
    LineFixture f;
    const LineNode* node = f.addArtCell(0, kJaggedNgoNgu);
    DrawnInk ink;
    ASSERT_TRUE(BuildThaiCellMask(node, ink.mask));
    ASSERT_EQ(ink.mask.components.size(), 1u);
    EXPECT_EQ(ResolveNgoNguShape({ink.mask, node, ink.mask.components.front(), 0x0E1B}), kNgoNgu);
}

TEST(ThaiLooplessShapes, LoLingIsTheLetterWithoutSoSueasTail)
{
    for (const char* file : kFaces) {
        const std::unique_ptr<FontFace> face = openFace(file);
        ASSERT_NE(face, nullptr) << file;
        for (const int size : kSizes) {
            for (const char16_t drawn : {kLoLing, kSoSuea}) {
                DrawnInk ink;
                ASSERT_TRUE(ink.draw(*face, std::u16string(1, drawn), size)) << file;
                const char16_t answer = ink.test(ResolveLoLingTailShape, *ink.body, kSoSuea);
                if (drawn == kSoSuea)
                    EXPECT_EQ(answer, 0) << file << " " << size << " px";
                else if (std::string(file) == kNotoSans && size >= 32)
                    EXPECT_EQ(answer, kLoLing) << size << " px";
            }
        }
    }
}

TEST(ThaiLooplessShapes, AFlatMarkWithItsHeadAtTheLeftIsMaiHanAkat)
{
    for (const char* file : kFaces) {
        const std::unique_ptr<FontFace> face = openFace(file);
        ASSERT_NE(face, nullptr) << file;
        for (const int size : kSizes) {
            for (const char16_t base : {u'\u0E01', u'\u0E19', u'\u0E17', u'\u0E2B'}) {
                for (const char16_t mark : {kMaiHanAkat, kMaiTho}) {
                    DrawnInk ink;
                    const char16_t cluster[] = {base, mark};
                    ASSERT_TRUE(ink.draw(*face, {cluster, 2}, size)) << file;
                    const bool notoSans32 = std::string(file) == kNotoSans && size == 32;
                    // A mark that touches its letter is not the test's to judge.
                    ASSERT_TRUE(ink.mark != nullptr || !notoSans32);
                    if (ink.mark == nullptr)
                        continue;
                    const char16_t answer = ink.test(ResolveFlatMaiHanAkatShape, *ink.mark, kMaiTho);
                    EXPECT_TRUE(answer == 0 || answer == mark)
                        << file << " " << size << " px: " << static_cast<int>(mark);
                    if (notoSans32)
                        EXPECT_EQ(answer, mark == kMaiHanAkat ? kMaiHanAkat : 0);
                }
            }
        }
    }
}

// Noto Sans Thai at 32 px. Each cell gets its reading, with (class, distance) candidates.
struct LineCell {
    std::u16string drawn;
    std::u16string read;
    std::u16string offered; // a second candidate, or empty
    std::u16string after; // the best reading after the pass
};

void readAs(LineNode* n, const LineCell& c)
{
    n->result.count = 0;
    for (const std::u16string* codes : {&c.read, &c.offered}) {
        if (codes->empty())
            continue;
        n->result.candidates[n->result.count] = classOf(*codes);
        n->result.distances[n->result.count] = static_cast<uint16_t>(1200 + 100 * n->result.count);
        ++n->result.count;
    }
}

TEST(ThaiLooplessShapes, TheLinePassPutsTheShapesReadingFirst)
{
    const std::unique_ptr<FontFace> face = openFace(kNotoSans);
    ASSERT_NE(face, nullptr);
    const LineCell lines[][3] = {
        // Ngo ngu comes first unoffered, also for a reading with a mark the cell has no ink for; bo
        // baimai stays.
        {{u"\u0E07", u"\u0E1A", u"", u"\u0E07"}, {u"\u0E1A", u"\u0E1A", u"\u0E07", u"\u0E1A"},
            {u"\u0E07", u"\u0E1B\u0E4A", u"", u"\u0E07"}},
        // A mark drawn above the letter is no part of it: the test leaves the reading alone.
        {{u"\u0E07\u0E48", u"\u0E1A\u0E48", u"", u"\u0E1A\u0E48"}, {u"\u0E19", u"\u0E19", u"", u"\u0E19"},
            {u"\u0E21", u"\u0E21", u"\u0E07", u"\u0E21"}},
        // Ngo ngu read as a Latin D between Thai letters, po pla with mai tri its best Thai
        // candidate: ngo ngu comes first. Beside a Latin letter, or with a Thai candidate that is no
        // upright look-alike, the D stays.
        {{u"\u0E19", u"\u0E19", u"", u"\u0E19"}, {u"\u0E07", u"D", u"\u0E1B\u0E4A", u"\u0E07"},
            {u"\u0E21", u"\u0E21", u"", u"\u0E21"}},
        {{u"\u0E07", u"D", u"\u0E1B\u0E4A", u"D"}, {u"\u0E19", u"m", u"", u"m"},
            {u"\u0E21", u"\u0E21", u"", u"\u0E21"}},
        {{u"\u0E19", u"\u0E19", u"", u"\u0E19"}, {u"\u0E07", u"D", u"\u0E14", u"D"},
            {u"\u0E21", u"\u0E21", u"", u"\u0E21"}},
        // Lo ling read as so suea or as a Latin a between Thai letters, when offered.
        {{u"\u0E15", u"\u0E15", u"", u"\u0E15"}, {u"\u0E25", u"a", u"\u0E25", u"\u0E25"},
            {u"\u0E25", u"\u0E2A", u"\u0E25", u"\u0E25"}},
        // Beside a Latin letter the a is left alone; unoffered, lo ling does not come.
        {{u"\u0E25", u"a", u"\u0E25", u"a"}, {u"\u0E25", u"m", u"", u"m"}, {u"\u0E25", u"\u0E2A", u"", u"\u0E2A"}},
        // Mai han-akat read as mai tho, when offered; a real mai tho stays.
        {{u"\u0E19\u0E31", u"\u0E19\u0E49", u"\u0E19\u0E31", u"\u0E19\u0E31"},
            {u"\u0E19\u0E49", u"\u0E19\u0E49", u"\u0E19\u0E31", u"\u0E19\u0E49"},
            {u"\u0E19\u0E31", u"\u0E19\u0E49", u"", u"\u0E19\u0E49"}},
    };
    for (const auto& cells : lines) {
        LineFixture f;
        std::vector<LineNode*> nodes;
        for (const LineCell& c : cells) {
            LineNode* n = addDrawnCell(f, *face, c.drawn, 32, f.last() == nullptr ? 0 : f.last()->box.right + 3);
            ASSERT_NE(n, nullptr);
            readAs(n, c);
            nodes.push_back(n);
        }
        CheckThaiLooplessLetters(f.line);
        for (size_t i = 0; i < nodes.size(); ++i) {
            EXPECT_EQ(nodes[i]->result.candidates[0], classOf(cells[i].after)) << static_cast<int>(cells[i].drawn[0]);
            EXPECT_GE(nodes[i]->result.count, 1);
        }
    }
}

} // namespace
