#pragma once

// Web and e-mail addresses inside Thai text: the slashes before "www" read as bars, full stops read
// as commas, and the narrow gaps beside "." and "@" taken for word spaces.

#include "ocr/alpha/common/LineWorkArea.h"

#include <cstdint>

// On a line with "www" or an "@" (narrower than 1.5 W, between two cells): two bars before "www"
// read "//", every "," reads ".", and spaces narrower than 0.8 W beside "." or "@" go (after the
// "www" only, when the address starts there). A line without an address is left as it is.
void FixThaiAddressPunctuation(LineNode* textLine, LineWorkArea& area, int32_t W);
