/*
 * Converts stored Shift-JIS codes to successor-list indices and manages one shared file slot,
 * handing out its address only when mapping succeeds.
 */
#include "ocr/cjk/japanese/JapaneseSuccessors.h"

namespace {

CjkSuccessorFile& slot()
{
    static CjkSuccessorFile file;
    return file;
}

} // namespace

int32_t SuccessorIndexOfCode(uint16_t code)
{
    // The lead byte is the low one: 0x8140 arrives as 0x4081 and gives index 0.
    const int32_t lead = code & 0xFF;
    const int32_t trail = code >> 8;
    if (lead < 0x81 || lead > 0x98 || code < 0x4000 || code > 0xFCFF)
        return -1;
    return (lead - 0x81) * 189 + (trail - 0x40);
}

const CjkSuccessorFile* MapJapaneseSuccessorList()
{
    return slot().map("bphrase1.jap", "BPHRASE_JAP", kJapaneseSuccessorLastIndex + 1) ? &slot() : nullptr;
}

void ReleaseJapaneseSuccessorList()
{
    slot().release();
}
