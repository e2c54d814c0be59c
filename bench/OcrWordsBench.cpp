// The OCR engine's word services, each against a reference on the same input in the same program:
// base forms of English inflections against a plain C loop that strips the ending each form was
// made with and searches the stem with bsearch; look-ups in a sorted StarDict index of a million
// entries against Debian's sdcv on the same StarDict dictionary. Each benchmark first checks that
// both give the same answers, and reports both rates and the ratio of the times (ours over the
// reference's; below 1 is faster).

#include "bench/Sdcv.h"
#include "bench/SideBySide.h"
#include "ocr/core/OcrEngineState.h"
#include "ocr/words/BaseForms.h"
#include "ocr/words/StarDictIndex.h"
#include "ocr/words/WordDictionaries.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The scratch folder is made on the first call and shared by the benchmarks below. The process id
// in its name keeps two runs at the same time from writing into one folder.
const fs::path& benchFolder()
{
    static const fs::path folder = [] {
        const fs::path path = fs::temp_directory_path() / ("lorimel-words-bench-" + std::to_string(::getpid()));
        fs::create_directories(path);
        // The handler builds the path again instead of using the static: it is registered while
        // the static is still being initialised, so at exit the static is destroyed before the
        // handler runs. std::atexit takes a plain function pointer, so the lambda can capture
        // nothing.
        std::atexit(
            [] { fs::remove_all(fs::temp_directory_path() / ("lorimel-words-bench-" + std::to_string(::getpid()))); });
        return path;
    }();
    return folder;
}

// --- base forms

bool isConsonant(char c)
{
    // Besides the vowels, y, s, h, x and z are refused too: after them English often adds "es" or
    // changes the stem, as in "boxes" or "tries", so the stem plus a bare ending may be no valid
    // form.
    return std::strchr("aeiouyshxz", c) == nullptr;
}

// Stems from Debian's word list (small ASCII letters, not ending like an inflection), and forms
// made of them whose base form the English rules reach by exactly one cut.
struct InflectionCorpus {
    // The reference's bsearch depends on this order. The four vectors after it run in parallel:
    // one index gives a form as UTF-16, the same form as bytes, the length of its ending and its
    // stem.
    std::vector<std::string> stems; // sorted
    std::vector<std::u16string> forms;
    std::vector<std::string> formBytes;
    std::vector<size_t> endingLengths;
    std::vector<std::string> bases;
    // Stays false when no stem was read or the dictionary builder failed; the benchmark then skips
    // with an error.
    bool ready = false;
};

const InflectionCorpus& inflectionCorpus()
{
    static const InflectionCorpus corpus = [] {
        InflectionCorpus c;
        std::ifstream list("/usr/share/dict/american-english");
        std::set<std::string> stems;
        for (std::string word; std::getline(list, word);) {
            // Apostrophes, capitals and accented letters drop out here. The limit of 12 letters
            // also bounds the reference's copy: 12 bytes and a zero fit its 32-byte buffer.
            const bool plain = word.size() >= 3 && word.size() <= 12
                && std::all_of(word.begin(), word.end(), [](char ch) { return ch >= 'a' && ch <= 'z'; });
            if (plain && !word.ends_with("s") && !word.ends_with("ed") && !word.ends_with("ing"))
                stems.insert(word);
        }
        // The set has dropped duplicates and yields the stems in byte order, which for a to z is
        // the order strcmp gives.
        c.stems.assign(stems.begin(), stems.end());
        const fs::path words = benchFolder() / "stems.txt";
        // The temporary stream is closed at the end of this statement, so the file is complete
        // before the builder reads it.
        std::ofstream(words) << [&] {
            std::string all;
            for (const std::string& stem : c.stems)
                all += stem + '\n';
            return all;
        }();
        // The macros must be string literals, as they are joined with their neighbours at compile
        // time. The single quotes keep a space in the temporary path from splitting an argument.
        const std::string command = LORIMEL_PYTHON3 " " LORIMEL_TOOLS_DIR "/build_word_dictionary.py english '"
            + (benchFolder() / "dict_eng.dat").string() + "' '" + words.string() + "'";
        if (c.stems.empty() || std::system(command.c_str()) != 0)
            return c;
        // Fills the four parallel vectors together. For "walk" and "ed" it stores "walked" in both
        // encodings, then 2 and "walk".
        const auto add = [&](const std::string& stem, const char* ending) {
            const std::string form = stem + ending;
            c.formBytes.push_back(form);
            c.forms.emplace_back(form.begin(), form.end());
            c.endingLengths.push_back(std::strlen(ending));
            c.bases.push_back(stem);
        };
        for (const std::string& stem : c.stems) {
            const char last = stem.back();
            if (!isConsonant(last))
                continue;
            add(stem, "s");
            // After a doubled letter the cut is ambiguous in English: "called" keeps both letters,
            // "stopped" loses one. Such stems get the "s" form alone. A stem has at least 3
            // letters, so the last but one exists.
            if (last != stem[stem.size() - 2])
                add(stem, "ed");
            // With both "hop" and "hope" among the stems, "hoping" would have two possible bases,
            // so "hop" gets no such form.
            if (last != stem[stem.size() - 2] && !stems.contains(stem + "e"))
                add(stem, "ing");
        }
        c.ready = true;
        return c;
    }();
    return corpus;
}

// bsearch hands over the addresses of two elements, and the elements are themselves pointers,
// hence the double indirection. The key must therefore be passed as the address of a pointer too.
int compareStems(const void* a, const void* b)
{
    return std::strcmp(*static_cast<const char* const*>(a), *static_cast<const char* const*>(b));
}

// Both sides run in each iteration and are timed apart, so the ratio comes from the two sums,
// while the time the library prints covers both.
void BM_EnglishBaseForms(benchmark::State& state)
{
    const InflectionCorpus& corpus = inflectionCorpus();
    ocrEngineState().reset();
    // The order matters: the corpus writes dict_eng.dat, the engine is then pointed at its folder,
    // and the load comes last.
    if (!corpus.ready || OcrSetDataFolder(benchFolder().c_str()) != 1 || LoadWordDictionaries(OcrEnglish) != 1) {
        state.SkipWithError("Debian's word list (wamerican) or the dictionary builder is missing");
        return;
    }
    // These pointers borrow the text of the corpus, which is static and constant, so they stay
    // valid throughout the run.
    std::vector<const char*> stems;
    for (const std::string& stem : corpus.stems)
        stems.push_back(stem.c_str());
    std::u16string base;
    for (size_t i = 0; i < corpus.forms.size(); ++i) {
        if (DerivePrototypeWord(OcrEnglish, corpus.forms[i], base, false) != 1
            || base != std::u16string(corpus.bases[i].begin(), corpus.bases[i].end())) {
            state.SkipWithError(("the base form of " + corpus.formBytes[i] + " is not " + corpus.bases[i]).c_str());
            return;
        }
    }
    double oursSeconds = 0;
    double referenceSeconds = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        size_t found = 0;
        for (const std::u16string& form : corpus.forms)
            found += DerivePrototypeWord(OcrEnglish, form, base, false) == 1 ? 1 : 0;
        oursSeconds += secondsSince(start);
        start = Clock::now();
        size_t referenceFound = 0;
        char stem[32];
        for (size_t i = 0; i < corpus.formBytes.size(); ++i) {
            const std::string& form = corpus.formBytes[i];
            // The reference is told how much to cut: "walked" has 6 bytes and an ending of 2, so
            // the first 4, "walk", are copied and closed with a zero for strcmp.
            const size_t length = form.size() - corpus.endingLengths[i];
            std::memcpy(stem, form.data(), length);
            stem[length] = '\0';
            const char* key = stem;
            referenceFound += std::bsearch(&key, stems.data(), stems.size(), sizeof(const char*), compareStems) ? 1 : 0;
        }
        referenceSeconds += secondsSince(start);
        // After the check above, both counts should equal the number of forms.
        if (found != referenceFound)
            state.SkipWithError("the two sides found different numbers of base forms");
        benchmark::DoNotOptimize(found);
    }
    const double items = static_cast<double>(state.iterations()) * static_cast<double>(corpus.forms.size());
    state.SetItemsProcessed(static_cast<int64_t>(items));
    reportRates(state, items, oursSeconds, referenceSeconds);
    ocrEngineState().reset();
}
BENCHMARK(BM_EnglishBaseForms)->Unit(benchmark::kMillisecond);

// --- StarDict look-ups

constexpr size_t kEntries = 1'000'000;
constexpr size_t kQueries = 100'000;

struct StarDictCorpus {
    std::vector<std::string> words; // sorted as StarDict sorts small ASCII words: bytewise
    std::vector<size_t> queries; // indexes into words
    bool ready = false;
};

// The text follows from the index alone, so an answer can be checked without storing a million
// definitions.
std::string definitionOf(size_t index)
{
    return "d" + std::to_string(index);
}

// Appends four bytes, highest first, as a StarDict index stores its numbers: 258 becomes 0, 0, 1,
// 2.
void putBigEndian(std::string& out, uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<char>(value >> shift));
}

const StarDictCorpus& starDictCorpus()
{
    static const StarDictCorpus corpus = [] {
        StarDictCorpus c;
        // The fixed seed makes runs with the same standard library use the same words and queries.
        std::mt19937 random(17);
        std::set<std::string> words;
        std::uniform_int_distribution<int> length(3, 12);
        std::uniform_int_distribution<int> letter('a', 'z');
        // The set ignores a word drawn twice, so the loop goes on until there are a million
        // different ones.
        while (words.size() < kEntries) {
            std::string word(static_cast<size_t>(length(random)), 'a');
            for (char& ch : word)
                ch = static_cast<char>(letter(random));
            words.insert(word);
        }
        c.words.assign(words.begin(), words.end());
        std::string idx;
        std::string dict;
        for (size_t i = 0; i < c.words.size(); ++i) {
            const std::string definition = definitionOf(i);
            idx += c.words[i];
            idx.push_back('\0');
            // An index entry is the word, a zero byte, the offset and the size. The offset is
            // taken before the definition is appended: "d0" lies at 0 with size 2, "d1" at 2, and
            // "d10" at 20 with size 3.
            putBigEndian(idx, static_cast<uint32_t>(dict.size()));
            putBigEndian(idx, static_cast<uint32_t>(definition.size()));
            dict += definition;
        }
        const fs::path folder = benchFolder() / "stardict";
        fs::create_directories(folder);
        std::ofstream(folder / "bench.idx", std::ios::binary) << idx;
        std::ofstream(folder / "bench.dict", std::ios::binary) << dict;
        // The word count and index size must match the files just written. The type sequence "m"
        // declares plain text for all entries, so the definitions carry no type byte of their own.
        std::ofstream(folder / "bench.ifo")
            << "StarDict's dict ifo file\nversion=2.4.2\nwordcount=" << c.words.size() << "\nidxfilesize=" << idx.size()
            << "\nbookname=bench\nsametypesequence=m\n";
        std::uniform_int_distribution<size_t> pick(0, c.words.size() - 1);
        std::string queries;
        for (size_t i = 0; i < kQueries; ++i) {
            // The index is kept for checking and the word goes to the file, both in the same
            // order, so sdcv gets the queries our side gets. A word may be picked more than once.
            c.queries.push_back(pick(random));
            queries += c.words[c.queries.back()] + '\n';
        }
        std::ofstream(benchFolder() / "queries.txt") << queries;
        c.ready = ConvertStarDictIndex((folder / "bench.idx").c_str(), (benchFolder() / "bench.sorted").c_str()) == 0;
        return c;
    }();
    return corpus;
}

// True when sdcv's answers hold every query's definition, in order.
bool sdcvAgrees(const std::string& output, const StarDictCorpus& corpus)
{
    size_t position = 0;
    for (const size_t query : corpus.queries) {
        // Searching on from the last match is what enforces the order. The closing quote keeps
        // "d1" from matching "d12", and the doubled backslash looks for the escaped line break in
        // the JSON text, not for a real one.
        position = output.find("\"definition\":\"\\n" + definitionOf(query) + "\"", position);
        if (position == std::string::npos)
            return false;
    }
    return true;
}

// Both sides must give the expected definitions before timing starts. The queries are turned into
// UTF-16 outside our timed part, whereas the reference's time is that of the whole runSdcv call.
void BM_StarDictLookUps(benchmark::State& state)
{
    const StarDictCorpus& corpus = starDictCorpus();
    ocrEngineState().reset();
    if (!corpus.ready
        || OpenStarDictMapping(
               (benchFolder() / "bench.sorted").c_str(), (benchFolder() / "stardict" / "bench.dict").c_str())
            != 1) {
        state.SkipWithError("the sorted index could not be made");
        return;
    }
    std::vector<std::u16string> queries;
    for (const size_t query : corpus.queries)
        queries.emplace_back(corpus.words[query].begin(), corpus.words[query].end());
    StarDictIndexRecord record;
    for (size_t i = 0; i < queries.size(); ++i) {
        if (LookupStarDictWord(queries[i].c_str(), record) != 0
            || ReadStarDictDefinition(record.definitionOffset, record.definitionSize)
                != definitionOf(corpus.queries[i])) {
            state.SkipWithError("our index answered a query wrongly");
            return;
        }
    }
    if (!sdcvAgrees(runSdcv(benchFolder() / "stardict", benchFolder() / "queries.txt"),
            corpus)) { // the first run also writes sdcv's offset cache
        state.SkipWithError("sdcv (Debian package sdcv) is missing or answered differently");
        return;
    }
    double oursSeconds = 0;
    double referenceSeconds = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        size_t bytes = 0;
        // Reading the definition is part of the timed work, as sdcv's output holds the definitions
        // too. The sum of sizes gives the loop a result that cannot be optimised away.
        for (const std::u16string& query : queries)
            if (LookupStarDictWord(query.c_str(), record) == 0)
                bytes += ReadStarDictDefinition(record.definitionOffset, record.definitionSize).size();
        oursSeconds += secondsSince(start);
        start = Clock::now();
        const std::string output = runSdcv(benchFolder() / "stardict", benchFolder() / "queries.txt");
        referenceSeconds += secondsSince(start);
        benchmark::DoNotOptimize(bytes);
        benchmark::DoNotOptimize(output.size());
    }
    const double items = static_cast<double>(state.iterations()) * static_cast<double>(queries.size());
    state.SetItemsProcessed(static_cast<int64_t>(items));
    reportRates(state, items, oursSeconds, referenceSeconds);
    CloseStarDictMapping();
}
// The count is fixed at 3, since an iteration answers 100,000 queries on both sides.
BENCHMARK(BM_StarDictLookUps)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
