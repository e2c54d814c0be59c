#include "ocr/cjk/common/CjkPhraseData.h"

#include "foundation/core/DataFileMapper.h"
#include "ocr/core/OcrEngineState.h"
#include "ocr/core/OcrModeMask.h"
#include "ocr/words/PhraseData.h"

#include <string>

CjkPhraseData::~CjkPhraseData()
{
    release();
}

bool CjkPhraseData::map(Mapping& mapping, const char* name)
{
    const std::string path = std::string(ocrEngineState().values.dataFolder) + name;
    mapping.base = mapDataFileReadOnly(path.c_str(), name, nullptr, &mapping.size);
    return mapping.base != nullptr;
}

bool CjkPhraseData::load(uint16_t type)
{
    if (m_type == type && type != 0)
        return true;
    release();
    const char* name = PhraseFileOf(type);
    if (name == nullptr || !map(m_files[0], name)
        || !PhraseFileFits(ByteReader(m_files[0].base, static_cast<size_t>(m_files[0].size)))
        || (type == OcrKorean && (!map(m_files[1], "ksc_grammar.dat") || !map(m_files[2], "ksc_rootword.dat")))
        || !m_codeTable.load(type)) {
        release();
        return false;
    }
    m_type = type;
    return true;
}

void CjkPhraseData::release()
{
    for (Mapping& mapping : m_files) {
        unmapDataFile(mapping.base, nullptr, mapping.size);
        mapping = Mapping {};
    }
    m_codeTable.unload();
    m_type = 0;
}

std::optional<ByteReader> CjkPhraseData::recordsOf(char16_t first) const
{
    if (m_files[0].base == nullptr)
        return std::nullopt;
    return phraseRecordsIn(ByteReader(m_files[0].base, static_cast<size_t>(m_files[0].size)), first);
}
