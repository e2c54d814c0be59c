// The Arabic line's stages from component roles to letter cells: the whole chain on words drawn in
// the held-out faces.

#include "ocr/alpha/frame2/arabic/ArabicLineStages.h"

#include "tests/ocr/alpha/common/LineFixtures.h"
#include "tests/support/SkipUnlessInstalled.h"
#include "tools/glyphs/GlyphRenderer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

const char* kNaskh = "/usr/share/fonts/truetype/noto/NotoNaskhArabic-Regular.ttf";

struct DrawnLine {
    LineWorkArea area;
    LabelMap labels;
    LineNode* line = nullptr;
    ArabicStageMeasures measures;
    bool ok = false;

    DrawnLine(const std::u32string& text, int size, const char* font = kNaskh)
    {
        std::unique_ptr<FontFace> face = FontFace::open(font);
        if (face == nullptr)
            return;
        RenderStyle style;
        style.pixelSize = size;
        BitmapPTR image {};
        if (face->renderLine(text, style, image))
            cut(image);
        releaseBitmapBlock(image);
    }
    explicit DrawnLine(const BitmapPTR& image) { cut(image); }
    ~DrawnLine() { ReleaseLineWorkArea(area); }

    void cut(const BitmapPTR& image)
    {
        line = CutArabicLineIntoPieces(image, area, labels, measures);
        ok = line != nullptr;
    }

    // The forms of the pieces, left to right, '_' for a space.
    std::string forms() const
    {
        std::string out;
        for (const LineNode* c = line->firstChild; c != nullptr; c = c->next)
            out.push_back(c->spaceFlag != 0 ? '_' : static_cast<char>('0' + c->arabic.form));
        return out;
    }
};

// A drawn joined word comes out as pieces from its left: final, medial ..., initial; each piece
// holds its cell, and no mark stays in the list.
TEST(ArabicLineStages, AJoinedWordsPiecesTakeTheirFormsAndCells)
{
    SKIP_OR_FAIL_UNDER_CI(std::filesystem::exists(kNaskh), "fonts-noto-core is missing");
    for (int size : {32, 48}) {
        DrawnLine d(U"كتب", size);
        ASSERT_TRUE(d.ok) << size;
        EXPECT_EQ(d.forms(), "321") << size;
        std::vector<int> marks;
        for (const LineNode* n = d.line->firstChild; n != nullptr; n = n->next) {
            EXPECT_EQ(n->arabic.role, 1);
            EXPECT_NE(n->cellBitmap, nullptr);
            marks.push_back(n->arabic.markCount);
        }
        // The beh's dot under the final piece, the teh's over the middle one, none on the kaf.
        EXPECT_GE(marks[0], 1) << size;
        EXPECT_GE(marks[1], 1) << size;
        EXPECT_EQ(marks[2], 0) << size;
    }
}

// The marks each piece holds, left to right, spaces left out.
std::vector<int> pieceMarks(const DrawnLine& d)
{
    std::vector<int> marks;
    for (const LineNode* n = d.line->firstChild; n != nullptr; n = n->next)
        if (n->spaceFlag == 0)
            marks.push_back(n->arabic.markCount);
    return marks;
}

// A word drawn in a held-out face at a size, the forms of its pieces and, when given, the marks
// each holds.
struct DrawnWord {
    const char* face;
    int size;
    const char32_t* word;
    const char* forms;
    std::vector<int> marks;
};

void expectPieces(const std::vector<DrawnWord>& words)
{
    const std::filesystem::path folder = "/usr/share/fonts/truetype/noto";
    for (const DrawnWord& w : words) {
        const std::string font = (folder / w.face).string();
        SKIP_OR_FAIL_UNDER_CI(std::filesystem::exists(font), w.face << " (fonts-noto-core) is missing");
        DrawnLine d(w.word, w.size, font.c_str());
        ASSERT_TRUE(d.ok) << w.face << " " << w.size;
        EXPECT_EQ(d.forms(), w.forms) << w.face << " " << w.size;
        if (!w.marks.empty())
            EXPECT_EQ(pieceMarks(d), w.marks) << w.face << " " << w.size;
    }
}

// The same word in the three held-out faces at each size.
std::vector<DrawnWord> inEveryFace(
    std::initializer_list<int> sizes, const char32_t* word, const char* forms, std::vector<int> marks = {})
{
    std::vector<DrawnWord> words;
    for (const char* face : {"NotoNaskhArabic-Regular.ttf", "NotoSansArabic-Regular.ttf", "NotoKufiArabic-Regular.ttf"})
        for (int size : sizes)
            words.push_back({face, size, word, forms, marks});
    return words;
}

// In small print the pen is two or three rows and a dot as small: the joins of one row stay joins
// (they were cut as thin columns, and the bit of join between became a piece of its own), and dots
// of three rows, or worn down to one or two, stay with their letters (they fell under the smallest
// size, or too far from their letter as counted in marks).
TEST(ArabicLineStages, SmallPrintKeepsItsJoinsAndDots)
{
    expectPieces({
        {"NotoSansArabic-Regular.ttf", 20, U"ذهب", "31_0", {1, 0, 1}},
        {"NotoSansArabic-Regular.ttf", 20, U"كتب", "321", {1, 2, 0}},
        {"NotoSansArabic-Regular.ttf", 32, U"ذهب", "31_0", {1, 0, 1}},
        {"NotoSansArabic-Regular.ttf", 32, U"كتب", "321", {1, 2, 0}},
        {"NotoSansArabic-Regular.ttf", 32, U"بيت", "321", {2, 2, 1}},
        {"NotoKufiArabic-Regular.ttf", 20, U"بيت", "321", {2, 2, 1}},
        {"NotoKufiArabic-Regular.ttf", 32, U"كتب", "321", {1, 2, 0}},
        // Naskh's teeth rise two rows over a pen of two, and a final alef is one column wide; a
        // medial beh's tooth rises as high as the minor height.
        {"NotoNaskhArabic-Regular.ttf", 20, U"ذهب", "31_0", {1, 0, 1}},
        {"NotoNaskhArabic-Regular.ttf", 20, U"الباكر", "31_321_0", {}},
        {"NotoNaskhArabic-Regular.ttf", 20, U"الطالب", "31_321_0", {}},
        {"NotoNaskhArabic-Regular.ttf", 20, U"عام", "0_31", {}},
    });
    // Worn down to a pixel or two, the two dots under the yeh and the two over the teh.
    const std::string sans = "/usr/share/fonts/truetype/noto/NotoSansArabic-Regular.ttf";
    SKIP_OR_FAIL_UNDER_CI(std::filesystem::exists(sans), "fonts-noto-core is missing");
    DrawnLine worn(U"بيت", 20, sans.c_str());
    ASSERT_TRUE(worn.ok);
    EXPECT_EQ(worn.forms(), "321");
    const std::vector<int> marks = pieceMarks(worn);
    ASSERT_EQ(marks.size(), 3U);
    EXPECT_EQ(marks[0], 2);
    EXPECT_EQ(marks[1], 2);
}

// The dots each piece's marks make, above and below its baseline, are counted before the marks
// leave the line: they are what the reading of the piece's cell is checked against.
TEST(ArabicLineStages, PiecesKeepTheDotsOfTheirMarks)
{
    const std::filesystem::path folder = "/usr/share/fonts/truetype/noto";
    using Dots = std::vector<std::pair<int, int>>;
    struct Case {
        const char* face;
        int size;
        const char32_t* word;
        Dots dots; // of the pieces from the left
    };
    const Case cases[] = {
        // A final teh (two above), a medial yeh (two below), an initial beh (one below).
        {"NotoSansArabic-Regular.ttf", 32, U"بيت", {{2, 0}, {0, 2}, {0, 1}}},
        {"NotoKufiArabic-Regular.ttf", 20, U"بيت", {{2, 0}, {0, 2}, {0, 1}}},
        // At 20 px a qaf's two dots are drawn a pixel high each: still a pair above.
        {"NotoSansArabic-Regular.ttf", 20, U"صدقاء", {{0, 0}, {0, 0}, {2, 0}, {0, 0}, {0, 0}}},
        // A final meem, a medial teh and noon, an initial beh.
        {"NotoSansArabic-Regular.ttf", 48, U"بنتم", {{0, 0}, {2, 0}, {1, 0}, {0, 1}}},
        // A hamza is no dot: the alef under it has no known dots; the lam-yeh none at all.
        {"NotoSansArabic-Regular.ttf", 32, U"إلى", {{0, 0}, {-1, -1}}},
    };
    for (const Case& c : cases) {
        const std::string font = (folder / c.face).string();
        SKIP_OR_FAIL_UNDER_CI(std::filesystem::exists(font), c.face << " (fonts-noto-core) is missing");
        DrawnLine d(c.word, c.size, font.c_str());
        ASSERT_TRUE(d.ok) << c.face << " " << c.size;
        Dots dots;
        for (const LineNode* n = d.line->firstChild; n != nullptr; n = n->next)
            if (n->spaceFlag == 0)
                dots.emplace_back(n->arabic.dotsAbove, n->arabic.dotsBelow);
        EXPECT_EQ(dots, c.dots) << c.face << " " << c.size;
    }
}

// A final yeh after a lam rises little over the join, but its bowl hangs under the baseline: that
// bowl is a letter, so the cut falls on the join between it and the lam (the lam kept the yeh), and
// never inside the bowl (Kufi's yeh, a bowl and a loop, stays whole).
TEST(ArabicLineStages, AFinalYehsBowlIsALetterOfItsOwn)
{
    expectPieces(inEveryFace({20, 32, 48}, U"على", "321"));
}

// Both dots under a final yeh stay with it: they hang below its bowl (in Sans and Kufi by more
// than the 7/10 of a dot once allowed), and the one off the bowl's centre has the other beside it,
// before or after it in the chain (Kufi spaces them most widely).
TEST(ArabicLineStages, BothDotsUnderAFinalYehStayWithIt)
{
    expectPieces(inEveryFace({32, 48}, U"في", "31", {2, 1}));
}

// A seen cut at its three teeth is put back together: in large print the joins between the teeth
// make one tooth's piece some columns wider than the next.
TEST(ArabicLineStages, ASeenCutAtItsTeethIsOneLetter)
{
    expectPieces({
        {"NotoKufiArabic-Regular.ttf", 48, U"درسا", "31_0_0", {}},
        {"NotoKufiArabic-Regular.ttf", 48, U"المدرسة", "31_0_321_0", {}},
        {"NotoSansArabic-Regular.ttf", 32, U"المدرسة", "31_0_321_0", {}},
    });
}

// Drawn large, as a page's line is scaled, the lam of "إلى" is still cut from the final yeh after
// it: every word of the line comes out in its letters' forms.
TEST(ArabicLineStages, TheLamOfIlaIsCutFromItsYehInLargePrint)
{
    const std::string sans = "/usr/share/fonts/truetype/noto/NotoSansArabic-Regular.ttf";
    SKIP_OR_FAIL_UNDER_CI(std::filesystem::exists(sans), "fonts-noto-core is missing");
    for (int size : {60, 80, 100}) {
        DrawnLine d(U"ذهب الولد إلى المدرسة", size, sans.c_str());
        ASSERT_TRUE(d.ok) << size;
        // From the left: seen-teh marbuta, reh, lam-meem-dal, alef, lam-yeh, alef with hamza,
        // lam-dal, lam-waw, alef, heh-beh, thal.
        EXPECT_EQ(d.forms(), "31_0_321_0_31_0_31_31_0_31_0") << size;
    }
}

// The pieces of a drawn line, each as its bottom row and its baseline, raised by some rows.
std::vector<std::pair<int, int>> raisedPieces(const DrawnLine& d, int rows)
{
    std::vector<std::pair<int, int>> out;
    for (const LineNode* n = d.line->firstChild; n != nullptr; n = n->next)
        if (n->spaceFlag == 0)
            out.emplace_back(n->arabic.ownBottom + rows, n->arabic.meanBaseline + rows);
    return out;
}

// Short words at 20 px, whose pen is two rows thick, give the baseline no run to take a point from,
// and the row of most ink stands in for it. It is judged against the bodies' own rows: a line cut
// from a page with blank rows under it keeps the pieces and baselines of the tightly drawn line,
// raised by those rows (judged against the image's rows, the row fell back to row 0 and every piece
// went). "إلى" has no wide body to take the row from: its upright bodies give it.
TEST(ArabicLineStages, BlankRowsUnderAThinPensLineOnlyRaiseItsPieces)
{
    const std::filesystem::path folder = "/usr/share/fonts/truetype/noto";
    const char* faces[] = {"NotoNaskhArabic-Regular.ttf", "NotoSansArabic-Regular.ttf", "NotoKufiArabic-Regular.ttf"};
    for (const char* face : faces)
        SKIP_OR_FAIL_UNDER_CI(std::filesystem::exists(folder / face), face << " (fonts-noto-core) is missing");
    constexpr int16_t kBlankRows = 40;
    RenderStyle style;
    style.pixelSize = 20;
    for (const char* faceName : faces) {
        std::unique_ptr<FontFace> face = FontFace::open((folder / faceName).string());
        ASSERT_NE(face, nullptr);
        for (const char32_t* word : {U"في", U"من", U"سمع", U"بيت", U"درس", U"إلى"}) {
            BitmapPTR image {};
            ASSERT_TRUE(face->renderLine(word, style, image));
            const int32_t height = image.header->height;
            const auto stride = static_cast<size_t>(dibStride(image.header->width, 1));
            LineImage padded(image.header->width, height + kBlankRows);
            std::memcpy(padded.bitmap.bits + kBlankRows * stride, image.bits, stride * static_cast<size_t>(height));
            DrawnLine tight(image);
            releaseBitmapBlock(image);
            DrawnLine low(padded.bitmap);
            const std::u32string text(word);
            ASSERT_TRUE(tight.ok) << faceName << " " << text.size();
            ASSERT_TRUE(low.ok) << faceName << " " << text.size();
            EXPECT_EQ(raisedPieces(low, 0), raisedPieces(tight, kBlankRows)) << faceName << " " << text.size();
        }
    }
}

// No picture, and a picture without ink, give no line.
TEST(ArabicLineStages, RefusesImagesTheyCannotRead)
{
    LineWorkArea area;
    LabelMap labels;
    ArabicStageMeasures measures;
    EXPECT_EQ(CutArabicLineIntoPieces(BitmapPTR {}, area, labels, measures), nullptr);
    ReleaseLineWorkArea(area);
    EXPECT_EQ(CutArabicLineIntoPieces(LineImage::fromArt({"....", "...."})->bitmap, area, labels, measures), nullptr);
    ReleaseLineWorkArea(area);
}

} // namespace
