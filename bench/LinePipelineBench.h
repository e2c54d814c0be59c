#pragma once

// The line benchmark every module of the first frame shares: a line of 60 characters through the
// whole line pipeline with the module's word dictionary, against the classifier alone on the cells
// the pipeline ends with (what the passes cost; the two must agree, up to look-alikes, on at least
// nine cells in ten).

#include "bench/CellReadingBench.h"
#include "bench/SideBySide.h"
#include "ocr/alpha/common/CharClassifier.h"
#include "ocr/alpha/frame1/FirstFrameModule.h"
#include "ocr/alpha/frame1/LinePipeline.h"
#include "tools/glyphs/GlyphRenderer.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

// A line of 60 characters of the module's language, read with its word dictionary through the
// module as the dispatch calls it, against the classifier alone on the cells the pipeline ends with.
inline void RunLinePipelineBench(benchmark::State& state, FirstFrameModule& module, int16_t variant,
    const std::u32string& text, const char* missingDictionary)
{
    const std::vector<std::string> fonts = heldOutFontPaths();
    if (fonts.empty()) {
        state.SkipWithError("fonts-liberation2 is not installed");
        return;
    }
    OcrSetDataFolder(LORIMEL_RESOURCES_DIR);
    module.init(static_cast<uint16_t>(variant));
    if (!module.wordDictionary().available()) {
        state.SkipWithError(missingDictionary);
        module.release();
        return;
    }
    const std::unique_ptr<FontFace> face = FontFace::open(fonts.front());
    BitmapPTR line;
    RenderStyle style;
    if (text.size() != 60 || !face->renderLine(text, style, line)) {
        state.SkipWithError("the line cannot be drawn");
        module.release();
        return;
    }
    const ClassTables& tables = module.tables();
    const ModuleConstants& constants = module.constants();
    const std::vector<uint16_t> masks = BuildGroupMasks(constants, tables, variant);
    const int16_t selector = SelectorForVariant(constants, 7, variant);
    ClassifierContext* context = nullptr;
    module.createClassifierContext(&context);
    LineRecognitionState recognition;
    recognition.context = context;
    // The cells the pipeline ends with, and the codes it gave them.
    std::vector<ReadCell> cells;
    {
        LineWorkArea area;
        const WordDictionary words = module.wordDictionary();
        if (RunLinePipeline(constants, tables, words, recognition, line, area, 7, variant))
            cells = ReadCellsOf(FirstTextLine(area));
        ReleaseLineWorkArea(area);
    }
    // The classifier as the pipeline first calls it, with the line's size estimates.
    const uint16_t w = recognition.charWidth;
    const uint16_t h = recognition.charHeight;
    auto classifyAlone = [&](const ReadCell& c, CellCandidateBlock& block) {
        const LineBox box {0, static_cast<int16_t>(c.cell.height - 1), static_cast<int16_t>(c.cell.width - 1), 0};
        return ClassifyBox(recognition, c.cell.pixels.data(), box, block, w, h, masks, selector);
    };
    // Through the seam's operation, as the dispatch reads a line.
    LineRecognizerModule& seam = module;
    RunCellReadingBench(
        state, tables, cells, 50,
        [&] {
            LineResultBlock block {};
            return seam.recognizeLine(block, 7, static_cast<uint16_t>(variant), line);
        },
        classifyAlone);
    FirstFrameModule::destroyClassifierContext(&context);
    releaseBitmapBlock(line);
    module.release();
}
