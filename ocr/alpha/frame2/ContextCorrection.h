#pragma once

// The second frame's context correction: which candidate of a cell comes first, from its own
// proportions and ink (punctuation) and from the kinds and case of its neighbours (letters, digits
// and the other signs), each cell then handed to the look-alike rules of single characters; and the
// repair of a web or mail address line. They walk Latin text of whichever module answers the view
// (LatinTextView.h): the English lines, and the Latin words of an Arabic line.

#include "ocr/alpha/common/LineWorkArea.h"

#include <cstdint>

class LatinTextView;

// One walk over the line; Hc and Wc as the driver keeps them.
void CorrectLineByContext(LatinTextView& pass, int32_t Hc, int32_t Wc);
// A "www" or an at sign: "/" restored before "www", "," read as ".", and narrow spaces beside "." or
// the at sign removed.
void RepairAddressText(LatinTextView& pass, int32_t Wc);

// The look-alike rules of single characters (l I 1 | O o 0 7 Z and a few signs) on a cell whose
// neighbour kinds are prevKind and nextKind and whose neighbours' expected kind bits are expected.
void CheckEnglishCharContext(LatinTextView& pass, LineNode* cell, uint8_t expected, uint8_t prevKind, uint8_t nextKind,
    int32_t H, int32_t W, bool leftSkipped);
