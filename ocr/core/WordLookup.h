#pragma once

// A recogniser's own word look-up, offered to the engine's word services (ocr/words). Those sit
// below the recognisers and reach it only through the engine state's seam (OcrEngineState.h), so
// that a recogniser's dictionary and rules have one reader: the recogniser's. Called under the
// engine lock, like every engine call.

#include <string>
#include <string_view>

class WordLookup {
public:
    virtual ~WordLookup() = default;

    // 0 the word is in the recogniser's dictionary; -1 it is not, or it has a length the dictionary
    // never holds; -2 no dictionary is loaded, or it holds no word of that length.
    virtual int lookupWord(std::u16string_view word) = 0;
    // For a word lookupWord does not find: the number (above 0) of the recogniser's rule that made a
    // dictionary word of it, with that base form in the output; 0 or below for none, the output
    // then undefined.
    virtual int matchBaseForm(std::u16string_view word, std::u16string& output) = 0;
};
