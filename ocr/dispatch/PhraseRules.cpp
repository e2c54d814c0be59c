// The phrase model's rules over the readings of a window: Korean words whose particles and endings
// no phrase holds, whole marked windows, Chinese personal names and a short first word joined with
// the word after it.

#include "ocr/core/OcrModeMask.h"
#include "ocr/dispatch/ChineseFamilyNames.h"
#include "ocr/dispatch/PhraseLookup.h"
#include "ocr/dispatch/PhraseModelWork.h"
#include "ocr/words/BaseForms.h"

#include <algorithm>
#include <string>

namespace {

// The Korean check tries this many leading candidates of each character.
constexpr int kKoreanCandidates = 2;

// A window of the same line read on its own, never bounded; none when it cannot be allocated.
std::unique_ptr<PhraseModelWork> readSubWindow(const PhraseModelWork& work, int32_t start, int32_t end)
{
    // The sub-window shares the line's characters, and start and end are positions in the line,
    // not in the parent window.
    std::unique_ptr<PhraseModelWork> sub = AllocPhraseModelWork(work.language, work.lineChars, start, end, false);
    if (sub != nullptr) {
        // The orientation is copied before BuildPhraseReadings runs, so the sub-window is read in
        // the same direction as its parent.
        sub->orientation = work.orientation;
        BuildPhraseReadings(*sub);
    }
    return sub;
}

// Reads the first cell without a check, so the reading must hold at least one word.
int32_t firstWordLength(const PhraseModelWork& work, const PhraseReading& reading)
{
    return work.lengthOf(reading.words.cells[0]);
}

// A failed allocation and a window without readings count alike, so callers may take readings[0]
// once this is true.
bool hasReading(const std::unique_ptr<PhraseModelWork>& sub)
{
    return sub != nullptr && !sub->readings.empty();
}

// The column counts from the window's start, not the line's. An index past the cell's candidates
// counts as outside, so a character with nothing recognised never joins a word.
bool outsideScripts(const PhraseModelWork& work, int32_t column, uint8_t index)
{
    const PhraseCell& cell = work.cells[static_cast<size_t>(column)];
    return index >= cell.count || IsOutsidePhraseScripts(static_cast<char16_t>(cell.values[index])) != 0;
}

// The average distance less a bonus that grows with the square of the length, never below 0. With
// sum 1200, length 3 and perLength 30 it is 400 - 270 = 130. The 64-bit arithmetic is narrowed
// only at the end.
int32_t lengthScore(int64_t sum, int32_t length, int32_t perLength)
{
    return static_cast<int32_t>(std::max<int64_t>(0, sum / length - int64_t {perLength} * length * length));
}

// Writes the run's reading [0, indexes.size()) as a match of its cell and a one-word reading at the
// position.
void putJoinedReading(PhraseModelWork& work, std::span<const uint8_t> indexes, int32_t perLength, size_t position)
{
    const auto length = static_cast<int32_t>(indexes.size());
    // The reading costs score times length, the same scale that cheapestReadings uses for longer
    // words. It goes in at the given position whatever its cost, so the caller decides the rank.
    const int32_t score = lengthScore(SumOfDistances(work, 0, indexes), length, perLength);
    const uint16_t at = PutPhraseMatch(work.cell(0, length), PhraseChoiceNumber(indexes), score);
    InsertPhraseReadingAt(
        work.readings, position, OneWordReading(work.cellNumber(0, length), at, int64_t {score} * length));
}

// The bonus per length is smaller for Thai: four codes take 160 off the average there and 480
// elsewhere.
int32_t perLengthOf(const PhraseModelWork& work)
{
    return work.language == OcrThai ? 10 : 30;
}

} // namespace

// Spells the whole window from the leading candidates and keeps each spelling that either Korean
// base-form check accepts, as a one-word reading ranked by cost.
void CheckKoreanWholeWindow(PhraseModelWork& work)
{
    const int32_t n = work.n;
    if (work.language != OcrKorean || n > work.maxPhraseLen)
        return;
    // The best reading is already one word over the whole window, so there is nothing to add.
    if (!work.readings.empty() && firstWordLength(work, work.readings[0]) == n)
        return;
    std::vector<uint8_t> limit(static_cast<size_t>(n));
    for (int32_t t = 0; t < n; ++t)
        limit[static_cast<size_t>(t)] = static_cast<uint8_t>(std::min<int>(work.cell(t, 1).count, kKoreanCandidates));
    // A character without candidates leaves no spelling of the whole window, and the loop below
    // would read a value its cell does not hold.
    if (std::find(limit.begin(), limit.end(), 0) != limit.end())
        return;
    PhraseCell& whole = work.cell(0, n);
    std::vector<uint8_t> choice(static_cast<size_t>(n), 0);
    std::u16string word(static_cast<size_t>(n), u'\0');
    std::u16string base;
    for (;;) {
        for (int32_t t = 0; t < n; ++t)
            word[static_cast<size_t>(t)]
                = static_cast<char16_t>(work.cell(t, 1).values[choice[static_cast<size_t>(t)]]);
        // Zero means a base form was found. The root words are tried only when the grammar check
        // fails.
        const bool accepted = DeriveKoreanBaseFormByGrammar(OcrKorean, word, base) == 0
            || DeriveKoreanBaseFormByRootWords(OcrKorean, word, base) == 0;
        const int64_t number = PhraseChoiceNumber(choice);
        if (accepted && !PhraseCellHasMatch(whole, number) && whole.count < kPhraseCandidates) {
            const int32_t score = lengthScore(SumOfDistances(work, 0, choice), n, 30);
            // The reading names slot whole.count before the match is written, so the match must
            // land in that slot. A reading too dear for the list leaves the cell untouched, and no
            // match is stored that nothing refers to.
            if (InsertPhraseReading(
                    work.readings, OneWordReading(work.cellNumber(0, n), whole.count, int64_t {score} * n))) {
                // Only the first match sets the best score; a cell that already has matches keeps
                // its own.
                if (whole.count == 0)
                    whole.best = score;
                PutPhraseMatch(whole, number, score);
            }
        }
        if (whole.count >= kPhraseCandidates)
            return;
        // Counts up like an odometer with the last character fastest. With limits 2, 1, 2 the
        // choices run 000, 001, 100, 101, and then the carry passes the first character and ends
        // the search.
        int32_t t = n - 1;
        while (t >= 0 && ++choice[static_cast<size_t>(t)] >= limit[static_cast<size_t>(t)])
            choice[static_cast<size_t>(t--)] = 0;
        if (t < 0)
            return;
    }
}

// For a bounded window, turns readings cut into several words into matches of the whole window, so
// that the marked text counts as one word.
void AddWholeWindowReadings(PhraseModelWork& work)
{
    const int32_t n = work.n;
    if (!work.windowBounded || n > work.maxPhraseLen)
        return;
    PhraseCell& whole = work.cell(0, n);
    // The index moves on only when a reading stays, because erasing brings the next one to the
    // same place. Once the cell is full, the remaining readings keep their cuts.
    for (size_t i = 0; i < work.readings.size() && whole.count < kPhraseCandidates;) {
        if (firstWordLength(work, work.readings[i]) == n) {
            ++i;
            continue;
        }
        const std::vector<uint8_t> indexes = ReadingIndexes(work, work.readings[i]);
        const int64_t number = PhraseChoiceNumber(indexes);
        // Two cuts can pick the same characters. The later one would repeat a match the whole cell
        // already holds, so it is dropped.
        if (PhraseCellHasMatch(whole, number)) {
            work.readings.erase(work.readings.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        const int32_t score = lengthScore(SumOfDistances(work, 0, indexes), n, perLengthOf(work));
        const uint16_t at = PutPhraseMatch(whole, number, score);
        // Replaced in place: the reading keeps its rank even where its new cost would sort it
        // elsewhere.
        work.readings[i] = OneWordReading(work.cellNumber(0, n), at, int64_t {score} * n);
        ++i;
    }
}

// Joins a family name with the one or two characters after it and puts the result ahead of the
// other readings. Returns 0 when the rule does not apply and 1 once the given name has been read.
int ApplyChineseNameRule(PhraseModelWork& work)
{
    const uint16_t language = work.language;
    if ((language != OcrChineseBig5 && language != OcrChineseGb) || work.windowBounded || work.readings.empty()
        || work.n < 2 || firstWordLength(work, work.readings[0]) != 1)
        return 0;
    const int32_t start = work.windowStart, end = work.windowEnd, n = work.n;
    const PageNode* family = work.lineChars[static_cast<size_t>(start)];
    if (family == nullptr || family->candCount == 0
        || !IsChineseFamilyName(family->candCodes[0], language == OcrChineseGb, ChineseFamilyNameList::Common))
        return 0;
    // If the text after the family name opens with a word of three or more characters, it is taken
    // as ordinary text and not as a given name.
    const std::unique_ptr<PhraseModelWork> after = readSubWindow(work, start + 1, std::min(start + 12, end));
    if (hasReading(after) && firstWordLength(*after, after->readings[0]) >= 3)
        return 0;
    // One character follows by default. A window of exactly three takes both; a longer one takes
    // the second only if the text from it on opens with a one-character word. With start 5 and n
    // 6, such a word at 7 gives the name 5 to 7.
    int32_t nameEnd = start + 1;
    if (n == 3) {
        nameEnd = start + 2;
    } else if (n >= 4) {
        const std::unique_ptr<PhraseModelWork> rest = readSubWindow(work, start + 2, std::min(start + 13, end));
        if (hasReading(rest) && firstWordLength(*rest, rest->readings[0]) == 1)
            nameEnd = start + 2;
    }
    for (int32_t i = start + 1; i <= nameEnd; ++i) {
        // The name stops before the first character whose leading candidate is outside the
        // scripts. If that is the one right after the family name, the rule gives up below.
        if (outsideScripts(work, i - start, 0)) {
            nameEnd = i - 1;
            break;
        }
    }
    if (nameEnd == start)
        return 0;
    const std::unique_ptr<PhraseModelWork> given = readSubWindow(work, start + 1, nameEnd);
    if (given == nullptr)
        return 0;
    for (size_t c = 0; c < given->readings.size(); ++c) {
        // Index 0 stands for the family name's leading candidate, the one checked against the
        // list; the given name's indexes follow it.
        std::vector<uint8_t> indexes {0};
        const std::vector<uint8_t> name = ReadingIndexes(*given, given->readings[c]);
        indexes.insert(indexes.end(), name.begin(), name.end());
        // Position c puts the names first in the order of their own readings and pushes the
        // earlier readings back, the last ones off a full list.
        putJoinedReading(work, indexes, 30, c);
    }
    return 1;
}

// Adds one further reading that joins a short first word with the word or two after it, whatever
// their joint cost.
void ApplyWordExtensionRule(PhraseModelWork& work)
{
    if (work.language == OcrKorean || work.windowBounded || work.readings.empty() || work.n < 2)
        return;
    const int32_t start = work.windowStart, end = work.windowEnd;
    std::vector<uint8_t> joined = FirstWordIndexes(work, work.readings[0]);
    const auto firstLength = static_cast<int32_t>(joined.size());
    if (firstLength > 3 || (firstLength == 1 && outsideScripts(work, 0, joined[0])))
        return;
    // The first word of the window from `from` on; empty when it cannot be read.
    const auto firstWordFrom = [&](int32_t from) -> std::pair<std::vector<uint8_t>, bool> {
        if (from > end)
            return {};
        // The following text is read afresh from that position, so its first word need not match
        // the cut in the best reading.
        const std::unique_ptr<PhraseModelWork> sub
            = readSubWindow(work, from, std::min(end, from + work.maxPhraseLen - 1));
        if (!hasReading(sub))
            return {};
        std::vector<uint8_t> word = FirstWordIndexes(*sub, sub->readings[0]);
        const bool inside = word.size() > 1 || !outsideScripts(*sub, 0, word[0]);
        return {std::move(word), inside};
    };
    const auto [second, secondInside] = firstWordFrom(start + firstLength);
    if (second.empty() || !secondInside)
        return;
    joined.insert(joined.end(), second.begin(), second.end());
    // Two single characters may take a third word as well: lengths 1, 1 and 2 give a joined word
    // of four.
    if (second.size() == 1 && firstLength == 1) {
        const auto [third, thirdInside] = firstWordFrom(start + 2);
        if (!third.empty() && thirdInside)
            joined.insert(joined.end(), third.begin(), third.end());
    }
    // A joined word longer than the longest phrase has no cell to hold it.
    if (static_cast<int32_t>(joined.size()) > work.maxPhraseLen || static_cast<int32_t>(joined.size()) > work.n)
        return;
    // Position 1 leaves the best reading first and offers the joined word right after it.
    putJoinedReading(work, joined, perLengthOf(work), 1);
}
