/*
 * Decides whether a word belongs to the module's language, and supplies the case folding and
 * comparison for its code page. A word is looked up as it stands, then tried by suffix rules, as a
 * compound and as an elided form, stopping at the first success. The entry points differ mainly in
 * where the dictionaries come from and how they report the result.
 */
#include "ocr/alpha/western/WesternWordCheck.h"

#include "ocr/alpha/frame1/FirstFrameEntryPoints.h"
#include "ocr/core/CodePages.h"

int WesternEuropeanToLower(char code)
{
    return SmallLetterOf(EightBitCodePage::Windows1252, static_cast<uint8_t>(code));
}

std::u16string WesternEuropeanLowerCase(std::u16string_view word)
{
    std::u16string small(word);
    // Codes above 0xFF must bypass the byte cast, which would cut U+0152 down to 0x52, the letter
    // R.
    for (char16_t& c : small)
        c = c <= 0xFF ? static_cast<char16_t>(SmallLetterOf(EightBitCodePage::Windows1252, static_cast<uint8_t>(c)))
                      : c;
    return small;
}

// A zero byte does not end the comparison, so both buffers must hold n bytes.
int16_t CompareWordsFolded(const char* a, const char* b, int16_t n)
{
    auto fold = [](char code) {
        const auto c = static_cast<uint8_t>(code);
        return (c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDD) ? c + 0x20 : int {c};
    };
    for (int16_t i = 0; i < n; ++i) {
        const int x = fold(a[i]);
        const int y = fold(b[i]);
        if (x != y)
            return x > y ? 1 : -1;
    }
    return 0;
}

int16_t LookupWesternEuropeanWord(const WordDictionary& words, std::string_view word)
{
    switch (LookupCodePageWord(words, word)) {
    case kWordFound:
        return 0;
    case kWordNotFound:
        return -1;
    default:
        return -2;
    }
}

int IsWesternEuropeanWord(const WesternWordLists& lists, uint16_t variant, std::u16string_view word)
{
    if (LookupWord(lists.words, word) == kWordFound)
        return 1;
    // The suffix and compound rules of ocr/words read the code page.
    const std::optional<std::string> bytes = CodePageText(word, lists.words.languageCode);
    // Without a code-page form both byte rules are skipped, but the elision test still runs on the
    // Unicode text.
    if (bytes
        && (CheckWordBySuffixRules(lists.words, variant, *bytes) == 0
            || CheckCompoundWord(lists, variant, *bytes) == 0))
        return 1;
    return CheckElidedWord(lists, variant, word) == 0 ? 1 : 0;
}

int CheckWesternEuropeanWord(const WordDictionary& words, std::u16string_view word)
{
    const int found = LookupWord(words, word);
    // Without an available dictionary the look-up's own code goes back unchanged, as it does when
    // the rules fail.
    if (found == kWordFound || !words.available())
        return found;
    const WordDictionary roots = westernEuropeanModule().rootWordDictionary();
    const auto variant = static_cast<uint16_t>(words.variant);
    return IsWesternEuropeanWord({words, roots}, variant, word) == 1 ? kWordFound : found;
}

// Failure is -1, not 0, so callers must compare with 1. The null test precedes the text
// conversion.
int IsValidWord(const char* word)
{
    const FirstFrameModule& module = westernEuropeanModule();
    const WordDictionary words = module.wordDictionary();
    const WordDictionary roots = module.rootWordDictionary();
    return word != nullptr
            && IsWesternEuropeanWord(
                   {words, roots}, static_cast<uint16_t>(words.variant), UnicodeText(word, words.languageCode))
                == 1
        ? 1
        : -1;
}
