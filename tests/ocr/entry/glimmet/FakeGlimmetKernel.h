#pragma once

// A stand-in for the pen-camera kernel: its process answers a chosen code and, for a turn type,
// writes a chosen flat result; it remembers the options and flag it was run with. Installed into
// the engine state for one test; the kernel and process flag it found there come back after it.

#include "ocr/core/GlimmetKernel.h"
#include "ocr/core/OcrEngineState.h"
#include "ocr/entry/glimmet/GlimmetRecords.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

class FakeGlimmetKernel final : public GlimmetKernel {
public:
    FakeGlimmetKernel() { ocrEngineState().values.glimmetKernel = this; }
    ~FakeGlimmetKernel() override
    {
        ocrEngineState().values.glimmetKernel = m_before;
        ocrEngineState().values.glimmetProcessFlag = m_flagBefore;
    }
    FakeGlimmetKernel(const FakeGlimmetKernel&) = delete;
    FakeGlimmetKernel& operator=(const FakeGlimmetKernel&) = delete;

    int32_t answer = 1;
    uint8_t orientation = 16;
    std::vector<uint16_t> flat {kFlatResultEnd};

    // What the last run saw.
    int runs = 0;
    GlimmetOptions options {};
    uint8_t processFlag = 0;
    int32_t pictureWidth = 0;
    int32_t pictureHeight = 0;

    int32_t runProcess(
        BitmapInfoHeader** picture, const GlimmetOptions& given, uint8_t flag, GlimmetFlatResult& result) override
    {
        ++runs;
        options = given;
        processFlag = flag;
        pictureWidth = (*picture)->width;
        pictureHeight = (*picture)->height;
        if (answer >= 1 && answer <= 4) {
            result.values = static_cast<uint16_t*>(std::calloc(kFlatResultUnits, sizeof(uint16_t)));
            std::copy(flat.begin(), flat.end(), result.values);
            result.orientation = orientation;
        }
        return answer;
    }

    int32_t binarize(const BitmapInfoHeader*, BitmapInfoHeader** output, int32_t option) override
    {
        EXPECT_EQ(option, 9);
        *output = static_cast<BitmapInfoHeader*>(std::calloc(1, 64));
        return 0;
    }

private:
    GlimmetKernel* m_before = ocrEngineState().values.glimmetKernel;
    uint8_t m_flagBefore = ocrEngineState().values.glimmetProcessFlag;
};
