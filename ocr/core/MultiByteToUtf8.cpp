/*
 * Turns text of five code pages into UTF-8 in a caller's buffer. The three double-byte code pages
 * run through one loop, doubleByteToUtf8, and differ only in the table record they hand it, while
 * Latin-1 is computed without a table. MultiByteToUtf8 merely picks the conversion by code page
 * number. Nothing is kept between calls, and the tables are only read.
 */
#include "ocr/core/MultiByteToUtf8.h"

#include "ocr/core/MultiByteRows.h"
#include "ocr/core/Utf16.h"

#include <algorithm>
#include <array>
#include <optional>

namespace {

// A table has one row for each code from its first to its last, gaps included, so a row index is
// simply the code minus the first code. These sizes tie the tables to the first codes passed
// further down.
static_assert(kCodePage932Rows.size() == 0xFBFC - 0x8140 + 1);
static_assert(kCodePage950Rows.size() == 0xF9FE - 0xA140 + 1);
static_assert(kCodePage936Rows.size() == 0xF7FE - 0xA1A1 + 1);

// Room the double-byte conversions keep free at the end of the output.
constexpr size_t kDoubleByteReserve = 3;

// The rows of one double-byte code page and the first code they start at.
struct DoubleByteTable {
    std::span<const uint16_t> rows;
    uint16_t firstCode;
    bool halfWidthKatakana; // Shift-JIS: single bytes 0xA1-0xDF are characters of their own
};

// Joins the two bytes into a code and indexes the rows: in the GB table, lead 0xB0 and trail 0xA1
// give 0xB0A1 - 0xA1A1 = row 0xF00.
std::optional<uint16_t> lookUp(const DoubleByteTable& table, uint8_t lead, uint8_t trail)
{
    const uint32_t code = (static_cast<uint32_t>(lead) << 8) | trail;
    if (code < table.firstCode || code - table.firstCode >= table.rows.size())
        return std::nullopt;
    const uint16_t value = table.rows[code - table.firstCode];
    // A zero row means the code has no character; the conversion then stops with 1.
    if (value == 0)
        return std::nullopt;
    return value;
}

int doubleByteToUtf8(std::span<uint8_t> out, std::span<const uint8_t> in, const DoubleByteTable& table)
{
    if (out.size() < kDoubleByteReserve + 1) {
        if (!out.empty())
            out[0] = 0;
        return 1;
    }
    // With 10 bytes of output the limit is 7: two three-byte characters fit, a third would reach 9
    // and is refused. As written never passes the limit, finish can always place its zero byte.
    const size_t limit = out.size() - kDoubleByteReserve;
    size_t written = 0;
    const auto finish = [&](int answer) {
        out[written] = 0;
        return answer;
    };
    for (size_t i = 0; i < in.size() && in[i] != 0; ++i) {
        const uint8_t byte = in[i];
        char32_t codePoint = byte;
        if (byte >= 0x80 && !(table.halfWidthKatakana && byte >= 0xA1 && byte <= 0xDF)) {
            if (i + 1 >= in.size() || in[i + 1] == 0)
                break; // a lead byte without its trail
            // The increment consumes the trail, so the loop's own step lands on the next
            // character.
            const std::optional<uint16_t> value = lookUp(table, byte, in[++i]);
            if (!value)
                return finish(1);
            codePoint = *value;
        } else if (byte >= 0x80) {
            // For example 0xB1 becomes U+FF71.
            codePoint = byte + 0xFEC0u;
        }
        // Three bytes are enough because no code point here exceeds 0xFFFF.
        std::array<uint8_t, 3> encoded {};
        const size_t length = static_cast<size_t>(CodePointToUtf8(encoded, codePoint));
        if (written + length > limit)
            return finish(1);
        std::copy_n(encoded.begin(), length, out.begin() + static_cast<std::ptrdiff_t>(written));
        written += length;
    }
    return finish(0);
}

} // namespace

int ShiftJisToUtf8(std::span<uint8_t> out, std::span<const uint8_t> in)
{
    return doubleByteToUtf8(out, in, {kCodePage932Rows, 0x8140, true});
}

int Big5ToUtf8(std::span<uint8_t> out, std::span<const uint8_t> in)
{
    return doubleByteToUtf8(out, in, {kCodePage950Rows, 0xA140, false});
}

int GbToUtf8(std::span<uint8_t> out, std::span<const uint8_t> in)
{
    return doubleByteToUtf8(out, in, {kCodePage936Rows, 0xA1A1, false});
}

int Latin1ToUtf8(std::span<uint8_t> out, std::span<const uint8_t> in)
{
    if (out.size() < 2) {
        if (!out.empty())
            out[0] = 0;
        return 1;
    }
    size_t written = 0;
    int answer = 0;
    for (size_t i = 0; i < in.size() && in[i] != 0; ++i) {
        const uint8_t byte = in[i];
        const size_t length = byte < 0x80 ? 1 : 2;
        // The extra 1 keeps room for the zero byte, so a two-byte character is never split at the
        // end.
        if (written + length + 1 > out.size()) {
            answer = 1;
            break;
        }
        if (length == 1) {
            out[written++] = byte;
        } else {
            // 0xA9 becomes C2 A9 and 0xE9 becomes C3 A9.
            out[written++] = byte < 0xC0 ? 0xC2 : 0xC3;
            out[written++] = byte < 0xC0 ? byte : static_cast<uint8_t>(byte - 0x40);
        }
    }
    out[written] = 0;
    return answer;
}

int MultiByteToUtf8(std::span<uint8_t> out, std::span<const uint8_t> in, uint32_t codePage)
{
    switch (codePage) {
    case 932:
        return ShiftJisToUtf8(out, in);
    case 936:
        return GbToUtf8(out, in);
    case 950:
        return Big5ToUtf8(out, in);
    case 28591:
        return Latin1ToUtf8(out, in);
    case 65001:
        // Unlike the other branches, a zero byte inside the input does not end the copy, and the
        // bytes are not checked to be UTF-8.
        if (in.size() >= out.size())
            return 1;
        std::copy(in.begin(), in.end(), out.begin());
        out[in.size()] = 0;
        return 0;
    default:
        return 1;
    }
}
