#include "ocr/image/barcode/PostnetDecoder.h"

#include "ocr/image/barcode/BarcodePicture.h"
#include "ocr/image/barcode/PatternSearch.h"
#include "ocr/image/barcode/ThreePassRows.h"

#include <algorithm>
#include <optional>

namespace {

// Bar kinds of the digits 0 to 9, 1 short and 2 tall.
constexpr std::array<int32_t, 10> kPostnetPatterns = {22111, 11122, 11212, 11221, 12112, 12121, 12211, 21112, 21121, 21211};

constexpr int32_t kFewestBars = 14;
constexpr int32_t kShort = 1;
constexpr int32_t kTall = 2;
constexpr double kTallShare = 0.8;

// The three code sizes: tall bars, places in all, and the most bars a row may cross while it runs
// above the short bars.
struct PostnetSize {
    int32_t tallBars;
    int32_t places;
    int32_t fewBars;
};
constexpr std::array<PostnetSize, 3> kSizes = {{{14, 32, 19}, {22, 52, 31}, {26, 62, 34}}};

// Rows in which the bar continues from (row - direction, column) in the same column or one to
// either side, the start row included.
int32_t followBar(const BarcodePixels& pixels, int32_t row, int32_t column, int32_t direction)
{
    int32_t extent = 1;
    for (int32_t r = row + direction; r >= 0 && r < pixels.height; r += direction) {
        const uint8_t* line = pixels.row(r);
        if (pixels.dark(line, column)) {
        } else if (column + 1 < pixels.width && pixels.dark(line, column + 1)) {
            ++column;
        } else if (column > 0 && pixels.dark(line, column - 1)) {
            --column;
        } else {
            break;
        }
        ++extent;
    }
    return extent;
}

// The digits of the rebuilt places in one order, as a text without the check digit.
std::optional<std::string> readDigits(const PostnetBars& bars, bool reversed)
{
    const int32_t inner = bars.count - 2;
    std::array<int32_t, 62> kinds {};
    for (int32_t k = 0; k < inner; ++k)
        kinds[k] = bars.heights[reversed ? bars.count - 2 - k : 1 + k];
    std::array<int32_t, 12> digits {};
    const int32_t digitCount = inner / 5;
    if (!LookUpPostnetDigits(kinds.data(), inner, digits.data()) || !CheckPostnetDigit(digits.data(), digitCount))
        return std::nullopt;
    std::string text;
    for (int32_t k = 0; k + 1 < digitCount; ++k)
        text += static_cast<char>('0' + digits[k]);
    return text;
}

std::optional<BarcodeReading> readRow(const BitmapPTR& picture, int32_t row, int32_t pass)
{
    PostnetBars bars;
    bool crossedFewBars = false;
    if (!MeasureRowBarHeights(picture, bars, row) || !RegularizePostnetBars(bars, crossedFewBars))
        return std::nullopt;
    // Passes 1 and 3 start from the bottom, where an upright code's short bars stand; pass 2
    // starts from the top.
    const bool reversedFirst = pass == 1 ? !crossedFewBars : crossedFewBars;
    std::optional<std::string> text = readDigits(bars, reversedFirst);
    if (!text)
        text = readDigits(bars, !reversedFirst);
    if (!text)
        return std::nullopt;
    return readingOf(*text, bars.count - 2);
}

bool sameText(const std::optional<BarcodeReading>& a, const std::optional<BarcodeReading>& b)
{
    return a && b && a->text == b->text;
}

} // namespace

bool DecodePostnet(const BitmapPTR& picture, BarcodeTextSlot& text, int32_t& score, BarcodeSymbologyMask mask)
{
    if ((mask & kBarcodePostnet) == 0 || picture.header == nullptr || picture.bits == nullptr
        || (picture.header->bitCount != 1 && picture.header->bitCount != 8) || picture.header->width <= 0)
        return false;
    std::array<std::optional<BarcodeReading>, 3> passes;
    visitThreePasses(picture.header->height, [&](int32_t row, int32_t pass) {
        passes[pass] = readRow(picture, row, pass);
        return passes[pass].has_value();
    });
    const std::optional<BarcodeReading>* chosen = nullptr;
    if (sameText(passes[2], passes[1]) || sameText(passes[2], passes[0]))
        chosen = &passes[2];
    else if (sameText(passes[1], passes[0]))
        chosen = &passes[1];
    if (chosen == nullptr)
        return false;
    text = (*chosen)->text;
    score = (*chosen)->score;
    return true;
}

bool MeasureRowBarHeights(const BitmapPTR& picture, PostnetBars& bars, int32_t row)
{
    const BarcodePixels pixels(picture);
    const uint8_t* line = pixels.row(row);
    // Bars are found first and followed only when there are enough of them: following is the
    // costly part, and most rows of a picture cross no POSTNET code.
    bars.count = 0;
    bool previousDark = false;
    for (int32_t x = 0; x < pixels.width && bars.count < kMaxBarcodeRuns; ++x) {
        const bool dark = pixels.dark(line, x);
        if (dark && !previousDark)
            bars.columns[bars.count++] = x;
        previousDark = dark;
    }
    if (bars.count < kFewestBars)
        return false;
    for (int32_t k = 0; k < bars.count; ++k) {
        const int32_t x = bars.columns[k];
        bars.heights[k] = followBar(pixels, row, x, 1) + followBar(pixels, row, x, -1) - 1;
    }
    return true;
}

bool RegularizePostnetBars(PostnetBars& bars, bool& crossedFewBars)
{
    if (bars.count <= 0)
        return false;
    double sum = 0;
    for (int32_t k = 0; k < bars.count; ++k)
        sum += bars.heights[k];
    const double tallest = kTallShare * sum / bars.count;
    std::array<int32_t, kMaxBarcodeRuns> tallColumns {};
    int32_t tallCount = 0;
    for (int32_t k = 0; k < bars.count; ++k) {
        if (bars.heights[k] >= tallest)
            tallColumns[tallCount++] = bars.columns[k];
    }
    const PostnetSize* size = nullptr;
    for (const PostnetSize& candidate : kSizes) {
        if (candidate.tallBars == tallCount)
            size = &candidate;
    }
    if (size == nullptr)
        return false;
    crossedFewBars = bars.count <= size->fewBars;
    const int32_t pitch = (tallColumns[tallCount - 1] - tallColumns[0]) / (size->places - 1);
    if (pitch <= 0)
        return false;
    int32_t places = 0;
    bars.heights[places++] = kTall;
    for (int32_t k = 1; k < tallCount; ++k) {
        int32_t steps = static_cast<int32_t>(static_cast<double>(tallColumns[k] - tallColumns[k - 1]) / pitch + 0.5);
        steps = std::max(steps, 1);
        if (places + steps > size->places)
            return false;
        for (int32_t s = 1; s < steps; ++s)
            bars.heights[places++] = kShort;
        bars.heights[places++] = kTall;
    }
    bars.count = places;
    return places == size->places;
}

bool LookUpPostnetDigits(const int32_t* kinds, int32_t count, int32_t* digits)
{
    for (int32_t d = 0; d < count / 5; ++d) {
        digits[d] = findPattern(patternNumber(kinds + 5 * d, 5), kPostnetPatterns);
        if (digits[d] < 0)
            return false;
    }
    return true;
}

bool CheckPostnetDigit(const int32_t* digits, int32_t count)
{
    if (count < 2)
        return false;
    int32_t sum = 0;
    for (int32_t k = 0; k + 1 < count; ++k)
        sum += digits[k];
    return (10 - sum % 10) % 10 == digits[count - 1];
}
