/*
 * Decides which classes can show a line's levels or body. For single-code classes the answer is
 * read from two tables built at compile time from lists of codes, which share their Devanagari
 * part. Composed classes have no table: IsLevelReferenceClass judges them by their code sequence
 * and shape bits, and IsBodyReferenceClass refuses them.
 */
#include "ocr/alpha/frame2/hindi/HindiClassTests.h"

#include "ocr/alpha/frame2/hindi/HindiClassFlags.h"
#include "ocr/alpha/frame2/hindi/HindiClasses.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace {

using SingleClassSet = std::array<bool, kHindiSingleClasses>;

// Each code must have a single-code class: kNoHindiClass would index past the set, which stops the
// compile-time evaluation.
constexpr void addCodes(SingleClassSet& set, std::u16string_view codes)
{
    for (const char16_t c : codes)
        set[HindiSingleClass(c)] = true;
}

constexpr void addDevanagariReferences(SingleClassSet& set)
{
    for (char16_t c = 0x0905; c <= 0x0938; ++c) {
        // Codes in the range without a class of their own, such as U+0929, are skipped here,
        // leaving 45 letters; the 14 codes below make 59.
        if ((c < 0x090D || c > 0x0910) && HindiSingleClass(c) != kNoHindiClass)
            set[HindiSingleClass(c)] = true;
    }
    addCodes(set, u"\u0950\u0960\u0961\u0964\u0965\u0967\u0968\u0969\u096A\u096B\u096C\u096D\u096E\u096F");
}

constexpr SingleClassSet kLevelReferences = [] {
    SingleClassSet set {};
    addCodes(set, u"abdeghkmnquyABDEFGHKMNQRTUY2345689");
    addDevanagariReferences(set);
    return set;
}();

constexpr SingleClassSet kBodyReferences = [] {
    SingleClassSet set {};
    for (char16_t c = u'a'; c <= u'z'; ++c)
        set[HindiSingleClass(c)] = true;
    for (char16_t c = u'A'; c <= u'Z'; ++c)
        set[HindiSingleClass(c)] = true;
    for (const char16_t c : std::u16string_view(u"fijlptJL"))
        set[HindiSingleClass(c)] = false;
    addCodes(set, u"02345689&");
    addDevanagariReferences(set);
    return set;
}();

constexpr int countOf(const SingleClassSet& set)
{
    int n = 0;
    for (const bool b : set)
        n += b ? 1 : 0;
    return n;
}

static_assert(countOf(kBodyReferences) == 112, "the body references are 112 single-code classes");
static_assert(countOf(kLevelReferences) == 34 + 59, "34 Latin level references and 59 Devanagari ones");

// Half forms whose bare stem shows no level the full letter would.
constexpr std::array<char16_t, 7> kStemHalfForms = {0x0917, 0x091A, 0x0928, 0x092A, 0x092C, 0x092E, 0x0935};

} // namespace

bool IsLevelReferenceClass(uint16_t cls)
{
    if (cls < kHindiSingleClasses)
        return kLevelReferences[cls];
    // This also turns away kNoHindiClass, so a cell without a candidate is never a reference.
    if (cls >= kHindiClassCount)
        return false;
    const std::span<const char16_t> s = GetHindiClassSequence(cls);
    if (s.size() == 3 && s[1] == kVirama && s[2] == kZeroWidthJoiner
        && std::find(kStemHalfForms.begin(), kStemHalfForms.end(), s[0]) != kStemHalfForms.end())
        return false;
    const uint16_t f = HindiClassFlags(cls);
    // Bit 0x2 together with 0x4 or 0x8 rules a class out: 0x6 and 0xA fail, while 0x2 or 0xC alone
    // passes.
    return !((f & 0x2) != 0 && (f & 0xC) != 0);
}

bool IsBodyReferenceClass(uint16_t cls)
{
    return cls < kHindiSingleClasses && kBodyReferences[cls];
}
