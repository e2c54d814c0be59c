/*
 * Lets a test set up a line by hand, run the context pass over it and read the result back as
 * characters. Calls to cell or letter append cells from left to right, run hands the line to
 * RunContextPass together with the module's tables, and read then turns a cell's first candidate
 * into its character.
 */
#pragma once

// A line of one module for the context pass: cells given by their hand-written candidates, position
// flags 0 (every class fits) and solid bitmaps unless a test paints one.

#include "ocr/alpha/frame1/ContextPass.h"
#include "ocr/alpha/frame1/FirstFrameLinePass.h"
#include "ocr/alpha/frame1/ModuleClassTables.h"
#include "tests/ocr/alpha/common/LineFixtures.h"

#include <gtest/gtest.h>

#include <vector>

struct Candidate {
    char32_t c;
    uint16_t distance;
};

class ContextLineFixture : public ::testing::Test {
protected:
    explicit ContextLineFixture(const ModuleConstants& module)
        : m_module(module)
        , m_tables(BuildClassTables(module))
        , m_masks(BuildGroupMasks(module, m_tables, 2))
    {
    }

    // The first candidate is the cell's reading before the pass. Cells stand three blank columns
    // apart: with the default width the first covers columns 0 to 9 and the next starts at 13.
    LineNode* cell(std::vector<Candidate> candidates, int width = 10, int height = 20)
    {
        LineNode* n = m_line.add(m_left, height - 1, m_left + width - 1, 0);
        m_left += width + 3;
        n->result.count = static_cast<uint16_t>(candidates.size());
        for (size_t i = 0; i < candidates.size(); ++i) {
            n->result.candidates[i] = m_tables.classOf(candidates[i].c);
            n->result.distances[i] = candidates[i].distance;
        }
        // The parentheses zero the bitmap, and 0 is ink, which agrees with the full pixel count
        // below.
        n->cellBitmap = new uint8_t[static_cast<size_t>(width * height)]();
        n->pixelCount = width * height;
        return n;
    }
    LineNode* letter(char32_t c) { return cell({{c, 100}}); }

    void run(bool laterPass = false)
    {
        FirstFrameLinePass pass {m_module, m_tables, m_state, m_line.area, m_image, m_masks, 7, 2, m_words};
        RunContextPass(pass, 20, 10, laterPass);
    }
    char32_t read(const LineNode* n) const { return m_module.classCharacter(n->result.candidates[0]); }

    // The module is held by reference and must outlive the fixture. Members initialise in
    // declaration order, so m_tables must stay ahead of m_masks, which is built from it.
    const ModuleConstants& m_module;
    ClassTables m_tables;
    std::vector<uint16_t> m_masks;
    LineRecognitionState m_state;
    BitmapPTR m_image {};
    WordDictionary m_words;
    LineFixture m_line;
    int m_left = 0;
};
