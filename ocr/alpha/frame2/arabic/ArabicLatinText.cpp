/*
 * Answers questions about characters and joined cells for passes that work on Latin text,
 * translating between Arabic class numbers, presentation codes and Latin kinds. Joined cells are
 * read through the shared classifier context, whose candidates are copied into the caller's block,
 * and joinedDistance then rates that block.
 */
#include "ocr/alpha/frame2/arabic/ArabicLatinText.h"

#include "ocr/alpha/frame2/arabic/ArabicClassLists.h"
#include "ocr/alpha/frame2/arabic/ArabicClassTable.h"
#include "ocr/alpha/frame2/arabic/ArabicLinePipeline.h"
#include "ocr/alpha/frame2/arabic/ArabicNodeFields.h"

#include <algorithm>
#include <vector>

// Lets classOf pass on the result of CodeToArabicClass without translating the no-class value.
static_assert(kNoArabicClass == kNoClass);

uint16_t ArabicLatinText::firstClass(const LineNode* n) const
{
    if (n->result.count == 0 || ArabicNodeHoldsCodes(n) || n->result.candidates[0] >= kArabicClassCount)
        return kNoClass;
    return n->result.candidates[0];
}

uint16_t ArabicLatinText::classOf(char32_t c) const
{
    // Narrowing a larger code would alias it: U+10041 would become U+0041, the letter A.
    return c <= 0xFFFF ? CodeToArabicClass(static_cast<char16_t>(c)) : kNoClass;
}

char32_t ArabicLatinText::characterOf(uint16_t cls) const
{
    return cls < kArabicClassCount ? ArabicClassTable()[cls].presentation : 0;
}

uint8_t ArabicLatinText::kindOfClass(uint16_t cls) const
{
    return cls < kArabicFirstLetterClass ? AsciiClassKind(ArabicClassTable()[cls].presentation) : uint8_t {0};
}

bool ArabicLatinText::readJoinedCell(
    const uint8_t* bitmap, const LineBox& box, int32_t, int32_t, CellCandidateBlock& block) const
{
    const std::vector<uint8_t> cell(bitmap, bitmap + box.width() * box.height());
    const std::vector<uint16_t> classes = SelectArabicClasses(0, m_classByte);
    // With no class allowed, the recognizer is not run, and the block stays untouched as on any
    // failure.
    const int count = classes.empty() ? 0 : RecognizeArabicCell(m_letters, cell, box, classes);
    if (count <= 0)
        return false;
    block.count = static_cast<uint16_t>(std::min<int>(count, kMaxCandidates));
    for (int i = 0; i < block.count; ++i) {
        const ClassDistance& c = m_letters.candidates[static_cast<size_t>(i)];
        block.candidates[i] = c.cls;
        // Saturates instead of wrapping, so a distance of 70000 stays the worst value, not 4464.
        block.distances[i] = static_cast<uint16_t>(std::min<uint32_t>(c.distance, 65535));
    }
    return true;
}

uint32_t ArabicLatinText::joinedDistance(const CellCandidateBlock& block, int16_t) const
{
    for (int i = 0; i < block.count; ++i) {
        if (kindOfClass(block.candidates[i]) != 0)
            return block.distances[i];
    }
    // An empty block rates as the worst distance.
    return block.count > 0 ? std::min<uint32_t>(2u * block.distances[0], 65535) : 65535;
}
