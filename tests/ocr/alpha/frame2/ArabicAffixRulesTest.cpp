// The Arabic affix-rule chain over small dictionaries built by the project's builder: which rule
// finds which base form, the order of the chain, and the rules two-letter words can pass.

#include "ocr/alpha/frame2/arabic/ArabicAffixRules.h"
#include "ocr/alpha/frame2/arabic/ArabicAffixSteps.h"
#include "ocr/alpha/frame2/arabic/ArabicModule.h"
#include "ocr/core/OcrEngineState.h"
#include "tests/ocr/alpha/frame1/BuiltDictionary.h"
#include "tests/support/SkipUnlessInstalled.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace {

struct RuleCase {
    const char* name;
    std::vector<std::string> dictionary; // UTF-8
    std::u16string word;
    int16_t rule;
    std::u16string base;
};

std::string utf8Of(std::u16string_view text)
{
    std::string out;
    for (const char16_t unit : text) {
        if (unit < 0x80) {
            out += static_cast<char>(unit);
        } else if (unit < 0x800) {
            out += static_cast<char>(0xC0 | (unit >> 6));
            out += static_cast<char>(0x80 | (unit & 0x3F));
        } else {
            out += static_cast<char>(0xE0 | (unit >> 12));
            out += static_cast<char>(0x80 | ((unit >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (unit & 0x3F));
        }
    }
    return out;
}

class ArabicAffixChain : public ::testing::TestWithParam<RuleCase> { };

TEST_P(ArabicAffixChain, FindsTheBaseFormWithTheFirstRuleThatCan)
{
    const RuleCase& c = GetParam();
    const std::string file = BuildWordFile(c.dictionary, "utf16", "--arabic");
    std::u16string output(c.word.size() + 2, u'x');
    EXPECT_EQ(MatchArabicAffixRules({file.data(), file.size()}, 28, c.word.c_str(), output), c.rule);
    if (c.rule != 0)
        EXPECT_EQ(std::u16string(output.c_str()), c.base);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Rules, ArabicAffixChain, ::testing::Values(
    // Rule 1 reduces a word before rule 6 sees it, and answers for the suffix rule its stem passes.
    RuleCase {"article", {"كتاب"}, u"الكتاب", 1, u"كتاب"},
    RuleCase {"beh_article_is_rule_1", {"كتاب"}, u"بالكتاب", 1, u"كتاب"},
    RuleCase {"lil_article", {"كتاب"}, u"للكتاب", 1, u"كتاب"},
    RuleCase {"article_and_ending", {"كتاب"}, u"الكتابي", 1, u"كتاب"},
    // A stem that is a word is not cut further ("تاب" is what a kaf prefix would leave).
    RuleCase {"stem_that_is_a_word", {"كتاب", "تاب"}, u"الكتاب", 1, u"كتاب"},
    RuleCase {"remainder_that_is_a_word", {"قال", "قل"}, u"وقال", 6, u"قال"},
    RuleCase {"alef_stem", {"استعمال"}, u"الاستعمال", 1, u"استعمال"},
    // After a two-letter article a final alef maksura is tried as yeh; after three letters it is not.
    RuleCase {"article_alef_maksura", {"فتي"}, u"الفتى", 1, u"فتي"},
    RuleCase {"three_letter_prefix_alef_maksura", {"فتي"}, u"بالفتى", 6, u"فتي"},
    RuleCase {"waw_prefix", {"كتاب"}, u"وكتاب", 6, u"كتاب"},
    RuleCase {"waw_hamza_waw_prefix", {"لاد"}, u"وأولاد", 6, u"لاد"},
    RuleCase {"pronoun_ending", {"كتاب"}, u"كتابهم", 5, u"كتاب"},
    RuleCase {"pronoun_after_lam", {"كتاب"}, u"لكتابكم", 5, u"كتاب"},
    RuleCase {"ending_hum_alef_maksura", {"مستشفى"}, u"مستشفيهم", 23, u"مستشفى"},
    // Rule 23 reads a lam-less word's endings on that word's own letters.
    RuleCase {"lam_and_alef_teh", {"كبرى"}, u"لكبرات", 23, u"كبرى"},
    RuleCase {"yeh_for_teh_marbuta", {"عربة"}, u"عربي", 2, u"عربة"},
    RuleCase {"teh_marbuta_before_alef", {"عربة", "عربا"}, u"عربي", 2, u"عربة"},
    RuleCase {"yeh_noon_ending", {"معلم"}, u"معلمين", 3, u"معلم"},
    RuleCase {"hamza_prefix", {"كتب"}, u"أكتب", 4, u"كتب"},
    RuleCase {"teh_prefix", {"علم"}, u"تعلم", 7, u"علم"},
    RuleCase {"alef_lam_after_a_letter_is_rule_1", {"تاب"}, u"كالتاب", 1, u"تاب"},
    RuleCase {"feh_prefix", {"كتاب"}, u"فكتاب", 19, u"كتاب"},
    RuleCase {"teh_ending", {"بن"}, u"بنت", 23, u"بن"},
    RuleCase {"inner_waw", {"قال"}, u"قول", 8, u"قال"},
    RuleCase {"noon_prefix", {"كتب"}, u"نكتب", 10, u"كتب"},
    RuleCase {"alef_prefix", {"كتب"}, u"اكتب", 15, u"كتب"},
    RuleCase {"meem_prefix", {"اكتب"}, u"مكتب", 17, u"اكتب"},
    RuleCase {"waw_noon_plural", {"معلم"}, u"معلمون", 18, u"معلم"},
    RuleCase {"teh_prefix_inner_yeh", {"كتب"}, u"تكتيب", 20, u"كتب"},
    RuleCase {"inner_yeh_and_teh_marbuta", {"سار"}, u"سيارة", 21, u"سار"},
    RuleCase {"teh_marbuta_as_heh", {"مدرسه"}, u"مدرسة", 22, u"مدرسه"},
    RuleCase {"nothing", {"كتاب"}, u"قلم", 0, u""},
    // Two-letter words pass rules 3, 7, 11 and 22 only.
    RuleCase {"two_letters_rule_3", {"فان"}, u"فى", 3, u"فان"},
    RuleCase {"two_letters_rule_7", {"قلن"}, u"قل", 7, u"قلن"},
    RuleCase {"two_letters_rule_11", {"ادن"}, u"يد", 11, u"ادن"},
    RuleCase {"two_letters_rule_22", {"اخ"}, u"أخ", 22, u"اخ"}),
    [](const ::testing::TestParamInfo<RuleCase>& info) { return std::string(info.param.name); });
// clang-format on

// Every word of two of the rules' letters, against a dictionary of every word of two and three of
// them: only rules 3, 7, 11 and 22 find anything.
TEST(ArabicAffixRules, TwoLetterWordsPassOnlyFourRules)
{
    using namespace arabic_letters;
    const std::u16string letters {kHamza, kAlefMadda, kAlefHamzaAbove, kAlefHamzaBelow, kAlef, kBeh, kTehMarbuta, kTeh,
        kDal, kThal, kSeen, kAin, kFeh, kKaf, kLam, kMeem, kNoon, kHeh, kWaw, kAlefMaksura, kYeh};
    std::vector<std::string> words;
    std::vector<std::u16string> pairs;
    for (const char16_t a : letters)
        for (const char16_t b : letters) {
            pairs.push_back({a, b});
            words.push_back(utf8Of(pairs.back()));
            for (const char16_t c : letters)
                words.push_back(utf8Of(std::u16string {a, b, c}));
        }
    const std::string file = BuildWordFile(words, "utf16", "--arabic");
    const struct {
        int number;
        ArabicAffixRule rule;
    } rules[] = {{1, ArabicAffixRule1}, {6, ArabicAffixRule6}, {5, ArabicAffixRule5}, {23, ArabicAffixRule23},
        {2, ArabicAffixRule2}, {3, ArabicAffixRule3}, {4, ArabicAffixRule4}, {7, ArabicAffixRule7},
        {19, ArabicAffixRule19}, {20, ArabicAffixRule20}, {8, ArabicAffixRule8}, {10, ArabicAffixRule10},
        {11, ArabicAffixRule11}, {15, ArabicAffixRule15}, {17, ArabicAffixRule17}, {18, ArabicAffixRule18},
        {21, ArabicAffixRule21}, {22, ArabicAffixRule22}};
    const std::set<int> allowed {3, 7, 11, 22};
    std::set<int> succeeded;
    for (const std::u16string& pair : pairs) {
        for (const auto& r : rules) {
            std::u16string output(4, u'\0');
            ArabicAffixSearch search({file.data(), file.size()}, output);
            if (r.rule(search, ArabicAffixWord(pair))) {
                succeeded.insert(r.number);
                EXPECT_TRUE(allowed.contains(r.number)) << "rule " << r.number << " on " << utf8Of(pair);
            }
        }
    }
    EXPECT_EQ(succeeded, allowed);
}

// The endings rule 2 tries: teh marbuta before alef, and a final waw replaced only after both.
TEST(ArabicAffixRules, WordEndingsAreTriedInTheirOrder)
{
    const struct {
        std::vector<std::string> dictionary;
        std::u16string candidate;
        int16_t answer;
        std::u16string found;
    } cases[] = {
        {{"كتابة", "كتابا"}, u"كتاب", 0, u"كتابة"}, {{"كتابا"}, u"كتاب", 0, u"كتابا"},
        {{"دعوة", "دعوا", "دعا"}, u"دعو", 0, u"دعوة"}, {{"دعة", "دعا"}, u"دعو", 0, u"دعة"},
        {{"دعا"}, u"دعو", 0, u"دعا"}, {{"دعا"}, u"دو", -1, u""}, // a waw is replaced only in three letters or more
    };
    for (const auto& c : cases) {
        const std::string file = BuildWordFile(c.dictionary, "utf16", "--arabic");
        std::u16string output = c.candidate + u'\0' + u'\0';
        EXPECT_EQ(TryArabicWordEndings({file.data(), file.size()}, output), c.answer) << utf8Of(c.candidate);
        if (c.answer == 0)
            EXPECT_EQ(std::u16string(output.c_str()), c.found) << utf8Of(c.candidate);
    }
}

// The build's word list from hunspell-ar: its undiacritised words, and common inflections reduced
// to them.
TEST(ArabicAffixRules, TheBuiltDictionaryReducesCommonInflections)
{
    SKIP_UNLESS_INSTALLED(std::filesystem::exists(std::filesystem::path(LORIMEL_RESOURCES_DIR) / "dict_ar.dat"),
        "hunspell-ar (dict_ar.dat)");
    ASSERT_EQ(OcrSetDataFolder(LORIMEL_RESOURCES_DIR), 1);
    ArabicModule module;
    ASSERT_TRUE(module.loadDictionary(2));
    const ByteReader words = module.arabicWords();
    uint64_t count = 0;
    for (uint32_t n = 2; n <= kLongestArabicWord; ++n)
        count += (*words.u32le(4 * (n + 1)) - *words.u32le(4 * n)) / n;
    EXPECT_GT(count, 100000u);
    const struct {
        std::u16string word;
        int16_t rule;
        std::u16string base;
    } cases[] = {
        {u"الكتاب", 1, u"كتاب"},
        {u"والكتاب", 1, u"كتاب"}, // alef lam after a first letter
        {u"وكتابهم", 6, u"كتاب"},
        {u"كتابهم", 5, u"كتاب"},
        {u"معلمين", 3, u"معلم"},
        {u"يكتبون", 10, u"كتب"},
    };
    for (const auto& c : cases) {
        std::u16string output(c.word.size() + 2, u'\0');
        EXPECT_EQ(MatchArabicAffixRules(words, 28, c.word.c_str(), output), c.rule) << utf8Of(c.word);
        EXPECT_EQ(std::u16string(output.c_str()), c.base) << utf8Of(c.word);
    }
    module.unloadDictionary();
    ocrEngineState().reset();
}

TEST(ArabicAffixRules, RefusesWhatItCannotHoldOrReach)
{
    const std::string file = BuildWordFile({"كتاب"}, "utf16", "--arabic");
    const ByteReader words(file.data(), file.size());
    std::u16string output(16, u'x');
    EXPECT_EQ(MatchArabicAffixRules(words, 28, u"الكتاب", std::span(output).first(7)), 0); // needs 8 units
    EXPECT_EQ(MatchArabicAffixRules(words, 28, u"الكتاب", output), 1);
    EXPECT_EQ(MatchArabicAffixRules(ByteReader(), 28, u"الكتاب", output), 0);
    const std::u16string tooLong = u"ال" + std::u16string(63, u'\u0628');
    std::u16string room(tooLong.size() + 2, u'\0');
    EXPECT_EQ(MatchArabicAffixRules(words, 28, tooLong.c_str(), room), 0);
}

} // namespace
