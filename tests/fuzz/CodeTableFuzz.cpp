// Feeds arbitrary bytes to the engine as each of its CJK code tables and as the two Big5/GB
// conversion files, then converts codes taken from the same bytes through every table.

#include "FuzzDataFolder.h"

#include "ocr/core/CodePages.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    for (const char* name : {"tab_b5.dat", "tab_gb.dat", "tab_jp.dat", "tab_ks.dat", "BIG5-GB.DAT", "GB-BIG5.DAT"})
        writeFuzzFile(name, data, size);
    ocrEngineState().reset();
    useFuzzDataFolder();
    for (uint16_t language = 1; language <= 4; ++language) {
        const int loaded = LoadCodeTable(language);
        ocrEngineState().values.currentLanguage = language;
        // Every code the first bytes make, read both ways round, through both table selectors.
        for (size_t at = 0; at + 1 < size && at < 512; ++at) {
            const auto code = static_cast<uint16_t>(data[at] | data[at + 1] << 8);
            const uint16_t unicode = CodePageToUnicode(code, language, 32);
            CodePageToUnicode(code, language, 16);
            // Big5 has no codes of its own beside the table: a table that did not load converts none.
            if (language == 1 && loaded == 0 && code > 0xFF && unicode != kCodeTableReplacement)
                __builtin_trap();
        }
        UnloadCodeTable();
    }
    Big5GbTables tables;
    if (LoadBig5GbTables(tables) == 1
        && (tables.big5ToGbSize != static_cast<int32_t>(size) || tables.gbToBig5Size != static_cast<int32_t>(size)))
        __builtin_trap();
    UnloadBig5GbTables(tables);
    removeFuzzFiles();
    return 0;
}
