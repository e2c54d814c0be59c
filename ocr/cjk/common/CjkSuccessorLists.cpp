/*
 * Checks a mapped successor file once, then hands out single lists from it without copying.
 * CjkSuccessorFile::map() keeps a file only after SuccessorFileFits has passed its offset table,
 * and listOf() then looks up two neighbouring offsets in that table. CopySuccessorHint cuts a list
 * to the size of the caller's buffer.
 */
#include "ocr/cjk/common/CjkSuccessorLists.h"

#include "foundation/core/DataFileMapper.h"
#include "ocr/core/OcrEngineState.h"

#include <algorithm>
#include <string>

namespace {

std::optional<int32_t> offsetAt(ByteReader file, int32_t index)
{
    return file.i32le(static_cast<uint64_t>(index) * 4);
}

} // namespace

bool SuccessorFileFits(ByteReader file, int32_t indexCount)
{
    if (indexCount < 1)
        return false;
    // One entry more than there are lists, since a list ends where the next begins: 2 lists need
    // 12 bytes.
    const uint64_t table = (static_cast<uint64_t>(indexCount) + 1) * 4;
    if (!file.contains(0, table))
        return false;
    for (int32_t i = 0; i <= indexCount; ++i) {
        const int32_t offset = *offsetAt(file, i);
        // The offsets are not compared with one another here; SuccessorListIn answers a falling
        // pair with an empty list.
        if (offset < 0 || static_cast<uint64_t>(offset) < table || static_cast<uint64_t>(offset) > file.size())
            return false;
    }
    return true;
}

std::span<const uint8_t> SuccessorListIn(ByteReader file, int32_t indexCount, int32_t index)
{
    if (index < 0 || index >= indexCount)
        return {};
    const std::optional<int32_t> from = offsetAt(file, index);
    const std::optional<int32_t> to = offsetAt(file, index + 1);
    if (!from || !to || *to <= *from || *from < 0)
        return {};
    return file.bytes(static_cast<uint64_t>(*from), static_cast<uint64_t>(*to - *from))
        .value_or(std::span<const uint8_t> {});
}

size_t CopySuccessorHint(std::span<const uint8_t> list, std::span<uint8_t> buffer)
{
    if (buffer.size() < 3)
        return 0;
    // Whole codes only: half a code would read as a different character.
    const size_t room = (buffer.size() - 1) / 2 * 2;
    // A buffer of 8 has room for 6 bytes, so a list of 9 is cut first to 8 and then to 6, with the
    // 0 at buffer[6].
    const size_t length = std::min(list.size() / 2 * 2, room);
    std::copy_n(list.begin(), length, buffer.begin());
    buffer[length] = 0;
    return length;
}

CjkSuccessorFile::~CjkSuccessorFile()
{
    release();
}

bool CjkSuccessorFile::map(const char* name, const char* tag, int32_t indexCount)
{
    if (m_base != nullptr)
        return true;
    const std::string path = std::string(ocrEngineState().values.dataFolder) + name;
    int32_t size = 0;
    void* base = mapDataFileReadOnly(path.c_str(), tag, nullptr, &size);
    if (base == nullptr)
        return false;
    if (!SuccessorFileFits(ByteReader(base, static_cast<size_t>(size)), indexCount)) {
        unmapDataFile(base, nullptr, size);
        return false;
    }
    // Set only after the check, so a failed try leaves the object unmapped.
    m_base = base;
    m_size = size;
    m_indexCount = indexCount;
    return true;
}

// The span points into the mapping and must not be used after release().
std::span<const uint8_t> CjkSuccessorFile::listOf(int32_t index) const
{
    if (m_base == nullptr)
        return {};
    return SuccessorListIn(ByteReader(m_base, static_cast<size_t>(m_size)), m_indexCount, index);
}

void CjkSuccessorFile::release()
{
    if (m_base != nullptr)
        unmapDataFile(m_base, nullptr, m_size);
    m_base = nullptr;
    m_size = 0;
    m_indexCount = 0;
}
