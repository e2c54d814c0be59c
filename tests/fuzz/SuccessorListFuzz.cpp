// Feeds arbitrary bytes to the successor-list reader: as a file of four lists read through the
// checked offsets, and as the Big5 backward list the Chinese recogniser maps and "bphrase1.jap" the
// Japanese one maps, whose lists go into the classifiers' hint buffers.

#include "FuzzDataFolder.h"

#include "ocr/cjk/chinese/ChineseSuccessors.h"
#include "ocr/cjk/common/CjkSuccessorLists.h"
#include "ocr/cjk/japanese/JapaneseSuccessors.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace {

constexpr int32_t kSmallIndexCount = 4;

void copyEveryList(ByteReader file, int32_t indexCount)
{
    std::array<uint8_t, 80> hint {};
    for (int32_t i = -1; i <= indexCount; ++i)
        CopySuccessorHint(SuccessorListIn(file, indexCount, i), hint);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const ByteReader file(data, size);
    if (SuccessorFileFits(file, kSmallIndexCount))
        copyEveryList(file, kSmallIndexCount);
    writeFuzzFile("bphrase1.big", data, size);
    ocrEngineState().reset();
    useFuzzDataFolder();
    if (const CjkSuccessorFile* mapped = MapChineseSuccessorList(false, ChineseSet::Big5)) {
        std::array<uint8_t, 80> hint {};
        for (int32_t i = 0; i <= ChineseSuccessorLastIndex(ChineseSet::Big5); i += 97)
            CopySuccessorHint(mapped->listOf(i), hint);
    }
    ReleaseChineseSuccessorLists();
    writeFuzzFile("bphrase1.jap", data, size);
    if (const CjkSuccessorFile* mapped = MapJapaneseSuccessorList()) {
        std::array<uint8_t, 80> hint {};
        for (int32_t i = 0; i <= kJapaneseSuccessorLastIndex; i += 89)
            CopySuccessorHint(mapped->listOf(i), hint);
    }
    ReleaseJapaneseSuccessorList();
    removeFuzzFiles();
    return 0;
}
