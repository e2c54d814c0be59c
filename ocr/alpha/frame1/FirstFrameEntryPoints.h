#pragma once

// The operations of every module of the table (FirstFrameModules.h) under the names the dispatch
// and the engine's callers know: for the row (Turkish, ...) LoadTurkishDictionary,
// UnloadTurkishDictionary, InitTurkishEngine, ReleaseTurkishEngine, CreateTurkishClassifierContext,
// DestroyTurkishClassifierContext, RecognizeTurkishLine and RecognizeTurkishChar. A module without
// variants is called without one (variant 0).
//
// The output of a Recognize...Char holds the candidate count, each candidate's code (a code-page
// byte or a UTF-16 unit, by the module's code form) and the distance byte, one element each: the
// module's candidate capacity + 2 elements are enough.

#include "ocr/alpha/frame1/FirstFrameModule.h"

#include <cstdint>
#include <span>

#define LORIMEL_DECLARE_FIRST_FRAME_ENTRY_POINTS(Name, accessor)                                                       \
    int Load##Name##Dictionary(int16_t variant = 0);                                                                   \
    void Unload##Name##Dictionary();                                                                                   \
    uint8_t Init##Name##Engine(int16_t variant = 0);                                                                   \
    int Release##Name##Engine();                                                                                       \
    bool Create##Name##ClassifierContext(ClassifierContext** context);                                                 \
    bool Destroy##Name##ClassifierContext(ClassifierContext** context);                                                \
    int Recognize##Name##Line(LineResultBlock& results, int16_t selector, int16_t variant, BitmapPTR lineImage);       \
    int Recognize##Name##Char(std::span<uint16_t> output, int16_t selector, int16_t variant, BitmapPTR cellImage);
LORIMEL_FIRST_FRAME_MODULES(LORIMEL_DECLARE_FIRST_FRAME_ENTRY_POINTS)
#undef LORIMEL_DECLARE_FIRST_FRAME_ENTRY_POINTS
