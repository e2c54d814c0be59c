// Feeds arbitrary bytes to the LD2 reader: as an LD2 file to the conversion, whose files are then
// opened and searched, and as each of the four converted files in turn beside well-formed others.

#include "FuzzDataFolder.h"

#include "dictionary/lingoes/LingoesFile.h"

#include <cstdint>
#include <string>

namespace {

void searchConverted(const std::string& folder)
{
    LingoesFile::Dictionary dictionary;
    if (!dictionary.open(
            folder + "/dict.idxheader", folder + "/dict.idx", folder + "/dict.crossref", folder + "/dict.inflated"))
        return;
    for (const char* word : {"a", "cat", "CAT", "dog", "\xc3\xa9mile", "zzzzzzzzzzzz"})
        dictionary.definition(word);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string folder = fuzzDataFolder().string();
    writeFuzzFile("fuzz.ld2", data, size);
    if (LingoesFile::convert(folder + "/fuzz.ld2", folder))
        searchConverted(folder);
    for (const char* name : {"dict.idxheader", "dict.idx", "dict.crossref", "dict.inflated"}) {
        writeFuzzFile(name, data, size);
        searchConverted(folder);
    }
    LingoesFile::classifyBytes({data, size});
    LingoesFile::toUtf8({data, size}, LingoesEncodingUtf16);
    removeFuzzFiles();
    return 0;
}
