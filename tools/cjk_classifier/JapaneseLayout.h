#pragma once

// The Japanese record of the CJK classifiers' builder: the training faces of "jocr" and what each
// of its classes draws.

#include "ocr/cjk/common/CjkCodeTable.h"
#include "tools/cjk_classifier/TrainingFont.h"

#include <cstdint>
#include <span>
#include <vector>

// The faces "jocr" is trained on.
std::span<const TrainingFont> JapaneseTrainingFonts();

struct JapaneseTrainingClass {
    uint16_t code; // stored form
    char32_t character; // 0: the class owns no prototype
    char32_t alternate; // a second shape the rules read as the class, or 0
    bool common;
};

// Every class of "jocr" in class order, its characters through the Shift-JIS code table (type 3).
std::vector<JapaneseTrainingClass> JapaneseTrainingClasses(const CjkCodeTable& table);
