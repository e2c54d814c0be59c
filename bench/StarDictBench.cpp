// The StarDict engine against references on the same dictionaries in the same program:
// - importing a 100,000-entry dictionary from a bzip2'd tar archive through the importer, against
//   the bare libraries doing the same work (libarchive extracting, zlib inflating the data, the OCR
//   word services sorting the index);
// - look-ups through the engine in a 1,000,000-entry dictionary (each opens the mapping, searches
//   and closes it, as the engine does) against Debian's sdcv answering the same queries.
// Each first checks that both sides give the same files or answers, and reports both rates and the
// ratio of the times (ours over the reference's; below 1 is faster).

#include "bench/Sdcv.h"
#include "bench/SideBySide.h"
#include "dictionary/stardict/StarDictDataParsingController.h"
#include "dictionary/stardict/StarDictDictionaryTranslationEngine.h"
#include "foundation/storage/CXSettingsController.h"
#include "ocr/interface/CXOCRController.h"
#include "ocr/words/StarDictIndex.h"
#include "tools/dictionary_fixtures/DictionaryWorkFolder.h"
#include "tools/dictionary_fixtures/StarDictWriter.h"

#include <archive.h>
#include <archive_entry.h>
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <QDir>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <random>
#include <set>

namespace {

namespace fs = std::filesystem;

// Keeps the importer's temporary folders inside the benchmark's own folder rather than the user's
// Documents: the settings folder is a private one (BenchMain.cpp), so its user-dirs file is ours.
void useDocumentsFolder(const WorkFolder& work)
{
    QDir().mkpath(work.path(QStringLiteral("Documents")));
    std::ofstream(fs::path(qgetenv("XDG_CONFIG_HOME").toStdString()) / "user-dirs.dirs")
        << "XDG_DOCUMENTS_DIR=\"" << work.path(QStringLiteral("Documents")).toStdString() << "\"\n";
}

// Random small ASCII words, distinct, with definitions named after their index.
std::vector<stardictwriter::Entry> randomEntries(size_t count)
{
    std::mt19937 random(23);
    std::uniform_int_distribution<int> length(3, 12);
    std::uniform_int_distribution<int> letter('a', 'z');
    std::set<std::string> words;
    while (words.size() < count) {
        std::string word(static_cast<size_t>(length(random)), 'a');
        for (char& c : word)
            c = static_cast<char>(letter(random));
        words.insert(word);
    }
    std::vector<stardictwriter::Entry> entries;
    for (const std::string& word : words)
        entries.push_back({word, "d" + std::to_string(entries.size())});
    return entries;
}

std::string fileContent(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

// --- import

// The importer's work with the bare libraries: extract, inflate, sort; the folder of the result.
fs::path referenceImport(const fs::path& archivePath, const fs::path& work)
{
    fs::remove_all(work);
    fs::create_directories(work / "out");
    archive* reader = archive_read_new();
    archive_read_support_filter_bzip2(reader);
    archive_read_support_format_tar(reader);
    archive_read_open_filename(reader, archivePath.c_str(), 65536);
    archive_entry* entry = nullptr;
    while (archive_read_next_header(reader, &entry) == ARCHIVE_OK) {
        const fs::path target = work / archive_entry_pathname(entry);
        if (archive_entry_filetype(entry) == AE_IFDIR) {
            fs::create_directories(target);
            continue;
        }
        std::ofstream out(target, std::ios::binary);
        char buffer[65536];
        for (la_ssize_t n; (n = archive_read_data(reader, buffer, sizeof buffer)) > 0;)
            out.write(buffer, n);
    }
    archive_read_free(reader);
    gzFile data = gzopen((work / "dict/bench.dict.dz").c_str(), "rb");
    std::ofstream dict(work / "out/dict.dict", std::ios::binary);
    char buffer[65536];
    for (int n; (n = gzread(data, buffer, sizeof buffer)) > 0;)
        dict.write(buffer, n);
    gzclose(data);
    ConvertStarDictIndex((work / "dict/bench.idx").c_str(), (work / "out/dict.idx").c_str());
    fs::copy_file(work / "dict/bench.ifo", work / "out/dict.ifo");
    return work / "out";
}

void BM_StarDictImport(benchmark::State& state)
{
    WorkFolder work;
    useDocumentsFolder(work);
    const fs::path root = work.fsPath();
    stardictwriter::writeDictionary(root / "src", "bench", "Bench", randomEntries(100'000));
    std::vector<stardictwriter::ArchiveEntry> entries {{"dict", "", stardictwriter::ArchiveEntry::Folder}};
    stardictwriter::addDictionaryFiles(entries, root / "src", "bench", "dict/");
    stardictwriter::writeArchive(root / "bench.tar.bz2", entries, stardictwriter::Compression::Bzip2);

    OcrWordServices::install(&CXOCRController::sharedInstance());
    StarDictDataParsingController controller;
    const auto importOnce = [&](const QString& destination) {
        QString dictionaryID;
        controller.phraseModelImportFromTarballBZ2File(QString::fromStdString((root / "bench.tar.bz2").string()),
            destination, {}, [&](unsigned, const std::optional<QVariantMap>& result, const ErrorPtr&) {
                const auto models = result ? result->value(StarDictDataParsingController::kKeyDictionary)
                                                 .value<StarDictDataParsingController::ModelList>()
                                           : StarDictDataParsingController::ModelList();
                if (!models.isEmpty())
                    dictionaryID = models.front()->dictionaryID();
            });
        return dictionaryID;
    };
    const QString first = importOnce(work.path(QStringLiteral("ours")));
    const fs::path reference = referenceImport(root / "bench.tar.bz2", root / "reference");
    const fs::path ours = root / "ours" / first.toStdString();
    for (const char* name : {"dict.dict", "dict.idx", "dict.ifo"}) {
        if (first.isEmpty() || fileContent(ours / name) != fileContent(reference / name)) {
            state.SkipWithError((std::string("the two imports wrote different ") + name).c_str());
            OcrWordServices::install(nullptr);
            return;
        }
    }
    double oursSeconds = 0;
    double referenceSeconds = 0;
    for (auto _ : state) {
        fs::remove_all(root / "ours");
        auto start = Clock::now();
        benchmark::DoNotOptimize(importOnce(work.path(QStringLiteral("ours"))));
        oursSeconds += secondsSince(start);
        start = Clock::now();
        benchmark::DoNotOptimize(referenceImport(root / "bench.tar.bz2", root / "reference"));
        referenceSeconds += secondsSince(start);
    }
    reportRates(state, static_cast<double>(state.iterations()) * 100'000, oursSeconds, referenceSeconds);
    OcrWordServices::install(nullptr);
}
BENCHMARK(BM_StarDictImport)->Unit(benchmark::kMillisecond)->Iterations(3);

// --- look-ups

constexpr size_t kEntries = 1'000'000;
constexpr size_t kQueries = 10'000;

void BM_StarDictLookUps(benchmark::State& state)
{
    WorkFolder work;
    useDocumentsFolder(work);
    const fs::path root = work.fsPath();
    const std::vector<stardictwriter::Entry> entries = randomEntries(kEntries);
    stardictwriter::writeDictionary(root / "sdcv", "bench", "Bench", entries, /*dictZip=*/false);
    stardictwriter::writeDictionary(root / "src", "bench", "Bench", entries);
    std::mt19937 random(5);
    std::uniform_int_distribution<size_t> pick(0, entries.size() - 1);
    std::vector<size_t> picked;
    std::string queryText;
    for (size_t i = 0; i < kQueries; ++i) {
        picked.push_back(pick(random));
        queryText += entries[picked.back()].word + '\n';
    }
    std::ofstream(root / "queries.txt") << queryText;

    OcrWordServices::install(&CXOCRController::sharedInstance());
    FolderRepository repository(work.path());
    CXSettingsController settings(QStringLiteral("StarDictBench"));
    CXDictionaryTranslationController controller(settings);
    controller.setClassOfDataSourceRepository(&repository);
    StarDictDictionaryTranslationEngine engine(controller);
    QString dictionaryID;
    StarDictDataParsingController().phraseModelImportFromTarballBZ2File(work.path(QStringLiteral("src")),
        work.path(QStringLiteral("StarDict")), {},
        [&](unsigned, const std::optional<QVariantMap>& result, const ErrorPtr&) {
            const auto models = result ? result->value(StarDictDataParsingController::kKeyDictionary)
                                             .value<StarDictDataParsingController::ModelList>()
                                       : StarDictDataParsingController::ModelList();
            if (!models.isEmpty())
                dictionaryID = models.front()->dictionaryID();
        });
    std::vector<QString> queries;
    for (const size_t index : picked)
        queries.push_back(QString::fromStdString(entries[index].word));

    const std::string sdcvOutput = runSdcv(root / "sdcv", root / "queries.txt"); // also writes sdcv's cache
    for (size_t i = 0; i < queries.size(); ++i) {
        ErrorPtr error;
        const QString html = engine.dictionaryWithString(queries[i], dictionaryID, &error);
        const std::string& definition = entries[picked[i]].definition;
        if (html != QString::fromStdString(definition) + QStringLiteral("<br>")
            || sdcvOutput.find("\"definition\":\"\\n" + definition + "\"") == std::string::npos) {
            state.SkipWithError("sdcv (Debian package sdcv) is missing, or the two sides answered differently");
            OcrWordServices::install(nullptr);
            return;
        }
    }
    double oursSeconds = 0;
    double referenceSeconds = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        qsizetype characters = 0;
        for (const QString& query : queries) {
            ErrorPtr error;
            characters += engine.dictionaryWithString(query, dictionaryID, &error).size();
        }
        oursSeconds += secondsSince(start);
        start = Clock::now();
        benchmark::DoNotOptimize(runSdcv(root / "sdcv", root / "queries.txt").size());
        referenceSeconds += secondsSince(start);
        benchmark::DoNotOptimize(characters);
    }
    const double items = static_cast<double>(state.iterations()) * static_cast<double>(queries.size());
    state.SetItemsProcessed(static_cast<int64_t>(items));
    reportRates(state, items, oursSeconds, referenceSeconds);
    OcrWordServices::install(nullptr);
}
BENCHMARK(BM_StarDictLookUps)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
