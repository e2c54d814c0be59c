/*
 * Turns the process's flat run of 16-bit values into character objects or plain records, and frees
 * a filled result record. Both builders read through forEachCharacter, so they agree on where a
 * character ends and which one is incomplete. Inside a visit, a return skips only that character
 * and the walk goes on. BuildCharList keeps each box as it comes, whereas
 * CharRecordsFromFlatResult turns it by the turn type.
 */
#include "ocr/entry/glimmet/GlimmetResults.h"

#include "ocr/entry/glimmet/FullWidthCodes.h"

#include <algorithm>
#include <cstdlib>

namespace {

// A character's values before its candidates: left, top, right, bottom, count.
constexpr size_t kCharHead = 5;
// The candidates BuildCharList turns full-width besides the first one.
constexpr int32_t kConvertedCandidates = 10;

// Calls visit(values) for each whole character of the flat result, values starting at its left
// edge and holding its head and every candidate it claims; a character cut off by the end of the
// span ends the walk.
template <typename Visit> void forEachCharacter(std::span<const uint16_t> flat, Visit visit)
{
    size_t at = 0;
    while (at < flat.size() && flat[at] != kFlatResultEnd) {
        // The head's size is tested first, because its count can be read only when the head is
        // whole. A count of 3 makes 8 values; with 7 left the walk ends.
        if (flat.size() - at < kCharHead || flat.size() - at - kCharHead < flat[at + 4])
            return;
        const size_t length = kCharHead + flat[at + 4];
        visit(flat.subspan(at, length));
        at += length;
    }
}

} // namespace

void BuildCharList(std::span<const uint16_t> flat, OcrCharList& list, bool convertFlag, const PenOptionRecord& options)
{
    list.DeleteAll();
    const int32_t page = convertFlag ? -1 : FullWidthPageOfLanguageId(options.primaryId);
    forEachCharacter(flat, [&](std::span<const uint16_t> values) {
        // A right edge one less than the left is an empty box. The cast keeps the 16-bit wrap, so
        // left 0 matches right 0xFFFF.
        if (values[2] == static_cast<uint16_t>(values[0] - 1))
            return;
        auto* character = new (std::nothrow) COCRChar;
        if (character == nullptr)
            return;
        const uint16_t count = values[4];
        const size_t kept = std::min<size_t>(count, COCRChar::kCandidateSlots);
        // The claimed count is stored even above kCandidateSlots, so readers must limit themselves
        // to the slots.
        character->candidateCount = count;
        std::copy_n(values.begin() + kCharHead, kept, character->candidates.begin());
        character->left = values[0];
        character->top = values[1];
        character->right = values[2];
        character->bottom = values[3];
        character->code = count > 0 ? values[kCharHead] : 0;
        if (page >= 0) {
            ConvertToFullWidth(&character->code, 1, page);
            ConvertToFullWidth(character->candidates.data(), kConvertedCandidates, page);
        }
        // A list that did not take the character does not own it, so it is deleted here.
        if (list.AddTail(character) == nullptr)
            delete character;
    });
}

void CharRecordsFromFlatResult(
    std::span<const uint16_t> flat, std::span<CharRecord> records, int32_t width, int32_t height, int32_t turnType)
{
    if (records.empty())
        return;
    const int32_t w = width - 1;
    const int32_t h = height - 1;
    size_t written = 0;
    forEachCharacter(flat, [&](std::span<const uint16_t> values) {
        // The last slot is kept for the end record: a span of 5 takes 4 characters, and further
        // ones are dropped.
        if (written + 1 >= records.size())
            return;
        const int32_t left = values[0];
        const int32_t top = values[1];
        const int32_t right = values[2];
        const int32_t bottom = values[3];
        CharRecord record {values[4] > 0 ? values[kCharHead] : uint16_t {0}, 0, 0, 0, 0};
        auto edges = [&record](int32_t l, int32_t t, int32_t r, int32_t b) {
            record.left = static_cast<uint16_t>(l);
            record.top = static_cast<uint16_t>(t);
            record.right = static_cast<uint16_t>(r);
            record.bottom = static_cast<uint16_t>(b);
        };
        switch (turnType) {
        case 2:
            // Rows become columns counted from the right: with width 100, the box 10, 20, 30, 40
            // becomes 59, 10, 79, 30. Subtracting swaps near and far edges, so bottom gives the
            // new left.
            edges(w - bottom, left, w - top, right);
            break;
        case 3:
            edges(w - right, h - bottom, w - left, h - top);
            break;
        case 4:
            edges(top, h - right, bottom, h - left);
            break;
        default:
            edges(left, top, right, bottom);
            break;
        }
        records[written++] = record;
    });
    records[written] = CharRecord {};
}

int ReleaseGlimmetResult(GlimmetResultRecord* record)
{
    if (record == nullptr)
        return -1;
    // Picture and records go through std::free and the list through delete, to match how each is
    // allocated. Once cleared, the record can be released again, as freeing null does nothing.
    std::free(record->picture);
    if (record->chars != nullptr) {
        record->chars->DeleteAll();
        delete record->chars;
    }
    std::free(record->records);
    *record = GlimmetResultRecord();
    return 0;
}
