#pragma once

// The modules of the second frame, in one table. A module is its record k<Name>Module in a header of
// its own, <Name>Module.h, in its folder below ocr/alpha/frame2, and one row here; the modules
// installed at start-up and the classifier files the builder writes and the build embeds follow
// from the table.

#include "ocr/alpha/frame2/english/EnglishModule.h"

#include <array>
#include <cstddef>

inline constexpr std::array kSecondFrameModules = {&kEnglishModule};

static_assert(
    [] {
        for (const SecondFrameConstants* module : kSecondFrameModules) {
            if (!IsWellFormedSecondFrameModule(*module)
                || languageRow(module->languageCode).recognizer != module->recognizer)
                return false;
        }
        return true;
    }(),
    "a module names a class twice or a class outside its classes, or a code page of another recogniser");
