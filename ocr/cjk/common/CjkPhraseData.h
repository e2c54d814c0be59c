#pragma once

// The phrase data a CJK recogniser maps for itself: the phrase file of one code type (1 Big5
// "phbig30.dat", 2 GB "phgbk30.dat", 3 Shift-JIS "phjis30.dat", 4 KS X 1001 "phksc30.dat" with
// "ksc_grammar.dat" and "ksc_rootword.dat") and the type's code table, loaded together and kept
// while the type stays the same.

#include "ocr/cjk/common/CjkCodeTable.h"
#include "ocr/core/ByteReader.h"

#include <array>
#include <cstdint>
#include <optional>

class CjkPhraseData {
public:
    CjkPhraseData() = default;
    ~CjkPhraseData();
    CjkPhraseData(const CjkPhraseData&) = delete;
    CjkPhraseData& operator=(const CjkPhraseData&) = delete;

    // True when the type's files are mapped; a missing or damaged file leaves nothing mapped.
    bool load(uint16_t type);
    void release();
    bool loaded() const { return m_type != 0; }

    // The records of the phrases that begin with the unit (ocr/words/PhraseData.h); none when the unit
    // has no slot.
    std::optional<ByteReader> recordsOf(char16_t first) const;
    const CjkCodeTable& codeTable() const { return m_codeTable; }
    uint16_t type() const { return m_type; }

private:
    struct Mapping {
        void* base = nullptr;
        int32_t size = 0;
    };

    bool map(Mapping& mapping, const char* name);

    // The phrase file, then the two Korean files.
    std::array<Mapping, 3> m_files {};
    CjkCodeTable m_codeTable;
    uint16_t m_type = 0;
};
