// Feeds arbitrary bytes to the CJK recognition-data reader under a layout taken from the first three
// bytes (class count, prototype count, class-list entries), and runs the matching over what it
// accepts: no area the reader hands out may send the matching outside the file. A first byte of 255
// reads the Japanese record instead: the rest, after a 4-byte offset, written over an empty file of
// its size.

#include "ocr/cjk/common/CjkPrototypeMatch.h"
#include "ocr/cjk/common/CjkRecognitionData.h"
#include "ocr/cjk/japanese/JapaneseClasses.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

void readAndMatch(const ByteReader& file, const CjkDataLayout& layout)
{
    const std::optional<CjkRecognitionData> read = ReadCjkRecognitionData(file, layout);
    if (!read)
        return;
    if (read->classStarts.back() > layout.prototypeCount
        || WriteCjkRecognitionData(*read, layout).size() != file.size())
        __builtin_trap();
    CjkProjected vector {};
    for (size_t i = 0; i < vector.size(); ++i)
        vector[i] = read->centres[i];
    NearestCentres nearest;
    FindNearestCentres(*read, vector, nearest);
    PrototypeList list(*read);
    for (uint16_t cls : CandidateClasses(*read, nearest))
        list.admitClass(cls);
    for (uint32_t cls = 0; cls < read->classCount(); ++cls)
        list.appendMeasured(static_cast<uint16_t>(cls), vector, 95, 100);
    if (list.entries().size() > layout.prototypeCount)
        __builtin_trap();
    MatchPrototypes(*read, vector,
        RangePenalties {.level2First = 0, .extendedFirst = 1, .symbolsFirst = 2, .level2 = 300, .extended = 300},
        list.entries());
    CandidateList candidates {};
    BuildCandidateList(*read, KeepBestPrototypes(list.entries(), kCjkBestPrototypes), candidates);
}

void readJapanese(const uint8_t* data, size_t size)
{
    const CjkDataLayout& layout = JapaneseDataLayout();
    std::vector<uint8_t> file(CjkDataFileSize(layout), 0);
    if (size < 4)
        return;
    uint32_t offset = 0;
    std::memcpy(&offset, data, 4);
    offset %= static_cast<uint32_t>(file.size());
    std::memcpy(file.data() + offset, data + 4, std::min(size - 4, file.size() - offset));
    readAndMatch(ByteReader(file.data(), file.size()), layout);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 3)
        return 0;
    if (data[0] == 255) {
        readJapanese(data + 1, size - 1);
        return 0;
    }
    const CjkDataLayout layout {.fileName = "fuzz",
        .classCount = 1u + data[0] % 64u,
        .prototypeCount = data[1] % 64u,
        .matrixOffset = 34564u + 2u * (data[2] % 64u)};
    readAndMatch(ByteReader(data + 3, size - 3), layout);
    return 0;
}
