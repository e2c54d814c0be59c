#pragma once

// The code table of one CJK code type (1 Big5, 2 GB 2312, 3 Shift-JIS, 4 KS X 1001), mapped from the
// data folder by a recogniser for itself, and the conversion of its codes to Unicode through the
// engine's converters (ocr/core/CodePages.h). A table file must have exactly the size of its arrays.

#include <cstdint>

class CjkCodeTable {
public:
    CjkCodeTable() = default;
    ~CjkCodeTable();
    CjkCodeTable(const CjkCodeTable&) = delete;
    CjkCodeTable& operator=(const CjkCodeTable&) = delete;

    // True when the type's table is mapped (another type's is unmapped first); false for a missing
    // file, one of another size or a type other than 1-4.
    bool load(uint16_t type);
    void unload();
    bool mapped() const { return m_base != nullptr; }

    // Unicode of a code (stored form). classSet picks the second array where the file has one:
    // Big5's for the simplified set (0x20), GB's for the traditional set (0x10). U+25A1 for a code the
    // type does not hold or without a table; 8-bit types convert by their code pages.
    uint16_t toUnicode(uint16_t code, uint16_t type, uint16_t classSet) const;

private:
    void* m_base = nullptr;
    int32_t m_size = 0;
    uint16_t m_type = 0;
};
