/*
 * Numbers the characters of both sets without holes and uses the numbers' range to map the
 * matching successor file. The four files sit in one static table shared by all callers, so a
 * release ends the use of lists handed out earlier.
 */
#include "ocr/cjk/chinese/ChineseSuccessors.h"

#include "ocr/cjk/chinese/ChineseClasses.h"

#include <array>

namespace {

constexpr int32_t kBig5LastIndex = 5400;
constexpr int32_t kGbLastIndex = 6767;

struct SuccessorSlot {
    const char* name;
    const char* tag;
    CjkSuccessorFile file;
};

// Backward Big5, forward Big5, backward GB, forward GB.
std::array<SuccessorSlot, 4>& slots()
{
    // The order is fixed by the index gbSet * 2 + forward in MapChineseSuccessorList.
    static std::array<SuccessorSlot, 4> all {{
        {"bphrase1.big", "BPHRASE_BIG", {}},
        {"fphrase1.big", "FPHRASE_BIG", {}},
        {"bphrase1.gbk", "BPHRASE_GB", {}},
        {"fphrase1.gbk", "FPHRASE_GB", {}},
    }};
    return all;
}

} // namespace

int16_t ChineseSuccessorIndex(uint16_t code, int set)
{
    const uint16_t natural = naturalCode(code);
    const int32_t lead = natural >> 8;
    const int32_t trail = natural & 0xFF;
    if (set == ChineseSet::Big5) {
        if (natural < 0xA440 || natural > 0xF9D5 || (natural >= 0xC67F && natural <= 0xC93F))
            return -1;
        // A row has 157 places: trails 40-7E give 0-62, A1-FE give 63-156. Taking off 408 closes
        // the excluded stretch: C67E is 5400, and C940 moves from 5809 to 5401.
        const int32_t column = trail < 0x7F ? trail - 0x40 : trail - 0x62;
        int32_t index = (lead - 0xA4) * 157 + column;
        if (index > kBig5LastIndex)
            index -= 408;
        return static_cast<int16_t>(index);
    }
    if (natural < 0xB0A1 || natural > 0xF9FE)
        return -1;
    // F9FE gives 6955, above kGbLastIndex, so a valid index does not prove that a list exists.
    return static_cast<int16_t>((lead - 0xB0) * 94 + (trail - 0xA1));
}

int32_t ChineseSuccessorLastIndex(int set)
{
    return set == ChineseSet::Big5 ? kBig5LastIndex : kGbLastIndex;
}

const CjkSuccessorFile* MapChineseSuccessorList(bool forward, int set)
{
    const int gbSet = set == ChineseSet::Big5 ? 0 : 1;
    SuccessorSlot& slot = slots()[static_cast<size_t>(gbSet * 2 + (forward ? 1 : 0))];
    const int32_t indexCount = ChineseSuccessorLastIndex(gbSet == 0 ? ChineseSet::Big5 : ChineseSet::Gb) + 1;
    return slot.file.map(slot.name, slot.tag, indexCount) ? &slot.file : nullptr;
}

void ReleaseChineseSuccessorLists()
{
    for (SuccessorSlot& slot : slots())
        slot.file.release();
}
