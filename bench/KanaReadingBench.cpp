// Kana readings of 2,000 kanji words from the shipped "cxkkc.dat" through KanaReadingOfWord (which
// keeps the file mapped while it is unchanged) against Debian's kakasi (`kakasi -JH`),
// one process reading all the words from a pipe, its start included. Both must answer every word;
// how many first readings agree is reported beside the rates.

#include "bench/SideBySide.h"
#include "platform/core/Bundle.h"
#include "translation/indexing/KanaReading.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QProcess>
#include <QStringList>

#include <vector>

namespace {

constexpr int kWords = 2000;

// Every so-many word of two and three kanji in the file.
QStringList wordsOfFile(const QByteArray& folder)
{
    std::optional<KanaKanjiFile> file = MapKanaKanjiFile(folder.constData());
    QStringList all;
    if (!file)
        return all;
    for (int k = 2; k <= 3; ++k) {
        const int recordBytes = 2 * k + 4;
        for (int at = file->sectionEnds[k - 1]; at + recordBytes <= file->sectionEnds[k]; at += recordBytes) {
            QString word;
            for (int i = 0; i < k; ++i)
                word.append(QChar(char16_t(file->data[at + 2 * i] | file->data[at + 2 * i + 1] << 8)));
            if (std::all_of(
                    word.cbegin(), word.cend(), [](QChar c) { return c.unicode() >= 0x4E00 && c.unicode() <= 0x9FFF; }))
                all.append(word);
        }
    }
    UnmapKanaKanjiFile(*file);
    QStringList words;
    for (int i = 0; i < kWords && !all.isEmpty(); ++i)
        words.append(all[static_cast<qsizetype>(i) * all.size() / kWords]);
    return words;
}

QStringList ourReadings(const QByteArray& folder, const QStringList& words)
{
    QStringList readings;
    std::vector<char16_t> buffer(kKanaReadingBufferUnits);
    for (const QString& word : words) {
        const std::u16string units = word.toStdU16String();
        KanaReadingOfWord(folder.constData(), units.c_str(), buffer.data());
        readings.append(QString::fromUtf16(buffer.data()).section(u'|', 0, 0));
    }
    return readings;
}

QStringList kakasiReadings(const QByteArray& input)
{
    QProcess kakasi;
    kakasi.start(QStringLiteral("kakasi"), {"-JH", "-i", "utf8", "-o", "utf8"});
    kakasi.write(input);
    kakasi.closeWriteChannel();
    kakasi.waitForFinished(-1);
    return QString::fromUtf8(kakasi.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
}

void BM_KanaReadings(benchmark::State& state)
{
    const QByteArray folder = QFile::encodeName(Bundle::mainBundle().resourcePath() + u'/');
    const QStringList words = wordsOfFile(folder);
    const QByteArray input = (words.join(u'\n') + u'\n').toUtf8();
    if (words.size() != kWords || kakasiReadings(input).size() != kWords) {
        state.SkipWithError("cxkkc.dat or kakasi is missing");
        return;
    }
    double oursSeconds = 0;
    double referenceSeconds = 0;
    QStringList ours;
    QStringList reference;
    for (auto _ : state) {
        auto start = Clock::now();
        ours = ourReadings(folder, words);
        oursSeconds += secondsSince(start);
        start = Clock::now();
        reference = kakasiReadings(input);
        referenceSeconds += secondsSince(start);
    }
    int agree = 0;
    for (int i = 0; i < kWords; ++i)
        agree += ours[i] == reference[i];
    reportRates(state, static_cast<double>(state.iterations()) * kWords, oursSeconds, referenceSeconds);
    state.counters["agreeing_first_readings"] = agree;
}
BENCHMARK(BM_KanaReadings)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
