// Joining the recognised lines of a long text into running text, against a plain loop that
// concatenates the lines' texts with a space between them. Both give the same text; the ratio shows
// what the joining's measuring and classification cost over the bare concatenation.

#include "SideBySide.h"
#include "ocr/core/OcrModeMask.h"
#include "ocr/entry/LineJoining.h"
#include "ocr/entry/LineList.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int32_t kLines = 1000;
constexpr char16_t kLineText[] = u"the quick brown fox jumps over a lazy dog";

// Lines of the same text one under the other: 10 pixels a character, 20 rows high, 10 between.
std::vector<OcrCharResult> lineList()
{
    std::vector<OcrCharResult> list;
    for (int32_t k = 0; k < kLines; ++k) {
        const int32_t top = 30 * k;
        int32_t left = 0;
        for (const char16_t unit : std::u16string_view(kLineText)) {
            OcrCharResult c {};
            c.left = left;
            c.right = left + 9;
            c.top = top;
            c.bottom = top + 19;
            c.count = 1;
            c.codes[0] = unit;
            list.push_back(c);
            left += 10;
        }
        OcrCharResult line {};
        line.left = 0;
        line.top = top;
        line.right = left - 1;
        line.bottom = top + 19;
        line.count = k + 1 == kLines ? kLastLineRecordCount : kLineRecordCount;
        list.push_back(line);
    }
    return list;
}

std::u16string joinedText(const std::vector<OcrCharResult>& list)
{
    std::u16string text;
    for (const OcrCharResult& r : list) {
        if (isLineRecord(r)) {
            if (r.count == kLastLineRecordCount)
                break;
            continue;
        }
        text += static_cast<char16_t>(r.codes[0]);
    }
    return text;
}

// The reference: each line's characters, a space after every line but the last, a newline after it.
std::u16string concatenateLines(const std::vector<OcrCharResult>& list)
{
    std::u16string text;
    text.reserve(list.size());
    for (const OcrCharResult& r : list) {
        if (isLineRecord(r))
            text += r.count == kLastLineRecordCount ? u'\n' : u' ';
        else
            text += static_cast<char16_t>(r.codes[0]);
    }
    return text;
}

void BM_JoinLines1000(benchmark::State& state)
{
    const std::vector<OcrCharResult> input = lineList();
    std::vector<OcrCharResult> work(input.size() + kLines);
    std::u16string reference;
    double oursSeconds = 0, referenceSeconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::memcpy(work.data(), input.data(), input.size() * sizeof(OcrCharResult));
        state.ResumeTiming();
        oursSeconds += cpuSecondsOf([&] {
            benchmark::DoNotOptimize(JoinRecognizedLines(OcrEnglish, work.data(), static_cast<int32_t>(work.size())));
        });
        state.PauseTiming();
        referenceSeconds += cpuSecondsOf([&] { reference = concatenateLines(input); });
        state.ResumeTiming();
    }
    if (joinedText(work) != reference)
        state.SkipWithError("the joining and the concatenation disagree");
    const auto runs = static_cast<double>(state.iterations());
    state.counters["ours_ms"] = oursSeconds * 1e3 / runs;
    state.counters["reference_ms"] = referenceSeconds * 1e3 / runs;
    state.counters["ratio"] = oursSeconds / referenceSeconds;
}
BENCHMARK(BM_JoinLines1000)->Unit(benchmark::kMicrosecond);

} // namespace
