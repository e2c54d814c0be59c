/*
 * Reduces an inflected word to candidate base forms and stops at the first one the word lists
 * know. Endings are matched on the small-letter copy, while candidates are cut from the word as
 * written, so a stem keeps its capitals. Both the single attempts and the tables end in the same
 * look-up, the one place that writes the output. A miss leaves the output as it was, so attempts
 * can be chained.
 */
#include "ocr/words/SuffixRules.h"

#include "ocr/core/CodePages.h"
#include "ocr/core/OcrModeMask.h"
#include "ocr/core/Utf16.h"
#include "ocr/words/WordDictionaries.h"

#include <algorithm>
#include <vector>

RuleWord::RuleWord(uint16_t language, std::string_view word, const WordLists& lists)
    : m_language(language)
    , m_lists(lists)
    , m_word(word)
    , m_small(SmallLetterWord(language, word))
{
    // The English rules read their endings in ASCII: an accented capital keeps its case there.
    if (language == OcrEnglish)
        for (size_t i = 0; i < m_small.size(); ++i)
            m_small[i] = static_cast<char>(ToAsciiLower(static_cast<uint8_t>(m_word[i])));
}

bool RuleWord::endsWithAny(std::initializer_list<std::string_view> endings) const
{
    return std::any_of(endings.begin(), endings.end(), [this](std::string_view ending) { return endsWith(ending); });
}

// A k beyond the length is clamped, leaving only the appended letters. Cutting 3 from "tries" and
// appending "y" gives "try".
std::string RuleWord::cut(size_t k, std::string_view append) const
{
    std::string candidate = m_word.substr(0, m_word.size() - std::min(k, m_word.size()));
    candidate += append;
    return candidate;
}

// The lists answer 0 for a hit, so any other value counts as a miss.
bool RuleWord::found(const std::string& candidate, uint16_t mask, std::string& output) const
{
    if (m_lists.word(m_language, candidate, mask) != 0)
        return false;
    output = candidate;
    return true;
}

bool RuleWord::tryCut(size_t k, std::string_view append, uint16_t mask, size_t shortest, std::string& output) const
{
    return size() >= shortest && size() > k && found(cut(k, append), mask, output);
}

bool ruleApplies(uint16_t language, uint16_t own, std::string_view word, size_t longest)
{
    return language == own && word.size() >= 2 && word.size() <= longest;
}

int runSuffixTable(
    const RuleWord& word, std::span<const SuffixRow> rows, std::string& output, std::span<const uint16_t> maskOrder)
{
    std::vector<SuffixCandidate> candidates;
    for (const SuffixRow& row : rows)
        for (const std::string_view ending : row.endings) {
            if (!word.endsWith(ending))
                continue;
            // Copied, so that replacing kCutEnding leaves the shared table unchanged; for the
            // ending "ies" the cut becomes 3.
            for (SuffixCandidate candidate : row.candidates) {
                if (candidate.cut == kCutEnding)
                    candidate.cut = static_cast<uint8_t>(ending.size());
                candidates.push_back(candidate);
            }
        }
    if (!maskOrder.empty()) {
        // A mask absent from maskOrder ranks past its end, so its candidates are tried last.
        const auto rank
            = [&](uint16_t mask) { return std::find(maskOrder.begin(), maskOrder.end(), mask) - maskOrder.begin(); };
        // The sort must be stable, or candidates with the same mask would lose their row order.
        std::stable_sort(candidates.begin(), candidates.end(),
            [&](const SuffixCandidate& a, const SuffixCandidate& b) { return rank(a.mask) < rank(b.mask); });
    }
    std::vector<std::pair<std::string, uint16_t>> tried;
    for (const SuffixCandidate& candidate : candidates) {
        // At least one letter of the word must remain: a cut of 3 needs a word of 4 letters or
        // more.
        if (word.size() < candidate.shortest || word.size() <= candidate.cut)
            continue;
        std::pair<std::string, uint16_t> lookUp {word.cut(candidate.cut, candidate.append), candidate.mask};
        // Text and mask must both match, since the same text can still succeed under another mask.
        if (std::find(tried.begin(), tried.end(), lookUp) != tried.end())
            continue; // two rows may propose the same candidate
        if (word.found(lookUp.first, lookUp.second, output))
            return 0;
        tried.push_back(std::move(lookUp));
    }
    return -1;
}

int replaceFirstEnding(
    const RuleWord& word, std::span<const std::string_view> entries, std::string_view replacement, std::string& output)
{
    // The first matching entry decides even when its look-up fails, so a longer ending must stand
    // before a shorter one that it ends in.
    for (const std::string_view entry : entries) {
        if (word.endsWith(entry) && word.size() > entry.size())
            return word.found(word.cut(entry.size(), replacement), kAnyPartOfSpeech, output) ? 0 : -1;
    }
    return -1;
}
