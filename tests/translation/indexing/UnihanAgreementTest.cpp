// The Pinyin letters and stroke counts of 200 ideographs spread over the table, against Unihan as
// Debian's unicode-data ships it, read here without the table builder.

#include "tests/support/SkipUnlessInstalled.h"
#include "translation/indexing/CjkIndex.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QHash>
#include <QString>
#include <QStringList>

#include <bzlib.h>

#include <cstdio>

namespace {

// The folder ends in a slash because file names are appended to it directly.
const char kUnihanFolder[] = "/usr/share/unicode/";

// Field values of one Unihan file, by code point.
QHash<char16_t, QString> unihanField(const QString& fileName, const QString& field)
{
    QHash<char16_t, QString> values;
    FILE* file = std::fopen((QString::fromLatin1(kUnihanFolder) + fileName).toLocal8Bit().constData(), "rb");
    // A file that cannot be opened gives an empty table, which the test's assertions turn into a
    // failure.
    if (!file)
        return values;
    int status = BZ_OK;
    BZFILE* bz = BZ2_bzReadOpen(&status, file, 0, 0, nullptr, 0);
    QByteArray text;
    char chunk[65536];
    // The read that reaches the end of the stream may still deliver bytes, so they are appended
    // before the status is looked at again. An error ends the loop too.
    while (status == BZ_OK) {
        const int read = BZ2_bzRead(&status, bz, chunk, sizeof chunk);
        if (read > 0)
            text.append(chunk, read);
    }
    BZ2_bzReadClose(&status, bz);
    std::fclose(file);
    for (const QByteArray& line : text.split('\n')) {
        const QList<QByteArray> parts = line.split('\t');
        // A data line has three parts divided by tabs: the code point as "U+4E2D", the field name
        // and the value. Comments, blank lines and other fields drop out here.
        if (parts.size() != 3 || !parts[0].startsWith("U+") || parts[1] != field.toLatin1())
            continue;
        const uint code = parts[0].mid(2).toUInt(nullptr, 16);
        // Higher code points do not fit the key: cut to 16 bits, U+20000 would land on 0.
        if (code <= 0xFFFF)
            values.insert(static_cast<char16_t>(code), QString::fromUtf8(parts[2]));
    }
    return values;
}

// The first letter of a Pinyin syllable without its tone mark.
char16_t pinyinLetter(const QString& reading)
{
    // Decomposition splits ā into a and a combining mark, so the first unit is the bare letter.
    const QString base = reading.normalized(QString::NormalizationForm_D);
    return base.isEmpty() ? 0 : base[0].toLower().unicode();
}

TEST(UnihanAgreementTest, PinyinLettersAndStrokesOf200Ideographs)
{
    SKIP_UNLESS_INSTALLED(
        QFile::exists(QString::fromLatin1(kUnihanFolder) + "Unihan_Readings.txt.bz2"), "unicode-data");
    const QHash<char16_t, QString> mandarin = unihanField(QStringLiteral("Unihan_Readings.txt.bz2"), "kMandarin");
    const QHash<char16_t, QString> strokes = unihanField(QStringLiteral("Unihan_IRGSources.txt.bz2"), "kTotalStrokes");
    ASSERT_FALSE(mandarin.isEmpty());
    ASSERT_FALSE(strokes.isEmpty());

    constexpr int kSamples = 200;
    int letterAgreements = 0;
    int strokeAgreements = 0;
    for (int i = 0; i < kSamples; ++i) {
        // Both ends of the range are hit: i = 0 gives U+4E00, i = 1 gives 20901 / 199 = 105
        // further on, U+4E69, and i = 199 gives exactly U+9FA5.
        const char16_t ideograph = static_cast<char16_t>(0x4E00 + i * (0x9FA5 - 0x4E00) / (kSamples - 1));
        // A field may hold several values divided by spaces; the first one is compared.
        const QString reading = mandarin.value(ideograph).split(u' ').value(0);
        // An ideograph without a reading in Unihan is expected to have no letter in the table
        // either.
        const char16_t expectedLetter = reading.isEmpty() ? kNoIndexLetter : pinyinLetter(reading);
        const int expectedStrokes = strokes.value(ideograph).split(u' ').value(0).toInt();
        const char16_t letter = CjkIndexLetter(&ideograph, kCjkStylePinyin);
        const char16_t strokeCount = CjkIndexLetter(&ideograph, kCjkStyleStrokes);
        letterAgreements += letter == expectedLetter;
        strokeAgreements += strokeCount == expectedStrokes;
        // Expectations do not stop the loop, so each ideograph that differs is named and the
        // totals are still printed.
        EXPECT_EQ(letter, expectedLetter) << "U+" << std::hex << int(ideograph);
        EXPECT_EQ(strokeCount, expectedStrokes) << "U+" << std::hex << int(ideograph);
    }
    std::printf("Pinyin letters: %d of %d agree with Unihan; stroke counts: %d of %d\n", letterAgreements, kSamples,
        strokeAgreements, kSamples);
}

} // namespace
