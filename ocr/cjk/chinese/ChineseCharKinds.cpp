#include "ocr/cjk/chinese/ChineseCharKinds.h"

#include "ocr/cjk/common/CodeCategories.h"

namespace {

bool mark(bool is, uint16_t bit, uint16_t& kinds)
{
    if (is)
        kinds |= bit;
    return is;
}

} // namespace

bool LatinLetterClass(uint16_t code, uint16_t& kinds)
{
    if (code >= 'A' && code <= 'Z')
        return mark(true, ChineseCharKind::Upper, kinds);
    return mark(code >= 'a' && code <= 'z', ChineseCharKind::Lower, kinds);
}

bool DigitClass(uint16_t code, uint16_t& kinds)
{
    return mark(IsDigitCode(code), ChineseCharKind::Digit, kinds);
}

bool AsciiPunctuationClass(uint16_t code, uint16_t& kinds)
{
    return mark(IsAsciiPunctCode(code), ChineseCharKind::AsciiPunctuation, kinds);
}

bool Big5HanziClass(uint16_t code, uint16_t& kinds)
{
    return mark(IsBig5HanziCode(code), ChineseCharKind::Hanzi, kinds);
}

bool GbHanziClass(uint16_t code, uint16_t& kinds)
{
    return mark(IsGbHanziCode(code), ChineseCharKind::Hanzi, kinds);
}

bool Big5SymbolClass(uint16_t code, uint16_t& kinds)
{
    return mark(IsBig5SymbolCode(code), ChineseCharKind::Symbol, kinds);
}

bool GbSymbolClass(uint16_t code, uint16_t& kinds)
{
    return mark(IsGbSymbolCode(code), ChineseCharKind::Symbol, kinds);
}
