/*
 * Respells a misread word by applying table edits to it and asking the caller's word test about
 * each result. The constructor gathers the edits that fit at each position; one multi-letter edit
 * is then tried alone, and only if none succeeds are substitutions combined. Both stages count
 * look-ups down in the caller's own search object, so a second call with the same object starts
 * with what the first one left.
 */
#include "ocr/alpha/common/WordRepairs.h"

#include <algorithm>
#include <bit>
#include <string>
#include <vector>

namespace {

// Points into the caller's misreading rows, which must stay in place while the search runs.
struct Edit {
    const Misreading* row;
    int16_t kind;
};

constexpr size_t kEditsPerPosition = 19;
constexpr size_t kSubstitutedPositions = 16;
constexpr size_t kShortestSpelling = 2;

// The search over one word: its edit lists, the word test and what it has spent.
class RepairSearch {
public:
    RepairSearch(
        const MisreadingRows& rows, std::u16string_view word, WordRepairSearch& search, WordCandidateList& list)
        : m_word(word)
        , m_search(search)
        , m_list(list)
        , m_multi(word.size())
        , m_single(word.size())
    {
        // The multi-letter edits are tried one for two, two for one, three for one, one for three,
        // two for two, then three for two.
        const std::pair<std::span<const Misreading>, int16_t> multi[]
            = {{rows.oneForTwo, kEditOneForTwo}, {rows.twoForOne, kEditTwoForOne}, {rows.threeForOne, kEditThreeForOne},
                {rows.oneForThree, kEditOneForThree}, {rows.twoForTwo, kEditTwoForTwo},
                {rows.threeForTwo, kEditThreeForTwo}};
        for (size_t i = 0; i < word.size(); ++i) {
            for (const auto& [table, kind] : multi) {
                for (const Misreading& m : table) {
                    // Near the end of the word substr comes back shorter, so a row reading past
                    // the end cannot match. The six kinds share the 19 places of a position, so
                    // when they run out the later rows are dropped.
                    if (m_multi[i].size() < kEditsPerPosition && word.substr(i, m.read.size()) == m.read)
                        m_multi[i].push_back({&m, kind});
                }
            }
            for (const Misreading& m : rows.oneForOne) {
                // One-for-one rows are indexed without a length check: both their read and meant
                // texts need at least one letter.
                if (m_single[i].size() < kEditsPerPosition && word[i] == m.read[0]
                    && (!m_search.mayRead || m_search.mayRead(i, m.meant[0])))
                    m_single[i].push_back({&m, kEditOneForOne});
            }
        }
    }

    // The first multi-letter edit that alone makes a word, stored; false when none does.
    bool singleMultiLetterRepair()
    {
        for (size_t i = 0; i < m_word.size(); ++i) {
            for (const Edit& e : m_multi[i]) {
                const std::u16string spelled = applyEdit(m_word, i, e);
                // The ink is asked second, so a word that the ink refuses has still spent a
                // look-up.
                if (valid(spelled) && inkAgrees(i, e)) {
                    const WordEditOperation op {static_cast<int16_t>(i), e.kind};
                    InsertWordCandidate(m_list, spelled, 0, {&op, 1});
                    return true;
                }
                if (m_search.lookups <= 0)
                    return false;
            }
        }
        return false;
    }

    // The search ends with the first number of substitutions that makes a word: more
    // substitutions cost more.
    void substitutions()
    {
        std::vector<size_t> positions;
        // At most 16 positions take part, the leftmost ones with a substitution, which also keeps
        // the bit sets below within 32 bits.
        for (size_t i = 0; i < m_word.size() && positions.size() < kSubstitutedPositions; ++i) {
            if (!m_single[i].empty())
                positions.push_back(i);
        }
        if (positions.empty())
            return;
        const size_t n = m_word.size();
        // A quarter of the length caps the count, but one is always allowed: with
        // mostSubstitutions 2, a word of 7 letters gets 1 and one of 8 gets 2.
        const size_t most = std::min<size_t>(
            static_cast<size_t>(std::max(m_search.mostSubstitutions, 1)), std::max<size_t>(1, n / 4));
        const uint32_t sets = (uint32_t {1} << positions.size()) - 1;
        for (size_t k = 1; k <= most; ++k) {
            // Bit b stands for positions[b]. With three positions sets is 7, and for k = 2 the
            // counter stops at 3, 5 and 6: the first and second, first and third, then second and
            // third. When k exceeds the number of positions no set matches.
            for (uint32_t bits = 1; bits <= sets && !exhausted(); ++bits) {
                if (static_cast<size_t>(std::popcount(bits)) != k)
                    continue;
                std::vector<size_t> chosen;
                for (size_t b = 0; b < positions.size(); ++b) {
                    if ((bits >> b & 1U) != 0)
                        chosen.push_back(positions[b]);
                }
                std::vector<const Edit*> edits;
                combine(chosen, edits, static_cast<int32_t>(3 * k));
            }
            // The count includes candidates already in the list on entry, so the list has to start
            // empty for further rounds to run.
            if (m_list.count > 0 || exhausted())
                return;
        }
    }

private:
    static std::u16string applyEdit(std::u16string_view word, size_t at, const Edit& e)
    {
        std::u16string out(word.substr(0, at));
        out += e.row->meant;
        out += word.substr(at + e.row->read.size());
        return out;
    }

    bool inkAgrees(size_t at, const Edit& e) const
    {
        return !m_search.inkAgrees || m_search.inkAgrees(at, e.kind, e.row->meant);
    }

    bool exhausted() const { return m_search.lookups <= 0 || m_list.count >= kWordCandidateCapacity; }

    bool valid(const std::u16string& spelled)
    {
        // Spellings of an unsuitable length are turned away before the budget is charged.
        if (spelled.size() < kShortestSpelling || spelled.size() > m_search.longestSpelling || m_search.lookups <= 0)
            return false;
        --m_search.lookups;
        return m_search.isWord(spelled);
    }

    // Every choice of one edit a chosen position, in order; each full choice is tried.
    void combine(const std::vector<size_t>& chosen, std::vector<const Edit*>& edits, int32_t cost)
    {
        if (exhausted())
            return;
        // The size of edits is the depth of the recursion and picks the next chosen position. Two
        // positions with 2 and 3 edits give 6 full choices.
        if (edits.size() < chosen.size()) {
            for (const Edit& e : m_single[chosen[edits.size()]]) {
                edits.push_back(&e);
                combine(chosen, edits, cost);
                edits.pop_back();
            }
            return;
        }
        std::u16string spelled(m_word);
        std::vector<WordEditOperation> ops;
        for (size_t i = 0; i < chosen.size(); ++i) {
            // One letter replaces one letter, so the indices gathered for the read word still fit
            // the substituted spelling.
            spelled[chosen[i]] = edits[i]->row->meant[0];
            ops.push_back({static_cast<int16_t>(chosen[i]), kEditOneForOne});
        }
        // A spelling that is already a word is not extended with a multi-letter edit.
        if (valid(spelled)) {
            InsertWordCandidate(m_list, spelled, cost, ops);
            return;
        }
        const size_t n = m_word.size();
        for (size_t i = 0; i < n && !exhausted(); ++i) {
            for (const Edit& e : m_multi[i]) {
                const size_t read = e.row->read.size();
                // The multi-letter edits were matched against the word as read, so one that covers
                // a substituted position would read a letter that is no longer there.
                const bool touches
                    = std::any_of(chosen.begin(), chosen.end(), [&](size_t p) { return p >= i && p < i + read; });
                // The letters read and substituted may make up about half the word: two read and
                // one substituted give 6, which passes for 5 letters (limit 6) but not for 4
                // (limit 5).
                if ((read + chosen.size()) * 2 > n + 1 || touches)
                    continue;
                const std::u16string both = applyEdit(spelled, i, e);
                if (valid(both) && inkAgrees(i, e)) {
                    // Appended out of position order, which InsertWordCandidate sorts out. The
                    // extra edit adds nothing to the cost.
                    ops.push_back({static_cast<int16_t>(i), e.kind});
                    InsertWordCandidate(m_list, both, cost, ops);
                    ops.pop_back();
                }
                if (exhausted())
                    return;
            }
        }
    }

    std::u16string m_word;
    WordRepairSearch& m_search;
    WordCandidateList& m_list;
    std::vector<std::vector<Edit>> m_multi;
    std::vector<std::vector<Edit>> m_single;
};

} // namespace

int SearchWordRepairs(
    const MisreadingRows& rows, std::u16string_view word, WordRepairSearch& search, WordCandidateList& list)
{
    // Calling an empty std::function would throw, so a search without a word test ends here with
    // the list untouched.
    if (!search.isWord)
        return 0;
    RepairSearch repairs(rows, word, search, list);
    if (repairs.singleMultiLetterRepair())
        return 1;
    repairs.substitutions();
    return 0;
}
