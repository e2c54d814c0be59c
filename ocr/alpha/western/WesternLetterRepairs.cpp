// Words of a Western European line that no check accepts are tried with the letters the classifier
// typically reads in place of others ("ì" for "i", "o" for "ö", "l" for "I"): one or, from eight
// letters on, two such substitutions, each among the cell's own candidates; the first spelling that
// is a word of the language is taken, each changed cell moving the meant letter to the front.

#include "ocr/alpha/frame1/ContextPass.h"
#include "ocr/alpha/frame1/LinePass.h"
#include "ocr/alpha/western/WesternEuropeanConstants.h"

#include <array>
#include <string>
#include <vector>

namespace {

// Read letter, then the letter meant, each position's list in this order.
struct Misreading {
    char16_t read;
    char16_t meant;
};

// clang-format off
constexpr Misreading kMisreadings[] = {
    {u'R', u'A'}, {u'G', u'C'}, {u'O', u'C'}, {u'E', u'F'}, {u'C', u'G'}, {u'a', u'G'}, {u'M', u'H'}, {u'l', u'I'},
    {u'o', u'a'}, {u'á', u'a'}, {u'h', u'b'}, {u'o', u'c'}, {u'c', u'e'}, {u'é', u'e'}, {u'E', u'f'}, {u'l', u'f'},
    {u't', u'f'}, {u'9', u'g'}, {u'y', u'g'}, {u'b', u'h'}, {u'J', u'i'}, {u'j', u'i'}, {u'l', u'i'}, {u'ì', u'i'},
    {u'í', u'i'}, {u'i', u'j'}, {u'1', u'l'}, {u'I', u'l'}, {u'J', u'l'}, {u'i', u'l'}, {u'j', u'l'}, {u'í', u'l'},
    {u'o', u'n'}, {u'n', u'o'}, {u'u', u'o'}, {u'v', u'o'}, {u'ó', u'o'}, {u'þ', u'p'}, {u'l', u'r'}, {u'5', u's'},
    {u'f', u't'}, {u'r', u't'}, {u'o', u'u'}, {u'v', u'u'}, {u'ú', u'u'}, {u'ù', u'u'}, {u'y', u'v'}, {u'v', u'y'},
    {u'B', u'ß'}, {u'A', u'Ä'}, {u'A', u'Å'}, {u'O', u'Ö'}, {u'é', u'ß'}, {u'a', u'á'}, {u'ó', u'á'}, {u'a', u'ä'},
    {u'å', u'ä'}, {u'ö', u'ä'}, {u'â', u'å'}, {u'ã', u'å'}, {u'ä', u'å'}, {u'è', u'å'}, {u'ð', u'ç'}, {u'e', u'é'},
    {u'i', u'í'}, {u'l', u'í'}, {u'o', u'ó'}, {u'á', u'ó'}, {u'ï', u'ó'}, {u'í', u'õ'}, {u'o', u'ö'}, {u'u', u'ú'},
    {u'o', u'ü'}, {u'ä', u'ü'},
};
// clang-format on
static_assert(std::size(kMisreadings) == 74);

constexpr size_t kMisreadingsPerPosition = 19;
constexpr size_t kSubstitutedPositions = 16;
constexpr size_t kShortestWord = 3;
constexpr size_t kShortestFirstWord = 4;
constexpr size_t kLongestRepairedWord = 30;
// Look-ups one word may cost: two substitutions at sixteen positions could try many thousands of
// spellings; the search keeps its order and stops here.
constexpr int kLookupBudget = 4000;

struct Substitution {
    LineNode* cell;
    size_t position;
    uint16_t meant; // class
};

// A correction only brings one of the cell's own readings to the front, and one that reads nearly
// as well as the first: the longer the word, the more a spelling it makes valid is to be trusted.
bool isCloseCandidate(const CellCandidateBlock& block, uint16_t cls, size_t letters)
{
    const int64_t bound = int64_t {block.distances[0]} * (9 * static_cast<int64_t>(letters) + 128) / 128;
    for (int k = 1; k < block.count; ++k) {
        if (block.candidates[k] == cls)
            return block.distances[k] < bound;
    }
    return false;
}

class WordRepair {
public:
    WordRepair(const LinePass& pass, const WordText& word)
        : m_pass(pass)
        , m_text(word.text)
    {
        size_t i = 0;
        for (LineNode* c = word.first; c != nullptr && c != word.end && i < m_text.size(); c = c->next, ++i) {
            std::vector<Substitution> options;
            const uint16_t read = c->result.count > 0 ? c->result.candidates[0] : kNoClass;
            for (const Misreading& m : kMisreadings) {
                const uint16_t meant = pass.tables.classOf(m.meant);
                if (options.size() < kMisreadingsPerPosition && read != kNoClass && read == pass.tables.classOf(m.read)
                    && isCloseCandidate(c->result, meant, m_text.size()))
                    options.push_back({c, i, meant});
            }
            if (!options.empty() && m_positions.size() < kSubstitutedPositions)
                m_positions.push_back(std::move(options));
        }
    }

    // The substitutions that make the word valid, fewest first; none when no spelling is found.
    std::vector<Substitution> search()
    {
        const size_t most = std::min<size_t>(2, std::max<size_t>(1, m_text.size() / 4));
        for (size_t k = 1; k <= most; ++k) {
            std::vector<Substitution> chosen;
            if (choose(k, 0, chosen))
                return chosen;
        }
        return {};
    }

private:
    bool choose(size_t k, size_t from, std::vector<Substitution>& chosen)
    {
        if (chosen.size() == k)
            return valid(chosen);
        for (size_t p = from; p < m_positions.size(); ++p) {
            for (const Substitution& s : m_positions[p]) {
                if (m_budget <= 0)
                    return false;
                chosen.push_back(s);
                if (choose(k, p + 1, chosen))
                    return true;
                chosen.pop_back();
            }
        }
        return false;
    }

    bool valid(const std::vector<Substitution>& chosen)
    {
        std::string spelling = m_text;
        for (const Substitution& s : chosen)
            spelling[s.position] = m_pass.reader.letterOfClass(s.meant);
        --m_budget;
        return m_pass.checkWord(spelling) == kWordFound;
    }

    const LinePass& m_pass;
    std::string m_text;
    std::vector<std::vector<Substitution>> m_positions;
    int m_budget = kLookupBudget;
};

} // namespace

void RepairMisreadWords(LinePass& pass)
{
    LineNode* textLine = FirstTextLine(pass.area);
    bool firstWord = true;
    for (LineNode* start = textLine != nullptr ? textLine->firstChild : nullptr; start != nullptr;) {
        const WordText word = pass.reader.wordFrom(start, pass.italic);
        if (word.first == nullptr)
            break;
        start = word.nextStart;
        // Two letters, or a short first word of the line, become another word too easily.
        const size_t shortest = firstWord ? kShortestFirstWord : kShortestWord;
        firstWord = false;
        if (word.text.size() < shortest || word.text.size() > kLongestRepairedWord || CountWordDigits(word.text) > 1
            || pass.checkWord(word.text) != kWordNotFound)
            continue;
        for (const Substitution& s : WordRepair(pass, word).search())
            PromoteIfPresent(s.cell->result, s.meant);
    }
}
