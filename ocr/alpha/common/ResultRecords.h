#pragma once

// The records an alphabetic recogniser writes for the dispatch: one per child of the text line, in
// the form its module's codes take (five fields of a code-page code, six of a UTF-16 unit).

#include "ocr/alpha/common/ClassTables.h"
#include "ocr/alpha/common/LineWorkArea.h"
#include "ocr/core/LineResultBlock.h"

#include <cstdint>

// The code and distance bytes of a five-field record: the low byte of the code, the distance
// shifted right by 5 or 255 above 4095; a space is 32 and 0.
uint16_t ResultCodeAndDistance(const LineNode& node);

// Writes the records of the children of the text line, at most 512, and the count, in the tables'
// code form: one five-field record of a code-page code per child, or six-field records of UTF-16
// units (the distance shifted right by 5, or 65535 above 4095; a space is 32 and 0), one per unit of
// a cluster class, each with the cell's box, and one for any other child; a cluster that no longer
// fits whole is left out with the children after it. Rows are counted down from the top row of an
// image of the given height.
void WriteLineResults(
    const LineNode* textLine, int32_t imageHeight, const ClassTables& tables, LineResultBlock& results);
