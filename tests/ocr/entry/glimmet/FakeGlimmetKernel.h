#pragma once

// A stand-in for the pen-camera kernel: its process answers a chosen code and, for a turn type,
// writes a chosen flat result; it remembers the options and flag it was run with. Installed for
// one test and reset after it.

#include "ocr/entry/glimmet/GlimmetKernel.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

class FakeGlimmetKernel {
public:
    FakeGlimmetKernel()
    {
        current() = this;
        InstallGlimmetKernel(GlimmetKernel {run, binarize});
    }
    ~FakeGlimmetKernel()
    {
        ResetGlimmetKernel();
        current() = nullptr;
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

private:
    static FakeGlimmetKernel*& current()
    {
        static FakeGlimmetKernel* kernel = nullptr;
        return kernel;
    }

    static int32_t run(
        BitmapInfoHeader** picture, const GlimmetOptions& options, uint8_t flag, GlimmetFlatResult& result)
    {
        FakeGlimmetKernel& self = *current();
        ++self.runs;
        self.options = options;
        self.processFlag = flag;
        self.pictureWidth = (*picture)->width;
        self.pictureHeight = (*picture)->height;
        if (self.answer >= 1 && self.answer <= 4) {
            result.values = static_cast<uint16_t*>(std::calloc(kFlatResultUnits, sizeof(uint16_t)));
            std::copy(self.flat.begin(), self.flat.end(), result.values);
            result.orientation = self.orientation;
        }
        return self.answer;
    }

    static int32_t binarize(const BitmapInfoHeader*, BitmapInfoHeader** output, int32_t option)
    {
        EXPECT_EQ(option, 9);
        *output = static_cast<BitmapInfoHeader*>(std::calloc(1, 64));
        return 0;
    }
};
