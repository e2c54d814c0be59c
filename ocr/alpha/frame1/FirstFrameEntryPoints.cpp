#include "ocr/alpha/frame1/FirstFrameEntryPoints.h"

int LoadTurkishDictionary()
{
    return turkishModule().loadDictionary(0);
}

int LoadCentralEuropeanDictionary(int16_t variant)
{
    return centralEuropeanModule().loadDictionary(variant);
}

void UnloadTurkishDictionary()
{
    turkishModule().unloadDictionary();
}

void UnloadCentralEuropeanDictionary()
{
    centralEuropeanModule().unloadDictionary();
}

uint8_t InitTurkishEngine()
{
    return static_cast<uint8_t>(turkishModule().init(0));
}

uint8_t InitCentralEuropeanEngine(int16_t variant)
{
    return static_cast<uint8_t>(centralEuropeanModule().init(static_cast<uint16_t>(variant)));
}

int ReleaseTurkishEngine()
{
    turkishModule().release();
    return 1;
}

int ReleaseCentralEuropeanEngine()
{
    centralEuropeanModule().release();
    return 1;
}

bool CreateTurkishClassifierContext(ClassifierContext** context)
{
    return turkishModule().createClassifierContext(context);
}

bool CreateCentralEuropeanClassifierContext(ClassifierContext** context)
{
    return centralEuropeanModule().createClassifierContext(context);
}

bool DestroyTurkishClassifierContext(ClassifierContext** context)
{
    return FirstFrameModule::destroyClassifierContext(context);
}

bool DestroyCentralEuropeanClassifierContext(ClassifierContext** context)
{
    return FirstFrameModule::destroyClassifierContext(context);
}

int RecognizeTurkishLine(LineResultBlock& results, int16_t selector, int16_t variant, BitmapPTR lineImage)
{
    return turkishModule().recognizeLine(results, selector, variant, lineImage);
}

int RecognizeCentralEuropeanLine(LineResultBlock& results, int16_t selector, int16_t variant, BitmapPTR lineImage)
{
    return centralEuropeanModule().recognizeLine(results, selector, variant, lineImage);
}

int RecognizeTurkishChar(std::span<uint8_t> output, int16_t selector, int16_t variant, BitmapPTR cellImage)
{
    return turkishModule().recognizeChar(output, selector, variant, cellImage);
}
