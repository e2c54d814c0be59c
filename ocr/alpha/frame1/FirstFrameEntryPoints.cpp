/*
 * Gives each row of the module table eight free functions that forward to the FirstFrameModule
 * instance its accessor returns. They keep no state of their own: the reference count, the word
 * files and the class tables they act on belong to that one shared instance. Callers pair Init
 * with Release and Create with Destroy, while a Recognize call makes and frees its own classifier
 * context inside the module.
 */
#include "ocr/alpha/frame1/FirstFrameEntryPoints.h"

// The int16_t selector picks the recognizeLine overload that takes it whole, not the one that
// takes a class byte, so bits above the low eight reach the module. Init's variant passes through
// uint16_t and is cast back before loading, which keeps its value. Create uses the one-argument
// form, meaning selector 0 and so the first classifier set. Release answers 1 even when the count
// was already 0, and Destroy calls a static member, so it needs no module instance.
#define LORIMEL_DEFINE_FIRST_FRAME_ENTRY_POINTS(Name, accessor)                                                        \
    int Load##Name##Dictionary(int16_t variant)                                                                        \
    {                                                                                                                  \
        return accessor().loadDictionary(variant);                                                                     \
    }                                                                                                                  \
    void Unload##Name##Dictionary()                                                                                    \
    {                                                                                                                  \
        accessor().unloadDictionary();                                                                                 \
    }                                                                                                                  \
    uint8_t Init##Name##Engine(int16_t variant)                                                                        \
    {                                                                                                                  \
        return static_cast<uint8_t>(accessor().init(static_cast<uint16_t>(variant)));                                  \
    }                                                                                                                  \
    int Release##Name##Engine()                                                                                        \
    {                                                                                                                  \
        accessor().release();                                                                                          \
        return 1;                                                                                                      \
    }                                                                                                                  \
    bool Create##Name##ClassifierContext(ClassifierContext** context)                                                  \
    {                                                                                                                  \
        return accessor().createClassifierContext(context);                                                            \
    }                                                                                                                  \
    bool Destroy##Name##ClassifierContext(ClassifierContext** context)                                                 \
    {                                                                                                                  \
        return FirstFrameModule::destroyClassifierContext(context);                                                    \
    }                                                                                                                  \
    int Recognize##Name##Line(LineResultBlock& results, int16_t selector, int16_t variant, BitmapPTR lineImage)        \
    {                                                                                                                  \
        return accessor().recognizeLine(results, selector, variant, lineImage);                                        \
    }                                                                                                                  \
    int Recognize##Name##Char(std::span<uint16_t> output, int16_t selector, int16_t variant, BitmapPTR cellImage)      \
    {                                                                                                                  \
        return accessor().recognizeChar(output, selector, variant, cellImage);                                         \
    }
// The row (Greek, greekModule) yields LoadGreekDictionary and seven more, all over greekModule().
// The signatures must match the header's declaring macro, or a declared function stays without a
// body. The default variant 0 stands only there, since a repeated default argument does not
// compile.
LORIMEL_FIRST_FRAME_MODULES(LORIMEL_DEFINE_FIRST_FRAME_ENTRY_POINTS)
#undef LORIMEL_DEFINE_FIRST_FRAME_ENTRY_POINTS
