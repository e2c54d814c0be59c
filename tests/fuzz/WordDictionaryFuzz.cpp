// Feeds arbitrary bytes to the word-list readers as an 8-bit dictionary (English with its masks,
// German with the same bytes as its root-word list), a UTF-16 dictionary and the Korean lists, and
// runs the look-ups, the base-form rules and prefix prediction over them. The first byte picks the
// language.

#include "FuzzDataFolder.h"

#include "ocr/words/BaseForms.h"
#include "ocr/words/PhraseData.h"
#include "ocr/words/Prediction.h"
#include "ocr/words/WordDictionaries.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace {

struct FuzzLanguage {
    uint16_t code;
    const char* files[2];
};

constexpr std::array<FuzzLanguage, 5> kLanguages = {{
    {5, {"dict_eng.dat", nullptr}},
    {7, {"dict_ger.dat", "rootword_ger.dat"}},
    {12, {"dict_pt.dat", nullptr}},
    {30, {"dict_vn.dat", nullptr}},
    {4, {"ksc_grammar.dat", "ksc_rootword.dat"}},
}};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const FuzzLanguage& language = kLanguages[data[0] % kLanguages.size()];
    for (const char* file : language.files)
        if (file != nullptr)
            writeFuzzFile(file, data + 1, size - 1);
    ocrEngineState().reset();
    useFuzzDataFolder();
    std::array<char16_t, 512> list {};
    std::u16string base;
    if (language.code == 4) {
        const uint8_t phrases[] = {0, 0, 0, 0};
        writeFuzzFile("phksc30.dat", phrases, sizeof phrases);
        LoadPhraseData(4);
        LookupKoreanGrammarEnding(u"에서");
        LookupKoreanRootWord(u"하다");
        DerivePrototypeWord(4, u"학교에서", base, false);
    } else if (LoadWordDictionaries(language.code) == 1) {
        ocrEngineState().values.currentLanguage = language.code;
        for (const char16_t* word : {u"stopped", u"Running", u"Gartenhaus", u"falávamos", u"việt", u"ab"})
            DerivePrototypeWord(language.code, word, base, false);
        for (const char16_t* prefix : {u"st", u"AB", u"vi", u"z"})
            PredictWords(language.code, prefix, list, 40);
        LookupRootWord(language.code, "haus", kAnyPartOfSpeech);
    }
    ocrEngineState().reset();
    removeFuzzFiles();
    return 0;
}
