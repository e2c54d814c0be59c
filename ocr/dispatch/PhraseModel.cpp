/*
 * Turns a point or marked range on a recognised line into a list of word readings in 16-bit units.
 * The entry function picks a window of characters, builds a work record for it, lets the rules add
 * or change readings there, and finally writes the first word of each reading. The steps share
 * that one record, so their order matters. The estimate of a typical measure stands apart from
 * this path.
 */
#include "ocr/dispatch/PhraseModel.h"

#include "ocr/dispatch/PhraseLookup.h"
#include "ocr/image/PageTree.h"

#include <algorithm>

namespace {

constexpr uint16_t kListEnd = 0xFFFE;
constexpr uint16_t kRecordEnd = 0xFFFF;

// Tree boxes have their top at the larger value, so top takes the maximum and bottom the minimum.
PageBox unionOf(const PageBox& a, const PageBox& b)
{
    return PageBox {
        std::min(a.left, b.left), std::max(a.top, b.top), std::max(a.right, b.right), std::min(a.bottom, b.bottom)};
}

// Image pixels with rows from the top: along a vertical line the tree's columns are the image's
// rows.
std::array<int32_t, 4> imageBox(const PageBox& box, const PhraseModelWork& work, const PhraseOutput& output)
{
    // Flips the rows of a horizontal line: with a height of 100, a top of 80 becomes row 19 and a
    // bottom of 60 becomes row 39.
    const int32_t h = output.imageHeight - 1;
    std::array<int32_t, 4> values = work.orientation == 32
        ? std::array<int32_t, 4> {box.bottom, box.left, box.top, box.right}
        : std::array<int32_t, 4> {box.left, h - box.top, box.right, h - box.bottom};
    if (output.halve > 0)
        for (int32_t& v : values)
            v /= 2;
    return values;
}

struct WordToWrite {
    std::vector<uint16_t> codes;
    std::vector<PageBox> boxes;
};

WordToWrite firstWordOf(const PhraseModelWork& work, const PhraseReading& reading)
{
    WordToWrite word;
    const std::vector<uint8_t> indexes = FirstWordIndexes(work, reading);
    for (size_t t = 0; t < indexes.size(); ++t) {
        // The first word starts at column 0, so its characters are the first cells of row 1. A
        // Thai cell adds all its codes but one box, so there can be more codes than boxes.
        const PhraseCell& cell = work.cells[t];
        if (work.language == OcrThai) {
            for (uint16_t i = 0; i < cell.count; ++i)
                word.codes.push_back(static_cast<uint16_t>(cell.values[i]));
        } else {
            word.codes.push_back(static_cast<uint16_t>(cell.values[indexes[t]]));
        }
        word.boxes.push_back(cell.box);
    }
    return word;
}

} // namespace

int WritePhraseReadings(const PhraseModelWork& work, const PhraseOutput& output)
{
    std::span<uint16_t> out = output.out;
    size_t written = 0;
    const size_t readingCount = std::min<size_t>(work.readings.size(), 10);
    for (size_t r = 0; r < readingCount; ++r) {
        const WordToWrite word = firstWordOf(work, work.readings[r]);
        if (word.codes.empty())
            continue;
        const bool single = word.boxes.size() == 1;
        // A marked range drops readings that are a single code below 256 or begin outside the
        // phrase scripts; a point alone keeps them.
        if (single && output.rangeEnd != -2 && word.codes[0] < 256)
            continue;
        if (output.rangeEnd != -2 && IsOutsidePhraseScripts(word.codes[0]) != 0)
            continue;
        // Box, codes, the 0, the character boxes and the end mark: two characters with boxMode 1
        // need 4 + 2 + 1 + 8 + 1 = 16 units.
        const size_t need = 4 + word.codes.size() + 1 + (output.boxMode == 1 ? 4 * word.boxes.size() : 0) + 1;
        // Leaves room for the list's end mark. The first record that does not fit ends the list,
        // even if a later one is shorter.
        if (written + need + 1 >= out.size())
            break;
        PageBox wordBox = word.boxes.front();
        for (const PageBox& box : word.boxes)
            wordBox = unionOf(wordBox, box);
        std::array<int32_t, 4> last = imageBox(wordBox, work, output);
        for (const int32_t v : last)
            out[written++] = static_cast<uint16_t>(v);
        for (const uint16_t code : word.codes)
            out[written++] = code;
        out[written++] = 0;
        if (output.boxMode == 1) {
            for (const PageBox& box : word.boxes) {
                last = imageBox(box, work, output);
                for (const int32_t v : last)
                    out[written++] = static_cast<uint16_t>(v);
            }
        }
        out[written++] = kRecordEnd;
        // The two are equal only after the first record. For a word of several characters outside
        // Korean, the rectangle is that of its first character.
        if (output.rectOut != nullptr && written == need) {
            const std::array<int32_t, 4> rect
                = single || work.language == OcrKorean ? last : imageBox(word.boxes.front(), work, output);
            std::copy(rect.begin(), rect.end(), output.rectOut);
        }
    }
    if (!out.empty())
        out[written] = kListEnd;
    return written > 0 ? 1 : 0;
}

int ApplyCjkPhraseModel(BitmapPTR image, PageNodePool& pool, PageNode* line, OcrModeMask mode, int32_t x,
    int32_t rangeEnd, int32_t y, int32_t halve, std::span<uint16_t> out, int32_t* rectOut, int boxMode)
{
    // Written first, so that each early return leaves a valid empty list.
    if (!out.empty())
        out[0] = kListEnd;
    if (line == nullptr)
        return 0;
    const uint16_t language = languageOfMask(mode);
    const bool vertical = line->direction() == 1;
    if (vertical)
        SortPageChildren(line, 1);
    const auto p = static_cast<int16_t>(vertical ? y : x);
    const auto end = static_cast<int16_t>(rangeEnd);
    // The work record keeps a view of this vector, so it must be declared before the work and stay
    // unchanged while the work is in use.
    std::vector<PageNode*> chars;
    const std::optional<PhraseWindowChoice> window = ChoosePhraseWindow(pool, line, language, p, end, chars);
    if (!window)
        return 0;
    std::unique_ptr<PhraseModelWork> work
        = AllocPhraseModelWork(language, chars, window->start, window->end, window->bounded);
    if (work == nullptr)
        return 0;
    work->orientation = vertical ? 32 : 16;
    BuildPhraseReadings(*work);
    CheckKoreanWholeWindow(*work);
    AddWholeWindowReadings(*work);
    // The extension rule runs only when the name rule answers 0.
    if (ApplyChineseNameRule(*work) == 0)
        ApplyWordExtensionRule(*work);
    const PhraseOutput output {out, rectOut, image.header != nullptr ? image.header->height : 0, halve, end, boxMode};
    return WritePhraseReadings(*work, output);
}

int32_t EstimateTypicalMeasure(std::span<const uint16_t> measures)
{
    if (measures.empty())
        return 0;
    int64_t total = 0;
    for (const uint16_t m : measures)
        total += m;
    // The mean splits the measures into small and large; those above three times the mean count in
    // neither group. For 10, 12, 30, 32 the mean is 21, small is 11 + 1 = 12 and large is 31.
    const auto mean = static_cast<int32_t>(total / static_cast<int64_t>(measures.size()));
    int64_t smallSum = 0, largeSum = 0, smallCount = 0, largeCount = 0;
    for (const uint16_t m : measures) {
        if (m <= mean) {
            smallSum += m;
            ++smallCount;
        } else if (m <= 3 * mean) {
            largeSum += m;
            ++largeCount;
        }
    }
    const auto small = static_cast<int32_t>(smallCount > 0 ? smallSum / smallCount + 1 : 0);
    const auto large = static_cast<int32_t>(largeCount > 0 ? largeSum / largeCount : 0);
    // Without large measures, as when all are equal, the plain mean is the answer.
    if (small == 0 || large == 0)
        return mean;
    // A single large measure is not trusted for its size and gives 3 * small. In the example d is
    // (12 + 62) / 3 + 1 = 25, which lies between 24 and 48 and is returned.
    const int32_t d = largeCount < 2 ? 3 * small : (small + 2 * large) / 3 + 1;
    return d < 2 * small ? 2 * small : std::min(4 * small, d);
}
