/*
 * Tests whether codes inside an unspaced Thai phrase belong to dictionary words, so that a cut can
 * be confirmed. The phrase around a node is gathered as lowered text with the node's place in it,
 * then divided into clusters, and runs of whole clusters over that place are looked up.
 * ScoreSplitByDictionary puts the codes of proposed pieces into the gathered text, repeats the
 * division and the lookup, and improves the pieces' distances on success. The cluster starts must
 * come from the same text that is searched, since they are offsets into it.
 */
#include "ocr/alpha/frame2/thai/ThaiWordClusters.h"

#include "ocr/alpha/frame2/thai/ThaiClasses.h"
#include "ocr/words/ThaiWords.h"

#include <algorithm>
#include <array>

namespace {

constexpr int32_t kMostClusters = 20;
constexpr int kMostTries = 20;

enum ClusterKind : uint8_t { kOpens = 0, kLeadingVowel = 1, kFollowingVowel = 2, kMark = 3, kToneMark = 4 };

// Codes not listed here, such as consonants, Latin letters and digits, count as openers. The
// repetition mark U+0E46 is grouped with the following vowels, so it stays in the cluster before
// it.
ClusterKind clusterKind(char16_t c)
{
    if (c >= 0x0E40 && c <= 0x0E44)
        return kLeadingVowel;
    if (c == 0x0E30 || c == 0x0E32 || c == 0x0E33 || c == 0x0E45 || c == 0x0E46)
        return kFollowingVowel;
    if (c == 0x0E31 || (c >= 0x0E34 && c <= 0x0E3A) || c == 0x0E47 || (c >= 0x0E4C && c <= 0x0E4E))
        return kMark;
    if (c >= 0x0E48 && c <= 0x0E4B)
        return kToneMark;
    return kOpens;
}

uint16_t classOf(const LineNode* node)
{
    return node->result.count > 0 ? node->result.candidates[0] : uint16_t {0xFFFF};
}

bool bounds(const LineNode* node)
{
    // The range check keeps 0xFFFF, the value for a cell without candidates, from being used as an
    // index into the kind table.
    const uint16_t cls = classOf(node);
    return node->spaceFlag != 0 || (cls < kThaiClassCount && ThaiClassKind()[cls] == kThaiKindSign);
}

// Clusters from..to of the word as a dictionary word; false when the text is longer than a word.
bool clustersFound(std::u16string_view word, const std::vector<int32_t>& starts, int32_t from, int32_t to,
    ByteReader dictionary, bool& tooLong)
{
    const int32_t a = starts[static_cast<size_t>(from)];
    // The entry after the last cluster is its end, so with starts {0, 3, 4} the clusters 0..1
    // cover codes 0 to 3.
    const int32_t b = starts[static_cast<size_t>(to) + 1];
    tooLong = b - a > static_cast<int32_t>(kLongestThaiWord);
    // A lookup result of 0 means the word was found. The length is reported apart from a plain
    // miss so that a growing search knows when to stop.
    return !tooLong && LookupThaiWord(dictionary, word.substr(static_cast<size_t>(a), static_cast<size_t>(b - a))) == 0;
}

// The first of the runs of clusters that step grows from the fixed cluster that is a word: the
// runs fixed..fixed + k (step 1) or fixed - k..fixed (step -1), at most 20 tries; a run too long for
// a word ends the search.
bool wordFromCluster(
    std::u16string_view word, const std::vector<int32_t>& starts, int32_t fixed, int32_t step, ByteReader dictionary)
{
    const auto K = static_cast<int32_t>(starts.size()) - 1;
    for (int k = 0; k < kMostTries; ++k) {
        const int32_t other = fixed + step * k;
        if (other < 0 || other >= K)
            return false;
        bool tooLong = false;
        if (clustersFound(word, starts, std::min(fixed, other), std::max(fixed, other), dictionary, tooLong))
            return true;
        // Further clusters can only lengthen the run, so no later try could fit.
        if (tooLong)
            return false;
    }
    return false;
}

} // namespace

int LowerThaiClassCodes(uint16_t cls, std::array<char16_t, 4>& codes)
{
    const int n = ThaiClassToUnicode(cls, codes);
    for (int i = 0; i < n; ++i) {
        if (codes[static_cast<size_t>(i)] >= u'A' && codes[static_cast<size_t>(i)] <= u'Z')
            codes[static_cast<size_t>(i)] = static_cast<char16_t>(codes[static_cast<size_t>(i)] + (u'a' - u'A'));
    }
    return n;
}

ThaiWordAround GatherThaiWordAroundNode(const LineNode* node, size_t capacity)
{
    ThaiWordAround word;
    if (bounds(node))
        return word;
    const LineNode* start = node;
    // The walk goes back to the phrase's left edge first, because the text must hold the codes
    // before the node as well.
    while (start->previous != nullptr && !bounds(start->previous))
        start = start->previous;
    bool passed = false;
    for (const LineNode* n = start; n != nullptr && !bounds(n); n = n->next) {
        std::array<char16_t, 4> codes {};
        const int k = LowerThaiClassCodes(classOf(n), codes);
        // A node without codes adds nothing; if it is the node asked about, passed stays false and
        // the result is empty.
        if (k == 0)
            continue;
        // With a capacity of 256 the text holds at most 255 units. In a long phrase the walk may
        // stop before it reaches the node, and then too the result is empty.
        if (word.text.size() + static_cast<size_t>(k) >= capacity)
            break;
        if (n == node) {
            word.pos = static_cast<int32_t>(word.text.size());
            word.ncodes = k;
            passed = true;
        }
        word.text.append(codes.data(), static_cast<size_t>(k));
        ++word.nodes;
    }
    return passed ? word : ThaiWordAround {};
}

std::vector<int32_t> SegmentThaiClusters(std::u16string_view word)
{
    std::vector<int32_t> starts {0};
    for (size_t i = 1; i < word.size(); ++i) {
        const ClusterKind kind = clusterKind(word[i]);
        // A leading vowel opens a cluster and the consonant after it joins that cluster. For
        // U+0E40 U+0E14 U+0E47 U+0E01 the starts are 0 and 3, and the closing entry is 4.
        const bool opens = kind == kLeadingVowel || (kind == kOpens && clusterKind(word[i - 1]) != kLeadingVowel);
        if (opens)
            starts.push_back(static_cast<int32_t>(i));
    }
    starts.push_back(static_cast<int32_t>(word.size()));
    return starts;
}

int FindClusterWordsAroundCodes(
    std::u16string_view word, int32_t first, int32_t count, const std::vector<int32_t>& starts, ByteReader dictionary)
{
    const auto K = static_cast<int32_t>(starts.size()) - 1;
    if (K < 1)
        return 0;
    int32_t c = 0;
    // c becomes the cluster holding the first code and t the one holding the last. With starts {0,
    // 3, 4}, first = 2 and count = 2, they are 0 and 1.
    while (c < K && starts[static_cast<size_t>(c) + 1] <= first)
        ++c;
    int32_t t = c;
    while (t < K && starts[static_cast<size_t>(t) + 1] < first + count)
        ++t;
    if (c >= K)
        return 0;
    const int32_t n = t - c + 1;
    // Runs grow from the shortest that covers c..t, and for each length f slides over the
    // positions that still cover both. With c = t = 2, m = 3 and K = 5, f goes from 0 to 2.
    for (int32_t m = n; n <= kMostClusters && m <= kMostClusters && m <= K; ++m) {
        for (int32_t f = std::max(0, t - m + 1); f <= c && f + m <= K; ++f) {
            bool tooLong = false;
            if (clustersFound(word, starts, f, f + m - 1, dictionary, tooLong))
                return 1;
        }
    }
    // Codes within one cluster cannot lie on both sides of a word boundary, so the two-word test
    // needs t after c.
    if (t <= c || t >= K)
        return 0;
    return wordFromCluster(word, starts, c, -1, dictionary) && wordFromCluster(word, starts, t, 1, dictionary) ? 1 : 0;
}

int ScoreSplitByDictionary(
    uint16_t* distances, const uint16_t* classes, int n, const ThaiWordAround& word, ByteReader dictionary)
{
    const std::array<uint8_t, kThaiClassCount>& kinds = ThaiClassKind();
    if (word.pos < 0 || word.ncodes < 0 || static_cast<size_t>(word.pos + word.ncodes) > word.text.size())
        return 0;
    std::u16string test = word.text.substr(0, static_cast<size_t>(word.pos));
    int32_t added = 0;
    for (int i = 0; i < n; ++i) {
        // Digits and signs are not parts of words, and the class must be in range before the kind
        // table is read.
        if (classes[i] >= kThaiClassCount || kinds[classes[i]] == kThaiKindDigit || kinds[classes[i]] == kThaiKindSign)
            return 0;
        std::array<char16_t, 4> codes {};
        const int k = LowerThaiClassCodes(classes[i], codes);
        test.append(codes.data(), static_cast<size_t>(k));
        added += k;
    }
    test.append(word.text, static_cast<size_t>(word.pos + word.ncodes));
    // The text has changed, so its clusters are computed afresh, and the searched span has the
    // length of the new codes, not of the old ones.
    if (FindClusterWordsAroundCodes(test, word.pos, added, SegmentThaiClusters(test), dictionary) == 0)
        return 0;
    // Distances change only after success, so a failed trial leaves the caller's values as they
    // were. 1800 becomes 1500.
    for (int i = 0; i < n; ++i)
        distances[i] = static_cast<uint16_t>(distances[i] * 5 / 6);
    return 1;
}
