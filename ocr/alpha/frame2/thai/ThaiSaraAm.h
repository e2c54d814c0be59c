#pragma once

// Sara am (U+0E33) is a nikhahit over its consonant's right side joined to a sara aa; the classifier
// often reads the circle as part of the consonant's cell and the sara aa as a cell of its own. The
// two are put back together into one sara am.

#include "ocr/alpha/common/LineWorkArea.h"

// Every sara aa whose previous cell reads a nikhahit after its first code (or the mai han-akat the
// mark check put there, saraAmMark) becomes sara am, the previous cell losing the mark.
void ComposeThaiSaraAm(LineNode* textLine);
