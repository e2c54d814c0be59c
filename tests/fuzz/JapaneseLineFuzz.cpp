// Feeds arbitrary bytes to the Japanese line recogniser as a 1-bit page (FuzzLinePage.h) with a line
// of boxes: a fifth header byte chooses the rotation code and the direction, the sixth the number of
// boxes, whose edges come from the bytes after them (anywhere, in or out of the page, even
// reversed). Every cell is cut from the page as the classifier's source cuts it and read as a kanji
// a code the context and Latin-letter rules look for, chosen by the cell's size, so every stage and
// rule of the recogniser runs on whatever the boxes are.

#include "ocr/cjk/common/CellBitmaps.h"
#include "ocr/cjk/common/StoredCodes.h"
#include "ocr/cjk/japanese/JapaneseLineRecognizer.h"
#include "ocr/cjk/japanese/JapaneseSegmentReading.h"
#include "ocr/core/OcrEngineState.h"
#include "ocr/image/PageTree.h"
#include "tests/fuzz/FuzzLinePage.h"

#include <cstdlib>
#include <iterator>
#include <optional>
#include <vector>

namespace {

constexpr size_t kHeader = 6;
constexpr uint32_t kPoolNodes = 512;

// Codes the rules read: marks, Latin letters and digits, kana, kanji and their look-alikes, the
// turned brackets.
constexpr uint16_t kRuleCodes[] = {'.', ',', '-', '`', '\'', '"', 'r', 'n', 'V', '(', ')', '0', 'O', 'c', '7', ':', '|',
    'l', 'L', 'T', 'M', storedCode(0x88EA), storedCode(0x815B), storedCode(0x8142), storedCode(0x834A),
    storedCode(0x82A9), storedCode(0x9363), storedCode(0x929A), storedCode(0x8380), storedCode(0x838D),
    storedCode(0x836A), storedCode(0x836D), storedCode(0x98A6), storedCode(0x98A4), storedCode(0x82B5),
    storedCode(0x8175), storedCode(0x81DC), storedCode(0x81DD), storedCode(0x91E6), storedCode(0x82C2),
    storedCode(0x82E2), storedCode(0x82AB), storedCode(0x8E4F), storedCode(0x8CDC), storedCode(0x81A7),
    storedCode(0x93F1), storedCode(0x94AA)};

// Every cell that can be cut reads as a code of the list chosen by its size, with 一 second, near or
// far off.
class KanjiCells final : public CjkCandidateSource {
public:
    int read(PageBox box, int rotation, const BitmapPTR& page, const CjkCellImage& record, const uint8_t*,
        CandidateList& list) override
    {
        const std::optional<int> cut = ReadCjkCellBox(
            page, box, rotation, record, [](const CjkCellImage& cell) { return cell.width * 31 + cell.height; });
        if (!cut)
            return 0;
        const auto pick = static_cast<size_t>(*cut) % std::size(kRuleCodes);
        list = SingleCandidate(kRuleCodes[pick], *cut % 3 == 0 ? 2500 : 900);
        PromoteCandidateCode(list, storedCode(0x88EA), 1);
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
