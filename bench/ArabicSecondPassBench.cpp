// The second Arabic pass: a drawn line of 60 characters that mixes Latin words and a number into
// Arabic (Noto Naskh Arabic and Liberation Sans at 32 pixels) read through the dispatch's
// alphabetic reader with the right-to-left pass and RefineArabicLine, against its first reading
// alone (the Arabic module on the same line image). Both must read every Arabic word the pass
// kept alike. Reports ours_ms, reference_ms and ratio (our time over the reference's).

#include "bench/SideBySide.h"
#include "ocr/assembly/EngineAssembly.h"
#include "ocr/core/LineRecognizerModule.h"
#include "ocr/core/OcrEngineState.h"
#include "ocr/dispatch/LanguageData.h"
#include "ocr/dispatch/LineReaders.h"
#include "ocr/dispatch/RecognitionParams.h"
#include "ocr/image/BinaryCrop.h"
#include "tests/ocr/dispatch/DrawnWords.h"
#include "tests/ocr/support/PageTreeFixture.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace {

// Words in writing order: 49 letters and digits and 11 spaces.
const std::u32string kWords[]
    = {U"ذهب", U"أحمد", U"إلى", U"Berlin", U"في", U"عام", U"2019", U"مع", U"صديقه", U"لزيارة", U"متاحف", U"Louvre"};

bool isArabic(char16_t c)
{
    return c >= 0x0600 && c <= 0x06FF;
}

// The words of a reading that hold an Arabic letter.
std::set<std::u16string> arabicWords(const std::u16string& text)
{
    std::set<std::u16string> words;
    size_t start = 0;
    while (start <= text.size()) {
        const size_t end = std::min(text.find(u' ', start), text.size());
        const std::u16string word = text.substr(start, end - start);
        if (std::any_of(word.begin(), word.end(), isArabic))
            words.insert(word);
        start = end + 1;
    }
    return words;
}

void BM_ArabicSecondPass(benchmark::State& state)
{
    const std::string naskh = std::string(kNotoFolder) + "NotoNaskhArabic-Regular.ttf";
    const std::string sans = std::string(kLiberationFolder) + "LiberationSans-Regular.ttf";
    size_t characters = std::size(kWords) - 1;
    for (const std::u32string& w : kWords)
        characters += w.size();
    if (!std::filesystem::exists(naskh) || !std::filesystem::exists(sans) || characters != 60) {
        state.SkipWithError("the fonts are missing or the line is not 60 characters");
        return;
    }
    ocrEngineState().reset();
    OcrSetDataFolder(LORIMEL_RESOURCES_DIR);
    InstallOcrEngineStages(ocrEngineState());
    if (OcrLoadLanguageData(28) != 1) {
        state.SkipWithError("the Arabic data cannot be loaded");
        return;
    }
    const std::unique_ptr<FontFace> arabic = FontFace::open(naskh);
    const std::unique_ptr<FontFace> latin = FontFace::open(sans);
    std::vector<std::unique_ptr<DrawnWord>> drawn;
    int32_t width = 0;
    for (const std::u32string& w : kWords) {
        drawn.push_back(std::make_unique<DrawnWord>());
        drawWord(w[0] < 0x80 ? *latin : *arabic, w, 32, *drawn.back());
        width += drawn.back()->right - drawn.back()->left + 10;
    }
    DrawnPage page(width + 64, 128);
    int32_t x = width + 32;
    PageBox box {};
    for (size_t i = 0; i < drawn.size(); ++i) {
        x -= drawn[i]->right - drawn[i]->left;
        const PageBox b = page.place(*drawn[i], x, 64).box;
        box = i == 0 ? b
                     : PageBox {std::min(box.left, b.left), std::max(box.top, b.top), std::max(box.right, b.right),
                         std::min(box.bottom, b.bottom)};
        x -= 10;
    }
    PageTreeFixture tree(4096, 4096, 100);
    PageNode* line = tree.addLine(tree.addBlock(box), box);
    OcrRecogParams params {};
    BuildRecognitionParams(28, params);
    BitmapPTR lineImage {};
    CropBinaryImage(box, 0, lineImage, page.bitmap());
    LineRecognizerModule* module = ocrEngineState().values.lineModules[static_cast<size_t>(EngineRecognizer::Arabic)];
    LineResultBlock block {};

    std::u16string ours;
    std::u16string first;
    runSideBySide(
        state,
        [&] {
            line->box = box;
            benchmark::DoNotOptimize(RecognizeLineByLanguage(params, tree.pool, line, params.classWord, page.bitmap()));
        },
        [&] { benchmark::DoNotOptimize(module->recognizeLine(block, params.classByte(), 2, lineImage)); });
    for (const PageNode* c = line->firstChild; c != nullptr; c = c->next)
        ours += static_cast<char16_t>(c->candCodes[0]);
    for (int i = block.count - 1; i >= 0; --i)
        first += static_cast<char16_t>(block.sixField[i].code);
    std::free(lineImage.header);
    OcrUnloadLanguageData();
    const std::set<std::u16string> kept = arabicWords(ours);
    const std::set<std::u16string> firstWords = arabicWords(first);
    if (kept.empty() || !std::includes(firstWords.begin(), firstWords.end(), kept.begin(), kept.end()))
        state.SkipWithError("the pass changed an Arabic word it kept");
}
BENCHMARK(BM_ArabicSecondPass)->Unit(benchmark::kMillisecond);

} // namespace
