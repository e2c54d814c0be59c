// The word image test on drawn words: Arabic words in the held-out Noto faces should look joined,
// numbers and Latin words in Liberation should not. The rates over every word of a kind are
// recorded as properties of the test, per size, and held to floors; and a few cases of its
// measures on small drawn pages, where pixels outside the page count as ink.

#include "ocr/dispatch/ArabicWordImage.h"
#include "tests/ocr/dispatch/DrawnWords.h"
#include "tests/support/SkipUnlessInstalled.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <span>
#include <string>

namespace {

const std::u32string kArabicWords[] = {U"الطالب", U"المدرسة", U"الصباح", U"كتابا", U"جديدا", U"تاريخ", U"المدينة",
    U"السكان", U"القرية", U"حوالي", U"يحب", U"الناس", U"القهوة", U"العربية", U"كثيرا", U"ويشربونها", U"الأصدقاء",
    U"المساء", U"ذهب", U"الولد", U"كتب", U"رسالة", U"طويلة", U"البيت", U"الشمس", U"جميلة", U"سعيد", U"مكتبة", U"يعمل",
    U"المستشفى", U"الحكومة", U"الجامعة", U"الطعام", U"لذيذ", U"سيارة", U"بيضاء", U"شارع", U"مزدحم", U"الشتاء", U"بارد",
    U"نتعلم", U"اللغة", U"الكبيرة", U"يسكن", U"بعيدا", U"الحديقة", U"زهور", U"كثيرة", U"السوق", U"فاكهة", U"الطريق",
    U"طويل", U"المعلم", U"يشرح", U"الدرس", U"بوضوح", U"الأطفال", U"يلعبون", U"الملعب", U"شاهدنا", U"فيلما", U"ممتعا",
    U"صديقي", U"يسافر", U"غدا", U"القاهرة", U"بغداد", U"دمشق", U"الرياض", U"تونس"};

const std::u32string kNumbers[] = {U"1948", U"250", U"2024", U"37", U"15", U"980", U"4410", U"12", U"73", U"506", U"88",
    U"1000", U"365", U"24", U"7059", U"31", U"642", U"19", U"2300", U"55", U"808", U"46", U"1999", U"71", U"333", U"90",
    U"5280", U"67", U"123", U"404", U"16", U"2718", U"39", U"777", U"85", U"3141", U"28", U"650", U"94", U"1100", U"43",
    U"512", U"60", U"8848", U"77", U"209", U"35", U"4096", U"58", U"999", U"21", U"1492", U"82", U"365", U"47", U"6000",
    U"13", U"725", U"99", U"1234", U"26", U"580", U"62", U"2048", U"44", U"317", U"18", U"9000", U"53", U"271"};

const std::u32string kLatinWords[] = {U"school", U"morning", U"book", U"history", U"city", U"people", U"coffee",
    U"friends", U"evening", U"letter", U"house", U"garden", U"market", U"street", U"winter", U"language", U"teacher",
    U"lesson", U"children", U"playground", U"film", U"travel", U"Cairo", U"Baghdad", U"Tunis", U"Paris", U"London",
    U"email", U"online", U"version", U"Linux", U"software", U"data", U"report", U"number", U"page", U"window",
    U"bridge", U"river", U"mountain", U"table", U"chair", U"music", U"doctor", U"hospital", U"station", U"train",
    U"airport", U"office", U"phone", U"computer", U"science", U"water", U"bread", U"orange", U"yellow", U"green",
    U"black", U"white", U"summer", U"spring", U"autumn", U"north", U"south", U"east", U"west", U"hotel", U"museum",
    U"theatre", U"picture"};

struct Kind {
    const char* name;
    const char* folder;
    const char* faces[3];
    std::span<const std::u32string> words;
    int expected; // the answer the kind should get
};

const Kind kKinds[] = {
    {"Arabic", kNotoFolder, {"NotoNaskhArabic-Regular.ttf", "NotoSansArabic-Regular.ttf", "NotoKufiArabic-Regular.ttf"},
        kArabicWords, 1},
    {"numbers", kLiberationFolder,
        {"LiberationSans-Regular.ttf", "LiberationSerif-Regular.ttf", "LiberationMono-Regular.ttf"}, kNumbers, 0},
    {"Latin", kLiberationFolder,
        {"LiberationSans-Regular.ttf", "LiberationSerif-Regular.ttf", "LiberationMono-Regular.ttf"}, kLatinWords, 0},
};

constexpr int kSizes[] = {20, 32, 48};
// Least share of a kind's words, in percent, that get the kind's answer, by size (Arabic, numbers,
// Latin). When they were set the test read 95.2, 73.8, 71.9 at 20 px; 95.7, 97.1, 92.9 at 32 px;
// 97.6, 100, 96.7 at 48 px.
constexpr int kFloors[3][3] = {{93, 70, 68}, {93, 95, 90}, {95, 98, 94}};

TEST(ArabicWordImageTest, DrawnArabicWordsLookJoinedAndNumbersAndLatinWordsDoNot)
{
    for (const Kind& kind : kKinds)
        for (const char* face : kind.faces)
            SKIP_OR_FAIL_UNDER_CI(std::filesystem::exists(std::string(kind.folder) + face), face << " is missing");
    for (size_t s = 0; s < std::size(kSizes); ++s) {
        for (size_t k = 0; k < std::size(kKinds); ++k) {
            const Kind& kind = kKinds[k];
            int right = 0;
            int total = 0;
            for (const char* faceName : kind.faces) {
                const std::unique_ptr<FontFace> face = FontFace::open(std::string(kind.folder) + faceName);
                ASSERT_NE(face, nullptr);
                for (const std::u32string& text : kind.words) {
                    DrawnWord drawn;
                    ASSERT_TRUE(drawWord(*face, text, kSizes[s], drawn));
                    DrawnPage page(600, 400);
                    const ArabicWordRecord word = page.place(drawn, 100, 200);
                    right += IsJoinedArabicWord(word, page.bitmap()) == kind.expected ? 1 : 0;
                    ++total;
                }
            }
            const double rate = 100.0 * right / total;
            char text[96];
            std::snprintf(text, sizeof text, "%d/%d %.1f%%", right, total, rate);
            const std::string label = std::string(kind.name) + "_" + std::to_string(kSizes[s]) + "px";
            RecordProperty(label, text);
            std::printf("%s: %s\n", label.c_str(), text);
            EXPECT_GE(rate, kFloors[s][k]) << label;
        }
    }
}

} // namespace
