#pragma once

// An English word file made by the project's builder from a small list ("word" or "word<TAB>mask"
// lines), as the English module reads it.

#include "ocr/alpha/frame2/english/EnglishWords.h"
#include "ocr/core/OcrModeMask.h"
#include "tests/ocr/words/WordFixtures.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

struct BuiltWordFile {
    std::vector<uint8_t> bytes;

    explicit BuiltWordFile(const std::vector<std::string>& lines)
    {
        const std::filesystem::path folder = wordfixtures::freshFolder("english-words");
        wordfixtures::buildDictionary(folder, "dict_eng.dat", "english", lines);
        std::ifstream in(folder / "dict_eng.dat", std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        std::filesystem::remove_all(folder);
    }
    WordDictionary dictionary(int16_t variant = 1) const
    {
        return {bytes.data(), static_cast<int32_t>(bytes.size()), &kEnglishWordRules, OcrEnglish, variant, false};
    }
};
