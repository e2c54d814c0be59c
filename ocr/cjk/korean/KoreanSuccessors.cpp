/*
 * Looks up the run of bytes stored for a class in a mapped data file. The first lookup maps the
 * file and keeps its base and size; SuccessorRun then tests the two table offsets around the class
 * and answers a view into the mapping. Such a span must not be used after release() or the
 * destructor.
 */
#include "ocr/cjk/korean/KoreanSuccessors.h"

#include "foundation/core/DataFileMapper.h"
#include "ocr/cjk/korean/KoreanClasses.h"
#include "ocr/core/ByteReader.h"
#include "ocr/core/OcrEngineState.h"

#include <string>

namespace {

constexpr char kFileName[] = "bphrase1.ksc";
// The table reaches the closing offset of the last Hanja class.
constexpr uint64_t kTableEntries = KoreanClasses::HanjaEnd + 1;

} // namespace

std::span<const uint8_t> SuccessorRun(std::span<const uint8_t> file, int cls)
{
    const ByteReader reader(file);
    // The highest class accepted is kTableEntries - 2, because a run ends at the entry after its
    // own; the size test keeps both dereferenced reads below inside the table.
    if (cls < 0 || static_cast<uint64_t>(cls) + 1 >= kTableEntries || file.size() < kTableEntries * 4)
        return {};
    const int64_t begin = *reader.i32le(static_cast<uint64_t>(cls) * 4);
    const int64_t end = *reader.i32le((static_cast<uint64_t>(cls) + 1) * 4);
    if (begin < static_cast<int64_t>(kTableEntries * 4) || end <= begin || end > static_cast<int64_t>(file.size()))
        return {};
    return file.subspan(static_cast<size_t>(begin), static_cast<size_t>(end - begin));
}

KoreanSuccessors::~KoreanSuccessors()
{
    release();
}

bool KoreanSuccessors::map()
{
    if (m_base != nullptr)
        return true;
    const std::string path = std::string(ocrEngineState().values.dataFolder) + kFileName;
    int32_t size = 0;
    void* base = mapDataFileReadOnly(path.c_str(), "PHRASE_KSC", nullptr, &size);
    // A failure leaves m_base null, so the next lookup tries to map again.
    if (base == nullptr)
        return false;
    if (static_cast<uint64_t>(size) < kTableEntries * 4) {
        unmapDataFile(base, nullptr, size);
        return false;
    }
    m_base = base;
    m_size = size;
    return true;
}

std::span<const uint8_t> KoreanSuccessors::successorsOf(int cls)
{
    if (!map())
        return {};
    return SuccessorRun(
        std::span<const uint8_t>(static_cast<const uint8_t*>(m_base), static_cast<size_t>(m_size)), cls);
}

void KoreanSuccessors::release()
{
    unmapDataFile(m_base, nullptr, m_size);
    m_base = nullptr;
    m_size = 0;
}
