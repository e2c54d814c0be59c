// Feeds arbitrary bytes to the Korean recogniser as its data and its input: the first part overlays
// the check-relevant areas of an otherwise blank "kocr" of the right size (the centres' class-list
// entry numbers and the start of the class lists, and the classes' first prototypes), the second is
// "bphrase1.ksc" as it stands, the rest a cell (width and height bytes, then pixels) classified with
// the rest as hints and then drawn five times on a line the recogniser reads. Whatever the files
// hold, nothing may read outside them, and a line that is read keeps a sane candidate count.

#include "ocr/cjk/korean/KoreanClasses.h"
#include "ocr/cjk/korean/KoreanRecognizer.h"
#include "ocr/image/InkTests.h"
#include "ocr/image/PageTree.h"
#include "tests/fuzz/FuzzDataFolder.h"

#include "ocr/core/BitmapPTR.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

constexpr uint64_t kCentreStarts = 33536;
constexpr uint64_t kClassStarts = 2132922;

std::vector<uint8_t> part(const uint8_t*& data, size_t& size)
{
    if (size < 2)
        return {};
    const size_t length = std::min<size_t>(size - 2, data[0] | (data[1] << 8));
    std::vector<uint8_t> out(data + 2, data + 2 + length);
    data += 2 + length;
    size -= 2 + length;
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::vector<uint8_t> overlay = part(data, size);
    const std::vector<uint8_t> successors = part(data, size);
    std::vector<uint8_t> kocr(CjkDataFileSize(kKoreanDataLayout), 0);
    const size_t half = overlay.size() / 2;
    std::copy_n(overlay.begin(), std::min<size_t>(half, 2048), kocr.begin() + kCentreStarts);
    std::copy_n(overlay.begin() + static_cast<std::ptrdiff_t>(half), std::min<size_t>(overlay.size() - half, 14686),
        kocr.begin() + kClassStarts);
    writeFuzzFile("kocr", kocr.data(), kocr.size());
    writeFuzzFile("bphrase1.ksc", successors.data(), successors.size());
    ocrEngineState().reset();
    useFuzzDataFolder();

    if (size >= 2) {
        const int w = 1 + data[0] % 48;
        const int h = 1 + data[1] % 48;
        std::vector<uint8_t> pixels(static_cast<size_t>(w * h), 0);
        for (size_t i = 0; i < pixels.size() && i + 2 < size; ++i)
            pixels[i] = data[2 + i] & 1;
        std::vector<uint8_t> hints(data + 2, data + size);
        hints.push_back(0);
        hints.push_back(0);
        CjkCellImage cell;
        cell.charClasses = static_cast<uint16_t>(data[0] & 0xF0);
        cell.extended = data[1] & 1;
        cell.shapeFlags = static_cast<uint16_t>((data[1] & 0xF0) << 4);
        cell.width = static_cast<int16_t>(w);
        cell.height = static_cast<int16_t>(h);
        cell.pixels = pixels.data();
        CandidateList list {};
        if (ClassifyKoreanChar(cell, list, hints.data()) == 0 && (list.count == 0 || list.count > 10))
            __builtin_trap();

        BitmapPTR page {};
        const int width = 5 * (w + 3) + 8;
        if (CreateMonoBitmapPtr(page, width, h + 8) == 1) {
            const int64_t stride = (width + 31) / 32 * 4;
            std::fill_n(page.bits, stride * (h + 8), 0xFF);
            std::vector<uint8_t> storage(512 * sizeof(PageNode));
            PageNodePool pool;
            InitPageNodePool(reinterpret_cast<PageNode*>(storage.data()), pool, 512, 512, 100);
            PageNode* block = InsertPageBlockNode(pool, nullptr, nullptr, PageBox {0, 0, 0, 0}, 0);
            PageNode* line = InsertPageLineNode(pool, block, nullptr, nullptr, PageBox {0, 0, 0, 0}, 0);
            PageNode* previous = nullptr;
            for (int k = 0; k < 5; ++k) {
                const int left = 4 + k * (w + 3);
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x)
                        if (pixels[static_cast<size_t>(y * w + x)] != 0)
                            page.bits[(4 + h - 1 - y) * stride + (left + x) / 8]
                                &= static_cast<uint8_t>(~(0x80 >> ((left + x) % 8)));
                const PageBox box {
                    static_cast<int16_t>(left), static_cast<int16_t>(4 + h - 1), static_cast<int16_t>(left + w - 1), 4};
                previous = InsertPageCharNode(pool, line, previous, nullptr, box, 0);
            }
            const CjkLineRequest request {.rotation = 0,
                .direction = 0,
                .classWord = 0xD0,
                .variantFlag1 = 0,
                .variantFlag2 = static_cast<int16_t>(data[1] & 1),
                .classBit32 = false,
                .spare = false};
            if (RecognizeKoreanLine(pool, line, request, page) == 1)
                for (const PageNode* c = line->firstChild; c != nullptr; c = c->next)
                    if (c->candCount == 0 || c->candCount > 10)
                        __builtin_trap();
            releaseBitmapBlock(page);
        }
    }
    ReleaseKoreanEngine();
    removeFuzzFiles();
    return 0;
}
