#pragma once

// A second-frame line record over a small node line, with the English module's tables and trained
// classifier, for the tests of the frame's stages.

#include "ocr/alpha/frame2/SecondFrameLinePass.h"
#include "tests/ocr/alpha/common/LineFixtures.h"

struct PassFixture {
    LineFixture f;
    LineImage image {8, 8};
    RecognizerContext context;
    WordDictionary dictionary;
    WordRules rules {};
    SecondFrameLinePass pass;

    explicit PassFixture(uint8_t classByte = 7)
        : pass(englishModule(), context, f.area, image.bitmap, classByte, 1, dictionary, rules)
    {
        englishModule().createClassifier(context);
    }

    uint16_t cls(char32_t c) const { return pass.tables.classOf(c); }
    // A cell reading the characters in order, best first, at the given distances.
    LineNode* cell(std::u32string_view reading, std::initializer_list<uint16_t> distances, int left, int right,
        int top = 9, int bottom = 0)
    {
        LineNode* n = f.add(left, top, right, bottom);
        n->result.count = static_cast<uint16_t>(reading.size());
        size_t i = 0;
        for (const uint16_t d : distances) {
            n->result.candidates[i] = cls(reading[i]);
            n->result.distances[i] = d;
            ++i;
        }
        std::fill(n->result.distances + i, n->result.distances + kMaxCandidates, kNoCandidateDistance);
        return n;
    }
    LineNode* space(int left, int right)
    {
        LineNode* n = f.add(left, 9, right, 0);
        n->spaceFlag = 1;
        return n;
    }
};
