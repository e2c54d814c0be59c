/*
 * Walks a line's cells from the second on and, where one reads as a lone sara aa, looks for the
 * mark in the cell before it, then rewrites both first candidates or neither.
 */
#include "ocr/alpha/frame2/thai/ThaiSaraAm.h"

#include "ocr/alpha/frame2/thai/ThaiClasses.h"

#include <algorithm>
#include <array>

namespace {

constexpr char16_t kMaiHanAkat = 0x0E31;
constexpr char16_t kSaraAa = 0x0E32;
constexpr char16_t kSaraAm = 0x0E33;
constexpr char16_t kNikhahit = 0x0E4D;

bool readsSaraAa(const LineNode* node)
{
    const std::span<const char16_t> codes
        = node->result.count > 0 ? ThaiClassCodes(node->result.candidates[0]) : std::span<const char16_t> {};
    return codes.size() == 1 && codes[0] == kSaraAa;
}

} // namespace

void ComposeThaiSaraAm(LineNode* textLine)
{
    if (textLine == nullptr || textLine->firstChild == nullptr)
        return;
    for (LineNode* node = textLine->firstChild->next; node != nullptr; node = node->next) {
        if (node->spaceFlag != 0 || !readsSaraAa(node))
            continue;
        LineNode* q = node->previous;
        const bool marked = q->saraAmMark != 0;
        // Cleared before the later tests, so the flag counts for one sara aa even when nothing is
        // composed.
        q->saraAmMark = 0;
        if (q->result.count == 0)
            continue;
        std::array<char16_t, 4> codes {};
        const int n = ThaiClassToUnicode(q->result.candidates[0], codes);
        // The first code is not taken for the mark; min keeps the search start at the end when n
        // is 0.
        const auto mark = std::find_if(codes.begin() + std::min(n, 1), codes.begin() + n,
            [marked](char16_t c) { return c == kNikhahit || (marked && c == kMaiHanAkat); });
        if (mark == codes.begin() + n)
            continue;
        // Closes the gap: consonant, nikhahit, tone with n 3 becomes consonant, tone, looked up
        // with n - 1.
        std::copy(mark + 1, codes.begin() + n, mark);
        const int32_t cls = ThaiCodesToClass(codes.data(), n - 1);
        if (cls < 0)
            continue;
        q->result.candidates[0] = static_cast<uint16_t>(cls);
        node->result.candidates[0] = ThaiUnicodeToClass(kSaraAm);
    }
}
