// The cheapest cuts of the phrase window into words (a lattice over the cells) and the cheapest
// readings of each cut.

#include "ocr/dispatch/PhraseModelWork.h"

#include <algorithm>

namespace {

// A word of one character costs its best distance, a longer word its length times its best score.
int64_t wordCost(PhraseModelWork& work, int32_t column, int32_t length)
{
    // A three-character word with best score 130 costs 390, so words of different lengths compare
    // by the characters they cover. The product is taken in 64 bits.
    const int64_t best = work.cell(column, length).best;
    return length == 1 ? best : length * best;
}

// Ascending, a candidate of equal cost after the entries already held; the fifth place goes only
// to a strictly cheaper candidate.
void mergeEntry(PhraseLatticeNode& node, PhraseLatticeEntry entry)
{
    // Searching from the end and stopping at an equal cost is what puts a tie after the entries
    // already held.
    int position = node.count;
    while (position > 0 && node.entries[static_cast<size_t>(position - 1)].cost > entry.cost)
        --position;
    if (position >= kLatticeEntries)
        return;
    // When the node is full, the shift overwrites its last entry. With costs 10, 20, 30, 40, 50, a
    // new 30 takes the fourth place, 40 moves to the fifth and 50 is lost.
    const int last = std::min<int>(node.count, kLatticeEntries - 1);
    for (int i = last; i > position; --i)
        node.entries[static_cast<size_t>(i)] = node.entries[static_cast<size_t>(i - 1)];
    node.entries[static_cast<size_t>(position)] = entry;
    node.count = static_cast<uint16_t>(std::min(node.count + 1, kLatticeEntries));
}

// The limit is tested on the 64-bit cost, before it is narrowed for the entry. Here lastLength is
// the word's length less one, and fromEntry is the place in the preceding node that the path
// continues.
void offer(PhraseLatticeNode& node, int64_t cost, int32_t lastLength, int32_t fromEntry)
{
    if (cost >= kNoPhraseScore)
        return;
    mergeEntry(node,
        PhraseLatticeEntry {
            static_cast<int32_t>(cost), static_cast<uint16_t>(lastLength), static_cast<uint16_t>(fromEntry)});
}

struct ReadingChoice {
    int64_t cost;
    // One number per word, in word order: the place of the chosen match in that word's cell.
    std::vector<uint8_t> choices;
};

// The cheapest readings of the words from `word` on, ascending, ties in enumeration order (the
// last word varying fastest). The cost is separable, so the cheapest readings of a prefix choice
// are that choice with the cheapest readings of the rest.
std::vector<ReadingChoice> cheapestReadings(PhraseModelWork& work, const PhraseWords& words, size_t word)
{
    // Past the last word there is one empty reading of cost 0, which gives the last word something
    // to join with.
    if (word == words.count)
        return {ReadingChoice {0, {}}};
    const std::vector<ReadingChoice> rest = cheapestReadings(work, words, word + 1);
    const uint16_t cellNumber = words.cells[word];
    const PhraseCell& cell = work.cells[cellNumber];
    const int32_t length = work.lengthOf(cellNumber);
    // A one-character word takes only its leading candidate here. A longer word tries every match
    // in its cell, and a cell without matches leaves the cut without readings.
    const int choices = length == 1 ? 1 : cell.count;
    std::vector<ReadingChoice> all;
    for (int c = 0; c < choices; ++c) {
        for (const ReadingChoice& tail : rest) {
            ReadingChoice joined {int64_t {length} * cell.scores[static_cast<size_t>(c)] + tail.cost, {}};
            joined.choices.push_back(static_cast<uint8_t>(c));
            joined.choices.insert(joined.choices.end(), tail.choices.begin(), tail.choices.end());
            all.push_back(std::move(joined));
        }
    }
    std::stable_sort(
        all.begin(), all.end(), [](const ReadingChoice& a, const ReadingChoice& b) { return a.cost < b.cost; });
    // Cutting at each level bounds the work: a word joins its matches with at most
    // kReadingsPerSegmentation tails, however many words follow.
    if (all.size() > kReadingsPerSegmentation)
        all.resize(kReadingsPerSegmentation);
    return all;
}

} // namespace

// Fills the lattice in which node (r, c) holds the cheapest paths over characters 0 to c with
// exactly r words of two or more characters. CollectBestSegmentations walks these nodes back, so
// this must run first.
void SegmentPhraseLattice(PhraseModelWork& work)
{
    const int32_t n = work.n;
    int64_t sum = 0;
    for (int32_t c = 0; c < n; ++c) {
        // Row 0 has a single path per column, every character a word of its own, so its cost is
        // the running sum of the best distances.
        sum += work.cell(c, 1).best;
        PhraseLatticeNode& node = work.node(0, c);
        node.count = 0;
        node.entries[0] = PhraseLatticeEntry {static_cast<int32_t>(std::min<int64_t>(sum, INT32_MAX)), 0, 0};
        node.count = 1;
    }
    // This is n / 2 + 1 rows, since each longer word takes at least two characters: n = 5 gives
    // rows 0 to 2.
    const int32_t rowCount = n - (n - 1) / 2;
    for (int32_t r = 1; r < rowCount; ++r) {
        // r longer words need at least 2r characters, so the first column they can end in is 2r -
        // 1.
        const int32_t firstColumn = 2 * r - 1;
        for (int32_t c = firstColumn; c < n; ++c) {
            PhraseLatticeNode& node = work.node(r, c);
            node.count = 0;
            // l is the last word's length less one, the form in which the entry keeps it.
            for (int32_t l = 0; l < work.maxPhraseLen; ++l) {
                // The characters before the word must still hold r - 1 longer words. In row 2,
                // column 4, l stops at 2: the word 2 to 4 leaves columns 0 and 1 for the other
                // one.
                if (l > c - firstColumn + 1)
                    break;
                if (l == 0) {
                    // A single character extends a path of the same row, and in its first column
                    // the row has no earlier node.
                    if (c == firstColumn)
                        continue;
                    const PhraseLatticeNode& before = work.node(r, c - 1);
                    for (uint16_t e = 0; e < before.count; ++e)
                        offer(node, before.entries[e].cost + wordCost(work, c, 1), 0, e);
                } else if (l < c) {
                    // A longer word continues from the row above, which is already complete
                    // because rows are filled in order.
                    const PhraseLatticeNode& before = work.node(r - 1, c - l - 1);
                    const int64_t cost = wordCost(work, c - l, l + 1);
                    for (uint16_t e = 0; e < before.count; ++e)
                        offer(node, before.entries[e].cost + cost, l, e);
                } else {
                    // The word covers everything up to c and has no node before it. This happens
                    // only in row 1.
                    offer(node, wordCost(work, 0, l + 1), l, 0);
                }
            }
        }
    }
}

void CollectBestSegmentations(PhraseModelWork& work)
{
    work.segmentations.clear();
    const int32_t n = work.n;
    const int32_t rowCount = n - (n - 1) / 2;
    struct Found {
        int32_t cost, row, entry;
    };
    std::vector<Found> found;
    // Every cut of the whole window ends in the last column, and its row says how many longer
    // words it has.
    for (int32_t r = 0; r < rowCount; ++r) {
        const PhraseLatticeNode& node = work.node(r, n - 1);
        for (uint16_t e = 0; e < node.count; ++e)
            found.push_back(Found {node.entries[e].cost, r, e});
    }
    // Being stable, the sort puts the cut with fewer longer words first when costs are equal.
    std::stable_sort(found.begin(), found.end(), [](const Found& a, const Found& b) { return a.cost < b.cost; });
    if (found.size() > kMaxPhraseSegmentations)
        found.resize(kMaxPhraseSegmentations);
    for (const Found& f : found) {
        PhraseSegmentation segmentation;
        segmentation.cost = f.cost;
        int32_t row = f.row, column = n - 1, entry = f.entry;
        // Follows the entries from the last character back to the first. For words of 2, 1 and 2
        // characters it goes from row 2, column 4 to row 1, column 2, then to row 1, column 1, and
        // ends at column -1.
        while (column >= 0 && segmentation.words.count <= kMaxPhraseWindow) {
            const PhraseLatticeEntry& at = work.node(row, column).entries[static_cast<size_t>(entry)];
            const int32_t l = at.lastLength;
            segmentation.words.cells[segmentation.words.count++]
                = static_cast<uint16_t>(work.cellNumber(column - l, l + 1));
            entry = at.fromEntry;
            if (l > 0) {
                // Only a longer word came from the row above; a single character stays in its row.
                --row;
                column -= l + 1;
            } else {
                --column;
            }
        }
        // The words were gathered from last to first, while the readings count them from the
        // window's start.
        std::reverse(segmentation.words.cells.begin(), segmentation.words.cells.begin() + segmentation.words.count);
        work.segmentations.push_back(segmentation);
    }
}

// Needs the cuts from CollectBestSegmentations and replaces earlier readings. The cuts compete in
// one list, where equal costs keep the cheaper cut's reading first.
void ExpandSegmentations(PhraseModelWork& work)
{
    work.readings.clear();
    for (const PhraseSegmentation& segmentation : work.segmentations) {
        for (const ReadingChoice& choice : cheapestReadings(work, segmentation.words, 0)) {
            PhraseReading reading;
            reading.cost = static_cast<int32_t>(std::min<int64_t>(choice.cost, INT32_MAX));
            reading.words = segmentation.words;
            std::copy(choice.choices.begin(), choice.choices.end(), reading.choices.begin());
            InsertPhraseReading(work.readings, reading);
        }
    }
}

// Keeps the list ascending, with a tie after its equals, and answers false when the place found is
// past the limit. The search runs from the end and stops at the first reading that is not dearer.
bool InsertPhraseReading(std::vector<PhraseReading>& readings, const PhraseReading& reading)
{
    size_t position = readings.size();
    while (position > 0 && readings[position - 1].cost > reading.cost)
        --position;
    if (position >= kMaxPhraseReadings)
        return false;
    InsertPhraseReadingAt(readings, position, reading);
    return true;
}

// Inserts without looking at the cost, so a rule can rank a reading by hand. A position past the
// end appends, and an overfull list loses its last reading.
void InsertPhraseReadingAt(std::vector<PhraseReading>& readings, size_t position, const PhraseReading& reading)
{
    readings.insert(readings.begin() + static_cast<std::ptrdiff_t>(std::min(position, readings.size())), reading);
    if (readings.size() > kMaxPhraseReadings)
        readings.resize(kMaxPhraseReadings);
}

std::vector<uint8_t> FirstWordIndexes(const PhraseModelWork& work, const PhraseReading& reading)
{
    const uint16_t cellNumber = reading.words.cells[0];
    const int32_t length = work.lengthOf(cellNumber);
    std::vector<uint8_t> indexes(static_cast<size_t>(length));
    // The choice of a one-character word is the candidate index itself. For a longer word it is a
    // place in the cell, whose value packs one candidate index per character.
    if (length == 1)
        indexes[0] = reading.choices[0];
    else
        PhraseChoiceDigits(work.cells[cellNumber].values[reading.choices[0]], indexes);
    return indexes;
}

// Flattens a reading to one candidate index per character, whatever its cuts, so that readings cut
// differently can be compared and joined.
std::vector<uint8_t> ReadingIndexes(const PhraseModelWork& work, const PhraseReading& reading)
{
    std::vector<uint8_t> indexes;
    for (uint16_t w = 0; w < reading.words.count; ++w) {
        const uint16_t cellNumber = reading.words.cells[w];
        const int32_t length = work.lengthOf(cellNumber);
        std::vector<uint8_t> word(static_cast<size_t>(length));
        if (length == 1)
            word[0] = reading.choices[w];
        else
            PhraseChoiceDigits(work.cells[cellNumber].values[reading.choices[w]], word);
        indexes.insert(indexes.end(), word.begin(), word.end());
    }
    return indexes;
}
