// Feeds arbitrary bytes to the Arabic module as "dict_ar.dat": through the load and its header check,
// then through LookupArabicWord and MatchArabicAffixRules, with fixed inflected words and with a word
// spelled from the input's last bytes in the letters the rules read.

#include "ocr/alpha/frame2/arabic/ArabicAffixRules.h"
#include "ocr/alpha/frame2/arabic/ArabicModule.h"
#include "ocr/alpha/frame2/arabic/ArabicWords.h"
#include "tests/fuzz/FuzzDataFolder.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace {

// The letters from hamza to yeh, and farsi yeh.
char16_t letterOf(uint8_t byte)
{
    const int step = byte % 0x2B;
    return step == 0x2A ? char16_t {0x06CC} : static_cast<char16_t>(0x0621 + step);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ArabicModule& module = arabicModule();
    useFuzzDataFolder();
    writeFuzzFile("dict_ar.dat", data, size);
    module.init(2);
    const ByteReader words = module.arabicWords();
    // Whatever the load kept, the reader itself takes the raw bytes too.
    const ByteReader raw(data, size);
    std::u16string spelled;
    for (size_t i = size - std::min<size_t>(size, 30); i < size; ++i)
        spelled.push_back(letterOf(data[i]));
    const std::array<std::u16string, 5> asked {u"\u0627\u0644\u0643\u062A\u0627\u0628",
        u"\u0648\u0628\u0627\u0644\u0645\u0639\u0644\u0645\u064A\u0646", u"\u0644\u0643\u0628\u0631\u0627\u062A",
        u"\u0623\u062E", spelled};
    for (const std::u16string& word : asked) {
        std::array<char16_t, kLongestAffixedArabicWord + 2> output {};
        for (const ByteReader dictionary : {words, raw}) {
            LookupArabicWord(dictionary, word.c_str());
            MatchArabicAffixRules(dictionary, 28, word.c_str(), output);
        }
        std::u16string base;
        module.matchBaseForm(word, base);
    }
    module.release();
    removeFuzzFiles();
    return 0;
}
