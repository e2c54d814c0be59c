#pragma once

// The Western European module as the dispatch sees it (codes 6-15, variant = code - 4): the first
// frame's module over its constants (WesternEuropeanConstants.h), which adds the root-word list
// of German, Swedish and Finnish to the word dictionary and reads every line on a copy of its
// image, since the frame's clean-up of a fragmented line rewrites the picture it reads.

#include "ocr/alpha/frame1/FirstFrameModule.h"
#include "ocr/alpha/western/WesternEuropeanConstants.h"

#include <cstdint>
#include <span>

class WesternEuropeanModule : public FirstFrameModule {
public:
    WesternEuropeanModule();
    ~WesternEuropeanModule() override;

    // The dictionary of the variant (another variant's is unmapped first) and, for German, Swedish
    // and Finnish, its root-word list; answers 1 whatever the files give.
    int init(uint16_t variant) override;
    void release() override;
    int recognizeLine(LineResultBlock& results, uint8_t classByte, uint16_t variant, BitmapPTR lineImage) override;

    // 1 when the variant's files are mapped (a variant outside 2..11 maps nothing and answers 1);
    // 0 when the dictionary cannot be mapped, or the root-word list of German, Swedish or Finnish
    // cannot, which unmaps the dictionary too.
    int loadDictionaries(int16_t variant);
    void unloadDictionaries();
    const MappedDataFile& rootWords() const { return m_rootWords; }
    // The root-word list as the look-ups read it; unavailable when none is mapped.
    WordDictionary rootWordDictionary() const;

private:
    MappedDataFile m_rootWords;
};

// The root-word list of a variant: "rootword_ger.dat", "rootword_swe.dat", "rootword_fi.dat", or
// none.
const char* WesternEuropeanRootWordFile(int16_t variant);

// The process's one instance, and its place behind the recogniser's seam.
WesternEuropeanModule& westernEuropeanModule();
void InstallWesternEuropeanModule(OcrEngineState& state);

// The module's operations under the names the engine's callers know.
int LoadWesternEuropeanDictionary(int16_t variant);
void UnloadWesternEuropeanDictionary();
int InitWesternEuropeanEngine(int16_t variant);
int ReleaseWesternEuropeanEngine();
bool CreateWesternEuropeanClassifier(ClassifierContext** context);
bool DestroyWesternEuropeanClassifier(ClassifierContext** context);
int RecognizeWesternEuropeanLine(LineResultBlock& results, int16_t charClasses, int16_t variant, BitmapPTR line);
// The output holds the candidate count, each candidate's Latin-1 code and a distance byte: 12
// bytes are enough.
int RecognizeWesternEuropeanChar(std::span<uint8_t> output, int16_t charClasses, int16_t variant, BitmapPTR cell);
