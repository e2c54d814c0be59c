// Feeds arbitrary bytes to the Vietnamese word services as "dict_vn.dat": the header check of the
// module's longest word, the look-up of texts of every length taken from the bytes (folded as the
// recogniser folds them) in the bytes as they stand, and, with the bytes written to the data folder,
// the recogniser's LookupVietnameseWord through its own mapping and the base-form reduction of
// language 30 through the engine's.

#include "FuzzDataFolder.h"
#include "ocr/alpha/common/WordDictionary.h"
#include "ocr/alpha/english_vietnamese/VietnameseEntryPoints.h"
#include "ocr/alpha/frame1/FirstFrameEntryPoints.h"
#include "ocr/words/BaseForms.h"
#include "ocr/words/WordDictionaries.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > INT32_MAX)
        return 0;
    IsValidWordDictionary(data, static_cast<int32_t>(size), vietnamese::kLongestWord);
    std::u16string all;
    for (size_t i = 0; i + 1 < size; i += 2)
        all.push_back(static_cast<char16_t>(data[i] | data[i + 1] << 8));
    std::vector<std::u16string> texts;
    for (size_t n = 0; n <= 22 && n <= all.size(); ++n)
        texts.push_back(all.substr(all.size() - n));
    for (const std::u16string& text : texts)
        LookUpVietnameseWordList(ByteReader(data, size), text);

    writeFuzzFile("dict_vn.dat", data, size);
    useFuzzDataFolder();
    InitVietnameseEngine(2);
    LoadWordDictionaries(30);
    ocrEngineState().values.currentLanguage = 30;
    for (const std::u16string& text : texts) {
        LookupVietnameseWord(text.c_str());
        std::u16string base;
        DerivePrototypeWord(30, text, base, false);
    }
    ReleaseVietnameseEngine();
    UnloadWordDictionaries();
    removeFuzzFiles();
    return 0;
}
