#pragma once

// Small kana-kanji files in the layout of "cxkkc.dat", written by the tests so that each case shows
// the words it needs (and damaged files can be made from good ones).

#include <QString>

#include <cstdint>
#include <string>
#include <vector>

struct KanaKanjiWord {
    std::u16string word;
    std::vector<std::u16string> readings; // hiragana, the preferred first
};

std::vector<std::uint8_t> kanaKanjiFileBytes(std::vector<KanaKanjiWord> words);
// Writes the bytes as "cxkkc.dat" into the folder.
void writeKanaKanjiFile(const QString& folder, const std::vector<std::uint8_t>& bytes);
