#pragma once

// A line of cells drawn in a held-out face under the English module's pass, with a word file made
// by the builder, read as the driver reads its cells before the first cut.

#include "ocr/alpha/frame2/CellPass.h"
#include "ocr/alpha/frame2/LineGuides.h"
#include "ocr/alpha/frame2/SecondFrameLinePass.h"
#include "ocr/alpha/frame2/english/EnglishModule.h"
#include "tests/ocr/alpha/frame2/WordFileFixture.h"
#include "tests/ocr/alpha/western/SetCells.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

// Liberation Sans, Serif and Mono by their number; none when fonts-liberation2 is missing.
inline std::unique_ptr<FontFace> heldOutFace(size_t i)
{
    const std::vector<std::string> paths = heldOutFontPaths();
    return i < paths.size() ? FontFace::open(paths[i]) : nullptr;
}

struct DrawnCellLine {
    SetCells set;
    LineImage image {8, 8};
    RecognizerContext context;
    WordDictionary dictionary;
    SecondFrameLinePass pass;

    DrawnCellLine(const BuiltWordFile& words, FontFace& face, int size)
        : set(face, size)
        , dictionary(words.dictionary())
        , pass(englishModule(), context, set.line().area, image.bitmap, 7, 1, dictionary, kEnglishWordRules)
    {
        englishModule().createClassifier(context);
    }

    bool read()
    {
        MeasureAndClassifyLineCells(pass, set.line().line);
        if (!OrderCandidatesByGeometry(pass, false, true))
            return false;
        pass.Wc = std::max(pass.Wc, 2 * pass.Hc / 3);
        return true;
    }
    // The cells' first readings; a space cell as a space.
    std::string text()
    {
        std::string out;
        for (const LineNode* c = set.line().line->firstChild; c != nullptr; c = c->next)
            out.push_back(c->spaceFlag != 0
                    ? ' '
                    : static_cast<char>(englishModule().tables().classCodes[c->result.candidates[0]] & 0xFF));
        return out;
    }
};
