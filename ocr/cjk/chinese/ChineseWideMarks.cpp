/*
 * Replaces an ASCII comma or colon on the chosen path by the set's full-width form when a direct
 * neighbour has a double-byte code.
 */
#include "ocr/cjk/chinese/ChineseWideMarks.h"

#include "ocr/cjk/chinese/ChineseClasses.h"
#include "ocr/cjk/chinese/ChineseCorrectionEdits.h"
#include "ocr/cjk/chinese/ChineseCorrectionRules.h"

#include <cstddef>

namespace {

uint16_t wideFormOf(uint16_t code, bool gb)
{
    if (code == ',')
        return storedCode(gb ? 0xA3AC : 0xA141);
    if (code == ':')
        return storedCode(gb ? 0xA3BA : 0xA147);
    return 0;
}

} // namespace

void WidenMarksBesideChinese(ChineseLineWork& work)
{
    const size_t count = work.chosenPath.size();
    for (size_t i = 0; i < count; ++i) {
        const uint16_t wide = wideFormOf(ChineseCodeAt(work, i), work.gbCodes);
        if (wide == 0)
            continue;
        // Neighbours are looked up afresh for each mark, after any change further left; at the
        // ends of the path one side is enough.
        const bool besideDoubleByte
            = (i > 0 && ChineseCodeAt(work, i - 1) >= 256) || (i + 1 < count && ChineseCodeAt(work, i + 1) >= 256);
        if (besideDoubleByte)
            PromoteChineseCandidate(work.segment(work.chosenPath[i]).candidates, wide, 0);
    }
}
