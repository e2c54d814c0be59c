#pragma once

// A work folder for one StarDict test with dictionaries and archives made by the writers of
// tools/dictionary_fixtures, a repository that keeps imported dictionaries inside it, and the
// entries the tests look up.

#include "tools/dictionary_fixtures/DictionaryWorkFolder.h"
#include "tools/dictionary_fixtures/StarDictWriter.h"

#include <vector>

inline std::vector<stardictwriter::Entry> animalEntries()
{
    return {{"cat", "a small feline"}, {"dog", "a domestic canine"}, {"stop", "to halt"}, {"Go", "to move"},
        {"go", "the board game"}};
}
