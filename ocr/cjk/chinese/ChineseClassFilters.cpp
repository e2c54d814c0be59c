/*
 * Chooses which classes enter a cell's prototype list, going by the cell's shape flags and by the
 * kinds of character asked for. Class numbers run in consecutive ranges (hanzi, extended, symbols,
 * letters, digits, marks), and the tables hold offsets from the start of a range. One entry point
 * fills the list straight from the tables; the other two pass a given run of classes through a
 * test and admit those that meet it. The classification record is only read.
 */
#include "ocr/cjk/chinese/ChineseClassification.h"

#include <algorithm>
#include <array>
#include <span>

namespace {

// Offsets into the ranges: hanzi by class number, symbols, letters (0-25 "a"-"z", 26-51 "A"-"Z")
// and marks (the order of kChinesePunctuation) from the start of their range.
using Offsets = std::span<const uint16_t>;

constexpr std::array<uint16_t, 5> kWideHanziTraditional {0, 7, 53, 125, 274};
constexpr std::array<uint16_t, 14> kWideSymbolsTraditional {11, 12, 13, 14, 17, 18, 21, 22, 25, 26, 29, 30, 33, 34};
constexpr std::array<uint16_t, 5> kWideHanziSimplified {657, 849, 1868, 3043, 3222};
// Second-level classes stand in a list of their own because they count only when the cell's level2
// is set.
constexpr std::array<uint16_t, 9> kWideHanziSimplifiedLevel2 {3782, 3927, 3944, 4080, 4149, 4353, 4720, 4994, 5699};
constexpr std::array<uint16_t, 2> kWideSymbolsSimplified {81, 82};
// A very wide cell keeps three of the five wide marks; offsets 0 and 14 drop out.
constexpr std::array<uint16_t, 3> kWideMarksVeryWide {1, 12, 13};
constexpr std::array<uint16_t, 5> kWideMarks {0, 1, 12, 13, 14};

constexpr std::array<uint16_t, 8> kTallHanziTraditional {18, 24, 61, 272, 275, 390, 435, 699};
constexpr std::array<uint16_t, 2> kTallHanziTraditionalLevel2 {5413, 5435};
constexpr std::array<uint16_t, 12> kTallSymbolsTraditional {15, 16, 19, 20, 27, 28, 31, 32, 65, 66, 75, 76};
constexpr std::array<uint16_t, 8> kTallHanziSimplified {54, 113, 210, 858, 1910, 3131, 3599, 3717};
constexpr std::array<uint16_t, 25> kTallHanziSimplifiedLevel2 {3767, 3769, 3782, 3808, 3827, 3936, 3947, 4006, 4008,
    4080, 4366, 4660, 4674, 4675, 4721, 4758, 4848, 4849, 4851, 5159, 5562, 5649, 5708, 5858, 6138};
constexpr std::array<uint16_t, 14> kTallSymbolsSimplified {10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 60, 61};
// Offsets 8, 11 and 34 are "i", "l" and "I" (34 - 26 = 8, the ninth capital).
constexpr std::array<uint16_t, 3> kTallLettersVeryTall {8, 11, 34};
constexpr std::array<uint16_t, 21> kTallLetters {
    1, 2, 3, 5, 6, 7, 8, 9, 10, 11, 15, 16, 17, 18, 19, 24, 30, 32, 34, 35, 44};
constexpr std::array<uint16_t, 1> kTallDigitsVeryTall {1};
constexpr std::array<uint16_t, 10> kAllDigits {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
constexpr std::array<uint16_t, 10> kTallMarksVeryTall {2, 10, 11, 16, 17, 18, 19, 20, 21, 31};
constexpr std::array<uint16_t, 18> kTallMarks {2, 5, 6, 8, 10, 11, 16, 17, 18, 19, 20, 21, 22, 25, 28, 29, 30, 31};

constexpr std::array<uint16_t, 2> kSmallWideSymbolsTraditional {11, 12};
constexpr std::array<uint16_t, 2> kSmallWideMarks {1, 12};
constexpr std::array<uint16_t, 2> kSmallTallMarks {21, 25};
constexpr std::array<uint16_t, 16> kSmallSymbolsTraditional {0, 1, 3, 4, 5, 6, 7, 8, 9, 10, 27, 28, 31, 32, 33, 34};
constexpr std::array<uint16_t, 9> kSmallSymbolsSimplified {0, 1, 3, 4, 5, 6, 7, 8, 9};
constexpr std::array<uint16_t, 11> kSmallMarks {0, 1, 7, 8, 12, 20, 21, 22, 23, 25, 27};

// The marks any cell may read as, and the letters it may not ("i", "j", "l").
constexpr std::array<uint16_t, 12> kAdmittedMarks {1, 3, 4, 5, 6, 8, 9, 15, 25, 27, 28, 29};
// kTallLetters holds all three, so the shape passes can still admit them in a tall cell.
constexpr std::array<uint16_t, 3> kExcludedLetters {8, 9, 11};
// The symbols outside a set's plain filter.
constexpr std::array<uint16_t, 4> kExcludedSymbolsSimplified {2, 60, 81, 82};
// Offset 0 and the offsets from 27 up pass; 1 to 26 do not.
constexpr uint16_t kFirstAdmittedTraditionalSymbol = 27;

bool contains(Offsets list, uint32_t offset)
{
    return std::find(list.begin(), list.end(), offset) != list.end();
}

void admit(PrototypeList& list, uint32_t start, Offsets offsets)
{
    for (uint16_t offset : offsets)
        list.admitClass(static_cast<uint16_t>(start + offset));
}

bool wide(const ChineseClassification& work)
{
    return (work.cell.shapeFlags & CjkCellShape::Wide) != 0;
}

bool tall(const ChineseClassification& work)
{
    return (work.cell.shapeFlags & CjkCellShape::Tall) != 0;
}

bool small(const ChineseClassification& work)
{
    return (work.cell.shapeFlags & CjkCellShape::Small) != 0;
}

Offsets smallMarks(const ChineseClassification& work)
{
    // Wide is asked before tall, so a cell with both flags gets the wide marks.
    if (wide(work))
        return kSmallWideMarks;
    return tall(work) ? Offsets(kSmallTallMarks) : Offsets(kSmallMarks);
}

// Tells whether a hanzi class is in the list for the cell's shape; a cell neither wide nor tall
// has no list, so nothing passes. Hanzi start at class 0, so the class number is itself the
// offset. In a simplified wide cell class 657 passes with or without level2, 3782 only with it; a
// traditional wide cell has no second-level list.
bool inShapeHanzi(const ChineseClassification& work, uint32_t cls)
{
    const bool level2 = work.cell.level2 != 0;
    if (wide(work)) {
        if (work.traditional())
            return contains(kWideHanziTraditional, cls);
        return contains(kWideHanziSimplified, cls) || (level2 && contains(kWideHanziSimplifiedLevel2, cls));
    }
    if (!tall(work))
        return false;
    if (work.traditional())
        return contains(kTallHanziTraditional, cls) || (level2 && contains(kTallHanziTraditionalLevel2, cls));
    return contains(kTallHanziSimplified, cls) || (level2 && contains(kTallHanziSimplifiedLevel2, cls));
}

// Small cells get no hanzi, letters or digits. Symbols need ideographs and are left out for a tall
// cell and for a simplified wide one; marks come whatever kinds were asked for.
void selectSmall(const ChineseClassification& work, PrototypeList& list)
{
    const ChineseClassLayout& layout = work.layout;
    if (wide(work)) {
        if (work.traditional() && work.ideographs)
            admit(list, layout.symbolsStart, kSmallWideSymbolsTraditional);
    } else if (!tall(work) && work.ideographs) {
        admit(list, layout.symbolsStart,
            work.traditional() ? Offsets(kSmallSymbolsTraditional) : Offsets(kSmallSymbolsSimplified));
    }
    admit(list, layout.punctuationStart(), smallMarks(work));
}

// Letters and digits are not offered to a wide cell even when asked for. veryWide shortens the
// marks only.
void selectWide(const ChineseClassification& work, PrototypeList& list)
{
    const ChineseClassLayout& layout = work.layout;
    if (work.ideographs && work.traditional()) {
        admit(list, 0, kWideHanziTraditional);
        admit(list, layout.symbolsStart, kWideSymbolsTraditional);
    } else if (work.ideographs) {
        admit(list, 0, kWideHanziSimplified);
        if (work.cell.level2 != 0)
            admit(list, 0, kWideHanziSimplifiedLevel2);
        admit(list, layout.symbolsStart, kWideSymbolsSimplified);
    }
    admit(list, layout.punctuationStart(), work.veryWide ? Offsets(kWideMarksVeryWide) : Offsets(kWideMarks));
}

// veryTall shortens the letters, digits and marks but leaves the hanzi and symbols as they are. Of
// the digits it keeps offset 1 alone.
void selectTall(const ChineseClassification& work, PrototypeList& list)
{
    const ChineseClassLayout& layout = work.layout;
    const bool level2 = work.cell.level2 != 0;
    if (work.ideographs && work.traditional()) {
        admit(list, 0, kTallHanziTraditional);
        if (level2)
            admit(list, 0, kTallHanziTraditionalLevel2);
        admit(list, layout.symbolsStart, kTallSymbolsTraditional);
    } else if (work.ideographs) {
        admit(list, 0, kTallHanziSimplified);
        if (level2)
            admit(list, 0, kTallHanziSimplifiedLevel2);
        admit(list, layout.symbolsStart, kTallSymbolsSimplified);
    }
    if (work.letters)
        admit(list, layout.lettersStart, work.veryTall ? Offsets(kTallLettersVeryTall) : Offsets(kTallLetters));
    if (work.digits)
        admit(list, layout.digitsStart(), work.veryTall ? Offsets(kTallDigitsVeryTall) : Offsets(kAllDigits));
    admit(list, layout.punctuationStart(), work.veryTall ? Offsets(kTallMarksVeryTall) : Offsets(kTallMarks));
}

} // namespace

void SelectClassesByShape(const ChineseClassification& work, PrototypeList& list)
{
    // Small is asked first because a small cell may be wide or tall as well, and selectSmall looks
    // at those flags itself. A cell with none of the three flags adds nothing.
    if (small(work))
        selectSmall(work, list);
    else if (wide(work))
        selectWide(work, list);
    else if (tall(work))
        selectTall(work, list);
}

void FilterClassesByShape(const ChineseClassification& work, std::span<const uint16_t> classes, PrototypeList& list)
{
    const ChineseClassLayout& layout = work.layout;
    const bool plain = !wide(work) && !small(work);
    for (uint16_t cls : classes) {
        // The tests run up the class ranges, so each branch relies on the earlier ones for its
        // lower bound, and a class at or past end() is dropped.
        bool admitted = false;
        if (cls < layout.hanziCount) {
            admitted = work.ideographs && inShapeHanzi(work, cls);
        } else if (cls < layout.lettersStart) {
            // Classes from hanziCount up to lettersStart do not pass here, whatever the shape.
            admitted = false;
        } else if (cls < layout.digitsStart()) {
            const uint32_t offset = cls - layout.lettersStart;
            // veryTall goes before tall because its list is the narrower one: 3 letters against
            // 21.
            if (work.letters && work.veryTall)
                admitted = contains(kTallLettersVeryTall, offset);
            else if (work.letters && tall(work))
                admitted = contains(kTallLetters, offset);
            else
                admitted = work.letters && plain && !contains(kExcludedLetters, offset);
        } else if (cls < layout.punctuationStart()) {
            const uint32_t offset = cls - layout.digitsStart();
            // A very tall cell takes only offset 1; otherwise a plain cell, which may be tall,
            // takes every digit, and a small or wide one takes none.
            admitted = work.digits && (work.veryTall ? offset == 1 : plain);
        } else if (cls < layout.end()) {
            const uint32_t offset = cls - layout.punctuationStart();
            // Marks do not depend on the kinds asked for. The shorter very-wide and very-tall
            // lists are not used here: a very tall cell with the tall flag is tested against all
            // 18 tall marks.
            if (small(work))
                admitted = contains(smallMarks(work), offset);
            else if (wide(work))
                admitted = contains(kWideMarks, offset);
            else
                admitted = contains(tall(work) ? Offsets(kTallMarks) : Offsets(kAdmittedMarks), offset);
        }
        if (admitted)
            list.admitClass(cls);
    }
}

// Goes by the kinds asked for and the cell's level2 and extended settings; the shape flags are not
// looked at. A second-level hanzi needs both ideographs and level2, while a mark needs neither.
void FilterClassesByCharClasses(
    const ChineseClassification& work, std::span<const uint16_t> classes, PrototypeList& list)
{
    const ChineseClassLayout& layout = work.layout;
    for (uint16_t cls : classes) {
        bool admitted = false;
        if (cls < layout.level1Count) {
            admitted = work.ideographs;
        } else if (cls < layout.hanziCount) {
            admitted = work.ideographs && work.cell.level2 != 0;
        } else if (cls < layout.symbolsStart) {
            admitted = work.ideographs && work.cell.extended != 0;
        } else if (cls < layout.lettersStart) {
            const uint32_t offset = cls - layout.symbolsStart;
            // Traditional symbols are admitted by position, simplified ones by exclusion: offset 2
            // fails in both, offset 5 passes only in the simplified set.
            admitted = work.ideographs
                && (work.traditional() ? offset == 0 || offset >= kFirstAdmittedTraditionalSymbol
                                       : !contains(kExcludedSymbolsSimplified, offset));
        } else if (cls < layout.digitsStart()) {
            admitted = work.letters && !contains(kExcludedLetters, cls - layout.lettersStart);
        } else if (cls < layout.punctuationStart()) {
            admitted = work.digits;
        } else if (cls < layout.end()) {
            admitted = contains(kAdmittedMarks, cls - layout.punctuationStart());
        }
        if (admitted)
            list.admitClass(cls);
    }
}
