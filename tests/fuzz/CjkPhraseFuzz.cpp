// Feeds arbitrary bytes to the CJK phrase module as the GB phrase data, beside a code table that
// turns every GB code into an ideograph, and runs the phrase pass over a line whose candidates come
// from the same bytes: the pass reads its records only through the checked offsets.

#include "FuzzDataFolder.h"

#include "ocr/cjk/common/CjkPhrasePass.h"
#include "ocr/core/OcrModeMask.h"
#include "ocr/image/PageTree.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

constexpr uint32_t kGbEntries = 8178;
constexpr int kChars = 12;

void writeCodeTable()
{
    static const std::vector<uint8_t> table = [] {
        std::vector<uint8_t> bytes(2 * kGbEntries * 2);
        for (uint32_t i = 0; i < 2 * kGbEntries; ++i) {
            const uint32_t unit = 0x4E00 + i % 64; // a few ideographs, so that phrases are found
            bytes[2 * i] = static_cast<uint8_t>(unit & 0xFF);
            bytes[2 * i + 1] = static_cast<uint8_t>(unit >> 8);
        }
        return bytes;
    }();
    writeFuzzFile("tab_gb.dat", table.data(), table.size());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    writeFuzzFile("phgbk30.dat", data, size);
    writeCodeTable();
    ocrEngineState().reset();
    useFuzzDataFolder();
    std::vector<PageNode> storage(64);
    PageNodePool pool {};
    InitPageNodePool(storage.data(), pool, 64, 64, 8);
    PageNode* block = InsertPageBlockNode(pool, nullptr, nullptr, PageBox {}, 0);
    PageNode* line = InsertPageLineNode(pool, block, nullptr, nullptr, PageBox {}, 0);
    PageNode* previous = nullptr;
    for (int c = 0; c < kChars; ++c) {
        const auto left = static_cast<int16_t>(10 * c);
        PageNode* node = InsertPageCharNode(
            pool, line, previous, nullptr, PageBox {left, 20, static_cast<int16_t>(left + 9), 0}, 0);
        node->candCount = 3;
        for (uint16_t i = 0; i < 3; ++i) {
            const size_t at = (static_cast<size_t>(c) * 3 + i) % (size > 0 ? size : 1);
            const uint8_t byte = size > 0 ? data[at] : 0;
            node->candCodes[i] = static_cast<uint16_t>(0xB0 + byte % 8 | (0xA1 + byte / 8 % 8) << 8);
            node->candDist[i] = static_cast<uint16_t>(100 * (i + 1) + byte);
        }
        previous = node;
    }
    CjkPhraseData phrases;
    CjkPhrasePass pass(phrases);
    pass.run(pool, line, OcrChineseGb, 0x20, 0, 0);
    pass.run(pool, line, OcrChineseGb, 0x20, 1, 2);
    phrases.release();
    removeFuzzFiles();
    return 0;
}
