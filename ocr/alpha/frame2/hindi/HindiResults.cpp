/*
 * Turns the cells of a read line into output codes through a callback that carries one flag from
 * cell to cell, so the shared writer has to ask for the cells in line order.
 */
#include "ocr/alpha/frame2/hindi/HindiResults.h"

#include "ocr/alpha/frame2/LineResults.h"
#include "ocr/alpha/frame2/hindi/HindiClasses.h"

void WriteHindiLineResults(const LineNode* textLine, int32_t imageHeight, LineResultBlock& results)
{
    bool heldBack = false;
    const auto codesOf = [&heldBack](const LineNode& node, NodeCodes& codes) -> size_t {
        if (node.spaceFlag != 0) {
            codes[0] = u' ';
            // A vowel sign never crosses a word space.
            heldBack = false;
            return 1;
        }
        const uint16_t cls = node.result.candidates[0];
        const std::span<const char16_t> units = GetHindiClassSequence(cls);
        size_t n = 0;
        bool holds = false;
        for (size_t k = 0; k < units.size() && n < codes.size(); ++k) {
            const char16_t c = units[k];
            if (c == kZeroWidthJoiner) {
                // For consonant, virama, joiner, sign, the first two are written and the sign
                // waits; a following single consonant then gives consonant, virama, consonant,
                // sign.
                if (k + 2 == units.size() && units[k + 1] == kLeftVowelSign) {
                    holds = true;
                    break;
                }
                continue;
            }
            codes[n++] = c;
            // A virama before a joiner is not the last unit, so half forms get no non-joiner.
            if (k + 1 == units.size() && c == kVirama && n < codes.size())
                codes[n++] = kZeroWidthNonJoiner;
        }
        // The held-back sign belongs after a consonant of one code; anything else drops it.
        if (heldBack && cls >= 96 && cls < kHindiSingleClasses && DevanagariCharCategory(kHindiSingleCodes[cls]) == 2
            && n < codes.size())
            codes[n++] = kLeftVowelSign;
        heldBack = holds;
        return n;
    };
    WriteLineResults(textLine, imageHeight, results, codesOf, RecordOverflow::DropNode);
}
