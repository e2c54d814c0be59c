// Cost of mapping and unmapping a 100 MB data file, the size of the OCR engine's largest
// dictionaries: once without touching the region (the mapping alone), once reading one byte per
// page (what a first look-up over the whole file pays in page faults).

#include "foundation/core/DataFileMapper.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kFileSize = 100u * 1024 * 1024;

// The data file, written once per run and removed when the program ends.
class LargeDataFile {
public:
    LargeDataFile()
        : m_path(std::filesystem::temp_directory_path() / ("lorimel-bench-" + std::to_string(::getpid()) + ".dat"))
    {
        std::vector<char> chunk(1024 * 1024);
        for (std::size_t i = 0; i < chunk.size(); ++i)
            chunk[i] = static_cast<char>(i * 31 + 7);
        std::ofstream out(m_path, std::ios::binary);
        for (std::size_t written = 0; written < kFileSize; written += chunk.size())
            out.write(chunk.data(), static_cast<std::streamsize>(chunk.size()));
    }
    ~LargeDataFile() { std::filesystem::remove(m_path); }
    LargeDataFile(const LargeDataFile&) = delete;
    LargeDataFile& operator=(const LargeDataFile&) = delete;

    const char* path() const { return m_path.c_str(); }

private:
    std::filesystem::path m_path;
};

const LargeDataFile& largeDataFile()
{
    static const LargeDataFile file;
    return file;
}

void BM_MapAndUnmap(benchmark::State& state)
{
    const char* path = largeDataFile().path();
    for (auto _ : state) {
        int32_t size = 0;
        void* region = mapDataFileReadOnly(path, "bench", nullptr, &size);
        if (region == nullptr) {
            state.SkipWithError("the data file could not be mapped");
            break;
        }
        benchmark::DoNotOptimize(region);
        unmapDataFile(region, nullptr, size);
    }
}
BENCHMARK(BM_MapAndUnmap);

void BM_MapReadEveryPageAndUnmap(benchmark::State& state)
{
    const char* path = largeDataFile().path();
    const auto pageSize = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    for (auto _ : state) {
        int32_t size = 0;
        void* region = mapDataFileReadOnly(path, "bench", nullptr, &size);
        if (region == nullptr) {
            state.SkipWithError("the data file could not be mapped");
            break;
        }
        const auto* bytes = static_cast<const volatile unsigned char*>(region);
        unsigned sum = 0;
        for (std::size_t offset = 0; offset < static_cast<std::size_t>(size); offset += pageSize)
            sum += bytes[offset];
        benchmark::DoNotOptimize(sum);
        unmapDataFile(region, nullptr, size);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kFileSize));
}
BENCHMARK(BM_MapReadEveryPageAndUnmap)->Unit(benchmark::kMillisecond);

} // namespace
