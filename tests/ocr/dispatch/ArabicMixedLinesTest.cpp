// Arabic lines that carry Latin words and European digits, drawn at test time (the Arabic words in
// the held-out Noto Naskh, Sans and Kufi faces, the Latin words and numbers in Liberation Sans, all
// on one baseline, written from the right) and read through the whole dispatch with the engine's
// own recognisers, once with the second Arabic pass and once with the first reading alone, to show
// what the pass is worth. Accuracy is strict over the text in writing order (Latin runs left to
// right, a lam-alef counted as its two letters, spaces counted): every substitution, loss and extra
// reading is an error. Each reading is recorded per face and size.

#include "ocr/assembly/EngineAssembly.h"
#include "ocr/core/NotAvailableStages.h"
#include "ocr/core/OcrEngineState.h"
#include "ocr/dispatch/LanguageData.h"
#include "ocr/dispatch/LineDispatch.h"
#include "tests/ocr/dispatch/DrawnWords.h"
#include "tests/ocr/support/PageTreeFixture.h"
#include "tests/support/EditDistance.h"
#include "tests/support/SkipUnlessInstalled.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

const std::filesystem::path kResources = LORIMEL_RESOURCES_DIR;
constexpr int kSizes[] = {20, 32, 48};
// Strict accuracy over the three faces, per size, in percent, with the second pass and with the
// first reading alone. When they were set the lines read 75.5, 96.5 and 95.6 % with the pass and
// 75.5, 90.1 and 88.7 % without it (words under 19 pixels are never read again, so 20 px
// gains nothing from the pass).
constexpr double kFloors[] = {75, 96, 95};
constexpr double kFirstReadingFloors[] = {75, 90, 88};

// Words in writing order.
const std::vector<std::u32string> kLines[] = {
    {U"ذهب", U"أحمد", U"إلى", U"Paris", U"في", U"عام", U"2019"},
    {U"اشترى", U"الطالب", U"كتاب", U"Python", U"بسعر", U"45", U"دينارا"},
    {U"يعمل", U"في", U"شركة", U"Google", U"منذ", U"12", U"سنة"},
    {U"زرنا", U"مدينة", U"London", U"مع", U"الأصدقاء"},
    {U"رقم", U"الغرفة", U"305", U"في", U"فندق", U"Hilton"},
    {U"استخدم", U"نظام", U"Linux", U"على", U"جهاز", U"Dell"},
};
const char* kFaces[] = {"NotoNaskhArabic-Regular.ttf", "NotoSansArabic-Regular.ttf", "NotoKufiArabic-Regular.ttf"};
const char* kLatinFace = "LiberationSans-Regular.ttf";

bool isLatin(const std::u32string& word)
{
    return word[0] < 0x80;
}

// The read codes in writing order, a lam-alef as its two letters.
std::u32string readText(const std::vector<OcrCharResult>& results)
{
    std::u32string text;
    for (const OcrCharResult& r : results) {
        if (r.isEnd())
            break;
        const char32_t code = r.count > 0 ? r.codes[0] : 0;
        // U+FEF5 to U+FEFC: lam with madda alef, hamza-above alef, hamza-below alef, alef; each
        // isolated, then final.
        const bool lamAlef = code >= 0xFEF5 && code <= 0xFEFC;
        text += lamAlef ? std::u32string {U'\u0644', U"\u0622\u0623\u0625\u0627"[(code - 0xFEF5) / 2]}
                        : std::u32string(1, code);
    }
    return text;
}

// The second pass reads a word again through the English recogniser; with the not-available stage
// behind that seam no word can be read again, and the pass leaves the first reading as it stands.
class FirstReadingOnly {
public:
    FirstReadingOnly()
        : m_english(ocrEngineState().values.lineModules[static_cast<size_t>(EngineRecognizer::English)])
    {
        m_english = &NotAvailable::lineRecognizer();
    }
    ~FirstReadingOnly() { m_english = m_saved; }
    FirstReadingOnly(const FirstReadingOnly&) = delete;
    FirstReadingOnly& operator=(const FirstReadingOnly&) = delete;

private:
    LineRecognizerModule*& m_english;
    LineRecognizerModule* const m_saved = m_english;
};

// The line's text as the dispatch reads it; empty when it answers an error.
std::u32string readLine(const DrawnPage& page, const PageBox& box)
{
    PageTreeFixture tree(4096, 4096, 100);
    PageNode* line = tree.addLine(tree.addBlock(box), box);
    std::vector<OcrCharResult> results(512);
    const int answer = RecognizeLineToResults(tree.pool, line, 28, results.data(), 512, page.bitmap());
    return answer == 0 ? readText(results) : std::u32string();
}

struct Tally {
    size_t right = 0;
    size_t total = 0;
    void add(const std::u32string& expected, const std::u32string& read)
    {
        total += expected.size();
        right += expected.size() - std::min(expected.size(), editDistance(expected, read));
    }
    double rate() const { return 100.0 * right / total; }
};

class ArabicMixedLines : public ::testing::Test {
protected:
    void SetUp() override
    {
        ocrEngineState().reset();
        ASSERT_EQ(OcrSetDataFolder(kResources.c_str()), 1);
        InstallOcrEngineStages(ocrEngineState());
        ASSERT_EQ(OcrLoadLanguageData(28), 1);
    }
    void TearDown() override
    {
        OcrUnloadLanguageData();
        ocrEngineState().reset();
    }
};

TEST_F(ArabicMixedLines, LatinWordsAndNumbersInArabicLines)
{
    for (const char* face : kFaces)
        SKIP_OR_FAIL_UNDER_CI(std::filesystem::exists(std::string(kNotoFolder) + face), face << " is missing");
    SKIP_OR_FAIL_UNDER_CI(
        std::filesystem::exists(std::string(kLiberationFolder) + kLatinFace), "Liberation is missing");
    const std::unique_ptr<FontFace> latin = FontFace::open(std::string(kLiberationFolder) + kLatinFace);
    ASSERT_NE(latin, nullptr);
    for (size_t s = 0; s < std::size(kSizes); ++s) {
        const int size = kSizes[s];
        Tally all;
        Tally allFirst;
        for (const char* faceName : kFaces) {
            const std::unique_ptr<FontFace> arabic = FontFace::open(std::string(kNotoFolder) + faceName);
            ASSERT_NE(arabic, nullptr);
            Tally tally;
            Tally first;
            for (const std::vector<std::u32string>& words : kLines) {
                std::vector<std::unique_ptr<DrawnWord>> drawn;
                int32_t width = 0;
                for (const std::u32string& word : words) {
                    drawn.push_back(std::make_unique<DrawnWord>());
                    ASSERT_TRUE(drawWord(isLatin(word) ? *latin : *arabic, word, size, *drawn.back()));
                    width += drawn.back()->right - drawn.back()->left + size / 3;
                }
                DrawnPage page(width + 2 * size, 4 * size);
                int32_t x = width + size; // the first word stands rightmost
                PageBox box {};
                for (size_t i = 0; i < drawn.size(); ++i) {
                    x -= drawn[i]->right - drawn[i]->left;
                    const ArabicWordRecord placed = page.place(*drawn[i], x, 2 * size);
                    box = i == 0 ? placed.box
                                 : PageBox {std::min(box.left, placed.box.left), std::max(box.top, placed.box.top),
                                     std::max(box.right, placed.box.right), std::min(box.bottom, placed.box.bottom)};
                    x -= size / 3;
                }
                std::u32string expected;
                for (const std::u32string& word : words)
                    expected += (expected.empty() ? U"" : U" ") + word;
                tally.add(expected, readLine(page, box));
                const FirstReadingOnly withoutPass;
                first.add(expected, readLine(page, box));
            }
            char text[96];
            std::snprintf(text, sizeof text, "%zu/%zu %.1f%%, first reading %zu/%zu %.1f%%", tally.right, tally.total,
                tally.rate(), first.right, first.total, first.rate());
            const std::string label
                = std::filesystem::path(faceName).stem().string() + "_" + std::to_string(size) + "px";
            RecordProperty(label, text);
            std::printf("%s: %s\n", label.c_str(), text);
            all.right += tally.right;
            all.total += tally.total;
            allFirst.right += first.right;
            allFirst.total += first.total;
        }
        std::printf("all faces %d px: %.1f%%, first reading %.1f%%\n", size, all.rate(), allFirst.rate());
        EXPECT_GE(all.rate(), kFloors[s]) << size << " px";
        EXPECT_GE(allFirst.rate(), kFirstReadingFloors[s]) << size << " px, first reading";
    }
}

} // namespace
