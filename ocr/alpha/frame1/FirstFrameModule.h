#pragma once

// One language module of the first alphabetic frame as the dispatch sees it: reference-counted
// init and release with the module's word dictionary and class tables, the classifier context of a
// line, the recognise-line entry with its result writer, and single-character recognition. The
// Turkish and the Central European module are two instances over their constants.

#include "ocr/alpha/common/CharClassifier.h"
#include "ocr/alpha/common/ClassifierData.h"
#include "ocr/alpha/frame1/ModuleClassTables.h"
#include "ocr/alpha/frame1/ModuleConstants.h"
#include "ocr/core/LineRecognizerModule.h"
#include "ocr/core/OcrEngineState.h"

#include <cstdint>
#include <optional>
#include <span>

class FirstFrameModule : public LineRecognizerModule {
public:
    explicit FirstFrameModule(const ModuleConstants& constants);
    ~FirstFrameModule() override;
    FirstFrameModule(const FirstFrameModule&) = delete;
    FirstFrameModule& operator=(const FirstFrameModule&) = delete;

    // The first init maps the dictionary and builds the class tables; later ones count up. A later
    // init with another variant maps that variant's dictionary. Answers 1.
    int init(uint16_t variant) override;
    // Counts down (never below 0); the release that reaches 0 unmaps the dictionary.
    void release() override;
    // 1 with the block filled, 0 on failure (block left as it was).
    int recognizeLine(LineResultBlock& results, uint8_t classByte, uint16_t variant, BitmapPTR lineImage) override;
    int recognizeLine(LineResultBlock& results, int16_t selector, int16_t variant, const BitmapPTR& lineImage);
    // Writes the candidate count, the candidates' codes and one distance byte; 0 on failure or when
    // the output cannot hold them.
    int recognizeChar(std::span<uint8_t> output, int16_t selector, int16_t variant, const BitmapPTR& cellImage);

    // 1 when a dictionary is mapped (at once, whatever its variant) or could be mapped, 0 when not.
    int loadDictionary(int16_t variant);
    void unloadDictionary();
    bool createClassifierContext(ClassifierContext** context) const;
    static bool destroyClassifierContext(ClassifierContext** context);

    const ModuleConstants& constants() const { return m_constants; }
    const ClassTables& tables() const { return m_tables; }
    int16_t referenceCount() const { return m_referenceCount; }
    int16_t loadedVariant() const { return m_loadedVariant; }
    const MappedDataFile& dictionary() const { return m_dictionary; }
    // False when the module's trained data is missing or damaged: lines then fail.
    bool hasClassifierData() const { return m_data.has_value(); }

private:
    void buildClassTables();

    const ModuleConstants& m_constants;
    MappedDataFile m_dictionary;
    int16_t m_referenceCount = 0;
    int16_t m_loadedVariant = 0;
    ClassTables m_tables;
    std::optional<ClassifierData> m_data;
};

// The process's two modules, created on first use.
FirstFrameModule& turkishModule();
FirstFrameModule& centralEuropeanModule();

// Puts both modules behind the engine's seam.
void InstallFirstFrameModules(OcrEngineState& state);

// The code and distance bytes of a result record: the low byte of the code, the distance shifted
// right by 5 or 255 above 4095; a space is 32 and 0.
uint16_t ResultCodeAndDistance(const LineNode& node);

// Writes one five-field record per child of the text line, at most 512, and the count; rows are
// counted down from the top row of an image of the given height.
void WriteLineResults(const LineNode* textLine, int32_t imageHeight, LineResultBlock& results);
