#pragma once

// The fixture of the first-frame passes' tests that read drawn cells: a line of cells set in the
// first held-out face at 32 px, read by the module's own classifier.

#include "ocr/alpha/common/CharClassifier.h"
#include "ocr/alpha/frame1/FirstFrameModule.h"
#include "tests/ocr/alpha/western/SetCells.h"
#include "tests/support/SkipUnlessInstalled.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

class HeldOutCellsTest : public ::testing::Test {
protected:
    explicit HeldOutCellsTest(FirstFrameModule& module)
        : m_module(module)
    {
    }
    void SetUp() override
    {
        const std::vector<std::string> paths = heldOutFontPaths();
        SKIP_UNLESS_INSTALLED(!paths.empty(), "fonts-liberation2");
        m_face = FontFace::open(paths.front());
        ASSERT_NE(m_face, nullptr);
        ASSERT_TRUE(m_module.createClassifierContext(&m_state.context));
        m_set = std::make_unique<SetCells>(*m_face, 32);
    }
    void TearDown() override { FirstFrameModule::destroyClassifierContext(&m_state.context); }

    FirstFrameModule& m_module;
    std::unique_ptr<FontFace> m_face;
    std::unique_ptr<SetCells> m_set;
    LineRecognitionState m_state;
};
