// Feeds arbitrary bytes to the StarDict readers: as an ".idx" file to the converter, whose index is
// then opened and searched, and as a sorted index of its own, opened and searched directly.

#include "FuzzDataFolder.h"

#include "ocr/words/Prediction.h"
#include "ocr/words/StarDictIndex.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace {

void searchOpenIndex()
{
    StarDictIndexRecord record;
    std::array<StarDictIndexRecord, 4> all {};
    std::array<char16_t, 256> list {};
    for (const char16_t* word : {u"a", u"cat", u"Dog", u"Über", u"abcdefghijklmnopqrstuvwxyzabcdefghijklmn",
             u"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxalpha",
             u"a phrase of sixty characters that no sorted index can cut !!"}) {
        if (LookupStarDictWord(word, record) == 0)
            ReadStarDictDefinition(record.definitionOffset, record.definitionSize);
        LookupStarDictWordAll(word, all);
        PredictStarDictWords(word, list, 20);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::filesystem::path& folder = fuzzDataFolder();
    writeFuzzFile("dict.idx", data, size);
    writeFuzzFile("dict.dict", data, size);
    const std::string sorted = (folder / "dict.sorted").string();
    const std::string dict = (folder / "dict.dict").string();
    if (ConvertStarDictIndex((folder / "dict.idx").c_str(), sorted.c_str()) == 0
        && OpenStarDictMapping(sorted.c_str(), dict.c_str()) == 1)
        searchOpenIndex();
    CloseStarDictMapping();
    if (OpenStarDictMapping((folder / "dict.idx").c_str(), dict.c_str()) == 1)
        searchOpenIndex();
    CloseStarDictMapping();
    removeFuzzFiles();
    return 0;
}
