// Korean lines drawn at test time in the faces held out of the classifier's training, cut into
// their connected components as the page's line finder leaves them and read through the whole
// line recogniser: sentences with digits and marks at three sizes, a seeded line of syllables of
// the full set, Hangul and Hanja lines read as the mask 0x21004 asks, and a page of the sentences in
// a tall image. Strict: the drawn text's characters
// less the edits that turn it into the reading (spaces aside).

#include "ocr/cjk/korean/KoreanBoxComponents.h"
#include "ocr/cjk/korean/KoreanClasses.h"
#include "ocr/cjk/korean/KoreanRecognizer.h"
#include "ocr/core/OcrEngineState.h"
#include "ocr/dispatch/RecognitionParams.h"
#include "ocr/image/InkTests.h"
#include "ocr/words/PhraseData.h"
#include "tests/ocr/cjk/chinese/HeldOutReadings.h"
#include "tests/ocr/cjk/common/DrawnLines.h"
#include "tests/ocr/cjk/korean/KoreanLineText.h"
#include "tests/ocr/support/PageTreeFixture.h"
#include "tests/support/EditDistance.h"
#include "tests/support/SkipUnlessInstalled.h"
#include "tests/support/Utf8Char.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <random>
#include <span>
#include <string>
#include <vector>

namespace {

using namespace drawncells;
using namespace drawnlines;

const std::filesystem::path kResources = LORIMEL_RESOURCES_DIR;

// What every face reads at 32 px, strictly.
constexpr double kFloor = 0.90;
// The bounds under the sentences and the Hangul and Hanja lines at 64 and 90 px (see their test).
constexpr double kLargeSentenceFloor = 0.975;
constexpr double kLargeHanjaFloor = 0.945;
// The bound under the Hangul and Hanja lines at every size (see their test).
constexpr double kHanjaSanityFloor = 0.75;

const HeldOutFace kFaces[] = {
    {"/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc", "Noto Sans CJK KR", 0},
    {"/usr/share/fonts/opentype/noto/NotoSerifCJK-Regular.ttc", "Noto Serif CJK KR", 0},
    {"/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc", "Noto Sans CJK KR", 0},
    {"/usr/share/fonts/opentype/noto/NotoSerifCJK-Bold.ttc", "Noto Serif CJK KR", 0},
    {"/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc", "Noto Sans Mono CJK KR", 0},
};

const char* styleOf(const HeldOutFace& face)
{
    return std::strstr(face.path, "Bold") != nullptr ? "bold" : "regular";
}

// Written for this test: more than 300 Hangul syllables with digits and the marks . , ? ! ( ) :.
const std::u32string kSentences[] = {
    U"오늘 아침에 우리는 시장에 가서 사과 3개와 배 12개를 샀습니다.",
    U"내일은 비가 올까요? 하늘이 흐리고 바람이 많이 붑니다.",
    U"회의는 오후 2시 30분에 시작합니다: 모두 늦지 마세요!",
    U"그 책(한국어 문법)은 도서관 2층에 있습니다.",
    U"선생님께서 학생들에게 숙제를 내 주셨고, 학생들은 열심히 공부했습니다.",
    U"서울에서 부산까지 기차로 가면 약 3시간이 걸립니다.",
    U"우리 가족은 주말마다 공원에서 산책을 하고, 점심을 함께 먹습니다.",
    U"이 문제의 답은 무엇입니까? 다시 한 번 생각해 보세요.",
    U"겨울이 지나고 봄이 오면 꽃이 피고 새들이 노래합니다!",
    U"전화번호는 010 1234 5678이고, 주소는 서울시 중구입니다.",
    U"친구와 함께 영화를 보고 맛있는 저녁을 먹었습니다.",
    U"한글은 세종대왕이 만든 글자로, 배우기 쉽고 아름답습니다.",
    U"도서관은 오전 9시부터 오후 6시까지 문을 엽니다.",
    U"동생은 어제 학교에서 그림을 그려 상을 받았습니다!",
    U"여름 방학에는 무엇을 하고 싶습니까? (바다, 산)",
};

// Written for this test: Hanja of KS X 1001 among Hangul, with digits and marks.
const std::u32string kHanjaSentences[] = {
    U"大韓民國의 首都는 서울이고, 人口는 約 950萬 名입니다.",
    U"學校에서 漢字와 韓國語를 배웁니다!",
    U"東洋 文化의 歷史(歷史學)를 工夫합니까?",
    U"父母님께 孝道하는 것은 아주 重要합니다.",
    U"春夏秋冬: 四季節이 分明한 나라입니다.",
};

size_t hangulSyllables(std::span<const std::u32string> lines)
{
    size_t count = 0;
    for (const std::u32string& line : lines)
        count += static_cast<size_t>(
            std::ranges::count_if(line, [](char32_t c) { return c >= U'\uAC00' && c <= U'\uD7A3'; }));
    return count;
}

// Reads the text drawn as one line image; reading, when given, receives what was read, spaces and all.
using Confusions = std::map<std::pair<char32_t, char32_t>, size_t>;

void readDrawnLine(FontFace& face, const CjkCodeTable& table, const std::u32string& text, int size, Score& score,
    const CjkLineRequest& request = kKoreanLine, Confusions* confusions = nullptr, std::u32string* reading = nullptr)
{
    RenderStyle style;
    style.pixelSize = size;
    BitmapPTR image {};
    ASSERT_TRUE(face.renderLine(text, style, image));
    const PageBox all {
        0, static_cast<int16_t>(std::abs(image.header->height) - 1), static_cast<int16_t>(image.header->width - 1), 0};
    PageTreeFixture tree(4096, 4096, 512);
    PageNode* line = addComponentLine(tree, image, all, FindBoxComponents(image, all));
    const int result = KoreanEngine().recognizeLine(tree.pool, line, request, image);
    std::free(image.header);
    ASSERT_EQ(result, 1);
    const std::u32string expected = withoutSpaces(text);
    const std::u32string spaced = readKoreanLine(line, table);
    const std::u32string read = withoutSpaces(spaced);
    if (reading != nullptr)
        *reading = spaced;
    score.characters += expected.size();
    score.edits += editDistance(expected, read);
    if (confusions != nullptr)
        for (const auto& edit : alignedEdits(expected, read))
            ++(*confusions)[edit];
}

// The request the dispatch makes of the mode mask 0x21004 (Korean, horizontal, Hanja).
CjkLineRequest hanjaRequest()
{
    OcrRecogParams params {};
    BuildRecognitionParams(0x21004, params);
    CjkLineRequest request = kKoreanLine;
    request.classWord = params.classWord;
    request.variantFlag2 = static_cast<int16_t>(params.variantFlag2);
    return request;
}

// The sentences read at least 95 % at 20 px and 97 % at 32 and 48 px in every face; each bound sits
// about a point under what the face reads today (Sans 97.1 / 100 / 99.7 %, Serif 96.5 / 99.2 / 98.9,
// bold Sans 97.1 / 98.7 / 99.2, bold Serif 99.2 / 99.5 / 98.9, Mono 99.5 / 100 / 99.7).
double sentenceFloor(const HeldOutFace& face, int size)
{
    const size_t which = static_cast<size_t>(&face - kFaces);
    constexpr double floors[][3]
        = {{0.955, 0.99, 0.985}, {0.955, 0.98, 0.98}, {0.955, 0.975, 0.98}, {0.98, 0.985, 0.98}, {0.985, 0.99, 0.99}};
    return floors[which][size == 20 ? 0 : (size == 32 ? 1 : 2)];
}

struct FaceSizeScore {
    const HeldOutFace* face;
    int size;
    Score score;
};

// The five commonest edits, as "drawn>read xcount" ("-" for a character left out or added).
std::string commonest(const Confusions& confusions)
{
    std::vector<std::pair<size_t, std::pair<char32_t, char32_t>>> ranked;
    for (const auto& [edit, count] : confusions)
        ranked.emplace_back(count, edit);
    std::ranges::sort(ranked, [](const auto& a, const auto& b) { return a.first > b.first; });
    std::string out;
    for (size_t i = 0; i < std::min<size_t>(5, ranked.size()); ++i)
        out += " " + utf8(ranked[i].second.first) + ">" + utf8(ranked[i].second.second) + " x"
            + std::to_string(ranked[i].first);
    return out;
}

// The lines read in every face at 20, 32 and 48 px, the strict figure and the commonest confusions
// of each face and size printed.
std::vector<FaceSizeScore> readAtThreeSizes(
    const CjkCodeTable& table, std::span<const std::u32string> lines, const CjkLineRequest& request, const char* what)
{
    std::vector<FaceSizeScore> figures;
    for (const HeldOutFace& held : kFaces) {
        const std::unique_ptr<FontFace> face = openFamily(held);
        EXPECT_NE(face, nullptr) << held.family;
        if (face == nullptr)
            continue;
        for (const int size : {20, 32, 48}) {
            FaceSizeScore figure {&held, size, {}};
            Confusions confusions;
            for (const std::u32string& text : lines)
                readDrawnLine(*face, table, text, size, figure.score, request, &confusions);
            std::printf("%s %s, %d px, %s: %zu of %zu characters (%.1f %%);%s\n", held.family, styleOf(held), size,
                what, figure.score.right(), figure.score.characters, 100 * figure.score.share(),
                commonest(confusions).c_str());
            figures.push_back(figure);
        }
    }
    return figures;
}

class KoreanLineAccuracy : public ::testing::Test {
protected:
    void SetUp() override
    {
        ocrEngineState().reset();
        ASSERT_EQ(OcrSetDataFolder(kResources.c_str()), 1);
        ASSERT_TRUE(m_table.load(4));
        // The word lists the phrase pass checks its readings with, as the language's load maps them.
        ASSERT_EQ(LoadPhraseData(OcrKorean), 1);
    }
    void TearDown() override
    {
        ReleaseKoreanEngine();
        ocrEngineState().reset();
    }

    CjkCodeTable m_table;
};

TEST_F(KoreanLineAccuracy, SentencesAtThreeSizes)
{
    SKIP_OR_FAIL_UNDER_CI(installed(kFaces), "fonts-noto-cjk is not installed");
    ASSERT_GE(hangulSyllables(kSentences), 300U);
    for (const FaceSizeScore& figure : readAtThreeSizes(m_table, kSentences, kKoreanLine, "sentences"))
        EXPECT_GE(figure.score.share(), sentenceFloor(*figure.face, figure.size))
            << figure.face->family << " " << styleOf(*figure.face) << ", " << figure.size << " px";
}

// Hangul and Hanja read as the dispatch asks for the mode mask 0x21004 (Korean, horizontal, Hanja).
// No floor is asked of these lines, so the bound sits ten points under the weakest figure measured
// (85.6 %, Serif at 20 px): it catches a Hanja path that stops working (without the Hanja flag the
// lines read 39-53 %), not the ordinary spread between faces and sizes.
TEST_F(KoreanLineAccuracy, HangulAndHanjaAtThreeSizes)
{
    SKIP_OR_FAIL_UNDER_CI(installed(kFaces), "fonts-noto-cjk is not installed");
    const CjkLineRequest request = hanjaRequest();
    ASSERT_EQ(request.variantFlag2, 1);
    for (const FaceSizeScore& figure : readAtThreeSizes(m_table, kHanjaSentences, request, "Hangul and Hanja"))
        EXPECT_GE(figure.score.share(), figure.size == 32 ? kFloor : kHanjaSanityFloor)
            << figure.face->family << " " << styleOf(*figure.face) << ", " << figure.size << " px";
}

// Print larger than the classifier was trained on: 64 px, and 90 px, the size 46-pixel print
// reaches once the page path doubles it. Before large cells were reduced for the classifier the
// Serif lines read 79-87 % at 90 px; the bounds sit a point or two under what Sans and Serif read now.
TEST_F(KoreanLineAccuracy, LargePrintReadsLikeTheTrainedSizes)
{
    SKIP_OR_FAIL_UNDER_CI(installed(kFaces), "fonts-noto-cjk is not installed");
    for (const HeldOutFace& held : std::span(kFaces).first(2)) {
        const std::unique_ptr<FontFace> face = openFamily(held);
        ASSERT_NE(face, nullptr);
        for (const int size : {64, 90}) {
            Score sentences;
            Score hanja;
            for (const std::u32string& text : kSentences)
                readDrawnLine(*face, m_table, text, size, sentences);
            for (const std::u32string& text : kHanjaSentences)
                readDrawnLine(*face, m_table, text, size, hanja, hanjaRequest());
            std::printf("%s, %d px: sentences %.1f %%, Hangul and Hanja %.1f %%\n", held.family, size,
                100 * sentences.share(), 100 * hanja.share());
            EXPECT_GE(sentences.share(), kLargeSentenceFloor) << held.family << ", " << size << " px";
            EXPECT_GE(hanja.share(), kLargeHanjaFloor) << held.family << ", " << size << " px";
        }
    }
}

// 니 and 디 stand as two pieces whose bar alone reads as "l", and a full stop alone reads as ‘.
TEST_F(KoreanLineAccuracy, SyllablesWithTheirBarApartAndAFullStopReadWhole)
{
    SKIP_OR_FAIL_UNDER_CI(installed(kFaces), "fonts-noto-cjk is not installed");
    for (const HeldOutFace& held : std::span(kFaces).first(2)) {
        const std::unique_ptr<FontFace> face = openFamily(held);
        ASSERT_NE(face, nullptr);
        Score score;
        readDrawnLine(*face, m_table, U"우리는 배웁니다. 오늘 갑니다.", 32, score);
        EXPECT_EQ(score.edits, 0U) << held.family;
    }
}

// A full stop of a few pixels matches a tilde and a dash as closely as itself, and at 32 px the
// Mono face's round stop matched a comma better: every stop is read as one in every face and size.
TEST_F(KoreanLineAccuracy, FullStopsReadAsDrawn)
{
    SKIP_OR_FAIL_UNDER_CI(installed(kFaces), "fonts-noto-cjk is not installed");
    const std::u32string text = U"오늘 갑니다. 내일 옵니다.";
    for (const HeldOutFace& held : kFaces) {
        const std::unique_ptr<FontFace> face = openFamily(held);
        ASSERT_NE(face, nullptr);
        for (const int size : {20, 32, 48}) {
            Score score;
            Confusions confusions;
            readDrawnLine(*face, m_table, text, size, score, kKoreanLine, &confusions);
            for (const auto& [edit, count] : confusions)
                EXPECT_TRUE(edit.first != U'.' && edit.second != U'.')
                    << held.family << " " << styleOf(held) << ", " << size << " px: " << utf8(edit.first) << " read "
                    << utf8(edit.second);
        }
    }
}

// Lines that one face at one size once read wrong, each read without an edit.
struct DrawnCase {
    size_t face; // in kFaces
    int size;
    const char32_t* text;
};

const DrawnCase kOnceMisread[] = {
    // The cut around the narrow "2" also cut 시 into "A" and "l", which cost less than the syllable.
    {2, 48, U"오후 2시 30분에 시작합니다"},
    // The bold faces' 1 and 0 matched l and O better; the digit was their second reading.
    {2, 32, U"전화번호는 010 1234 5678이고"},
    {3, 32, U"배 12개와 010 1234"},
    {4, 20, U"전화번호는 010 1234 5678이고"},
    // The "!" or "?" that ends a line lost its dot to the trim of boxes grown below the line.
    {2, 32, U"모두 늦지 마세요!"},
    {3, 20, U"새들이 노래합니다!"},
    {1, 48, U"무엇입니까? 다시"},
    {3, 32, U"내일은 비가 올까요? 하늘이 흐리고"},
    // In small serif print the dot of "?" stood apart from a hook that read as 3.
    {1, 20, U"이 문제의 답은 무엇입니까? 다시"},
    {3, 20, U"무엇을 하고 싶습니까? (바다, 산)"},
};

TEST_F(KoreanLineAccuracy, LinesOnceMisreadReadRight)
{
    SKIP_OR_FAIL_UNDER_CI(installed(kFaces), "fonts-noto-cjk is not installed");
    for (const DrawnCase& drawn : kOnceMisread) {
        const HeldOutFace& held = kFaces[drawn.face];
        const std::unique_ptr<FontFace> face = openFamily(held);
        ASSERT_NE(face, nullptr);
        Score score;
        readDrawnLine(*face, m_table, drawn.text, drawn.size, score);
        EXPECT_EQ(score.edits, 0U) << "case " << &drawn - kOnceMisread << ", " << held.family << " " << styleOf(held)
                                   << ", " << drawn.size << " px";
    }
}

// The phrase pass reads each run of syllables between word spaces as one. Bold Sans at 32 px and Sans
// at 48 px lost the space of 비가 올까요 by a pixel, and the run then held 가을 (비가을까요); at 32 px
// bold Sans reads 名 far ahead of its second candidate 은, which the grammar reading 은입니다 took.
TEST_F(KoreanLineAccuracy, PhraseRunsKeepTheirWordSpacesAndFirstReadings)
{
    SKIP_OR_FAIL_UNDER_CI(installed(kFaces), "fonts-noto-cjk is not installed");
    const struct {
        size_t face; // in kFaces
        int size;
        const std::u32string& text;
        bool hanja;
        std::u32string_view part; // read as drawn, spaces and all
    } cases[] = {
        {2, 32, kSentences[1], false, U"비가 올까요"},
        {0, 48, kSentences[1], false, U"비가 올까요"},
        {2, 32, kHanjaSentences[0], true, U"萬 名입니다"},
    };
    for (const auto& c : cases) {
        const HeldOutFace& held = kFaces[c.face];
        const std::unique_ptr<FontFace> face = openFamily(held);
        ASSERT_NE(face, nullptr);
        Score score;
        std::u32string reading;
        readDrawnLine(*face, m_table, c.text, c.size, score, c.hanja ? hanjaRequest() : kKoreanLine, nullptr, &reading);
        std::string shown;
        for (const char32_t ch : reading)
            shown += utf8(ch);
        EXPECT_EQ(score.edits, 0U) << held.family << " " << styleOf(held) << ", " << c.size << " px: " << shown;
        EXPECT_NE(reading.find(c.part), std::u32string::npos)
            << held.family << " " << styleOf(held) << ", " << c.size << " px: " << shown;
    }
}

TEST_F(KoreanLineAccuracy, ASeededLineOfTheFullSyllableSet)
{
    SKIP_OR_FAIL_UNDER_CI(installed(kFaces), "fonts-noto-cjk is not installed");
    std::mt19937 random(74);
    std::u32string text;
    for (int i = 0; i < 60; ++i) {
        const auto cls = static_cast<uint32_t>(random() % KoreanClasses::Hangul);
        text += static_cast<char32_t>(m_table.toUnicode(KoreanClassCode(cls), 4, 0));
    }
    for (const HeldOutFace& held : kFaces) {
        const std::unique_ptr<FontFace> face = openFamily(held);
        ASSERT_NE(face, nullptr);
        for (const int size : {20, 32, 48}) {
            Score score;
            readDrawnLine(*face, m_table, text, size, score);
            std::printf("%s %s, %d px, seeded syllables: %zu of %zu (%.1f %%)\n", held.family, styleOf(held), size,
                score.right(), score.characters, 100 * score.share());
            if (size == 32)
                EXPECT_GE(score.share(), kFloor) << held.family;
        }
    }
}

// The sentences stacked in one image of more than 150 rows, each line read from its part of it.
TEST_F(KoreanLineAccuracy, APageOfLines)
{
    SKIP_OR_FAIL_UNDER_CI(installed(kFaces), "fonts-noto-cjk is not installed");
    const std::unique_ptr<FontFace> face = openFamily(kFaces[0]);
    ASSERT_NE(face, nullptr);
    RenderStyle style;
    style.pixelSize = 32;
    std::vector<BitmapPTR> lines;
    int32_t width = 0;
    int32_t height = 0;
    for (const std::u32string& sentence : kSentences) {
        BitmapPTR image {};
        ASSERT_TRUE(face->renderLine(sentence, style, image));
        width = std::max(width, image.header->width);
        height += std::abs(image.header->height);
        lines.push_back(image);
    }
    BitmapPTR page {};
    ASSERT_EQ(CreateMonoBitmapPtr(page, width, height), 1);
    const int64_t stride = dibStride(width, 1);
    std::memset(page.bits, 0xFF, static_cast<size_t>(stride * height));
    std::vector<PageBox> boxes;
    int32_t top = height;
    for (const BitmapPTR& image : lines) {
        const int32_t rows = std::abs(image.header->height);
        const int64_t from = dibStride(image.header->width, 1);
        top -= rows;
        for (int32_t r = 0; r < rows; ++r)
            std::memcpy(page.bits + (top + r) * stride, image.bits + r * from, static_cast<size_t>(from));
        boxes.push_back(
            {0, static_cast<int16_t>(top + rows - 1), static_cast<int16_t>(width - 1), static_cast<int16_t>(top)});
        std::free(image.header);
    }
    Score score;
    for (size_t i = 0; i < boxes.size(); ++i) {
        PageTreeFixture tree(4096, 4096, 512);
        PageNode* line = addComponentLine(tree, page, boxes[i], FindBoxComponents(page, boxes[i]));
        ASSERT_EQ(KoreanEngine().recognizeLine(tree.pool, line, kKoreanLine, page), 1);
        const std::u32string expected = withoutSpaces(kSentences[i]);
        score.characters += expected.size();
        score.edits += editDistance(expected, withoutSpaces(readKoreanLine(line, m_table)));
    }
    std::free(page.header);
    std::printf("page of %zu lines, %s, 32 px: %zu of %zu (%.1f %%)\n", boxes.size(), kFaces[0].family, score.right(),
        score.characters, 100 * score.share());
    EXPECT_GE(score.share(), kFloor);
}

// Each pass after the write-back (re-segmentation, jamo verification, phrase pass) set off in turn:
// the line read with all of them reads at least as many characters right, in every face and size.
void comparePasses(const CjkCodeTable& table, int size)
{
    SKIP_OR_FAIL_UNDER_CI(installed(kFaces), "fonts-noto-cjk is not installed");
    const KoreanLinePasses sets[] = {{}, {.resegment = false}, {.verify = false}, {.phrase = false}};
    const char* names[] = {"all passes", "without re-segmentation", "without verification", "without phrase pass"};
    for (const HeldOutFace& held : kFaces) {
        const std::unique_ptr<FontFace> face = openFamily(held);
        ASSERT_NE(face, nullptr);
        std::vector<Score> scores;
        for (const KoreanLinePasses& passes : sets) {
            KoreanEngine().setPasses(passes);
            Score score;
            for (const std::u32string& text : kSentences)
                readDrawnLine(*face, table, text, size, score);
            for (const std::u32string& text : kHanjaSentences)
                readDrawnLine(*face, table, text, size, score, hanjaRequest());
            scores.push_back(score);
        }
        KoreanEngine().setPasses({});
        for (size_t i = 0; i < scores.size(); ++i)
            std::printf("%s %s, %d px, %s: %zu of %zu\n", held.family, styleOf(held), size, names[i], scores[i].right(),
                scores[i].characters);
        for (size_t i = 1; i < scores.size(); ++i)
            EXPECT_GE(scores[0].right(), scores[i].right())
                << held.family << " " << styleOf(held) << ", " << size << " px, " << names[i];
    }
}

// One suite a size, so that each stays well within a test's time on a loaded machine.
class KoreanPassesAt20px : public KoreanLineAccuracy { };
class KoreanPassesAt32px : public KoreanLineAccuracy { };
class KoreanPassesAt48px : public KoreanLineAccuracy { };

TEST_F(KoreanPassesAt20px, NoLatePassLowersTheFigure)
{
    comparePasses(m_table, 20);
}

TEST_F(KoreanPassesAt32px, NoLatePassLowersTheFigure)
{
    comparePasses(m_table, 32);
}

TEST_F(KoreanPassesAt48px, NoLatePassLowersTheFigure)
{
    comparePasses(m_table, 48);
}

} // namespace
