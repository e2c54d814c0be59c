#pragma once

// Test doubles for the seams of the engine state, shared by every engine test folder: recognisers
// that write readings a test sets and record what they are asked, a line finder that builds a
// tree a test gives, and line stages whose every answer a test chooses.

#include "ocr/core/CjkLineRecognizer.h"
#include "ocr/core/LineFinder.h"
#include "ocr/core/LineRecognitionStages.h"
#include "ocr/core/LineRecognizerModule.h"
#include "ocr/core/NotAvailableStages.h"
#include "ocr/core/OcrEngineState.h"
#include "ocr/image/PageTree.h"
#include "ocr/image/PageTreeCopy.h"

#include <array>
#include <cstdint>
#include <functional>
#include <new>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// What a recogniser reads: a code and a distance, placed in a cell of the line image (or, for the
// CJK double, of the page) given by its left and right columns.
struct CellReading {
    uint16_t code;
    uint16_t distance;
    int16_t left;
    int16_t right;
};

// Readings side by side, each cell 10 pixels wide with no gap.
inline std::vector<CellReading> cellsOf(std::u16string_view text, uint16_t distance = 20, int16_t width = 10)
{
    std::vector<CellReading> cells;
    int16_t left = 0;
    for (const char16_t unit : text) {
        cells.push_back({unit, distance, left, static_cast<int16_t>(left + width - 1)});
        left = static_cast<int16_t>(left + width);
    }
    return cells;
}

// An alphabetic recogniser: records what it is asked and writes its readings over the full height
// of the line image, in the form the language asks for.
class LineModuleDouble : public LineRecognizerModule {
public:
    struct Call {
        uint8_t classByte;
        uint16_t variant;
        int32_t imageWidth;
        int32_t imageHeight;
    };

    int init(uint16_t variant) override
    {
        inits.push_back(variant);
        return initResult;
    }
    void release() override { ++releases; }
    int recognizeLine(LineResultBlock& block, uint8_t classByte, uint16_t variant, BitmapPTR image) override
    {
        calls.push_back({classByte, variant, image.header->width, image.header->height});
        if (answer <= 0)
            return answer;
        block.count = static_cast<int16_t>(readings.size());
        const int16_t bottom = static_cast<int16_t>(image.header->height - 1);
        for (size_t i = 0; i < readings.size(); ++i) {
            const CellReading& r = readings[i];
            if (sixField)
                block.sixField[i] = {r.code, r.distance, r.left, r.right, 0, bottom};
            else
                block.fiveField[i]
                    = {static_cast<uint16_t>((r.code & 0xFF) | (r.distance << 8)), r.left, r.right, 0, bottom};
        }
        return answer;
    }

    std::vector<uint16_t> inits;
    int releases = 0;
    int initResult = 1;
    int answer = 1;
    bool sixField = false;
    std::vector<CellReading> readings;
    std::vector<Call> calls;
};

// A CJK recogniser: replaces the line's characters by its readings, in page columns over the line's
// rows.
class CjkRecognizerDouble : public CjkLineRecognizer {
public:
    int recognizeLine(PageNodePool& pool, PageNode* line, const CjkLineRequest& request, BitmapPTR) override
    {
        requests.push_back(request);
        if (answer <= 0)
            return answer;
        while (line->firstChild != nullptr)
            FreePageCharNode(pool, line->firstChild);
        PageNode* previous = nullptr;
        for (const CellReading& r : readings) {
            const PageBox box {r.left, line->box.top, r.right, line->box.bottom};
            PageNode* c = InsertPageCharNode(pool, line, previous, nullptr, box, 0);
            if (c == nullptr)
                return 0;
            c->candCount = 1;
            c->candCodes[0] = r.code;
            c->candDist[0] = r.distance;
            previous = c;
        }
        return answer;
    }
    int classifyChar(const CjkCellImage&, CandidateList&, const uint8_t*) override { return kNotAvailable; }
    void release() override { ++releases; }

    int answer = 1;
    int releases = 0;
    std::vector<CellReading> readings;
    std::vector<CjkLineRequest> requests;
};

// A double for every recogniser seam, put into the engine state by install().
struct RecognizerDoubles {
    std::array<LineModuleDouble, OcrEngineState::kRecognizerCount> modules;
    std::array<CjkRecognizerDouble, OcrEngineState::kCjkRecognizerCount> cjk;

    void install(OcrEngineState& state)
    {
        for (size_t i = 0; i < modules.size(); ++i)
            state.values.lineModules[i] = &modules[i];
        for (size_t i = 0; i < cjk.size(); ++i)
            state.values.cjkRecognizers[i] = &cjk[i];
    }
    LineModuleDouble& module(EngineRecognizer recognizer) { return modules[static_cast<size_t>(recognizer)]; }
    CjkRecognizerDouble& cjkOf(EngineRecognizer recognizer) { return cjk[static_cast<size_t>(recognizer)]; }
};

// A line finder that answers the size of a full page pool, then lays the pool record at the start
// of the storage and has the test's builder make the page tree in it; the builder answers the
// number of lines.
class LineFinderDouble : public LineFinder {
public:
    using TreeBuilder = std::function<int(PageNodePool& pool)>;

    explicit LineFinderDouble(TreeBuilder builder)
        : m_builder(std::move(builder))
    {
    }

    int32_t getLineSkew(BitmapPTR image, void* poolStorage, int orientation, int* lineCount, LineBoxRecord*, int,
        uint16_t, bool) override
    {
        ++calls;
        lastOrientation = orientation;
        sawWhiteFirstPalette = sawWhiteFirstPalette || image.palette[0] > image.palette[4];
        if (poolStorage == nullptr)
            return sizeAnswer != 0 ? sizeAnswer : kPagePoolRecordBytes;
        if (treeAnswer < 0)
            return treeAnswer;
        auto* pool = new (poolStorage) PageNodePool;
        auto* nodes = reinterpret_cast<PageNode*>(static_cast<uint8_t*>(poolStorage) + sizeof(PageNodePool));
        InitPageNodePool(nodes, *pool, kPagePoolCapacity, kPagePoolCapacity, 100);
        *lineCount = m_builder(*pool);
        return 0;
    }

    int32_t sizeAnswer = 0; // 0: the real size
    int32_t treeAnswer = 0;
    int calls = 0;
    int lastOrientation = -1;
    bool sawWhiteFirstPalette = false;

private:
    TreeBuilder m_builder;
};

// Line stages that read every character of a line as one code with one distance, chosen per
// rotation, and count what they are asked.
class LineStagesDouble : public LineRecognitionStages {
public:
    struct CjkReading {
        bool succeeds = true;
        uint16_t code = 0x4182;
        uint16_t distance = 100;
    };

    int loadLanguageData(OcrModeMask mask) override
    {
        loadedMask = mask;
        ++loads;
        return loadSucceeds ? 1 : 0;
    }
    int unloadLanguageData() override
    {
        ++unloads;
        return 1;
    }
    int recognizeLineToResults(
        PageNodePool&, PageNode*, OcrModeMask mask, OcrCharResult* results, int capacity, BitmapPTR) override
    {
        lineMasks.push_back(mask);
        lineCapacity = capacity;
        for (size_t i = 0; i < lineResults.size(); ++i)
            results[i] = lineResults[i];
        results[lineResults.size()].markEnd();
        return lineAnswer;
    }
    PageNode* cloneLineAsBlock(PageNodePool& pool, PageNode* line) override
    {
        ++clones;
        PageNode* block = InsertPageBlockNode(pool, nullptr, pool.firstTop, line->box, 0);
        if (block == nullptr)
            return nullptr;
        PageNode* copy = InsertPageLineNode(pool, block, nullptr, nullptr, line->box, 0);
        if (copy == nullptr || CopyPageLineChars(pool, copy, line) == 0)
            return nullptr;
        return copy;
    }
    int recognizeCjkLine(PageNodePool&, const OcrRecogParams& params, PageNode* line, uint16_t, BitmapPTR) override
    {
        const CjkReading& reading = cjk[params.rotation];
        for (PageNode* c = line->firstChild; c != nullptr; c = c->next) {
            c->candCount = 1;
            c->candCodes[0] = reading.code;
            c->candDist[0] = reading.distance;
        }
        return reading.succeeds ? 1 : 0;
    }
    int recognizeLineByLanguage(
        const OcrRecogParams& params, PageNodePool&, PageNode* line, uint8_t classValue, BitmapPTR) override
    {
        alphabeticRotation = params.rotation;
        alphabeticClass = classValue;
        for (PageNode* c = line->firstChild; c != nullptr; c = c->next) {
            c->candCount = 1;
            c->candCodes[0] = 'A';
        }
        return alphabeticSucceeds ? 1 : 0;
    }
    int classifyLineIrregularity(PageNode*, uint16_t, int32_t, int*) override { return irregularity; }
    void mergeAlphabeticRunsIntoCjkLine(PageNodePool&, PageNode*, PageNode*, const OcrRecogParams&) override
    {
        ++merges;
    }
    void mergeAlphabeticRunsIntoCjkLineRotated(PageNodePool&, PageNode*, PageNode*, const OcrRecogParams&) override
    {
        ++rotatedMerges;
    }
    void postProcessLineText(BitmapPTR, const OcrRecogParams&, PageNodePool&, PageNode*) override { ++postProcessed; }
    // Writes the phrase set below (box 1, 2, 3, 4) and records the line's characters it was given.
    int applyCjkPhraseModel(BitmapPTR, PageNodePool&, PageNode* line, OcrModeMask mask, int32_t x, int32_t x2, int32_t,
        int32_t, std::span<uint16_t> phraseList, int32_t*, int) override
    {
        phraseCalls.push_back({mask, x, x2, {}});
        for (const PageNode* c = line->firstChild; c != nullptr; c = c->next)
            phraseCalls.back().codes.push_back(c->candCount > 0 ? c->candCodes[0] : 0);
        if (phrase.empty() || phraseList.size() < phrase.size() + 7)
            return phraseWritten;
        size_t i = 0;
        for (const uint16_t unit : {uint16_t {1}, uint16_t {2}, uint16_t {3}, uint16_t {4}})
            phraseList[i++] = unit;
        for (const char16_t unit : phrase)
            phraseList[i++] = unit;
        phraseList[i++] = 0;
        phraseList[i++] = 0xFFFF;
        phraseList[i] = 0xFFFE;
        return phraseWritten;
    }

    bool loadSucceeds = true;
    OcrModeMask loadedMask = 0;
    int loads = 0;
    int unloads = 0;
    std::vector<OcrCharResult> lineResults;
    int lineAnswer = 1;
    std::vector<OcrModeMask> lineMasks;
    int lineCapacity = 0;
    int clones = 0;
    std::array<CjkReading, 4> cjk {};
    bool alphabeticSucceeds = true;
    int alphabeticRotation = -1;
    int alphabeticClass = -1;
    int irregularity = 1;
    int merges = 0;
    int rotatedMerges = 0;
    int postProcessed = 0;
    struct PhraseCall {
        OcrModeMask mask;
        int32_t x;
        int32_t x2;
        std::vector<uint16_t> codes;
    };
    std::u16string phrase;
    int phraseWritten = 1;
    std::vector<PhraseCall> phraseCalls;
};
