/*
 * Turns the first line of a page tree into a flat run of 16-bit units, choosing a rotation for it
 * on the way. The outer entry loads the language data, recognises into a temporary result list,
 * flattens that list and unloads the data again. In between, the hint byte picks a fixed rotation
 * or starts a trial that reads two clones and keeps the one with the lower mean distance,
 * sometimes mended by an alphabetic reading. The hint carries an orientation code in and a
 * rotation out, so the caller has to set it anew before each call.
 */
#include "ocr/entry/LayoutTextRecognition.h"

#include "ocr/cjk/common/LineCopies.h"
#include "ocr/core/LineRecognitionStages.h"
#include "ocr/core/ModeOptions.h"
#include "ocr/core/OcrEngineState.h"
#include "ocr/core/OcrResultCodes.h"
#include "ocr/core/OrientationNeutral.h"
#include "ocr/dispatch/LineResults.h"
#include "ocr/dispatch/RecognitionParams.h"
#include "ocr/image/PageTree.h"
#include "ocr/image/PageTreeCopy.h"

#include <algorithm>
#include <memory>
#include <new>

namespace {

constexpr int32_t kResultRecords = 500;
// Lines whose shorter side is at most this many pixels are too small for an alphabetic reading.
constexpr int32_t kMinAlphabeticLineSide = 18;

namespace Hint {
// The switch in RecognizeLineWithOrientationHint singles out these four values; others, 0x22 among
// them, mean rotation 0.
constexpr uint8_t VerticalFirstSide = 0x11;
constexpr uint8_t VerticalSecondSide = 0x21;
constexpr uint8_t UndeterminedFirstSide = 0x13;
constexpr uint8_t UndeterminedSecondSide = 0x23;
} // namespace Hint

// One attempt of the trial. The parameters stay with the line because merging, correction and
// output must use those the winner was read with.
struct Reading {
    PageNode* line = nullptr;
    bool succeeded = false;
    OcrRecogParams params {};
};

Reading readCjk(
    LineRecognitionStages& stages, PageNodePool& pool, PageNode* copy, OcrModeMask mask, const BitmapPTR& page)
{
    Reading reading;
    reading.line = copy;
    BuildRecognitionParams(mask, reading.params);
    reading.succeeded = stages.recognizeCjkLine(pool, reading.params, copy, languageOfMask(mask), page) > 0;
    return reading;
}

// The hint is changed as soon as a winner is known, so it may hold 0 or 1 even when the answer is
// negative.
int orientationTrial(LineRecognitionStages& stages, PageNodePool& pool, PageNode* line, OcrModeMask mask, uint8_t* hint,
    OcrCharResult* results, int32_t capacity, const BitmapPTR& page)
{
    const uint16_t language = languageOfMask(mask);
    LineCopies copies(pool);
    PageNode* upright = copies.keep(stages.cloneLineAsBlock(pool, line));
    PageNode* turned = copies.keep(stages.cloneLineAsBlock(pool, line));
    if (upright == nullptr || turned == nullptr)
        return OcrFailure;

    const Reading first = readCjk(stages, pool, upright, withRotation(mask, 0), page);
    const Reading second = readCjk(stages, pool, turned, withRotation(mask, 1), page);
    const int32_t uprightMean = MeanLineDistance(language, first.line, nullptr);
    const int32_t turnedMean = MeanLineDistance(language, second.line, nullptr);
    // Rotation 0 is kept on a tie or when either mean is -1: 50 upright and 42 turned choose
    // rotation 1, 42 and 42 do not.
    const bool turnedWins = uprightMean != -1 && turnedMean != -1 && turnedMean < uprightMean;
    const Reading& winner = turnedWins ? second : first;
    *hint = turnedWins ? 1 : 0;

    bool readable = winner.succeeded;
    if (winner.params.crossCheck()) {
        // Starts true so that a winner that could not be read asks for the alphabetic reading; a
        // successful one asks only if it is classified as irregular.
        bool irregular = true;
        if (winner.succeeded) {
            SortPageChildren(winner.line, 1);
            int reason = 0;
            const int32_t width = page.header != nullptr ? page.header->width : 0;
            irregular = stages.classifyLineIrregularity(winner.line->parent, language, width, &reason) != 0;
        }
        PageNode* alphabetic = nullptr;
        // Measured on the original line, not on a clone: a shorter side of 18 is refused, 19 is
        // tried.
        if (irregular && std::min(line->box.width(), line->box.height()) > kMinAlphabeticLineSide) {
            alphabetic = copies.keep(stages.cloneLineAsBlock(pool, line));
            if (alphabetic == nullptr)
                return OcrFailure;
            // A copy, because the rotation may be reset to 0 for this reading while the winner's
            // own parameters are still needed for merging and output.
            OcrRecogParams params = winner.params;
            if (params.vertical == 0 && (params.rotation == 1 || params.rotation == 3))
                BuildRecognitionParams(withRotation(mask, 0), params);
            if (stages.recognizeLineByLanguage(params, pool, alphabetic, 7, page) <= 0)
                alphabetic = nullptr;
        }
        if (alphabetic != nullptr) {
            // A winner without a CJK reading takes over the characters of the alphabetic one;
            // otherwise the two are merged, with a separate routine for the turned line.
            if (!winner.succeeded) {
                if (CopyPageLineChars(pool, winner.line, alphabetic) == 0)
                    return OcrFailure;
            } else if (*hint == 0 || *hint == 2) {
                stages.mergeAlphabeticRunsIntoCjkLine(pool, winner.line->parent, alphabetic->parent, winner.params);
            } else {
                stages.mergeAlphabeticRunsIntoCjkLineRotated(
                    pool, winner.line->parent, alphabetic->parent, winner.params);
            }
            readable = true;
        }
    }
    if (!readable)
        return OcrLineFailed;
    stages.postProcessLineText(page, winner.params, pool, winner.line->parent);
    return WriteCharResults(winner.line, page, winner.params, results, capacity);
}

// Per character left, top, right, bottom, count and candidates while the running total of count + 5
// stays below capacity - 1; then 0xFFFF.
void flattenResults(const OcrCharResult* results, uint16_t* out, int32_t capacity)
{
    int64_t total = 0;
    int32_t position = 0;
    for (const OcrCharResult* record = results; !record->isEnd(); ++record) {
        const int count = std::min<int>(record->count, OcrCharResult::MaxCandidates);
        // Each record costs its candidates plus five units. With capacity 20 and three candidates
        // each, the total runs 8, 16, 24; 24 is not below 19, so two records are written and the
        // terminator lands at index 16. A capacity of 1 leaves just the terminator.
        total += count + 5;
        if (total >= capacity - 1)
            break;
        out[position++] = static_cast<uint16_t>(record->left);
        out[position++] = static_cast<uint16_t>(record->top);
        out[position++] = static_cast<uint16_t>(record->right);
        out[position++] = static_cast<uint16_t>(record->bottom);
        out[position++] = static_cast<uint16_t>(count);
        for (int j = 0; j < count; ++j)
            out[position++] = record->codes[j];
    }
    out[position] = 0xFFFF;
}

} // namespace

int RecognizeLineWithOrientationHint(PageNodePool& pool, PageNode* line, OcrModeMask mask, uint8_t* hint,
    OcrCharResult* results, int32_t capacity, const BitmapPTR& page)
{
    if (hint == nullptr || results == nullptr)
        return OcrFailure;
    LineRecognitionStages* stages = ocrEngineState().values.stages;
    if (line == nullptr)
        return OcrNoLine;
    if (languageOfMask(mask) > OcrJapanese) {
        *hint = *hint == 2 ? 2 : 0;
        return stages->recognizeLineToResults(pool, line, mask, results, capacity, page);
    }
    int rotation = 0;
    switch (*hint) {
    case Hint::VerticalFirstSide:
        rotation = 3;
        break;
    case Hint::VerticalSecondSide:
        rotation = 1;
        break;
    case Hint::UndeterminedFirstSide:
    case Hint::UndeterminedSecondSide:
        return orientationTrial(*stages, pool, line, mask, hint, results, capacity, page);
    default:
        rotation = 0;
        break;
    }
    *hint = static_cast<uint8_t>(rotation);
    return stages->recognizeLineToResults(pool, line, withRotation(mask, rotation), results, capacity, page);
}

int OcrRecognizeLayoutText(const BitmapPTR& page, PageNodePool& pool, const GlimmetOptions& options, uint8_t* hint,
    uint16_t* out, int32_t capacity)
{
    if (out == nullptr || capacity < 1 || hint == nullptr)
        return OcrFailure;
    LineRecognitionStages* stages = ocrEngineState().values.stages;
    const OcrModeMask mask = OcrModeMaskFromOptions(options);
    if (stages->loadLanguageData(mask) <= 0)
        return OcrNoLanguageData;
    int result = OcrNoLine;
    PageNode* line = pool.firstTop != nullptr ? pool.firstTop->firstChild : nullptr;
    if (line != nullptr) {
        // The non-throwing form keeps a lack of memory from skipping unloadLanguageData below,
        // which has to pair with the successful load above.
        std::unique_ptr<OcrCharResult[]> results(new (std::nothrow) OcrCharResult[kResultRecords]);
        if (results == nullptr) {
            result = OcrFailure;
        } else {
            // Makes the list valid as empty, so flattenResults stops at once should the
            // recognition succeed without writing a record.
            results[0].markEnd();
            result = RecognizeLineWithOrientationHint(pool, line, mask, hint, results.get(), kResultRecords, page);
            if (result >= 0)
                flattenResults(results.get(), out, capacity);
        }
    }
    stages->unloadLanguageData();
    return result;
}
