#pragma once

// The work of one Japanese classification, from the cell and the "jocr" data to the candidate list;
// it lives for one call. The steps below run in this order: set-up, features, selection, distances,
// candidates, rules on the first candidate.

#include "ocr/cjk/common/CjkCharFeatures.h"
#include "ocr/cjk/common/CjkPrototypeMatch.h"
#include "ocr/cjk/common/CjkRecognitionData.h"
#include "ocr/cjk/japanese/JapaneseClasses.h"
#include "ocr/core/CandidateList.h"
#include "ocr/core/CjkCellImage.h"

#include <cstdint>
#include <span>
#include <vector>

inline constexpr size_t kMaxJapaneseHints = 36;
inline constexpr uint16_t kJapaneseRejectLimit = 9000;
inline constexpr uint16_t kJapaneseEmptyDistance = 3000;

struct JapaneseClassifierContext {
    const CjkCellImage* cell = nullptr;
    const CjkRecognitionData* data = nullptr; // the mapped file's areas; none before the load
    bool kanaKanji = false;
    bool letters = false;
    bool digits = false;
    bool level2 = false;
    bool restrictedShape = false;
    uint16_t shapeFlags = 0;
    bool extremelyWide = false;
    bool extremelyTall = false;
    std::vector<uint16_t> hints; // classes below the extra list
    bool listMode = false;
    CjkProjected projected {};
    std::vector<PrototypeEntry> selection;
    std::vector<PrototypeEntry> best; // at most kCjkBestPrototypes, ascending
    std::vector<uint16_t> listedClasses; // MeasureListedClasses' classes

    int width() const { return cell->width; }
    int height() const { return cell->height; }
    bool shaped() const { return (shapeFlags & CjkCellShape::Any) != 0; }
};

// Fills the context from the cell and loads the data: 0, or -2 when "jocr" cannot be had.
int SetUpJapaneseClassifier(JapaneseClassifierContext& context, const CjkCellImage& cell);
// Points the context at the mapped data, mapping "jocr" first when needed: 1, or 0 when it cannot.
int LoadJapaneseRecognitionData(JapaneseClassifierContext& context);
void ClearJapaneseDataAreas(JapaneseClassifierContext& context);
void EndJapaneseClassification(JapaneseClassifierContext& context);

// The selection: by the shape flags alone when any is set, else the classes of the nearest centres
// through the class filters.
void SelectJapanesePrototypes(JapaneseClassifierContext& context, NearestCentres& nearest);
void SelectByShape(JapaneseClassifierContext& context);
void FilterJapaneseClasses(JapaneseClassifierContext& context, std::span<const uint16_t> classes);
void FilterJapaneseClassesByShape(JapaneseClassifierContext& context, std::span<const uint16_t> classes);
// Appends every prototype of the class to the selection, distance 0.
void AppendClassPrototypes(JapaneseClassifierContext& context, uint32_t cls);

// Distances of the selection (level-2 penalty added), the hint classes measured again at 95%, and
// the best 15.
void MeasureJapanesePrototypes(JapaneseClassifierContext& context);
// Appends the listed classes' prototypes with their plain distances.
void MeasureListedClasses(JapaneseClassifierContext& context);

// The candidate list from the best prototypes: pair step, admission, fallback, rules, reject flag.
void BuildJapaneseCandidates(JapaneseClassifierContext& context, CandidateList& list);
// Fills the first places for a look-alike pair: the number filled (0, 2 or 3).
int AddLookalikePairCandidates(const JapaneseClassifierContext& context, CandidateList& list);
// Whether the code may join the list at this point.
bool AdmitJapaneseCandidate(const JapaneseClassifierContext& context, const CandidateList& list, uint16_t code);

// The rules on the first candidate, and the gap adjustment (1 when it added a penalty).
void VerifyJapaneseTopCandidate(const JapaneseClassifierContext& context, CandidateList& list);
int AdjustForInnerGap(const JapaneseClassifierContext& context, CandidateList& list);
