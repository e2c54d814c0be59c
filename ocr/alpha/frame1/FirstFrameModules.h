#pragma once

// The modules of the first frame, in one table. A module is its record k<Name>Module in a header of
// its own, <Name>Module.h, and one row here; everything else follows from the table: the modules
// installed at start-up, their named entry points (LoadTurkishDictionary ...) and accessors
// (turkishModule()), and the classifier files the builder writes and the build embeds.

#include "ocr/alpha/central-european/CentralEuropeanModule.h"
#include "ocr/alpha/english_vietnamese/EnglishAlnumModule.h"
#include "ocr/alpha/english_vietnamese/VietnameseModule.h"
#include "ocr/alpha/russian-greek/GreekModule.h"
#include "ocr/alpha/russian-greek/RussianModule.h"
#include "ocr/alpha/turkish/TurkishModule.h"
#include "ocr/alpha/western/WesternEuropeanModule.h"

#include <array>
#include <cstddef>

// One row per module: the name its record and entry points carry, and the name of its accessor.
// clang-format off
#define LORIMEL_FIRST_FRAME_MODULES(row) \
    row(Turkish, turkishModule) \
    row(CentralEuropean, centralEuropeanModule) \
    row(WesternEuropean, westernEuropeanModule) \
    row(Russian, russianModule) \
    row(Greek, greekModule) \
    row(Vietnamese, vietnameseModule) \
    row(EnglishAlnum, englishAlnumModule) \
    /* a new module's row goes above this line */
// clang-format on

#define LORIMEL_FIRST_FRAME_RECORD(Name, accessor) &k##Name##Module,
inline constexpr std::array kFirstFrameModules = {LORIMEL_FIRST_FRAME_MODULES(LORIMEL_FIRST_FRAME_RECORD)};
#undef LORIMEL_FIRST_FRAME_RECORD

static_assert(
    [] {
        for (const ModuleConstants* module : kFirstFrameModules) {
            if (!IsWellFormedModule(*module))
                return false;
        }
        return true;
    }(),
    "a module names a class twice or a letter outside its classes, or keeps too many candidates");

static_assert(
    [] {
        for (size_t i = 0; i < kFirstFrameModules.size(); ++i) {
            for (size_t j = i + 1; j < kFirstFrameModules.size(); ++j) {
                if (kFirstFrameModules[i]->recognizer == kFirstFrameModules[j]->recognizer)
                    return false;
            }
        }
        return true;
    }(),
    "two modules behind one seam");

// A module writes UTF-16 units when its languages' results leave in six-field records and code-page
// codes when they leave in five-field ones, and its code page is one of its languages'.
static_assert(
    [] {
        for (const ModuleConstants* module : kFirstFrameModules) {
            if (languageRow(module->languageCode).recognizer != module->recognizer)
                return false;
            for (const LanguageRow& row : kLanguageRows) {
                if (row.recognizer == module->recognizer
                    && (row.results == LineResultForm::SixField) != (module->codeForm == CodeForm::Utf16))
                    return false;
            }
        }
        return true;
    }(),
    "a module writes its codes in another form than its languages' results");

// The row of the table that holds the recogniser's module; a recogniser without one does not
// compile.
consteval size_t FirstFrameModuleRow(EngineRecognizer recognizer)
{
    for (size_t row = 0; row < kFirstFrameModules.size(); ++row) {
        if (kFirstFrameModules[row]->recognizer == recognizer)
            return row;
    }
    throw "no module of the first frame stands behind this recogniser";
}
