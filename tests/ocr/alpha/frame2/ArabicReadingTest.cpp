// Arabic prose lines (no harakat; Arabic-Indic digits and punctuation) drawn at test time in the
// held-out Noto Naskh, Sans and Kufi faces, read through the recogniser the dispatch's row names for
// code 28. Accuracy is strict over base letters in writing order, spaces counted: the read codes
// are aligned with the drawn text, and every substitution, loss and extra reading is an error. Each
// reading is recorded as a property of its test with its commonest confusions.

#include "ocr/alpha/frame2/SecondFrameModule.h"
#include "ocr/core/LanguageRows.h"
#include "ocr/core/OcrEngineState.h"
#include "tests/support/EditDistance.h"
#include "tests/support/SkipUnlessInstalled.h"
#include "tests/support/Utf8Char.h"
#include "tools/glyphs/GlyphRenderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int kSizes[] = {20, 32, 48};
// Strict accuracy over the three faces, per size, in percent; they read 90.2, 98.0 and 98.4 % when
// the floors were set.
constexpr double kFloors[] = {90, 98, 98};

const std::u32string kLines[] = {
    U"ذهب الطالب إلى المدرسة في الصباح الباكر، وقرأ كتابا جديدا عن تاريخ المدينة.",
    U"في عام ١٩٤٨ كان عدد سكان القرية حوالي ٢٥٠ نسمة فقط؟",
    U"يحب الناس القهوة العربية كثيرا ويشربونها مع الأصدقاء في المساء",
};

const char* kFaces[] = {"NotoNaskhArabic-Regular.ttf", "NotoSansArabic-Regular.ttf", "NotoKufiArabic-Regular.ttf"};

// The records, left to right, in writing order, as the dispatch puts them: a number keeps its
// digits left to right; a lam-alef ligature stands for its two letters.
std::u16string baseLetters(const LineResultBlock& block)
{
    std::u16string out;
    for (int i = block.count - 1; i >= 0; --i) {
        const char16_t code = block.sixField[i].code;
        if (code >= 0xFEF5 && code <= 0xFEFC) {
            constexpr char16_t kAlefs[4] = {0x0622, 0x0623, 0x0625, 0x0627};
            out += u'\u0644';
            out += kAlefs[(code - 0xFEF5) / 2];
        } else {
            out += code;
        }
    }
    const auto isDigit = [](char16_t c) { return (c >= u'0' && c <= u'9') || (c >= 0x0660 && c <= 0x0669); };
    for (auto run = out.begin(); run != out.end();) {
        const auto end = std::find_if_not(run, out.end(), isDigit);
        std::reverse(run, end);
        run = end == out.end() ? end : end + 1;
    }
    return out;
}

struct Reading {
    int right = 0;
    int total = 0;
    std::map<std::pair<char16_t, char16_t>, int> confusions; // drawn, read (0 lost or extra)
};

// Levenshtein alignment of the read letters with the drawn ones.
void score(const std::u32string& drawn, const std::u16string& read, Reading& r)
{
    const auto edits = alignedEdits(drawn, read);
    r.total += static_cast<int>(drawn.size());
    r.right += std::max(0, static_cast<int>(drawn.size()) - static_cast<int>(edits.size()));
    for (const auto& [expected, got] : edits)
        ++r.confusions[{static_cast<char16_t>(expected), static_cast<char16_t>(got)}];
}

std::string summary(const Reading& r)
{
    char head[64];
    std::snprintf(head, sizeof head, "%d/%d %.1f%%; top confusions:", r.right, r.total,
        r.total > 0 ? 100.0 * r.right / r.total : 0.0);
    std::vector<std::pair<int, std::pair<char16_t, char16_t>>> byCount;
    for (const auto& [pair, count] : r.confusions)
        byCount.push_back({count, pair});
    std::sort(byCount.rbegin(), byCount.rend());
    std::string out = head;
    for (size_t i = 0; i < std::min<size_t>(8, byCount.size()); ++i)
        out += " " + utf8(byCount[i].second.first) + "->" + utf8(byCount[i].second.second) + " x"
            + std::to_string(byCount[i].first);
    return out;
}

class ArabicReading : public ::testing::Test {
protected:
    void SetUp() override
    {
        InstallSecondFrameModules(ocrEngineState());
        m_module = ocrEngineState().values.lineModules[static_cast<size_t>(*languageRow(OcrArabic).recognizer)];
        ASSERT_EQ(m_module->init(2), 1);
    }
    void TearDown() override
    {
        m_module->release();
        ocrEngineState().reset();
    }

    LineRecognizerModule* m_module = nullptr;
};

TEST_F(ArabicReading, ProseInTheHeldOutNotoFacesAtEverySize)
{
    const std::filesystem::path folder = "/usr/share/fonts/truetype/noto";
    for (const char* face : kFaces)
        SKIP_OR_FAIL_UNDER_CI(std::filesystem::exists(folder / face), face << " (fonts-noto-core) is missing");
    for (size_t s = 0; s < std::size(kSizes); ++s) {
        Reading all;
        for (const char* faceName : kFaces) {
            std::unique_ptr<FontFace> face = FontFace::open((folder / faceName).string());
            ASSERT_NE(face, nullptr);
            Reading r;
            for (const std::u32string& line : kLines) {
                RenderStyle style;
                style.pixelSize = kSizes[s];
                BitmapPTR image {};
                ASSERT_TRUE(face->renderLine(line, style, image));
                LineResultBlock block {};
                const int ok = m_module->recognizeLine(block, 7, 2, image);
                releaseBitmapBlock(image);
                EXPECT_EQ(ok, 1);
                score(line, ok == 1 ? baseLetters(block) : std::u16string(), r);
            }
            const std::string label
                = std::filesystem::path(faceName).stem().string() + "_" + std::to_string(kSizes[s]) + "px";
            RecordProperty(label, summary(r));
            std::printf("%s: %s\n", label.c_str(), summary(r).c_str());
            all.right += r.right;
            all.total += r.total;
            for (const auto& [pair, n] : r.confusions)
                all.confusions[pair] += n;
        }
        std::printf("all faces %d px: %s\n", kSizes[s], summary(all).c_str());
        EXPECT_GE(100.0 * all.right / all.total, kFloors[s]) << kSizes[s] << " px: " << summary(all);
    }
}

} // namespace
