#pragma once

// The module's dictionary file built from a few words by the project's word-list builder, and a word
// test over it (none for no words).

#include "ocr/alpha/common/WordDictionary.h"
#include "ocr/alpha/english_vietnamese/VietnameseModule.h"
#include "tests/ocr/alpha/frame1/BuiltDictionary.h"

#include <string>
#include <vector>

struct WordFile {
    explicit WordFile(const std::vector<std::string>& words)
        : bytes(words.empty() ? std::string() : BuildWordFile(words, "utf16", "--vietnamese"))
    {
        if (!bytes.empty())
            dictionary = {reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<int32_t>(bytes.size()),
                &kVietnameseModule.words, kVietnameseModule.languageCode, 2, true};
    }
    std::string bytes;
    WordDictionary dictionary;
};
