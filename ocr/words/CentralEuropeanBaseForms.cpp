// Suffix rules of Hungarian and Slovak. Endings are Windows-1250 bytes, accented letters written as
// octal escapes (\341 á, \232 š, \235 ť), which unlike hexadecimal ones never take in a following letter.

#include "ocr/words/BaseForms.h"
#include "ocr/words/SuffixRules.h"

#include <array>

// Only strips endings and adds nothing: "tem" taken from "k\351rtem" leaves "k\351r". The second
// list is tried only if no ending of the first leads to a result, so the order of the lists
// decides between competing stems.
int DeriveHungarianBaseForm(uint16_t language, std::string_view word, std::string& output, const WordLists& lists)
{
    if (!ruleApplies(language, OcrHungarian, word, lists.longestWord))
        return -1;
    static constexpr auto kPast = std::to_array<std::string_view>({"tem", "t\351l", "t", "t\374nk", "tetek", "tek"});
    static constexpr auto kPresent = std::to_array<std::string_view>({"ek", "sz", "\374nk", "tek", "nek"});
    const RuleWord w(language, word, lists);
    return replaceFirstEnding(w, kPast, "", output) == 0 || replaceFirstEnding(w, kPresent, "", output) == 0 ? 0 : -1;
}

int DeriveSlovakBaseForm(uint16_t language, std::string_view word, std::string& output, const WordLists& lists)
{
    if (!ruleApplies(language, OcrSlovak, word, lists.longestWord))
        return -1;
    struct Table {
        // The arrays behind these lists live as long as the table object, which is static, so the
        // views stay valid between calls.
        std::initializer_list<std::string_view> entries;
        std::string_view infinitive;
    };
    static const Table kTables[] = {
        {{"a", "ate", "am", "ame", "al", "ala", "alo", "iam", "iame", "\341", "\341m", "\341\232", "\341me", "\341te",
             "aj\372"},
            "a\235"},
        {{"i", "im", "ime", "il", "ila", "ilo", "ia", "\355", "\355m", "\355\232", "\355me", "\355te"}, "i\235"},
        {{"ne", "nem", "ol", "la", "lo", "neme", "nete", "ne\232", "n\372", "ie", "iem", "ul", "ula", "ulo", "ieme",
             "iete", "ie\232"},
            "\372\235"},
        {{"ie", "iem", "el", "ela", "elo", "ieme", "iete", "ie\232", "ej\372"}, "ie\235"},
    };
    const RuleWord w(language, word, lists);
    // Table order settles endings listed twice. "rozumie" is first tried as "rozum" with the third
    // table's infinitive ending, and reaches "rozumie\235" through the fourth only if that
    // candidate is not in the word list. Likewise "robia" tries "robia\235" from the first table
    // before "robi\235" from the second.
    for (const Table& table : kTables)
        if (replaceFirstEnding(w, std::span(table.entries.begin(), table.entries.size()), table.infinitive, output)
            == 0)
            return 0;
    return -1;
}
