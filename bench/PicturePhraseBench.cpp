// A phrase at a pen point on an A4 page at 300 dpi (2,480 x 3,508 grey pixels, 40 lines of Turkish
// text drawn in the font kept out of training), against reading the line under the point alone
// through the line entry point (its region cut out, binarised, its lines found and read). The pen
// entry binarises the whole page and finds all its lines to choose the one under the point, so the
// ratio tells what finding the line costs over reading it. Both must read the word at the point.

#include "bench/SideBySide.h"
#include "ocr/assembly/EngineAssembly.h"
#include "ocr/core/OcrEngineState.h"
#include "ocr/entry/LineList.h"
#include "ocr/entry/picture/PhraseRecords.h"
#include "ocr/entry/picture/PictureEntryPoints.h"
#include "ocr/image/EngineBitmaps.h"
#include "tools/glyphs/GlyphRenderer.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr int32_t kWidth = 2480;
constexpr int32_t kHeight = 3508;
constexpr int kPixelSize = 42; // 10 points at 300 dpi
constexpr int kLines = 40;

const std::u32string kText = U"Pijamalı hasta yağız şoföre çabucak güvendi ve deniz kıyısında uzun bir yürüyüş yaptı.";

struct A4Page {
    std::vector<uint8_t> grey; // 8-bit rows, bottom-up
    int32_t wordLeft = 0; // the fifth word of the twentieth line, rows from the top
    int32_t wordRight = 0;
    int32_t lineTop = 0;
    int32_t lineBottom = 0;
    std::u32string word;
};

bool drawPage(A4Page& page)
{
    const std::vector<std::string> fonts = heldOutFontPaths();
    if (fonts.empty())
        return false;
    const std::unique_ptr<FontFace> face = FontFace::open(fonts.front());
    if (face == nullptr)
        return false;
    const auto stride = static_cast<size_t>(dibStride(kWidth, 8));
    page.grey.assign(stride * kHeight, 235);
    RenderStyle style;
    style.pixelSize = kPixelSize;
    for (int k = 0; k < kLines; ++k) {
        BitmapPTR line {};
        std::vector<LineGlyph> glyphs;
        if (!face->renderLine(kText, style, line, &glyphs))
            return false;
        const int32_t left = 200, top = 200 + k * 3 * kPixelSize / 2;
        const int32_t width = line.header->width, height = line.header->height;
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width && left + x < kWidth; ++x) {
                const uint8_t* row = line.bits + static_cast<int64_t>(height - 1 - y) * dibStride(width, 1);
                if ((row[x / 8] & (0x80 >> (x % 8))) == 0)
                    page.grey[static_cast<size_t>(kHeight - 1 - (top + y)) * stride + static_cast<size_t>(left + x)]
                        = 30;
            }
        releaseBitmapBlock(line);
        if (k != 19)
            continue;
        page.lineTop = top;
        page.lineBottom = top + height - 1;
        int spaces = 0;
        page.wordLeft = INT32_MAX;
        page.wordRight = -1;
        for (const LineGlyph& g : glyphs) {
            spaces += g.character == U' ' ? 1 : 0;
            if (spaces == 4 && g.character != U' ' && g.left >= 0) {
                page.word += g.character;
                page.wordLeft = std::min(page.wordLeft, left + g.left);
                page.wordRight = std::max(page.wordRight, left + g.right);
            }
        }
    }
    return true;
}

std::u32string recordText(const std::vector<uint16_t>& list)
{
    const std::vector<PhraseRecordView> records = ListPhraseRecords(list, false);
    std::u32string text;
    if (!records.empty())
        for (size_t k = 0; k < records.front().textLength; ++k)
            text += list[records.front().start + 4 + k];
    return text;
}

std::u32string lineText(const std::vector<OcrCharResult>& lines)
{
    std::u32string text;
    for (const OcrCharResult& r : lines) {
        if (r.count == kLastLineRecordCount)
            break;
        if (!isLineRecord(r))
            text += r.codes[0];
    }
    return text;
}

void BM_PhraseAtPointOnA4Page(benchmark::State& state)
{
    A4Page page;
    if (!drawPage(page)) {
        state.SkipWithError("fonts-liberation2 is not installed");
        return;
    }
    ocrEngineState().reset();
    InstallOcrEngineStages(ocrEngineState());
    OcrSetDataFolder(LORIMEL_RESOURCES_DIR);
    const PixelImage image {kWidth, kHeight, 8, page.grey.data()};
    const int32_t x = (page.wordLeft + page.wordRight) / 2, y = (page.lineTop + page.lineBottom) / 2;
    const PictureRect line {150, page.lineTop, kWidth - 1, page.lineBottom};
    std::vector<uint16_t> phrases(kOnePointPhraseUnits);
    std::vector<OcrCharResult> lines(kSnapshotLineRecords);
    auto ours = [&] { return OcrRecognizePhraseAtPoint(image, x, 0, y, 0, OcrTurkish, phrases, nullptr); };
    auto reference = [&] { return OcrRecognizePhraseLines(image, line, OcrTurkish, lines); };
    const int phraseAnswer = ours();
    const int lineAnswer = reference();
    const std::u32string word = recordText(phrases);
    const std::u32string read = lineText(lines);
    if (phraseAnswer <= 0 || lineAnswer != 0 || word.empty() || read.find(word) == std::u32string::npos) {
        const std::string why = "the phrase at the point (answer " + std::to_string(phraseAnswer) + ", "
            + std::to_string(word.size()) + " characters) is not a word of the line read alone (answer "
            + std::to_string(lineAnswer) + ", " + std::to_string(read.size()) + " characters)";
        state.SkipWithError(why.c_str());
        ocrEngineState().reset();
        return;
    }
    runSideBySide(state, ours, reference);
    state.counters["word_right"] = word == page.word ? 1 : 0;
    ocrEngineState().reset();
}

} // namespace

BENCHMARK(BM_PhraseAtPointOnA4Page)->Unit(benchmark::kMillisecond)->Iterations(5);
