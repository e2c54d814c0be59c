// Feeds arbitrary bytes to the phrase-data reader as the Japanese phrase dictionary and runs the
// phrase checks, the Japanese base forms (with the index check) and phrase prediction over it.

#include "FuzzDataFolder.h"

#include "ocr/dispatch/PhraseLookup.h"
#include "ocr/words/BaseForms.h"
#include "ocr/words/PhraseData.h"
#include "ocr/words/Prediction.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    writeFuzzFile("phjis30.dat", data, size);
    ocrEngineState().reset();
    useFuzzDataFolder();
    if (LoadPhraseData(3) == 1) {
        ocrEngineState().values.currentLanguage = 3;
        std::array<char16_t, 256> list {};
        std::u16string base;
        for (const char16_t* word : {u"日本", u"日本語", u"あい", u"書かない", u"食べる"}) {
            IsCjkPhrase(word);
            IsPhraseInData(word);
            PredictCjkPhrases(word, list, 10);
            DerivePrototypeWord(3, word, base, false);
        }
        const std::u16string longest = u"日" + std::u16string(127, u'本'); // as long as a record can hold
        IsPhraseInData(longest.c_str());
    }
    ReleasePhraseData();
    removeFuzzFiles();
    return 0;
}
