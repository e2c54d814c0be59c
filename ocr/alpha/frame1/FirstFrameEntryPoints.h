#pragma once

// The first-frame modules' operations under the names the dispatch and the engine's callers know.

#include "ocr/alpha/frame1/FirstFrameModule.h"

#include <cstdint>
#include <span>

int LoadTurkishDictionary();
int LoadCentralEuropeanDictionary(int16_t variant);
void UnloadTurkishDictionary();
void UnloadCentralEuropeanDictionary();

uint8_t InitTurkishEngine();
uint8_t InitCentralEuropeanEngine(int16_t variant);
int ReleaseTurkishEngine();
int ReleaseCentralEuropeanEngine();

bool CreateTurkishClassifierContext(ClassifierContext** context);
bool CreateCentralEuropeanClassifierContext(ClassifierContext** context);
bool DestroyTurkishClassifierContext(ClassifierContext** context);
bool DestroyCentralEuropeanClassifierContext(ClassifierContext** context);

int RecognizeTurkishLine(LineResultBlock& results, int16_t selector, int16_t variant, BitmapPTR lineImage);
int RecognizeCentralEuropeanLine(LineResultBlock& results, int16_t selector, int16_t variant, BitmapPTR lineImage);
// The output holds the candidate count, up to 10 codes and a distance byte: 12 bytes are enough.
int RecognizeTurkishChar(std::span<uint8_t> output, int16_t selector, int16_t variant, BitmapPTR cellImage);
