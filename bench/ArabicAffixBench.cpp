// The Arabic affix-rule chain: inflected words (articles, conjunctions, pronoun and plural endings,
// verb prefixes) reduced to their base forms in the recogniser's "dict_ar.dat" by
// MatchArabicAffixRules, against one LookupArabicWord of each base form (what the chain's many
// look-ups cost over the one a known word needs). Both must agree: each word has a base form, and
// the look-up finds every base form the chain left. Reports ours_ms, reference_ms and ratio (our
// time over the reference's).

#include "bench/SideBySide.h"
#include "ocr/alpha/frame2/arabic/ArabicAffixRules.h"
#include "ocr/alpha/frame2/arabic/ArabicModule.h"
#include "ocr/alpha/frame2/arabic/ArabicWords.h"

#include <benchmark/benchmark.h>

#include <array>
#include <string>
#include <vector>

namespace {

const std::vector<std::u16string> kInflectedWords {u"الكتاب", u"والكتاب", u"بالقلم", u"للمدرسة", u"كتابهم", u"مدرستها",
    u"كتابكم", u"المعلمون", u"معلمين", u"وقال", u"فقال", u"كتبوا", u"يكتبون", u"تكتب", u"سيارات", u"الطالبات", u"بيتنا",
    u"أولادهم", u"والمدينة", u"كبيرة"};

void BM_ArabicAffixRules(benchmark::State& state)
{
    ArabicModule& module = arabicModule();
    if (OcrSetDataFolder(LORIMEL_RESOURCES_DIR) != 1 || module.init(2) != 1 || module.arabicWords().empty()) {
        state.SkipWithError("dict_ar.dat is not built (hunspell-ar)");
        module.release();
        return;
    }
    const ByteReader words = module.arabicWords();
    std::vector<std::u16string> bases;
    for (const std::u16string& word : kInflectedWords) {
        std::array<char16_t, kLongestAffixedArabicWord + 2> base {};
        if (MatchArabicAffixRules(words, 28, word.c_str(), base) <= 0 || LookupArabicWord(words, base.data()) != 0) {
            state.SkipWithError("an inflected word has no base form the look-up finds");
            module.release();
            return;
        }
        bases.emplace_back(base.data());
    }
    int found = 0;
    runSideBySide(
        state,
        [&] {
            for (const std::u16string& word : kInflectedWords) {
                std::array<char16_t, kLongestAffixedArabicWord + 2> base {};
                found += MatchArabicAffixRules(words, 28, word.c_str(), base) > 0 ? 1 : 0;
            }
        },
        [&] {
            for (const std::u16string& base : bases)
                found += LookupArabicWord(words, base.c_str()) == 0 ? 1 : 0;
        });
    benchmark::DoNotOptimize(found);
    state.counters["words"] = static_cast<double>(kInflectedWords.size());
    module.release();
}

} // namespace

BENCHMARK(BM_ArabicAffixRules)->Unit(benchmark::kMicrosecond);
