#pragma once

// The Thai module loaded as the dispatch loads it for language code 32, with "dict_th.dat" of the
// build's resources mapped, and released after each test.

#include "ocr/alpha/frame2/SecondFrameModule.h"
#include "ocr/alpha/frame2/thai/ThaiModule.h"
#include "ocr/core/OcrEngineState.h"

#include <gtest/gtest.h>

class ThaiModuleLoaded : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(OcrSetDataFolder(LORIMEL_RESOURCES_DIR), 1);
        InstallSecondFrameModules(ocrEngineState());
        ASSERT_EQ(thaiModule().init(2), 1);
        ASSERT_TRUE(thaiModule().dictionary().mapped());
    }
    void TearDown() override
    {
        thaiModule().release();
        ocrEngineState().reset();
    }
};
