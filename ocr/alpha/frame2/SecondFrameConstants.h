#pragma once

// What makes one module of the second alphabetic frame: its recogniser and word files, its classes
// and the code page they are written in, the position each class takes on a line, its look-alike
// groups and the class sets the frame's stages read, its two trained data sets and its limits. The
// frame's code is the same for every module; a module is one constant record of this type in a
// header of its own and one row of the table in SecondFrameModules.h.

#include "ocr/alpha/common/ClassTables.h"
#include "ocr/core/LanguageRows.h"
#include "ocr/core/OcrEngineState.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

struct SecondFrameLinePass;
struct SplitRules;
struct WordRules;

// The classes of a position flags word, as the line geometry reads them (ClassShape bits).
struct PositionFlagsRow {
    uint16_t flags;
    std::u16string_view classes;
};

struct SecondFrameConstants {
    const char* name;
    EngineRecognizer recognizer; // the seam it is installed behind
    // Its two data sets in the format of ClassifierData.h, in the files of these paths below
    // ocr/alpha (the module's folder): set 0 reads every cell, set 1 reads doubtful cells again over
    // fewer classes. tools/frame1_classifier writes both.
    const char* classifierFile;
    const char* refineClassifierFile;
    // Its classes in order, each a character of its code page: letters, then capitals, digits and
    // signs; the kind of each follows from its character.
    std::u16string_view classes;
    uint16_t languageCode; // the engine's language code that chooses the code page
    std::span<const PositionFlagsRow> positionFlags;
    std::span<const std::u16string_view> confusableGroups;
    // The classes trusted to say where a cell sits, those trusted next, and those whose place says
    // less (their reading may win by a wider margin).
    std::u16string_view referenceClasses;
    std::u16string_view secondaryReferenceClasses;
    std::u16string_view geometryTolerantClasses;
    // What a small and a flat mark may be read as, in the classifier's order.
    std::u16string_view smallMarks;
    std::u16string_view flatMarks;
    // Straight strokes, whose lean is the line's italic measure.
    std::u16string_view strokeClasses;
    // The cell pass: first readings it may replace, and readings it prefers whatever they replace.
    std::u16string_view replaceableFirst;
    std::u16string_view preferredNew;
    // The word-space stage: thin strokes (SpaceContextTable 2) and round letters, digits and signs (1).
    std::u16string_view spaceThinStrokes;
    std::u16string_view spaceRoundShapes;
    // Distances at or below which a cell is a stroke of the italic test.
    uint16_t italicStrokeDistance;
    // The mapping name of its word files; a variant's word file is that of its language's row.
    const char* mappingName;
    int16_t longestWord;
    // The module's word test (none: every word unknown), the check its word file passes before it
    // is read (none: the common header check alone), and the word passes that end its lines after
    // the conversion to codes (none: the line ends there); the passes answer false when memory is
    // short, and the line then fails.
    const WordRules* wordRules = nullptr;
    bool (*acceptsWordFile)(const uint8_t* base, int32_t size, int16_t variant) = nullptr;
    bool (*wordPasses)(SecondFrameLinePass& pass) = nullptr;
    // How the module's cells holding touching characters are cut (none: they are not cut).
    const SplitRules* splitRules = nullptr;

    constexpr int32_t classCount() const { return static_cast<int32_t>(classes.size()); }
    constexpr const char* dictionaryFile(int16_t variant) const
    {
        const LanguageRow* row = languageRowOf(recognizer, variant);
        return row != nullptr ? row->wordDictionary : nullptr;
    }
};

// True when every class is there once and every class a list or row names is one of them.
constexpr bool IsWellFormedSecondFrameModule(const SecondFrameConstants& module)
{
    constexpr size_t kMost = 512;
    const size_t count = module.classes.size();
    if (count == 0 || count > kMost)
        return false;
    std::array<char16_t, kMost> sorted {};
    std::copy(module.classes.begin(), module.classes.end(), sorted.begin());
    const auto end = sorted.begin() + static_cast<ptrdiff_t>(count);
    std::sort(sorted.begin(), end);
    if (std::adjacent_find(sorted.begin(), end) != end)
        return false;
    auto allClasses = [&](std::u16string_view letters) {
        return std::all_of(
            letters.begin(), letters.end(), [&](char16_t c) { return std::binary_search(sorted.begin(), end, c); });
    };
    for (const PositionFlagsRow& row : module.positionFlags) {
        if (!allClasses(row.classes))
            return false;
    }
    for (const std::u16string_view group : module.confusableGroups) {
        if (group.size() < 2 || group.size() > 10 || !allClasses(group))
            return false;
    }
    return allClasses(module.referenceClasses) && allClasses(module.secondaryReferenceClasses)
        && allClasses(module.geometryTolerantClasses) && allClasses(module.smallMarks) && allClasses(module.flatMarks)
        && allClasses(module.strokeClasses) && allClasses(module.replaceableFirst) && allClasses(module.preferredNew)
        && allClasses(module.spaceThinStrokes) && allClasses(module.spaceRoundShapes);
}
