#pragma once

// The Chinese single-character classifier: one cell to up to ten candidate codes of the
// traditional (Big5, "cocr_trad") or simplified (GB 2312, "cocr_sim") set, best first. Each set's
// data file is mapped by the first classification that needs it and kept until release().

#include "ocr/cjk/common/CjkPrototypeMatch.h"
#include "ocr/cjk/common/CjkRecognitionData.h"
#include "ocr/core/CandidateList.h"
#include "ocr/core/CjkCellImage.h"

#include <cstdint>

class ChineseClassifier {
public:
    ChineseClassifier();

    // 0 done; -2 when the set's data is not available or the cell names no single set (the list is
    // then untouched); -1 for a cell without pixels. hints: two-byte codes lead byte first, ended by
    // a zero lead byte, or none.
    int classify(const CjkCellImage& cell, CandidateList& list, const uint8_t* hints = nullptr);

    // The nearest centres of the last classification that took the coarse step.
    const NearestCentres& lastNearest() const { return m_nearest; }
    bool mapped(uint16_t classSet) const;
    void release();

private:
    CjkDataFile* fileOf(uint16_t classSet);

    CjkDataFile m_traditional;
    CjkDataFile m_simplified;
    NearestCentres m_nearest;
};

// The class set of a cell: its class-set word when its classes name the CJK classes, else the
// traditional set; 0 when that names both sets or none.
uint16_t ChineseClassSetOf(const CjkCellImage& cell);
