#include "ocr/dispatch/LineReaders.h"

#include "ocr/cjk/common/CharNodes.h"
#include "ocr/core/CjkLineRecognizer.h"
#include "ocr/core/LineRecognizerModule.h"
#include "ocr/core/OcrEngineState.h"
#include "ocr/core/OcrModeMask.h"
#include "ocr/dispatch/ArabicLineCrop.h"
#include "ocr/dispatch/RecognitionParams.h"
#include "ocr/dispatch/RightToLeft.h"
#include "ocr/image/BinaryCrop.h"
#include "ocr/image/EngineBitmaps.h"
#include "ocr/image/PageTree.h"
#include "ocr/image/QuarterTurnGeometry.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <new>
#include <optional>

namespace {

// A line of this many characters or more must have at least kMinPixelsPerChar columns a character.
constexpr int32_t kLongLine = 21;
constexpr int32_t kMinPixelsPerChar = 6;
// A recognised control code is kept as this code with the worst distance.
constexpr uint16_t kControlCodeStandIn = 127;
constexpr uint16_t kWorstDistance = 255;

// The module that reads a language's lines, with the class byte and variant it is handed.
struct AlphabeticReader {
    LineRecognizerModule* module;
    uint8_t classByte;
    uint16_t variant;
};

std::optional<AlphabeticReader> alphabeticReaderOf(uint16_t language, uint16_t classWord)
{
    const uint8_t classByte = static_cast<uint8_t>(classWord & 0xFF);
    EngineRecognizer recognizer = EngineRecognizer::English;
    AlphabeticReader reader {nullptr, classByte, 1}; // CJK lines: the English recogniser, variant 1
    if (!isCjkLanguage(language)) {
        const LanguageEntry& entry = languageEntry(language);
        if (!entry.recognizer)
            return std::nullopt;
        recognizer = *entry.recognizer;
        if (recognizer == EngineRecognizer::EnglishAlnum) {
            // Letters and digits take a mode byte in place of the class byte, and no variant.
            reader.classByte = entry.recognizeVariant < 0 ? classByte : static_cast<uint8_t>(entry.recognizeVariant);
            reader.variant = 0;
        } else {
            reader.variant = static_cast<uint16_t>(entry.recognizeVariant);
        }
    }
    OcrEngineState& state = ocrEngineState();
    if (state.loadedFlag(recognizer) == 0)
        return std::nullopt;
    reader.module = state.values.lineModules[static_cast<size_t>(recognizer)];
    return reader;
}

// The quarter turns that bring the line upright: vertical lines are read turned by 3; a horizontal
// line's rotations 1 and 3 read as 0 and 2.
int uprightTurnOf(const PageNode* line, int rotation)
{
    if (line->direction() == 1)
        return 3;
    if (line->direction() == 0)
        return rotation & 2;
    return rotation;
}

// One record of a result block in either form.
struct RecordReading {
    uint16_t code;
    uint16_t distance;
    int32_t left;
    int32_t right;
    int32_t top;
    int32_t bottom;
};

RecordReading recordOf(const LineResultBlock& block, int32_t index, bool sixField)
{
    if (sixField) {
        const LineResultRecord6& r = block.sixField[index];
        return {r.code, r.distance, r.left, r.right, r.top, r.bottom};
    }
    const LineResultRecord5& r = block.fiveField[index];
    return {r.code(), r.distance(), r.left, r.right, r.top, r.bottom};
}

struct LineImage {
    BitmapPTR bitmap {};
    ~LineImage() { ReleaseBitmapPtrBlock(&bitmap); }
};

// The box raised by above and lowered by below, kept on the page of the given rows.
PageBox withRoom(PageBox box, int32_t above, int32_t below, int32_t rows)
{
    box.top = static_cast<int16_t>(std::min<int32_t>(box.top + above, rows - 1));
    box.bottom = static_cast<int16_t>(std::max<int32_t>(box.bottom - below, 0));
    return box;
}

PageBox cropBoxOf(const PageNode* line, const OcrRecogParams& params, const BitmapPTR& page)
{
    PageBox box = line->box;
    if (line->direction() == 1)
        TransformBox(&box, 1, page.header->height, page.header->width);
    const int32_t rows = line->direction() == 1 ? page.header->width : std::abs(page.header->height);
    const int32_t h = box.top - box.bottom;
    if (params.language == OcrVietnamese) {
        // Vietnamese marks below the letters reach under the line's box.
        const int32_t lowered = box.bottom - (box.top - box.bottom) / 10;
        box.bottom = static_cast<int16_t>(std::max(lowered, 1));
    }
    // The vowel signs' hooks, the reph and the nasal marks rise over the headline and the nukta
    // and the u signs hang under the letters, beyond the box the line finder gives the line;
    // the recogniser drops what it takes in of the lines beside it.
    if (params.language == OcrHindi)
        box = withRoom(box, h / 4, h / 6, rows);
    // The line finder's box holds the letters' bodies: a hamza over an alef and the dots under a
    // yeh can stand apart from them, above and below it.
    if (params.language == OcrArabic)
        box = withRoom(box, h / 3, h / 3, rows);
    return box;
}

} // namespace

int RecognizeLineByLanguage(
    const OcrRecogParams& params, PageNodePool& pool, PageNode* line, uint16_t classWord, BitmapPTR page)
{
    if (line == nullptr || page.header == nullptr)
        return 0;
    line->resultCount = 0;
    const std::optional<AlphabeticReader> reader = alphabeticReaderOf(params.language, classWord);
    if (!reader)
        return 0;
    LineImage image;
    const PageBox crop = cropBoxOf(line, params, page);
    const int turn = uprightTurnOf(line, params.rotation);
    if (CropBinaryImage(crop, turn, image.bitmap, page) < 0)
        return 0;
    if (params.language == OcrArabic && line->direction() != 1) {
        const int32_t above = crop.top - line->box.top;
        const int32_t below = line->box.bottom - crop.bottom;
        if (turn == 2)
            ClearArabicNeighbourInk(image.bitmap, below, above);
        else
            ClearArabicNeighbourInk(image.bitmap, above, below);
    }
    std::unique_ptr<LineResultBlock> results(new (std::nothrow) LineResultBlock {});
    if (results == nullptr)
        return 0;
    if (reader->module->recognizeLine(*results, reader->classByte, reader->variant, image.bitmap) <= 0)
        return 0;
    line->resultCount = 1;
    if (!BuildCharNodesFromLineResults(page, params, pool, line, *results))
        return 0;
    const int32_t count = std::clamp<int32_t>(results->count, 0, LineResultBlock::Capacity);
    if (count >= kLongLine && kMinPixelsPerChar * count > line->box.right - line->box.left)
        return 0;
    if (params.language == OcrArabic)
        ApplyRightToLeftOrder(line, page, pool, params);
    line->attr = PageLineAttr::Alphabetic;
    return 1;
}

bool BuildCharNodesFromLineResults(
    BitmapPTR page, const OcrRecogParams& params, PageNodePool& pool, PageNode* line, const LineResultBlock& block)
{
    if (line == nullptr || page.header == nullptr)
        return false;
    const int32_t W = page.header->width;
    const int32_t H = page.header->height;
    const int turn = uprightTurnOf(line, params.rotation);
    // The records are measured from the corner of the crop they were read in; a vertical line's
    // crop is turned, and its records are placed from the line's own box.
    const PageBox lineBox = line->direction() == 1 ? line->box : cropBoxOf(line, params, page);
    int32_t x0 = lineBox.left;
    int32_t y0 = lineBox.top;
    if (turn == 2) {
        x0 = W - 1 - lineBox.right;
        y0 = H - 1 - lineBox.bottom;
    } else if (turn == 1) {
        x0 = H - 1 - lineBox.right;
        y0 = W - 1 - lineBox.bottom;
    }

    while (line->firstChild != nullptr)
        FreePageCharNode(pool, line->firstChild);
    const bool sixField = languageEntry(params.language).results == LineResultForm::SixField;
    const int32_t count = std::clamp<int32_t>(block.count, 0, LineResultBlock::Capacity);
    PageBox bounds {32767, 0, 0, 32767};
    for (int32_t i = 0; i < count; ++i) {
        auto [code, distance, left, right, top, bottom] = recordOf(block, i, sixField);
        if (code < 32) {
            code = kControlCodeStandIn;
            distance = kWorstDistance;
        }
        PageBox box {static_cast<int16_t>(x0 + left), static_cast<int16_t>(y0 - top), static_cast<int16_t>(x0 + right),
            static_cast<int16_t>(y0 - bottom)};
        if (turn == 2)
            TransformBox(&box, 2, W, H);
        else if (turn == 1)
            TransformBox(&box, 2, H, W);
        if (InsertCharReading(pool, line, nullptr, line->firstChild, box, code, distance) == nullptr)
            return false;
        bounds = i == 0 ? box : UnionBox(bounds, box);
    }
    line->box = bounds;
    line->resultCount = 1;
    if (params.language != OcrArabic)
        SortPageChildren(line, 1);
    return true;
}

int RecognizeCjkLine(
    PageNodePool& pool, const OcrRecogParams& params, PageNode* line, uint16_t language, BitmapPTR page)
{
    if (line == nullptr)
        return 0;
    SortPageChildren(line, 1);
    EngineRecognizer recognizer = EngineRecognizer::Chinese;
    if (language == OcrJapanese)
        recognizer = EngineRecognizer::Japanese;
    else if (language == OcrKorean)
        recognizer = EngineRecognizer::Korean;
    else if (language != OcrChineseBig5 && language != OcrChineseGb)
        return 0;
    CjkLineRecognizer* cjk = ocrEngineState().values.cjkRecognizers[static_cast<size_t>(recognizer)];
    const CjkLineRequest request {.rotation = params.rotation,
        .direction = line->direction(),
        .classWord = params.classWord,
        .variantFlag1 = static_cast<int16_t>(params.variantFlag1 != 0 ? 1 : 0),
        .variantFlag2 = static_cast<int16_t>(params.variantFlag2 != 0 ? 1 : 0),
        .classBit32 = (params.classWord & 32) != 0,
        .spare = params.spare2 != 0};
    if (cjk->recognizeLine(pool, line, request, page) <= 0)
        return 0;
    line->attr = PageLineAttr::Cjk;
    MergeTouchingLetterPairs(pool, line, params.rotation, line->direction());
    return 1;
}

void MergeTouchingLetterPairs(PageNodePool& pool, PageNode* line, int rotation, int direction)
{
    if (line == nullptr || rotation != 0 || direction != 0)
        return;
    const auto hasAmongFirstFive = [](const PageNode* character, uint16_t code) {
        const int count = std::min<int>(character->candCount, 5);
        return std::find(character->candCodes, character->candCodes + count, code) != character->candCodes + count;
    };
    for (PageNode* c = line->firstChild; c != nullptr; c = c->next) {
        PageNode* p = c->prev;
        if (p == nullptr || c->box.left != p->box.right)
            continue;
        uint16_t merged = 0;
        if (hasAmongFirstFive(c, 'v') && hasAmongFirstFive(p, 'v'))
            merged = 'w';
        else if (hasAmongFirstFive(c, 'n') && hasAmongFirstFive(p, 'r'))
            merged = 'm';
        if (merged == 0)
            continue;
        c->box = UnionBox(c->box, p->box);
        c->candCount = 1;
        c->candCodes[0] = merged;
        FreePageCharNode(pool, p);
    }
}
