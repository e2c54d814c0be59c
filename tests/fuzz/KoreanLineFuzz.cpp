// Feeds arbitrary bytes to the passes after a Korean line's write-back: a 1-bit page of 160 x 48
// whose rows come from the bytes, a line of up to 16 character nodes whose boxes, candidate codes
// (syllables, Hanja, strokes, dots and marks) and distances come from them, and a syllable size.
// The line is re-segmented with the built recognition data and read by the phrase pass with the
// built phrase data. Whatever the bytes, every node stays inside the pool, the line's links agree
// and the characters end ordered by right edge.

#include "ocr/cjk/korean/KoreanClasses.h"
#include "ocr/cjk/korean/KoreanPhrasePass.h"
#include "ocr/cjk/korean/KoreanRecognizer.h"
#include "ocr/cjk/korean/KoreanResegmentation.h"
#include "ocr/core/OcrEngineState.h"
#include "ocr/image/InkTests.h"
#include "ocr/image/PageTree.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

constexpr int kWidth = 160;
constexpr int kHeight = 48;
constexpr size_t kHead = 4;
constexpr size_t kNodeBytes = 8;
constexpr uint16_t kMarks[] = {'.', 'l', '1', '|', ':', '-', 'C', '<', '0', '7', '"', ','};

uint16_t codeOf(uint8_t kind, uint8_t value)
{
    switch (kind % 4) {
    case 0:
    case 1:
        return KoreanClassCode(static_cast<uint32_t>(value) * 9 % KoreanClasses::Hangul);
    case 2:
        return KoreanClassCode(KoreanClasses::Hangul + value * 19u);
    default:
        return kMarks[value % std::size(kMarks)];
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < kHead)
        return 0;
    static const bool ready = [] {
        ocrEngineState().reset();
        return OcrSetDataFolder(LORIMEL_RESOURCES_DIR) == 1;
    }();
    if (!ready)
        return 0;
    const size_t nodes = std::min<size_t>(16, (size - kHead) / kNodeBytes);
    BitmapPTR page {};
    if (CreateMonoBitmapPtr(page, kWidth, kHeight) != 1)
        return 0;
    const auto bytes = static_cast<size_t>(dibStride(kWidth, 1) * kHeight);
    std::fill_n(page.bits, bytes, 0xFF);
    const size_t rest = kHead + nodes * kNodeBytes;
    std::copy_n(data + rest, std::min(bytes, size - rest), page.bits);

    std::vector<PageNode> storage(96);
    PageNodePool pool {};
    InitPageNodePool(storage.data(), pool, 96, 64, 8);
    PageNode* block = InsertPageBlockNode(pool, nullptr, nullptr, PageBox {}, 0);
    PageNode* line = InsertPageLineNode(pool, block, nullptr, nullptr, PageBox {}, 0);
    PageNode* previous = nullptr;
    for (size_t n = 0; n < nodes; ++n) {
        const uint8_t* b = data + kHead + n * kNodeBytes;
        const auto left = static_cast<int16_t>(b[0] % kWidth);
        const auto bottom = static_cast<int16_t>(b[1] % kHeight);
        const PageBox box {
            left, static_cast<int16_t>(bottom + b[2] % 40), static_cast<int16_t>(left + b[3] % 48), bottom};
        PageNode* node = InsertPageCharNode(pool, line, previous, nullptr, box, 0);
        if (node == nullptr)
            break;
        node->candCount = static_cast<uint16_t>(1 + b[4] % 3);
        for (uint16_t i = 0; i < node->candCount; ++i) {
            node->candCodes[i] = codeOf(b[5], static_cast<uint8_t>(b[6] + 31 * i));
            node->candDist[i] = static_cast<uint16_t>(b[7] * 12 + 40 * i);
        }
        previous = node;
    }
    KoreanLineContext context {.classifier = KoreanEngine().classifier(), .successors = KoreanEngine().successors()};
    context.bitmap = page;
    context.pool = &pool;
    context.line = line;
    context.rotation = data[0] % 4;
    context.hangulWidth = static_cast<int16_t>(data[1] % 48);
    context.hangulHeight = static_cast<int16_t>(data[2] % 48);
    context.referenceSize = static_cast<float>(data[3] % 64);
    ResegmentKoreanLine(context);
    CjkPhraseData phrases;
    RunKoreanPhrasePass(phrases, line, data[0] / 4 % 2, context.rotation);
    int16_t right = -32768;
    const PageNode* before = nullptr;
    for (const PageNode* c = line->firstChild; c != nullptr; c = c->next) {
        if (c < storage.data() || c >= storage.data() + storage.size() || c->prev != before || c->box.right < right)
            std::abort();
        right = c->box.right;
        before = c;
    }
    std::free(page.header);
    return 0;
}
