#include "ocr/cjk/common/CjkCodeTable.h"

#include "foundation/core/DataFileMapper.h"
#include "ocr/core/CodePages.h"
#include "ocr/core/OcrEngineState.h"

#include <optional>
#include <string>

CjkCodeTable::~CjkCodeTable()
{
    unload();
}

bool CjkCodeTable::load(uint16_t type)
{
    if (mapped() && m_type == type)
        return true;
    unload();
    const std::optional<CodeTableFile> file = CodeTableFileOf(type);
    if (!file)
        return false;
    const std::string path = std::string(ocrEngineState().values.dataFolder) + file->name;
    int32_t size = 0;
    void* base = mapDataFileReadOnly(path.c_str(), file->name, nullptr, &size);
    if (base == nullptr)
        return false;
    if (static_cast<uint32_t>(size) != file->bytes) {
        unmapDataFile(base, nullptr, size);
        return false;
    }
    m_base = base;
    m_size = size;
    m_type = type;
    return true;
}

void CjkCodeTable::unload()
{
    unmapDataFile(m_base, nullptr, m_size);
    m_base = nullptr;
    m_size = 0;
    m_type = 0;
}

uint16_t CjkCodeTable::toUnicode(uint16_t code, uint16_t type, uint16_t classSet) const
{
    const ByteReader table = m_type == type ? ByteReader(m_base, static_cast<size_t>(m_size)) : ByteReader();
    return CodePageToUnicodeIn(table, code, type, static_cast<int32_t>(classSet));
}
