// The Arabic line's stages from component roles to letter cells: each stage on a small line of
// nodes, and the whole chain on words drawn in a held-out face.

#include "ocr/alpha/frame2/arabic/ArabicLineStages.h"

#include "ocr/alpha/frame2/arabic/ArabicClassLists.h"
#include "ocr/alpha/frame2/arabic/ArabicLigatures.h"
#include "ocr/alpha/frame2/arabic/ArabicLinePipeline.h"
#include "ocr/alpha/frame2/arabic/ArabicModule.h"
#include "ocr/alpha/frame2/arabic/ArabicWordStages.h"
#include "tests/ocr/alpha/common/LineFixtures.h"
#include "tests/support/EditDistance.h"
#include "tests/support/SkipUnlessInstalled.h"
#include "tools/glyphs/GlyphRenderer.h"

#include <gtest/gtest.h>

#include <cstdio>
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

// The read codes of a line's children in writing order, a lam-alef standing for its two letters.
std::u16string writingOrder(const LineNode* textLine)
{
    std::u16string out;
    for (const LineNode* n = textLine->firstChild; n != nullptr; n = n->next) {
        std::u16string code(1, n->spaceFlag != 0 ? u' ' : static_cast<char16_t>(n->result.candidates[0]));
        if (code[0] >= 0xFEF5 && code[0] <= 0xFEFC) {
            constexpr char16_t kAlefs[4] = {0x0622, 0x0623, 0x0625, 0x0627};
            code = {kAlefs[(code[0] - 0xFEF5) / 2], u'\u0644'};
        }
        out.insert(0, code);
    }
    return out;
}

// What the engine's checks read of a piece: its body against its own baseline and on which side
// its marks lie (their boxes are gone with the marks, so a mark below stands just under the
// baseline).
ArabicCellShape pieceShape(const LineNode* n)
{
    const ArabicComponentFields& f = n->arabic;
    const auto below = static_cast<int16_t>(f.meanBaseline - 1);
    const auto above = static_cast<int16_t>(f.meanBaseline + 1);
    const LineBox mark = f.markSide == 0 ? LineBox {0, above, 0, above} : LineBox {0, below, 0, below};
    return {f.ownTop - f.meanBaseline, f.meanBaseline - f.ownBottom, f.ownRight - f.ownLeft + 1, f.markCount, mark,
        std::nullopt};
}

// The stages' cells read as the engine reads its own: each over the classes of its form and marks,
// only the readings its body and marks allow, then the same word passes.
bool readStageCells(ArabicClassifierPair& pair, DrawnLine& d)
{
    std::vector<int32_t> heights;
    ArabicLineMetrics metrics;
    metrics.stroke = d.measures.stroke;
    for (const LineNode* n = d.line->firstChild; n != nullptr; n = n->next) {
        if (n->spaceFlag != 0)
            continue;
        heights.push_back(n->box.height());
        metrics.ascent = std::max(metrics.ascent, n->arabic.ownTop - n->arabic.meanBaseline);
    }
    if (heights.empty())
        return false;
    std::nth_element(heights.begin(), heights.begin() + static_cast<ptrdiff_t>(heights.size() / 2), heights.end());
    const int32_t glyph = heights[heights.size() / 2];
    for (LineNode* n = d.line->firstChild; n != nullptr; n = n->next) {
        if (n->spaceFlag != 0 || n->cellBitmap == nullptr)
            continue;
        const std::vector<uint8_t> cell(n->cellBitmap, n->cellBitmap + n->box.width() * n->box.height());
        const std::vector<uint16_t> classes
            = SelectArabicClasses(ArabicGroupFlags(kArabicPieceKind, n->arabic.form, n->arabic.markCount,
                                      n->box.width(), n->box.height(), glyph, glyph),
                7);
        const int count = classes.empty() ? 0 : ReadArabicCell(*pair.first, cell, n->box, classes);
        if (count < 0)
            return false;
        const ArabicCellShape shape = pieceShape(n);
        metrics.baseline = n->arabic.meanBaseline;
        n->result.count = 0;
        for (int i = 0; i < count; ++i) {
            const ClassDistance& c = pair.first->candidates[static_cast<size_t>(i)];
            if (!ArabicClassFitsCell(c.cls, shape, metrics))
                continue;
            n->result.candidates[n->result.count] = c.cls;
            n->result.distances[n->result.count++] = static_cast<uint16_t>(std::min<uint32_t>(c.distance, 65535));
        }
    }
    FilterArabicSpaces(d.area, d.line, d.measures.ascender);
    HarmonizeWordScripts(d.line);
    if (!ReclassifyWeakArabicNodes(*pair.second, d.line))
        return false;
    SwapLigatureCandidates(d.line);
    if (!SplitLigatureNodes(d.area, d.line))
        return false;
    ConvertArabicClassesToCodes(d.line);
    return true;
}

struct Tally {
    int right = 0;
    int total = 0;
    void add(const std::u32string& drawn, const std::u16string& read)
    {
        total += static_cast<int>(drawn.size());
        right += std::max(0, static_cast<int>(drawn.size()) - static_cast<int>(alignedEdits(drawn, read).size()));
    }
    double percent() const { return total > 0 ? 100.0 * right / total : 0; }
};

// Both cuttings read the same held-out lines with the same classifier: the engine reads its
// stretches, whose cells the classifier was trained on, and must read at least as well as the
// stages' cells do.
TEST(ArabicLineStages, TheEngineReadsAtLeastAsWellAsTheStagesCells)
{
    const std::filesystem::path folder = "/usr/share/fonts/truetype/noto";
    const char* faces[] = {"NotoNaskhArabic-Regular.ttf", "NotoSansArabic-Regular.ttf", "NotoKufiArabic-Regular.ttf"};
    for (const char* face : faces)
        SKIP_OR_FAIL_UNDER_CI(std::filesystem::exists(folder / face), face << " (fonts-noto-core) is missing");
    const std::u32string lines[] = {U"ذهب الولد إلى المدرسة في المساء", U"كتب المعلم درسا جديدا على اللوح"};
    ArabicModule& module = arabicModule();
    ASSERT_EQ(module.init(2), 1);
    ArabicClassifierPair pair;
    ASSERT_TRUE(module.createClassifier(pair));
    Tally engine, stages;
    for (const char* faceName : faces) {
        std::unique_ptr<FontFace> face = FontFace::open((folder / faceName).string());
        ASSERT_NE(face, nullptr);
        for (int size : {20, 32, 48}) {
            Tally e, s;
            for (const std::u32string& text : lines) {
                RenderStyle style;
                style.pixelSize = size;
                BitmapPTR image {};
                ASSERT_TRUE(face->renderLine(text, style, image));
                LineWorkArea area;
                const bool read = RunArabicLinePipeline(*pair.first, pair.second.get(), image, area, 7);
                e.add(text, read ? writingOrder(FirstTextLine(area)) : std::u16string());
                ReleaseLineWorkArea(area);
                DrawnLine d(image);
                s.add(text, d.ok && readStageCells(pair, d) ? writingOrder(d.line) : std::u16string());
                releaseBitmapBlock(image);
            }
            std::printf("%s %d px: stretches %.1f%%, stages' cells %.1f%%\n", faceName, size, e.percent(), s.percent());
            engine.right += e.right;
            engine.total += e.total;
            stages.right += s.right;
            stages.total += s.total;
        }
    }
    std::printf("all: stretches %.1f%%, stages' cells %.1f%%\n", engine.percent(), stages.percent());
    EXPECT_GE(engine.right, stages.right);
    ArabicModule::destroyClassifier(pair);
    module.release();
}

} // namespace
