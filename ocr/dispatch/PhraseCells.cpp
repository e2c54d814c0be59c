// The cells of the phrase model: the window's characters with their candidates, and the matches of
// every run against the phrase data, the sorted StarDict index or the Thai word list.

#include "ocr/core/CodePages.h"
#include "ocr/core/OcrEngineState.h"
#include "ocr/core/OcrModeMask.h"
#include "ocr/dispatch/PhraseLookup.h"
#include "ocr/dispatch/PhraseModelWork.h"
#include "ocr/dispatch/TextHelpers.h"
#include "ocr/words/BaseForms.h"
#include "ocr/words/PhraseData.h"
#include "ocr/words/StarDictIndex.h"
#include "ocr/words/ThaiWords.h"

#include <algorithm>
#include <functional>
#include <new>
#include <string>

namespace {

// The Japanese pass tries this many leading candidates of each character.
constexpr int kInflectionCandidates = 3;

int64_t powerOfTen(int32_t exponent)
{
    int64_t value = 1;
    for (int32_t i = 0; i < exponent; ++i)
        value *= 10;
    return value;
}

// Ascending by score, after matches of equal score; a match that would land beyond the tenth place
// is dropped.
void insertMatch(PhraseCell& cell, int64_t choice, int32_t score)
{
    // The scan starts behind the last match and stops at the first score that is not greater. With
    // scores 100, 200, 200 a new 200 gets position 3 and a new 150 gets position 1.
    int position = cell.count;
    while (position > 0 && cell.scores[static_cast<size_t>(position - 1)] > score)
        --position;
    if (position >= kPhraseCandidates)
        return;
    // In a full cell last is 9, so the tenth match is overwritten and count stays 10. The shift
    // runs from the back because each place is copied from the one before it.
    const int last = std::min<int>(cell.count, kPhraseCandidates - 1);
    for (int i = last; i > position; --i) {
        cell.values[static_cast<size_t>(i)] = cell.values[static_cast<size_t>(i - 1)];
        cell.scores[static_cast<size_t>(i)] = cell.scores[static_cast<size_t>(i - 1)];
    }
    cell.values[static_cast<size_t>(position)] = choice;
    cell.scores[static_cast<size_t>(position)] = score;
    cell.count = static_cast<uint16_t>(std::min(cell.count + 1, kPhraseCandidates));
}

// Old values and scores stay in the arrays, so readers must stop at count.
void clearCell(PhraseCell& cell)
{
    cell.count = 0;
    cell.best = kNoPhraseScore;
}

// One column whose candidates all lie outside the phrase scripts rules out the whole run. A column
// without candidates does so too, because BuildPhraseCells starts the flag as true.
bool anyNonPhrase(PhraseModelWork& work, int32_t column, int32_t length)
{
    for (int32_t t = 0; t < length; ++t)
        if (work.cell(column + t, 1).nonPhrase)
            return true;
    return false;
}

// The first candidate of the column that spells the unit within the distance limit.
std::optional<uint8_t> candidateSpelling(const PhraseCell& column, uint16_t unit)
{
    for (uint16_t m = 0; m < column.count; ++m) {
        // Giving up here instead of skipping relies on ascending distances in the column: a nearer
        // candidate behind a far one would not be found. A distance of exactly 2500 still passes.
        if (column.scores[m] > kPhraseDistanceLimit)
            return std::nullopt;
        if (column.values[m] == unit)
            return static_cast<uint8_t>(m);
    }
    return std::nullopt;
}

// A word whose first character is the column's candidate `first` and whose further characters are
// the units: the match, when every column holds the unit.
void matchTail(PhraseModelWork& work, int32_t column, int32_t length, uint8_t first,
    const std::function<std::optional<uint16_t>(int32_t)>& unitAt)
{
    // Twenty places cover the longest run, as maxPhraseLen is 12 or 20.
    std::array<uint8_t, 20> indexes {};
    indexes[0] = first;
    for (int32_t t = 1; t < length; ++t) {
        const std::optional<uint16_t> unit = unitAt(t);
        if (!unit)
            return;
        const std::optional<uint8_t> m = candidateSpelling(work.cell(column + t, 1), *unit);
        if (!m)
            return;
        indexes[static_cast<size_t>(t)] = *m;
    }
    // The score is the mean distance per character, rounded down. Candidates 0, 2, 1 with
    // distances 100, 400, 250 give choice 21 and score 750 / 3 = 250.
    const std::span<const uint8_t> chosen(indexes.data(), static_cast<size_t>(length));
    insertMatch(work.cell(column, length), PhraseChoiceNumber(chosen),
        static_cast<int32_t>(SumOfDistances(work, column, chosen) / length));
}

// The candidates of the run's first column that may begin a phrase, in order.
template <typename Visit> void forEachPhraseStart(PhraseModelWork& work, int32_t column, Visit visit)
{
    const PhraseCell& first = work.cell(column, 1);
    for (uint16_t i = 0; i < first.count; ++i) {
        const auto unit = static_cast<char16_t>(first.values[i]);
        if (unit < 128 || IsOutsidePhraseScripts(unit) != 0)
            continue;
        // A far candidate ends the scan, since those behind it are expected to be farther still,
        // whereas an unsuitable character only gives way to the next candidate.
        if (first.scores[i] > kPhraseDistanceLimit)
            return;
        if (PhraseIndexOfChar(unit) < 0)
            continue;
        visit(static_cast<uint8_t>(i), unit);
    }
}

// An accepted combination held outside the cell, so that the comparison with the two-character run
// can still reject it. The score is the mean distance, before finishCell lowers it.
struct Inflection {
    int64_t choice;
    int32_t score;
};

// Japanese verbs and adjectives written with a kanji stem and kana endings: every combination of
// the first three candidates that the base-form rules accept.
void addInflections(PhraseModelWork& work, int32_t column, int32_t length)
{
    // Gives 0 for a column outside the window or without candidates, so a run at the window's
    // start counts as having no kanji before it.
    const auto firstUnit = [&](int32_t c) -> uint16_t {
        return c >= 0 && c < work.n && work.cell(c, 1).count > 0 ? static_cast<uint16_t>(work.cell(c, 1).values[0]) : 0;
    };
    const uint16_t p = firstUnit(column - 1), a = firstUnit(column), b = firstUnit(column + 1);
    const uint16_t c = length > 2 ? firstUnit(column + 2) : 0;
    // The run must open a kanji sequence, with hiragana at its second place, or at its third after
    // two kanji. Only the best candidates decide this; the search below then tries up to three for
    // each character.
    const bool stem = !IsCjkUnifiedIdeograph(p) && IsCjkUnifiedIdeograph(a);
    if (!stem || !(IsHiragana(b) || (length > 2 && IsCjkUnifiedIdeograph(b) && IsHiragana(c))))
        return;
    PhraseCell& cell = work.cell(column, length);
    std::vector<Inflection> accepted;
    std::vector<uint8_t> choice(static_cast<size_t>(length), 0);
    std::vector<uint8_t> limit(static_cast<size_t>(length));
    for (int32_t t = 0; t < length; ++t)
        limit[static_cast<size_t>(t)]
            = static_cast<uint8_t>(std::min<int>(work.cell(column + t, 1).count, kInflectionCandidates));
    // A column without candidates cannot be spelled, and choice 0 would read a value that was
    // never set.
    if (std::find(limit.begin(), limit.end(), 0) != limit.end())
        return;
    std::u16string word(static_cast<size_t>(length), u'\0');
    std::u16string base;
    // Advances the choice at `position` (0-based), the later ones back to 0; false past the last.
    const auto advance = [&](int32_t position) {
        // Counts like an odometer: with three candidates each, advancing the last place of 0, 0, 2
        // carries to 0, 1, 0. The later places are cleared first so that a jump to an earlier
        // place starts with their best candidates.
        for (int32_t t = position + 1; t < length; ++t)
            choice[static_cast<size_t>(t)] = 0;
        for (int32_t t = position; t >= 0; --t) {
            if (++choice[static_cast<size_t>(t)] < limit[static_cast<size_t>(t)])
                return true;
            choice[static_cast<size_t>(t)] = 0;
        }
        return false;
    };
    for (;;) {
        for (int32_t t = 0; t < length; ++t)
            word[static_cast<size_t>(t)]
                = static_cast<char16_t>(work.cell(column + t, 1).values[choice[static_cast<size_t>(t)]]);
        const int verdict = DeriveJapaneseBaseForm(OcrJapanese, word, base);
        // A negative verdict ends the search, but the combinations accepted so far are still used.
        if (verdict < 0)
            break;
        if (verdict == 0) {
            const int64_t number = PhraseChoiceNumber(choice);
            const auto score = static_cast<int32_t>(SumOfDistances(work, column, choice) / length);
            // Choices that the phrase data already put into the cell are passed over, so the
            // phrase matches must be inserted before this function runs. Once ten are accepted,
            // later ones are dropped whatever their score.
            if (!PhraseCellHasMatch(cell, number) && accepted.size() < kPhraseCandidates) {
                const auto at = std::upper_bound(accepted.begin(), accepted.end(), score,
                    [](int32_t s, const Inflection& e) { return s < e.score; });
                accepted.insert(at, Inflection {number, score});
            }
        }
        // A positive verdict is used as the 1-based place to change, which skips every other
        // ending behind it. For four characters at 0, 0, 0, 0 a verdict of 2 leads straight to 0,
        // 1, 0, 0.
        if (!advance(verdict > 0 ? std::min(verdict, length) - 1 : length - 1))
            break;
    }
    if (accepted.empty())
        return;
    std::vector<Inflection> added;
    // Among several accepted combinations, those whose first two characters also match as a run of
    // their own are preferred. This reads the cell of length 2, which BuildPhraseCells fills
    // earlier because lengths grow within a column.
    if (accepted.size() >= 2 && length >= 3) {
        const PhraseCell& pair = work.cell(column, 2);
        // Dividing by the scale leaves the digits of the first two characters: for four
        // characters, choice 0120 is the number 120, and 120 / 100 = 1 stands for candidates 0 and
        // 1.
        const int64_t scale = powerOfTen(length - 2);
        bool smallPair = false;
        // Only pairs made of the first three candidates count, since the search above cannot
        // produce any other.
        for (uint16_t m = 0; m < pair.count; ++m)
            smallPair = smallPair || (pair.values[m] / 10 <= 2 && pair.values[m] % 10 <= 2);
        for (const Inflection& e : accepted)
            if (PhraseCellHasMatch(pair, e.choice / scale))
                added.push_back(e);
        // Such a pair exists but no combination agrees with it, so none is added. Without such a
        // pair the best combination alone is taken below.
        if (added.empty() && pair.count > 0 && smallPair)
            return;
    }
    if (added.empty())
        added.push_back(accepted.front());
    for (const Inflection& e : added)
        insertMatch(cell, e.choice, e.score);
}

// The deduction grows with the square of the length, which favours long words: at 30, a mean of
// 300 becomes 300 - 270 = 30 for three characters and 0 for four. An equal deduction keeps the
// matches ascending. Call it once, after the last insertion, because insertMatch compares
// undiminished means.
void finishCell(PhraseCell& cell, int32_t length, int32_t perLength)
{
    for (uint16_t m = 0; m < cell.count; ++m)
        cell.scores[m] = std::max(0, cell.scores[m] - perLength * length * length);
    cell.best = cell.count > 0 ? cell.scores[0] : kNoPhraseScore;
}

} // namespace

bool PhraseCellHasMatch(const PhraseCell& cell, int64_t choice)
{
    return std::find(cell.values.begin(), cell.values.begin() + cell.count, choice) != cell.values.begin() + cell.count;
}

// Unlike insertMatch, this neither keeps the scores ascending nor touches best; a caller that
// depends on either has to see to it.
uint16_t PutPhraseMatch(PhraseCell& cell, int64_t choice, int32_t score)
{
    const auto position = static_cast<uint16_t>(std::min<int>(cell.count, kPhraseCandidates - 1));
    cell.values[position] = choice;
    cell.scores[position] = score;
    cell.count = static_cast<uint16_t>(std::min(cell.count + 1, kPhraseCandidates));
    return position;
}

PhraseReading OneWordReading(size_t cellNumber, uint16_t choice, int64_t cost)
{
    PhraseReading reading;
    // The cap comes before the narrowing, as a larger cost could otherwise turn negative and rank
    // as the cheapest.
    reading.cost = static_cast<int32_t>(std::min<int64_t>(cost, INT32_MAX));
    reading.words.count = 1;
    reading.words.cells[0] = static_cast<uint16_t>(cellNumber);
    reading.choices[0] = static_cast<uint8_t>(choice);
    return reading;
}

int64_t PhraseChoiceNumber(std::span<const uint8_t> indexes)
{
    // Each index must be 0 to 9, which the ten places of a cell ensure. Leading zeros vanish: 0,
    // 2, 1 gives 21, so the run's length is needed to get the indexes back.
    int64_t number = 0;
    for (const uint8_t index : indexes)
        number = number * 10 + index;
    return number;
}

void PhraseChoiceDigits(int64_t number, std::span<uint8_t> indexes)
{
    // Filling from the back restores leading zeros: 21 in three places gives 0, 2, 1.
    for (size_t i = indexes.size(); i-- > 0;) {
        indexes[i] = static_cast<uint8_t>(number % 10);
        number /= 10;
    }
}

int64_t SumOfDistances(const PhraseModelWork& work, int32_t column, std::span<const uint8_t> indexes)
{
    int64_t sum = 0;
    // Row 1 lies at the front of cells, so a column number is also its cell number there.
    for (size_t t = 0; t < indexes.size(); ++t)
        sum += work.cells[static_cast<size_t>(column) + t].scores[indexes[t]];
    return sum;
}

std::unique_ptr<PhraseModelWork> AllocPhraseModelWork(
    uint16_t language, std::span<PageNode* const> lineChars, int32_t start, int32_t end, bool bounded)
{
    // The end is inclusive, so a difference of 78 is the largest allowed and makes 79 characters.
    if (start < 0 || end < start || static_cast<uint16_t>(end - start) > kMaxPhraseWindow - 1
        || static_cast<size_t>(end) >= lineChars.size())
        return nullptr;
    std::unique_ptr<PhraseModelWork> work(new (std::nothrow) PhraseModelWork);
    if (work == nullptr)
        return nullptr;
    work->language = language;
    // This is only a view; the caller's array of characters must outlive the work.
    work->lineChars = lineChars;
    work->windowStart = start;
    work->windowEnd = end;
    work->windowBounded = bounded;
    work->n = end - start + 1;
    // The stride is n rounded up to a multiple of 4, and rows comes to stride / 2 + 1. For n = 10
    // that is 12 and 7: lattice rows 0 to 6, as at most six words of two characters fit into 12
    // columns.
    work->stride = (work->n + 3) / 4 * 4;
    work->rows = work->stride - (work->stride - 1) / 2;
    work->maxPhraseLen = language < 5 ? 12 : 20;
    try {
        // At most 20 rows of 80 cells, 1600 in all, so a cell number fits the 16 bits it has in
        // PhraseWords.
        work->cells.resize(static_cast<size_t>(work->maxPhraseLen * work->stride));
        work->cellDone.resize(work->cells.size());
        work->lattice.resize(static_cast<size_t>(work->rows * work->stride));
        work->segmentations.reserve(kMaxPhraseSegmentations);
        work->readings.reserve(kMaxPhraseReadings + 1);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    return work;
}

void BuildPhraseCells(PhraseModelWork& work)
{
    for (int32_t i = 0; i < work.n; ++i) {
        const PageNode* character = work.lineChars[static_cast<size_t>(work.windowStart + i)];
        PhraseCell& cell = work.cell(i, 1);
        cell.box = character->box;
        cell.code = character->code;
        cell.nonPhrase = true;
        cell.count = std::min<uint16_t>(character->candCount, kPhraseCandidates);
        for (uint16_t j = 0; j < cell.count; ++j) {
            const uint16_t unit = CodePageToUnicode(character->candCodes[j], work.language, 0);
            cell.values[j] = unit;
            cell.nonPhrase = cell.nonPhrase && IsOutsidePhraseScripts(unit) != 0;
            cell.scores[j] = character->candDist[j];
        }
        // Scaling before any run is scored carries the factor into the means of MatchThaiWord: a
        // distance of 50 counts as 1600 there.
        if (work.language == OcrThai)
            cell.scores[0] *= 32;
        cell.best = cell.scores[0];
        // Marking the single characters as done keeps ScorePhraseCell from clearing their
        // candidates.
        work.cellDone[work.cellNumber(i, 1)] = 2;
    }
    // Row 1 must be complete before this loop, because every longer run reads its characters from
    // there.
    for (int32_t j = 0; j < work.n; ++j) {
        for (int32_t k = 2; k <= work.maxPhraseLen && j + k <= work.n; ++k) {
            // An unbounded window scores only the runs that begin at its first column. The other
            // cells are cleared but not marked done, so a later ScorePhraseCell can still fill
            // them.
            if (work.windowBounded || j == 0)
                ScorePhraseCell(work, j, k);
            else
                clearCell(work.cell(j, k));
        }
    }
}

// Each cell is matched once; a repeated call would otherwise rebuild it and lose matches added
// since. The phrase data serves CJK languages only while the sorted index is not open.
void ScorePhraseCell(PhraseModelWork& work, int32_t column, int32_t length)
{
    if (work.cellDone[work.cellNumber(column, length)] == 2)
        return;
    work.cellDone[work.cellNumber(column, length)] = 2;
    if (work.language == OcrThai)
        MatchThaiWord(work, column, length);
    else if (isCjkLanguage(work.language) && starDictIndexIsOpen())
        MatchPhraseFromSortedIndex(work, column, length);
    else if (isCjkLanguage(work.language))
        MatchPhraseFromDictionary(work, column, length);
    else
        clearCell(work.cell(column, length));
}

void MatchPhraseFromDictionary(PhraseModelWork& work, int32_t column, int32_t length)
{
    clearCell(work.cell(column, length));
    if (anyNonPhrase(work, column, length))
        return;
    forEachPhraseStart(work, column, [&](uint8_t first, char16_t unit) {
        const std::optional<ByteReader> records = phraseRecordsOf(unit);
        if (!records)
            return;
        forEachPhraseRecord(*records, [&](ByteReader tail) {
            // A record holds the characters after the first, high byte first. A run of three needs
            // a tail of 4 bytes, read at offsets 0 and 2.
            if (tail.size() == 2u * static_cast<size_t>(length - 1))
                matchTail(work, column, length, first,
                    [&](int32_t t) { return tail.u16be(2u * static_cast<uint32_t>(t - 1)); });
            return true;
        });
    });
    if (work.language == OcrJapanese)
        addInflections(work, column, length);
    finishCell(work.cell(column, length), length, 30);
}

void MatchPhraseFromSortedIndex(PhraseModelWork& work, int32_t column, int32_t length)
{
    clearCell(work.cell(column, length));
    if (length < 2 || anyNonPhrase(work, column, length))
        return;
    const std::optional<WordGroup> group
        = starDictWordGroup(ocrEngineState().file(EngineDataFile::StarDictIndex).reader(), static_cast<size_t>(length));
    if (group) {
        forEachPhraseStart(work, column, [&](uint8_t first, char16_t unit) {
            const std::u16string_view key(&unit, 1);
            uint32_t low = 0, high = group->count;
            // Finds the first word that does not sort before the key; the words that compare equal
            // to this one character follow from there.
            while (low < high) {
                const uint32_t middle = low + (high - low) / 2;
                if (compareWithIndexWord(key, group->word(middle)) > 0)
                    low = middle + 1;
                else
                    high = middle;
            }
            for (uint32_t r = low; r < group->count && compareWithIndexWord(key, group->word(r)) == 0; ++r) {
                const ByteReader record = group->word(r);
                // Comparing equal is not enough: the word must begin with this very character,
                // since the choice number names this candidate. Unlike the phrase data, these
                // records include the first character and store the low byte first, so character t
                // is at byte 2t.
                if (record.u16le(0) != unit)
                    continue;
                matchTail(work, column, length, first,
                    [&](int32_t t) { return record.u16le(2u * static_cast<uint32_t>(t)); });
            }
        });
    }
    // This also runs when the index has no words of this length, so inflected forms do not depend
    // on it.
    if (work.language == OcrJapanese)
        addInflections(work, column, length);
    finishCell(work.cell(column, length), length, 30);
}

void MatchThaiWord(PhraseModelWork& work, int32_t column, int32_t length)
{
    PhraseCell& cell = work.cell(column, length);
    clearCell(cell);
    if (anyNonPhrase(work, column, length))
        return;
    std::u16string word;
    int64_t sum = 0;
    for (int32_t t = 0; t < length; ++t) {
        const PhraseCell& cluster = work.cell(column + t, 1);
        // The values of a Thai cell are the codes of one cluster, not alternatives, so all of them
        // join the word, and only the first score counts.
        for (uint16_t i = 0; i < cluster.count; ++i)
            word += static_cast<char16_t>(cluster.values[i]);
        sum += cluster.scores[0];
    }
    if (LookupThaiWord(ocrEngineState().file(EngineDataFile::WordDictionary).reader(), word) != 0)
        return;
    // Zero from the lookup means the word was found. With no alternatives to number, the only
    // match has choice 0. A run of four is then lowered by 10 * 16 = 160.
    insertMatch(cell, 0, static_cast<int32_t>(sum / length));
    finishCell(cell, length, 10);
}

// The order is fixed, as each step works on what the one before it left in the work.
void BuildPhraseReadings(PhraseModelWork& work)
{
    BuildPhraseCells(work);
    SegmentPhraseLattice(work);
    CollectBestSegmentations(work);
    ExpandSegmentations(work);
}
