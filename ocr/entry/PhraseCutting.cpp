/*
 * Finds which characters of a recognised line belong to the phrase the pen pointed at.
 * CutNextPhrase is the core: it reads one word from a start index and says where it stopped, and
 * the choosers call it again from there until a phrase fits the point. CutPhraseAtPoint recognises
 * the line itself and writes text and boxes, while the two boundary functions take records already
 * read and answer an index. Records count rows from the top and phrase boxes from the bottom, so
 * rows are flipped with imageHeight - 1 - row where the two meet.
 */
#include "ocr/entry/PhraseCutting.h"

#include "ocr/core/LineRecognitionStages.h"
#include "ocr/core/OcrEngineState.h"
#include "ocr/core/OcrResultCodes.h"
#include "ocr/dispatch/LineResults.h"
#include "ocr/dispatch/PhraseLookup.h"
#include "ocr/dispatch/TextHelpers.h"
#include "ocr/entry/LetterClasses.h"
#include "ocr/entry/PhraseList.h"

#include <algorithm>
#include <array>
#include <new>
#include <string>
#include <vector>

namespace {

constexpr int32_t kFar = 9999;
constexpr int32_t kLineRecords = 512;

// Signs that belong to the phrase beside them: openers before its start, closers after its end.
constexpr std::array<uint16_t, 7> kAsciiOpeners {0x22, 0x24, 0x27, 0x28, 0x3C, 0x5B, 0x7B};
constexpr std::array<uint16_t, 12> kAsciiClosers {
    0x21, 0x22, 0x25, 0x27, 0x29, 0x2C, 0x2E, 0x3B, 0x3E, 0x3F, 0x5D, 0x7D};
constexpr std::array<uint16_t, 12> kCjkOpeners {
    0x22, 0x24, 0x27, 0x28, 0x3C, 0x5B, 0x7B, 0x201D, 0x300C, 0x300E, 0xFE35, 0xFE41};
constexpr std::array<uint16_t, 20> kCjkClosers {0x21, 0x22, 0x25, 0x27, 0x29, 0x2C, 0x2E, 0x3B, 0x3E, 0x3F, 0x5D, 0x7D,
    0x201D, 0x3002, 0x3005, 0x300D, 0x300F, 0xFE36, 0xFE42, 0xFF0C};

template <size_t N> bool listed(const std::array<uint16_t, N>& list, uint16_t unit)
{
    return std::ranges::find(list, unit) != list.end();
}

uint16_t codeOf(std::span<const OcrCharResult> line, int32_t i)
{
    return line[static_cast<size_t>(i)].codes[0];
}

// Answers false outside the line, so callers can look one or two records to either side without a
// range check of their own.
bool letterAt(std::span<const OcrCharResult> line, int32_t i, uint16_t language)
{
    return i >= 0 && static_cast<size_t>(i) < line.size() && IsLetterOfLanguage(codeOf(line, i), language) != 0;
}

bool isApostrophe(uint16_t unit)
{
    return unit == u'\'' || unit == 0x2019;
}

// A hyphen between two letters that joins them: its gaps within the threshold and within twice
// the gaps between the letters beside it.
bool hyphenJoins(std::span<const OcrCharResult> line, int32_t i, uint16_t language, int32_t threshold)
{
    if (!letterAt(line, i - 1, language) || !letterAt(line, i + 1, language))
        return false;
    const auto& at = [&](int32_t k) -> const OcrCharResult& { return line[static_cast<size_t>(k)]; };
    const int32_t before = at(i).left - at(i - 1).right, after = at(i + 1).left - at(i).right;
    // With neighbour letters 3 apart the limit is 6, so a gap of 7 splits the word even under a
    // threshold of 8. Touching or overlapping letters still allow 2, and a lone letter on a side
    // has no gap to compare with.
    const int32_t beforeLimit
        = letterAt(line, i - 2, language) ? std::max(2 * (at(i - 1).left - at(i - 2).right), 2) : kFar;
    const int32_t afterLimit
        = letterAt(line, i + 2, language) ? std::max(2 * (at(i + 2).left - at(i + 1).right), 2) : kFar;
    return before <= threshold && after <= threshold && before <= beforeLimit && after <= afterLimit;
}

void widen(PageBox& box, const OcrCharResult& record, int32_t imageHeight)
{
    box.left = static_cast<int16_t>(std::min<int32_t>(box.left, record.left));
    box.right = static_cast<int16_t>(std::max<int32_t>(box.right, record.right));
    // After the flip the top takes the larger value: in an image 100 rows high, record row 20
    // becomes 79. The empty box 30000, 0, 0, 30000 is set up so that the first record gives it its
    // sides.
    box.top = static_cast<int16_t>(std::max<int32_t>(box.top, imageHeight - 1 - record.top));
    box.bottom = static_cast<int16_t>(std::min<int32_t>(box.bottom, imageHeight - 1 - record.bottom));
}

PageBox unite(const PageBox& a, const PageBox& b)
{
    return {std::min(a.left, b.left), std::max(a.top, b.top), std::max(a.right, b.right), std::min(a.bottom, b.bottom)};
}

// The texts joined by a space, cut to a phrase buffer without splitting a surrogate pair.
std::u16string joined(std::u16string_view a, std::u16string_view b)
{
    std::u16string text(a);
    text += u' ';
    text += b;
    if (text.size() > static_cast<size_t>(kPhraseUnits)) {
        text.resize(static_cast<size_t>(kPhraseUnits));
        // The cut may fall after the first half of a pair; dropping that half leaves 126 units.
        if (text.back() >= 0xD800 && text.back() <= 0xDBFF)
            text.pop_back();
    }
    return text;
}

std::u16string_view textOf(const CutPhrase& phrase)
{
    return {phrase.text.data(), static_cast<size_t>(phrase.length)};
}

enum class Choice { Found, BeyondReach, RanOut };

// The first phrase that begins at or just after x: one that reaches the point, one that starts at
// most a line height beyond it, or one that ends before it nearer than the next letter and within
// two line heights. Arabic lines run right to left.
Choice choosePhraseFrom(int32_t imageHeight, uint16_t language, int32_t threshold, std::span<const OcrCharResult> line,
    int32_t x, int32_t lineHeight, CutPhrase& phrase)
{
    const bool rightToLeft = language == OcrArabic;
    int32_t start = 0;
    while (CutNextPhrase(imageHeight, language, threshold, line, start, phrase) > 0) {
        // In Arabic a phrase starts at its right edge, so both distances swap sides. A positive
        // beyond means the phrase starts after the point in reading order, a positive behind that
        // it ended before it.
        const int32_t beyond = rightToLeft ? x - phrase.box.right : phrase.box.left - x;
        const int32_t behind = rightToLeft ? phrase.box.left - x : x - phrase.box.right;
        // Phrases come in reading order, so the first one that starts past the point ends the
        // search, near or far.
        if (beyond > 0)
            return beyond <= lineHeight ? Choice::Found : Choice::BeyondReach;
        if (behind <= 0)
            return Choice::Found;
        int32_t toNextLetter = kFar;
        for (int32_t i = phrase.next; static_cast<size_t>(i) < line.size(); ++i)
            if (letterAt(line, i, language)) {
                const OcrCharResult& r = line[static_cast<size_t>(i)];
                toNextLetter = rightToLeft ? x - r.right : r.left - x;
                break;
            }
        // With a line height of 20, a phrase ending at 100 and x at 130, behind is 30 and must
        // stay below 42. A next letter at 170 is 40 away, so this phrase wins; one at 150 is only
        // 20 away, so the search moves on to the phrase there.
        if (behind < toNextLetter && behind < 2 * lineHeight + 2)
            return Choice::Found;
        start = phrase.next;
    }
    return Choice::RanOut;
}

// The first phrase whose box holds the point; none once a phrase starts beyond it.
bool choosePhraseHolding(int32_t imageHeight, uint16_t language, int32_t threshold, std::span<const OcrCharResult> line,
    int32_t x, int32_t y, CutPhrase& phrase)
{
    const bool rightToLeft = language == OcrArabic;
    const int32_t rowFromBottom = imageHeight - 1 - y;
    int32_t start = 0;
    while (CutNextPhrase(imageHeight, language, threshold, line, start, phrase) > 0) {
        const PageBox& b = phrase.box;
        if (b.left <= x && x <= b.right && b.bottom <= rowFromBottom && rowFromBottom <= b.top)
            return true;
        if (rightToLeft ? b.right < x : b.left > x)
            return false;
        start = phrase.next;
    }
    return false;
}

// Range mode: the letters of the records that x..x2 covers by more than half, with the hyphens and
// spaces between letters. -4 for one character or none.
int writeRange(std::span<const OcrCharResult> line, uint16_t language, int32_t x, int32_t x2, int32_t imageHeight,
    bool halve, PhraseListWriter& writer)
{
    std::vector<int32_t> taken;
    for (int32_t i = 0; static_cast<size_t>(i) < line.size(); ++i) {
        const OcrCharResult& r = line[static_cast<size_t>(i)];
        if (r.left > x2)
            break;
        const int32_t overlap = std::min(r.right, x2) - std::max(r.left, x) + 1;
        // The overlap is measured against the narrower of record and range. A record 10..19 needs
        // 6 shared columns (12 > 10 holds, 10 > 10 does not), while a range 12..15 inside a record
        // 10..29 shares 4 and passes with 8 > 4.
        if (2 * overlap > std::min(r.right - r.left, x2 - x) + 1)
            taken.push_back(i);
    }
    std::u16string text;
    PageBox box {30000, 0, 0, 30000};
    for (size_t k = 0; k < taken.size() && text.size() < static_cast<size_t>(kPhraseUnits); ++k) {
        const int32_t i = taken[k];
        const uint16_t code = codeOf(line, i);
        const bool letter = letterAt(line, i, language);
        if (!letter) {
            if (code != u'-' && code != u' ')
                continue;
            // The record taken just before must be a letter, so a, space, hyphen, space, b gives
            // "a b": the hyphen and the second space do not follow a letter.
            const bool afterLetter = k > 0 && letterAt(line, taken[k - 1], language);
            const bool letterLater = std::any_of(taken.begin() + static_cast<std::ptrdiff_t>(k) + 1, taken.end(),
                [&](int32_t j) { return letterAt(line, j, language); });
            if (!afterLetter || !letterLater)
                continue;
        }
        text += static_cast<char16_t>(code);
        if (code != u' ')
            widen(box, line[static_cast<size_t>(i)], imageHeight);
    }
    if (text.size() <= 1)
        return OcrLineFailed;
    writer.writeRecord(phraseBoxOf(box, imageHeight, halve), text);
    return 0;
}

int32_t heightOf(const PageNode& line)
{
    return line.box.top - line.box.bottom;
}

} // namespace

std::span<const OcrCharResult> RecordsOfLine(const OcrCharResult* list, int32_t capacity)
{
    size_t n = 0;
    // The capacity also stops the count, so a list without an end record is not read past its
    // buffer. A null list gives an empty span.
    while (list != nullptr && n < static_cast<size_t>(std::max(capacity, 0)) && !list[n].isEnd())
        ++n;
    return {list, n};
}

int32_t LineGapThreshold(std::span<const OcrCharResult> line)
{
    int32_t narrowest = kFar;
    for (const OcrCharResult& r : line)
        if (r.codes[0] == u' ')
            narrowest = std::min(narrowest, std::max(r.right - r.left, 0));
    // A narrowest space of 2 gives 2 and one of 10 gives 8. A line without spaces gives 7999,
    // which leaves the hyphen test to the gaps of the neighbouring letters.
    return 4 * narrowest < 10 ? 2 : 4 * narrowest / 5;
}

// For the records of "don't go" the first call answers 5 with first 0 and next 5; the call from 5
// skips the space and answers 2 with first 6 and next 8. When something was cut, next lies past
// start, so a loop that restarts from it comes to an end.
int32_t CutNextPhrase(int32_t imageHeight, uint16_t language, int32_t gapThreshold, std::span<const OcrCharResult> line,
    int32_t start, CutPhrase& phrase)
{
    phrase = CutPhrase {};
    const auto n = static_cast<int32_t>(line.size());
    int32_t i = std::max(start, 0);
    while (i < n && !letterAt(line, i, language) && !IsAsciiDigit(codeOf(line, i)))
        ++i;
    for (; i < n; ++i) {
        const uint16_t code = codeOf(line, i);
        bool take = letterAt(line, i, language) || IsAsciiDigit(code);
        // An apostrophe or hyphen can continue a phrase but not begin one. An apostrophe without a
        // letter after it ends the phrase, and the next cut skips it.
        if (!take && phrase.length > 0 && isApostrophe(code))
            take = letterAt(line, i + 1, language);
        if (!take && phrase.length > 0 && code == u'-')
            take = hyphenJoins(line, i, language, gapThreshold);
        // The length test comes before the store, so the last of the 128 units stays free for the
        // closing 0.
        if (!take || phrase.length == kPhraseUnits)
            break;
        if (phrase.length == 0)
            phrase.first = i;
        phrase.text[static_cast<size_t>(phrase.length++)] = static_cast<char16_t>(code);
        widen(phrase.box, line[static_cast<size_t>(i)], imageHeight);
    }
    phrase.text[static_cast<size_t>(phrase.length)] = 0;
    phrase.next = i;
    return phrase.length;
}

int CutPhraseAtPoint(PageNodePool* pool, int32_t lineIndex, int32_t x, int32_t x2, int32_t y, int32_t interpolation,
    const BitmapPTR& page, OcrModeMask mask, std::span<uint16_t> phraseList, int32_t* firstWordRect)
{
    PhraseListWriter writer(phraseList);
    const uint16_t language = languageOfMask(mask);
    if (pool == nullptr || page.header == nullptr)
        return OcrFailure;
    if (language >= OcrChineseBig5 && language <= OcrKorean)
        return OcrNoLanguageData;
    PageNode* line = FindLineByIndex(*pool, lineIndex);
    if (line == nullptr)
        return OcrNoLine;
    std::vector<OcrCharResult> list;
    try {
        list.resize(kLineRecords);
    } catch (const std::bad_alloc&) {
        return OcrFailure;
    }
    // The mask goes in as the caller gave it; its orientation bits are not set from the line here,
    // as they are in the whole-line functions.
    const int recognized
        = ocrEngineState().values.stages->recognizeLineToResults(*pool, line, mask, list.data(), kLineRecords, page);
    if (recognized < 0)
        return recognized;
    const std::span<const OcrCharResult> records = RecordsOfLine(list.data(), kLineRecords);
    const int32_t imageHeight = page.header->height, threshold = LineGapThreshold(records);
    const bool halve = interpolation > 0;
    // This test comes before the one for -2, so with x at 0 or above, -2 is not taken for the end
    // of a range.
    if (x2 >= x)
        return writeRange(records, language, x, x2, imageHeight, halve, writer) < 0 ? OcrLineFailed : recognized;

    CutPhrase chosen;
    const bool found = x2 == -2
        ? choosePhraseFrom(imageHeight, language, threshold, records, x, heightOf(*line), chosen) == Choice::Found
        : choosePhraseHolding(imageHeight, language, threshold, records, x, y, chosen);
    if (!found)
        return OcrLineFailed;

    CutPhrase following, further;
    const bool hasFollowing = CutNextPhrase(imageHeight, language, threshold, records, chosen.next, following) > 0;
    // The third phrase is cut only when one of the first two is a single character, as only then
    // can it enter a record.
    const bool hasFurther = hasFollowing && (chosen.length == 1 || following.length == 1)
        && CutNextPhrase(imageHeight, language, threshold, records, following.next, further) > 0;

    const bool firstHoldsTwo = chosen.length == 1 && hasFollowing;
    const std::u16string first
        = firstHoldsTwo ? joined(textOf(chosen), textOf(following)) : std::u16string(textOf(chosen));
    const PageBox firstBox = firstHoldsTwo ? unite(chosen.box, following.box) : chosen.box;
    const PhraseBox firstOut = phraseBoxOf(firstBox, imageHeight, halve);
    writer.writeRecord(firstOut, first);
    // Filled from the box even when the list had no room for the record; the pointer must be null
    // or lead to four values.
    if (firstWordRect != nullptr) {
        firstWordRect[0] = firstOut.left;
        firstWordRect[1] = firstOut.top;
        firstWordRect[2] = firstOut.right;
        firstWordRect[3] = firstOut.bottom;
    }

    // "have", "a", "dog" gives "have" and then "have a dog"; "good", "old", "dog" gives "good" and
    // then "good old". Without a phrase to add, record 1 stands alone.
    if (firstHoldsTwo ? hasFurther : hasFollowing) {
        std::u16string second;
        PageBox secondBox = firstBox;
        if (firstHoldsTwo) {
            second = joined(first, textOf(further));
            secondBox = unite(secondBox, further.box);
        } else if (following.length == 1 && hasFurther) {
            second = joined(first, joined(textOf(following), textOf(further)));
            secondBox = unite(unite(secondBox, following.box), further.box);
        } else {
            second = joined(first, textOf(following));
            secondBox = unite(secondBox, following.box);
        }
        writer.writeRecord(phraseBoxOf(secondBox, imageHeight, halve), second);
    }
    return recognized;
}

int FindAlphabeticPhraseBoundary(int32_t imageHeight, uint16_t language, const PageNode& line, int32_t x,
    int32_t gapThreshold, std::span<const OcrCharResult> records, bool start)
{
    CutPhrase phrase;
    const Choice choice = choosePhraseFrom(imageHeight, language, gapThreshold, records, x, heightOf(line), phrase);
    if (choice != Choice::Found)
        return choice == Choice::BeyondReach ? OcrNoLine : OcrFailure;
    // For the records ( c a t ) , the phrase is 1..3, so the start moves to 0 and the end to 4.
    // One sign at most is taken on a side, so the comma stays out.
    if (start) {
        int32_t index = phrase.first;
        if (index > 0 && listed(kAsciiOpeners, codeOf(records, index - 1)))
            --index;
        return index;
    }
    int32_t index = phrase.next - 1;
    CutPhrase following;
    // A one-character phrase takes the phrase after it along, as record 1 does in
    // CutPhraseAtPoint.
    if (phrase.length == 1 && CutNextPhrase(imageHeight, language, gapThreshold, records, phrase.next, following) > 0)
        index = following.next - 1;
    if (static_cast<size_t>(index + 1) < records.size() && listed(kAsciiClosers, codeOf(records, index + 1)))
        ++index;
    return index;
}

int FindCjkPhraseBoundary(int orientation, uint16_t language, const PageNode& line, int32_t point,
    std::span<const OcrCharResult> records, bool start)
{
    if (records.empty())
        return OcrFailure;
    const bool vertical = orientation == 32;
    const auto startOf = [&](const OcrCharResult& r) { return vertical ? r.top : r.left; };
    const auto endOf = [&](const OcrCharResult& r) { return vertical ? r.bottom : r.right; };
    const int32_t lineHeight = line.box.top - line.box.bottom + 1;
    const auto n = static_cast<int32_t>(records.size());

    int32_t index = n - 1; // a point beyond the last record takes the last one
    for (int32_t i = 0; i < n; ++i) {
        const OcrCharResult& r = records[static_cast<size_t>(i)];
        if (point < startOf(r)) {
            // The point lies in front of record i. If the previous record ends at 100, this one
            // starts at 120 and the point is 108, the distances are 8 and 12 and the previous one
            // wins; a tie goes to this one.
            const int32_t toPrevious = i > 0 ? point - endOf(records[static_cast<size_t>(i - 1)]) : kFar;
            const int32_t toThis = startOf(r) - point;
            if (std::min(toPrevious, toThis) >= lineHeight)
                return 0;
            index = i > 0 && toPrevious < toThis ? i - 1 : i;
            break;
        }
        if (point <= endOf(r)) {
            index = i;
            break;
        }
    }

    const auto inPhraseScripts = [&](int32_t i) { return IsOutsidePhraseScripts(codeOf(records, i)) == 0; };
    if (start) {
        // Other languages keep the single record. The growth must come before the sign test, which
        // looks at the record beside the whole phrase.
        if (language == OcrKorean)
            while (index > 0 && inPhraseScripts(index - 1))
                --index;
        if (index > 0 && listed(kCjkOpeners, codeOf(records, index - 1)))
            --index;
        return index;
    }
    if (language == OcrKorean)
        while (index + 1 < n && inPhraseScripts(index + 1))
            ++index;
    if (index + 1 < n && listed(kCjkClosers, codeOf(records, index + 1)))
        ++index;
    return index;
}
