// Feeds arbitrary bytes to the Japanese line recogniser as a 1-bit page (FuzzLinePage.h) with a line
// of boxes: a fifth header byte chooses the rotation code and the direction, the sixth the number of
// boxes, whose edges come from the bytes after them (anywhere, in or out of the page, even
// reversed). Every cell is cut from the page as the classifier's source cuts it and read as a kanji
// or a dot by its size, so every stage of the recogniser runs on whatever the boxes are.

#include "ocr/cjk/common/CellBitmaps.h"
#include "ocr/cjk/common/StoredCodes.h"
#include "ocr/cjk/japanese/JapaneseLineRecognizer.h"
#include "ocr/core/OcrEngineState.h"
#include "ocr/image/PageTree.h"
#include "tests/fuzz/FuzzLinePage.h"

#include <cstdlib>
#include <optional>
#include <vector>

namespace {

constexpr size_t kHeader = 6;
constexpr uint32_t kPoolNodes = 512;

// Every cell that can be cut reads as 一 at a middling distance, small cells as ".".
class KanjiCells final : public CjkCandidateSource {
public:
    int read(PageBox box, int rotation, const BitmapPTR& page, const CjkCellImage& record, const uint8_t*,
        CandidateList& list) override
    {
        const std::optional<int> cut
            = ReadCjkCellBox(page, box, rotation, record, [](const CjkCellImage& cell) { return cell.width; });
        if (!cut)
            return 0;
        list = SingleCandidate(*cut < 10 ? '.' : storedCode(0x88EA), 900);
        return 1;
    }
};

// The byte at the position, 0 past the input.
uint8_t byteAt(const uint8_t* data, size_t size, size_t at)
{
    return at < size ? data[at] : 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    BitmapPTR page;
    if (size < kHeader || !fuzzLinePage(data, size, kHeader, page))
        return 0;
    const JapaneseLineCall call {.rotation = data[4] % 4, .direction = (data[4] >> 2) % 2, .classWord = 0xF0};
    const size_t boxes = data[5] % 40;
    std::vector<PageNode> storage(kPoolNodes);
    PageNodePool pool {};
    if (InitPageNodePool(storage.data(), pool, kPoolNodes, kPoolNodes, 0) != 1) {
        releaseBitmapBlock(page);
        return 0;
    }
    PageNode* block = InsertPageBlockNode(pool, nullptr, nullptr, PageBox {}, 0);
    PageNode* line = InsertPageLineNode(pool, block, nullptr, nullptr, PageBox {0, 127, 511, 0}, 0);
    PageNode* last = nullptr;
    for (size_t i = 0; i < boxes; ++i) {
        const size_t at = kHeader + 4 * i;
        auto edge = [&](size_t k) { return static_cast<int16_t>(byteAt(data, size, at + k) * 2 - 16); };
        last = InsertPageCharNode(pool, line, last, nullptr, PageBox {edge(0), edge(1), edge(2), edge(3)}, 0);
    }
    KanjiCells cells;
    RecognizeJapaneseLine(pool, line, call, page, cells, nullptr);
    size_t count = 0;
    for (const PageNode* node = line->firstChild; node != nullptr; node = node->next)
        ++count;
    if (count > boxes * 2 + 1)
        std::abort();
    ReleasePageNodePool(pool);
    releaseBitmapBlock(page);
    return 0;
}
