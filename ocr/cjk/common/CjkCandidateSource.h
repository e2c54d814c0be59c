#pragma once

// Where the cells of a CJK line are read, and the typical sizes its boxes are cut by. The line
// recognisers read the page's cells through their classifier; a test replaces the source by the
// candidate lists it sets per box.

#include "ocr/core/BitmapPTR.h"
#include "ocr/core/CandidateList.h"
#include "ocr/core/CjkCellImage.h"
#include "ocr/core/PageBox.h"

#include <cstdint>

class CjkCandidateSource {
public:
    virtual ~CjkCandidateSource() = default;
    // Reads the cell of the box (page frame) turned by the rotation code, with the record's classes
    // and shape word and the hint string (two-byte codes lead byte first, ended by a 0 byte) or
    // none. The record's width and height are the cell's. 1 read; 0 when the cell cannot be cut or
    // read; -2 when the classifier has no data.
    virtual int read(PageBox box, int rotation, const BitmapPTR& page, const CjkCellImage& record, const uint8_t* hints,
        CandidateList& list)
        = 0;
};

struct SizeEstimate {
    float primary = 0;
    float secondary = 0; // 0 when the sizes do not fall into two groups
};
