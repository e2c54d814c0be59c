/*
 * Builds a kana-kanji file in memory and writes it out under the name the reader looks for. The
 * bytes are a header of six section bounds, the records of words of one to five units grouped by
 * length, and then the readings. The place of a reading is not known while its record is written,
 * so the record gets four empty bytes that are filled in at the end.
 */
#include "tests/translation/indexing/KanaKanjiFixture.h"

#include <QDir>
#include <QFile>

#include <algorithm>

namespace {

void putInt32(std::vector<std::uint8_t>& bytes, std::size_t at, std::int32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) >> (8 * i));
}

} // namespace

std::vector<std::uint8_t> kanaKanjiFileBytes(std::vector<KanaKanjiWord> words)
{
    std::sort(words.begin(), words.end(), [](const auto& a, const auto& b) { return a.word < b.word; });
    std::vector<std::uint8_t> bytes(24, 0);
    // The pointers lead into words, which must not change once it is sorted.
    std::vector<std::pair<std::size_t, const KanaKanjiWord*>> records; // where the offset goes
    putInt32(bytes, 0, 24);
    for (std::size_t k = 1; k <= 5; ++k) {
        for (const KanaKanjiWord& word : words) {
            if (word.word.size() != k)
                continue;
            for (char16_t unit : word.word) {
                bytes.push_back(static_cast<std::uint8_t>(unit));
                bytes.push_back(static_cast<std::uint8_t>(unit >> 8));
            }
            records.emplace_back(bytes.size(), &word);
            bytes.resize(bytes.size() + 4);
        }
        putInt32(bytes, 4 * k, static_cast<std::int32_t>(bytes.size()));
    }
    // Readings start at byte 64 or later, because a lower offset is not taken as a position in the
    // file.
    bytes.resize(std::max<std::size_t>(bytes.size(), 64));
    for (const auto& [at, word] : records) {
        putInt32(bytes, at, static_cast<std::int32_t>(bytes.size()));
        std::vector<std::uint8_t> codes;
        for (const std::u16string& reading : word->readings) {
            // A kana is stored as its distance from U+3041, and the last one of each reading has
            // the top bit set: ひ alone becomes 0x31, then 0xB1. Each reading therefore needs at
            // least one kana.
            for (char16_t kana : reading)
                codes.push_back(static_cast<std::uint8_t>(kana - 0x3041));
            codes.back() |= 0x80;
        }
        // The count covers the kana of all readings together and has a single byte, so a word can
        // have 255 at most.
        bytes.push_back(static_cast<std::uint8_t>(codes.size()));
        bytes.insert(bytes.end(), codes.begin(), codes.end());
    }
    return bytes;
}

void writeKanaKanjiFile(const QString& folder, const std::vector<std::uint8_t>& bytes)
{
    QFile file(QDir(folder).filePath(QStringLiteral("cxkkc.dat")));
    if (file.open(QIODevice::WriteOnly))
        file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
}
