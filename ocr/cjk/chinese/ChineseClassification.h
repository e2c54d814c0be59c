#pragma once

// The work of one Chinese classification, from the cell and the set's data to the prototype list;
// it lives for one call.

#include "ocr/cjk/chinese/ChineseClasses.h"
#include "ocr/cjk/common/CjkCharFeatures.h"
#include "ocr/cjk/common/CjkPrototypeMatch.h"
#include "ocr/core/CjkCellImage.h"

#include <cstdint>
#include <vector>

inline constexpr size_t kMaxChineseHints = 36;
inline constexpr uint16_t kChineseRejectLimit = 2000;

struct ChineseClassification {
    const CjkCellImage& cell;
    const ChineseClassLayout& layout;
    const CjkRecognitionData& data;
    bool ideographs; // the cell admits the CJK classes
    bool letters;
    bool digits;
    bool veryWide;
    bool veryTall;
    bool rulesOff = false;
    std::vector<uint16_t> hints; // level-1 classes
    CjkProjected projected {};

    bool traditional() const { return layout.classSet == CjkCellClasses::Traditional; }
    bool shaped() const { return (cell.shapeFlags & CjkCellShape::Any) != 0; }
};

// The admitted classes, in the order their prototypes are appended: by the cell's shape flags
// alone when it has any (no coarse step), else the candidate classes filtered by the restricted
// mode or by the character classes.
void SelectClassesByShape(const ChineseClassification& work, PrototypeList& list);
void FilterClassesByShape(const ChineseClassification& work, std::span<const uint16_t> classes, PrototypeList& list);
void FilterClassesByCharClasses(
    const ChineseClassification& work, std::span<const uint16_t> classes, PrototypeList& list);

// The rules on a built list: at most one shape rule promotes a look-alike to first place, then the
// gap rule; 1 when the gap rule added its penalty.
void ApplyChineseShapeRules(const ChineseClassification& work, CandidateList& list);
int ApplyGapRule(const ChineseClassification& work, CandidateList& list);
