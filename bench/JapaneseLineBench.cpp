// The Japanese line recogniser on a line of 30 first-level kanji drawn at 32 pixels in the faces held
// out of training (Noto Sans and Serif CJK JP), through the recogniser the engine installs, against
// ClassifyJapaneseChar on the same characters' cells alone: the ratio is what measurement,
// segmentation, hinted reading, refinement and the finishing passes cost beyond reading each cell
// once. The counter "agreement" is the share of characters on which the line reads the first code
// the cell alone reads; the benchmark fails when the line does not keep its 30 characters or
// agreement falls below 90 %.

#include "bench/DrawnCellLine.h"
#include "ocr/cjk/common/CjkCodeTable.h"
#include "ocr/cjk/japanese/JapaneseCellOps.h"
#include "ocr/cjk/japanese/JapaneseClasses.h"
#include "ocr/cjk/japanese/JapaneseRecognizer.h"
#include "ocr/core/OcrEngineState.h"
#include "tests/ocr/cjk/chinese/DrawnChineseCells.h"
#include "tests/ocr/cjk/common/DrawnLines.h"
#include "tests/ocr/cjk/japanese/DrawnColumns.h"
#include "tests/ocr/support/PageTreeFixture.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

using namespace drawncells;

constexpr size_t kCharacters = 30;
constexpr int kSize = 32;
// Every 97th first-level kanji, so that the line spans the set.
constexpr uint32_t kClassStep = 97;
constexpr uint16_t kClassWord = CjkCellClasses::Ideographs | CjkCellClasses::Letters | CjkCellClasses::Digits;

// An upright horizontal line with the plain class word.
constexpr CjkLineRequest kUprightLine {.rotation = 0,
    .direction = 0,
    .classWord = kClassWord,
    .variantFlag1 = 0,
    .variantFlag2 = 0,
    .classBit32 = false,
    .spare = false};

const HeldOutFace kFaces[] = {
    {"/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc", "Noto Sans CJK JP", CjkCellClasses::Ideographs},
    {"/usr/share/fonts/opentype/noto/NotoSerifCJK-Regular.ttc", "Noto Serif CJK JP", CjkCellClasses::Ideographs},
};

struct LineFixture {
    std::vector<Cell> cells;
    std::vector<PageBox> boxes;
    BitmapPTR page {};

    explicit LineFixture(const HeldOutFace& held)
    {
        OcrSetDataFolder(LORIMEL_RESOURCES_DIR);
        std::unique_ptr<FontFace> face = openFamily(held);
        CjkCodeTable table;
        if (!face || !table.load(3))
            return;
        for (uint32_t cls = JapaneseClass::Level1; cls < JapaneseClass::Level2 && cells.size() < kCharacters;
             cls += kClassStep) {
            const uint16_t code = JapaneseClassCode(cls);
            Cell cell;
            if (drawCell(*face, table.toUnicode(code, 3, 0), kSize, cell))
                cells.push_back(std::move(cell));
        }
        drawncellline::drawCellLine(cells, page, boxes);
    }

    ~LineFixture()
    {
        std::free(page.header);
        ReleaseJapaneseEngine();
    }
    LineFixture(const LineFixture&) = delete;
    LineFixture& operator=(const LineFixture&) = delete;
};

void BM_RecognizeJapaneseLine(benchmark::State& state)
{
    const LineFixture fixture(kFaces[static_cast<size_t>(state.range(0))]);
    if (fixture.cells.size() < kCharacters || fixture.page.header == nullptr) {
        state.SkipWithError("no recognition data in the resources or no Noto CJK face (fonts-noto-cjk)");
        return;
    }
    drawncellline::runLineAgainstCells(
        state, JapaneseEngine(), kUprightLine, fixture.page, fixture.boxes, [&](size_t i, CandidateList& list) {
            classifyCell(ClassifyJapaneseChar, fixture.cells[i], CjkCellClasses::Ideographs, kSize, list);
        });
}

// 0: Noto Sans CJK JP; 1: Noto Serif CJK JP.
BENCHMARK(BM_RecognizeJapaneseLine)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// A mixed line of 40 characters: kanji, kana, punctuation, brackets, digits, a phone number and a
// Latin word.
const std::u32string kMixedLine = U"10時から、OCRソフトで「日本語」の文書を読みます。電話は03-1234です。";

// The mixed line drawn in the face, cut into its connected components as the line finder leaves them;
// read with the context and Latin-letter rules against the same line without them. The ratio is
// what the rules cost; "changed" counts the characters the rules read otherwise. The second argument
// 1 draws the line as a column in the face's vertical forms turned a quarter (its top to the left),
// read as a turned line (rotation 1), where the re-cut and numeral rules of such lines run.
bool drawMixedLine(FontFace& face, bool turned, BitmapPTR& image)
{
    RenderStyle style;
    style.pixelSize = kSize;
    if (!turned)
        return face.renderLine(kMixedLine, style, image);
    BitmapPTR column {};
    if (!face.renderColumn(kMixedLine, style, column))
        return false;
    const bool made = drawncolumns::turnQuarter(column, true, image);
    std::free(column.header);
    return made;
}

void BM_JapaneseLineRules(benchmark::State& state)
{
    OcrSetDataFolder(LORIMEL_RESOURCES_DIR);
    const std::unique_ptr<FontFace> face = openFamily(kFaces[static_cast<size_t>(state.range(0))]);
    const bool turned = state.range(1) == 1;
    CjkLineRequest request = kUprightLine;
    request.rotation = turned ? 1 : 0;
    BitmapPTR image {};
    if (!face || !drawMixedLine(*face, turned, image)) {
        state.SkipWithError("no Noto CJK face (fonts-noto-cjk)");
        return;
    }
    const int32_t h = std::abs(image.header->height);
    const PageBox all {0, static_cast<int16_t>(h - 1), static_cast<int16_t>(image.header->width - 1), 0};
    std::vector<BitImageComponent> found;
    LabelBitImageComponents(image, all, found);
    std::vector<PageBox> parts;
    for (const BitImageComponent& c : found)
        parts.push_back({c.left, c.top, c.right, c.bottom});
    auto read = [&](bool rules, std::vector<uint16_t>& codes) {
        JapaneseEngine().setRuleStages(rules);
        PageTreeFixture tree(4096, 4096, 512);
        PageNode* line = drawnlines::addComponentLine(tree, image, all, parts);
        const int answer = JapaneseEngine().recognizeLine(tree.pool, line, request, image);
        codes.clear();
        for (const PageNode* node : PageTreeFixture::children(line))
            codes.push_back(node->candCodes[0]);
        JapaneseEngine().setRuleStages(true);
        return answer;
    };
    std::vector<uint16_t> with;
    std::vector<uint16_t> without;
    if (read(true, with) != 1 || read(false, without) != 1) {
        state.SkipWithError("no recognition data in the resources");
        std::free(image.header);
        return;
    }
    runSideBySide(
        state, [&] { benchmark::DoNotOptimize(read(true, with)); },
        [&] { benchmark::DoNotOptimize(read(false, without)); });
    size_t changed = with.size() > without.size() ? with.size() - without.size() : without.size() - with.size();
    for (size_t k = 0; k < std::min(with.size(), without.size()); ++k)
        changed += with[k] != without[k] ? 1 : 0;
    state.counters["characters"] = static_cast<double>(with.size());
    state.counters["changed"] = static_cast<double>(changed);
    std::free(image.header);
    ReleaseJapaneseEngine();
}

// 0: Noto Sans CJK JP; 1: Noto Serif CJK JP; then 0 upright, 1 turned.
BENCHMARK(BM_JapaneseLineRules)->ArgsProduct({{0, 1}, {0, 1}})->Unit(benchmark::kMillisecond);

} // namespace
