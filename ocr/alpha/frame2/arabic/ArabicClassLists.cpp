/*
 * Narrows the classes a cell may be read as, in two steps. ArabicGroupFlags turns the cell's kind,
 * joining form, marks and size into one flag; SelectArabicClasses takes the list of the first flag
 * it finds set and keeps the classes whose mask from ArabicClassMask meets the caller's class
 * byte. The lists hold bare positions in the class table, so a change to the table's order means
 * rewriting the lists and the mask's ranges too.
 */
#include "ocr/alpha/frame2/arabic/ArabicClassLists.h"

#include "ocr/alpha/frame2/arabic/ArabicClassTable.h"

#include <array>

namespace {

// The undotted lists also hold letters that do carry dots, such as 111 (U+FE8F, beh), so a cell
// with no marks counted can still be read as one. The Latin i and j (8 and 9) stand in the dotted
// list instead.
constexpr uint16_t kIsolatedUndotted[] = {0, 1, 2, 3, 4, 5, 6, 7, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22,
    23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51,
    52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 65, 66, 67, 70, 72, 73, 77, 78, 79, 80, 81, 86, 88, 91, 92, 93, 94, 95, 96,
    109, 129, 137, 141, 145, 153, 161, 169, 189, 193, 201, 205, 207, 219, 221, 222, 223, 224, 225, 226, 227, 228, 229,
    230, 237, 103, 111, 115, 133, 149, 157, 173, 177, 181, 209, 215, 217};
static_assert(std::size(kIsolatedUndotted) == 116);
constexpr uint16_t kInitialUndotted[]
    = {131, 147, 155, 163, 171, 187, 191, 195, 203, 119, 123, 135, 151, 159, 175, 179, 183, 205};
constexpr uint16_t kMedialUndotted[]
    = {132, 148, 156, 164, 172, 188, 192, 196, 204, 114, 120, 124, 136, 152, 160, 176, 180, 184, 200, 212, 142, 205};
constexpr uint16_t kFinalUndotted[] = {110, 130, 138, 142, 146, 154, 162, 170, 190, 194, 202, 206, 208, 220, 102, 116,
    134, 150, 158, 174, 178, 182, 210, 216, 218};
constexpr uint16_t kIsolatedDotted[] = {8, 9, 64, 68, 76, 82, 83, 90, 97, 99, 101, 103, 105, 111, 115, 117, 121, 125,
    133, 139, 143, 149, 157, 165, 173, 177, 181, 185, 197, 209, 213, 215, 217, 238, 239, 240, 219};
constexpr uint16_t kInitialDotted[] = {107, 113, 119, 123, 127, 135, 151, 159, 167, 175, 179, 183, 199, 211};
constexpr uint16_t kMedialDotted[] = {108, 114, 120, 124, 128, 136, 152, 160, 168, 176, 180, 184, 200, 212};
constexpr uint16_t kFinalDotted[] = {98, 100, 102, 104, 106, 112, 116, 118, 122, 126, 134, 140, 144, 150, 158, 166, 174,
    178, 182, 186, 198, 210, 214, 216, 218, 220};
constexpr uint16_t kMarks[] = {231, 232, 233, 234, 235, 236};
constexpr uint16_t kSmallNarrow[] = {62, 69, 71, 74, 84, 85, 87, 89, 94, 95, 96, 221, 237};
constexpr uint16_t kSmallWide[] = {62, 69, 71, 74, 84, 85, 87, 89, 75, 76, 63, 94, 95, 96, 221, 237};

struct FlagList {
    uint16_t flag;
    // A view of one of the arrays above, which live as long as the program; nothing is copied.
    std::span<const uint16_t> classes;
};

// In the order the flags are tested.
constexpr std::array<FlagList, 11> kLists = {{
    {kArabicIsolatedUndotted, kIsolatedUndotted},
    {kArabicInitialUndotted, kInitialUndotted},
    {kArabicMedialUndotted, kMedialUndotted},
    {kArabicFinalUndotted, kFinalUndotted},
    {kArabicIsolatedDotted, kIsolatedDotted},
    {kArabicInitialDotted, kInitialDotted},
    {kArabicMedialDotted, kMedialDotted},
    {kArabicFinalDotted, kFinalDotted},
    {kArabicMarks, kMarks},
    {kArabicSmallNarrow, kSmallNarrow},
    {kArabicSmallWide, kSmallWide},
}};

} // namespace

uint16_t ArabicGroupFlags(int32_t kind, uint8_t form, int32_t markCount, int32_t width, int32_t height,
    int32_t glyphWidth, int32_t glyphHeight)
{
    if (kind == kArabicMarkKind)
        return kArabicMarks;
    if (kind != kArabicPieceKind)
        return 0;
    const bool dotted = markCount != 0;
    switch (form) {
    case 0:
        // Size counts only for an isolated cell. Against a glyph height of 40, a height of 21 is
        // full size (42 > 40), while 20 is small, and then the marks are ignored and the width
        // picks the list.
        if (2 * height > glyphHeight)
            return dotted ? kArabicIsolatedDotted : kArabicIsolatedUndotted;
        return 2 * width > glyphWidth ? kArabicSmallWide : kArabicSmallNarrow;
    case 1:
        return dotted ? kArabicInitialDotted : kArabicInitialUndotted;
    case 2:
        return dotted ? kArabicMedialDotted : kArabicMedialUndotted;
    default:
        return dotted ? kArabicFinalDotted : kArabicFinalUndotted;
    }
}

uint8_t ArabicClassMask(uint16_t cls)
{
    if (cls >= kArabicClassCount)
        return 0;
    if (cls >= 52 && cls <= 61)
        return 2;
    // The Arabic-Indic digits (221-230) fall under 1 with the letters, so a class byte of 2 admits
    // only 52-61.
    return cls >= 62 && cls <= 95 ? 4 : 1;
}

std::vector<uint16_t> SelectArabicClasses(uint16_t groupFlags, uint8_t classByte)
{
    std::vector<uint16_t> out;
    for (const FlagList& list : kLists) {
        if ((groupFlags & list.flag) == 0)
            continue;
        for (const uint16_t cls : list.classes) {
            // The marks have mask 1, so without this exemption a class byte of 2 or 4 would leave
            // a mark cell no class.
            if (list.flag == kArabicMarks || (ArabicClassMask(cls) & classByte) != 0)
                out.push_back(cls);
        }
        // The first list found is final, even when the class byte empties it: an initial form with
        // class byte 2 gives no classes, not the full set below.
        return out;
    }
    for (uint16_t cls = 0; cls < kArabicClassCount; ++cls) {
        if ((ArabicClassMask(cls) & classByte) != 0)
            out.push_back(cls);
    }
    return out;
}
