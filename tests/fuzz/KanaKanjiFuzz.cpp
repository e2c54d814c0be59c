// Feeds arbitrary bytes to the kana readings as the kana-kanji file "cxkkc.dat" and reads a word
// taken from the input's end through it; the same units go through the index-letter functions of
// the CJK, Hangul and Thai tables. The first byte gives the word's length (up to 15 units).

#include "FuzzDataFolder.h"

#include "translation/indexing/CjkIndex.h"
#include "translation/indexing/KanaReading.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const size_t wordUnits = data[0] % 16;
    if (size < 1 + 2 * wordUnits)
        return 0;
    std::u16string word(wordUnits, u'\0');
    std::memcpy(word.data(), data + size - 2 * wordUnits, 2 * wordUnits);
    word = word.substr(0, word.find(u'\0'));

    for (char16_t unit : word) {
        for (int style = 0; style <= 4; ++style)
            CjkIndexLetter(&unit, style);
        HangulIndexLetter(unit, 0);
        HangulIndexLetter(unit, 1);
        KanaGojuonPosition(unit);
    }
    ThaiIndexOfWord(word.c_str());

    writeFuzzFile(kKanaKanjiFileName, data + 1, size - 1 - 2 * wordUnits);
    const std::string folder = fuzzDataFolder().string() + "/";
    std::vector<char16_t> reading(kKanaReadingBufferUnits, 0);
    BuildKanaReading(word.c_str(), reading.data(), folder.c_str());
    return 0;
}
