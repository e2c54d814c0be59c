// Kana readings of 200 words of the shipped "cxkkc.dat" against Debian's kakasi (`kakasi -JH`), an
// independent converter with a dictionary of its own. The words are spread evenly over the file's
// words of two to four kanji; the figure is printed, and a floor keeps it from sinking unseen.

#include "platform/core/Bundle.h"
#include "tests/support/SkipUnlessInstalled.h"
#include "translation/indexing/KanaReading.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

#include <cstdio>

namespace {

constexpr int kWords = 200;
// The figures at the time of writing were 170 and 172 of 200.
constexpr int kFirstReadingFloor = 160;
// A first reading that agrees also counts as any reading, so this figure cannot fall below the
// other one.
constexpr int kAnyReadingFloor = 165;

bool isIdeograph(char16_t unit)
{
    return unit >= 0x4E00 && unit <= 0x9FFF;
}

// Walks the sections of words of two, three and four units. Each section starts where the one
// before it ends, and a record holds the word's units and then a four-byte offset, so it takes 8
// bytes for two units and 12 for four.
QStringList sampleWords(const KanaKanjiFile& file)
{
    QStringList candidates;
    for (int k = 2; k <= 4; ++k) {
        const int recordBytes = 2 * k + 4;
        // The whole record has to fit before the section end, so a partial one at the end is never
        // read.
        for (int at = file.sectionEnds[k - 1]; at + recordBytes <= file.sectionEnds[k]; at += recordBytes) {
            QString word;
            // Units are stored low byte first.
            for (int i = 0; i < k; ++i)
                word.append(QChar(char16_t(file.data[at + 2 * i] | file.data[at + 2 * i + 1] << 8)));
            if (std::all_of(word.cbegin(), word.cend(), [](QChar c) { return isIdeograph(c.unicode()); }))
                candidates.append(word);
        }
    }
    QStringList words;
    // Picks at even distances: from 1,000 candidates it takes numbers 0, 5, 10 and so on up to
    // 995. The index stays below the size, but with fewer than kWords candidates some words would
    // repeat.
    for (int i = 0; i < kWords && !candidates.isEmpty(); ++i)
        words.append(candidates[static_cast<qsizetype>(i) * candidates.size() / kWords]);
    return words;
}

// Sends one word a line, so that line i of the output answers word i.
QStringList kakasiReadings(const QStringList& words)
{
    QProcess kakasi;
    kakasi.start(QStringLiteral("kakasi"), {"-JH", "-i", "utf8", "-o", "utf8"});
    kakasi.write((words.join(u'\n') + u'\n').toUtf8());
    // Closing the channel tells kakasi that its input has ended; without it the program would go
    // on waiting for more, and the wait below would run to its limit.
    kakasi.closeWriteChannel();
    kakasi.waitForFinished(60000);
    return QString::fromUtf8(kakasi.readAllStandardOutput()).split(u'\n');
}

TEST(KanaKakasiAgreementTest, ReadingsOf200WordsAgainstKakasi)
{
    SKIP_UNLESS_INSTALLED(!QStandardPaths::findExecutable(QStringLiteral("kakasi")).isEmpty(), "kakasi");
    // The folder is passed with its closing slash.
    const QByteArray folder = QFile::encodeName(Bundle::mainBundle().resourcePath() + u'/');
    std::optional<KanaKanjiFile> file = MapKanaKanjiFile(folder.constData());
    ASSERT_TRUE(file) << "the build writes cxkkc.dat into the resources";
    const QStringList words = sampleWords(*file);
    // The sample holds copies of the words, so the mapping can go before they are used.
    UnmapKanaKanjiFile(*file);
    ASSERT_EQ(words.size(), kWords);
    const QStringList expected = kakasiReadings(words);
    // The newline after the last word leaves an empty string at the end of the split, so the list
    // may be longer than the sample.
    ASSERT_GE(expected.size(), kWords);

    int firstAgrees = 0;
    int anyAgrees = 0;
    for (int i = 0; i < kWords; ++i) {
        std::u16string word = words[i].toStdU16String();
        std::vector<char16_t> buffer(kKanaReadingBufferUnits, 0);
        ASSERT_EQ(KanaReadingOfWord(folder.constData(), word.c_str(), buffer.data()), 1);
        // Each reading is followed by a bar, the last one too, which would otherwise give an empty
        // part.
        const QStringList readings = QString::fromUtf16(buffer.data()).split(u'|', Qt::SkipEmptyParts);
        firstAgrees += !readings.isEmpty() && readings.first() == expected[i];
        anyAgrees += readings.contains(expected[i]);
    }
    std::printf("Kana readings against kakasi: first reading %d of %d, any reading %d of %d\n", firstAgrees, kWords,
        anyAgrees, kWords);
    EXPECT_GE(firstAgrees, kFirstReadingFloor);
    EXPECT_GE(anyAgrees, kAnyReadingFloor);
}

} // namespace
