// Feeds arbitrary bytes to the CJK recognition-data reader under a layout taken from the first three
// bytes (class count, prototype count, class-list entries), and runs the matching over what it
// accepts: no area the reader hands out may send the matching outside the file.

#include "ocr/cjk/common/CjkPrototypeMatch.h"
#include "ocr/cjk/common/CjkRecognitionData.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 3)
        return 0;
    const CjkDataLayout layout {.fileName = "fuzz",
        .classCount = 1u + data[0] % 64u,
        .prototypeCount = data[1] % 64u,
        .matrixOffset = 34564u + 2u * (data[2] % 64u)};
    const ByteReader file(data + 3, size - 3);
    const std::optional<CjkRecognitionData> read = ReadCjkRecognitionData(file, layout);
    if (!read)
        return 0;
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
    return 0;
}
