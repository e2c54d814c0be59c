#include "ocr/dispatch/LineDispatch.h"

#include "ocr/core/CodePages.h"
#include "ocr/core/OcrEngineState.h"
#include "ocr/core/OcrRecogParams.h"
#include "ocr/core/OcrResultCodes.h"
#include "ocr/dispatch/CrossCheck.h"
#include "ocr/dispatch/LanguageData.h"
#include "ocr/dispatch/LineReaders.h"
#include "ocr/dispatch/LineResults.h"
#include "ocr/dispatch/RecognitionParams.h"
#include "ocr/dispatch/WesternLineRules.h"
#include "ocr/image/PageTree.h"
#include "ocr/image/PageTreeCopy.h"

#include <memory>
#include <new>

namespace {

// Class-byte bits that ask for the CJK recognisers' own character classes.
constexpr uint16_t kCjkClassBits = 16 | 32;

// Reads the working copy with the reader the parameters ask for; true when it was read.
bool readWorkingCopy(PageNodePool& pool, const OcrRecogParams& params, PageNode* copy, const BitmapPTR& page)
{
    if (isCjkLanguage(params.language) && params.crossCheck())
        return RecognizeCjkLineAndCrossCheck(pool, params, copy, page) != 0;
    if ((params.classWord & kCjkClassBits) != 0)
        return RecognizeCjkLine(pool, params, copy, params.language, page) != 0;
    return RecognizeLineByLanguage(params, pool, copy, params.classWord, page) != 0;
}

// Copies and reads the line, corrects it by its language's rules, then hands the read copy to
// write(copy, params) and frees it; -4 when the copy could not be made or read, else the writer's
// answer.
template <typename Write>
int readLine(PageNodePool& pool, PageNode* line, OcrModeMask mask, const BitmapPTR& page, Write write)
{
    OcrRecogParams params {};
    BuildRecognitionParams(mask, params);
    PageNode* copy = CloneLineAsBlock(pool, line);
    if (copy == nullptr)
        return OcrLineFailed;
    if (!readWorkingCopy(pool, params, copy, page)) {
        FreePageBlockNode(pool, copy->parent);
        return OcrLineFailed;
    }
    PostProcessLineText(page, params, pool, copy);
    const int result = write(copy, params);
    FreePageBlockNode(pool, copy->parent);
    return result;
}

// Bytes of the written text as code-page values: for codes 0-4 a byte of 128 or more is the lead
// byte of a double-byte code whose trail byte follows.
void textBytesToUtf16(const char* bytes, const OcrRecogParams& params, char16_t* text)
{
    const bool doubleByte = params.language <= OcrKorean;
    const int32_t outputSet = outputSetOf(params);
    size_t out = 0;
    for (size_t i = 0; bytes[i] != 0; ++i) {
        uint16_t value = static_cast<uint8_t>(bytes[i]);
        if (doubleByte && value >= 128 && bytes[i + 1] != 0)
            value = static_cast<uint16_t>(value + 256 * static_cast<uint8_t>(bytes[++i]));
        const uint16_t unit = CodePageToUnicode(value, params.language, outputSet);
        if (unit == 0)
            break;
        text[out++] = unit;
    }
    text[out] = 0;
}

} // namespace

int RecognizeLineToResults(
    PageNodePool& pool, PageNode* line, OcrModeMask mask, OcrCharResult* results, int32_t capacity, BitmapPTR page)
{
    if (OcrTakeCancelRequest() != 0)
        return OcrCancelled;
    if (line == nullptr)
        return OcrNoLine;
    if (results == nullptr || capacity < 1)
        return OcrLineFailed;
    return readLine(pool, line, mask, page, [&](PageNode* copy, const OcrRecogParams& params) {
        return WriteCharResults(copy, page, params, results, capacity) == 1 ? 0 : OcrLineFailed;
    });
}

int RecognizeLineToText(
    PageNodePool& pool, PageNode* line, OcrModeMask mask, char16_t* text, int32_t size, BitmapPTR page)
{
    if (line == nullptr)
        return OcrNoLine;
    if (text == nullptr || size < 1)
        return OcrFailure;
    const size_t bufferSize = (2 * static_cast<size_t>(size) + 3) / 4 * 4;
    std::unique_ptr<char[]> bytes(new (std::nothrow) char[bufferSize]);
    if (bytes == nullptr)
        return OcrFailure;
    bytes[0] = 0;
    return readLine(pool, line, mask, page, [&](PageNode* copy, const OcrRecogParams& params) {
        // The six-field languages hold UTF-16 units: their bytes would read as code-page values.
        if (languageEntry(params.language).codePage == CodePageKind::Utf16)
            return WriteLineUnits(copy, params, text, size) == 1 ? 0 : static_cast<int>(OcrLineFailed);
        if (WriteLineText(copy, params, bytes.get(), size) != 1)
            return static_cast<int>(OcrLineFailed);
        textBytesToUtf16(bytes.get(), params, text);
        return 0;
    });
}

namespace {

template <typename Recognize>
int recognizeByIndex(PageNodePool& pool, int32_t index, OcrModeMask mask, Recognize recognize)
{
    if (OcrLoadLanguageData(mask) == 0)
        return OcrNoLanguageData;
    PageNode* line = FindLineByIndex(pool, index);
    if (line == nullptr)
        return OcrNoLine;
    const int result = recognize(line);
    OcrUnloadLanguageData();
    return result;
}

} // namespace

int RecognizeLineByIndexToResults(
    PageNodePool& pool, int32_t index, OcrModeMask mask, OcrCharResult* results, int32_t capacity, BitmapPTR page)
{
    return recognizeByIndex(pool, index, mask,
        [&](PageNode* line) { return RecognizeLineToResults(pool, line, mask, results, capacity, page); });
}

int RecognizeLineByIndexToText(
    PageNodePool& pool, int32_t index, OcrModeMask mask, char16_t* text, int32_t size, BitmapPTR page)
{
    return recognizeByIndex(
        pool, index, mask, [&](PageNode* line) { return RecognizeLineToText(pool, line, mask, text, size, page); });
}

PageNode* CloneLineAsBlock(PageNodePool& pool, PageNode* line)
{
    if (line == nullptr)
        return nullptr;
    PageNode* block = InsertPageBlockNode(pool, nullptr, pool.firstTop, line->box, 0);
    if (block == nullptr)
        return nullptr;
    block->measure = line->parent != nullptr ? line->parent->measure : 0;
    PageNode* copy = InsertPageLineNode(pool, block, nullptr, nullptr, line->box, 0);
    // A copy cut short by the pool would be read as a shorter line: refuse it.
    if (copy == nullptr || CopyPageLineChars(pool, copy, line) == 0) {
        FreePageBlockNode(pool, block);
        return nullptr;
    }
    return copy;
}
