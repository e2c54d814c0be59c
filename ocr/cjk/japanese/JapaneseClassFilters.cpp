/*
 * Fills context.selection with the prototypes a cell will be measured against.
 * SelectJapanesePrototypes is the entry: a cell with shape flags takes fixed code lists, any other
 * cell takes the classes of its nearest centres, passed through a filter. Both ways end in
 * AppendClassPrototypes, which turns a class into its prototype entries. The fixed lists do not go
 * through the filters, so they can offer classes that the filters refuse. The centres need
 * context.data and context.projected filled beforehand.
 */
#include "ocr/cjk/japanese/JapaneseClassification.h"

#include "ocr/cjk/chinese/ChineseClasses.h"

#include <algorithm>
#include <array>
#include <initializer_list>

namespace {

// The signs every request admits (natural codes).
constexpr std::array<uint16_t, 17> kAlwaysAdmittedSigns {
    0x7E, 0x40, 0x23, 0x24, 0x25, 0x26, 0x2A, 0x2B, 0x2C, 0x3E, 0x2E, 0x3F, 0x2F, 0x5C, 0x99, 0xA9, 0xAE};

// Letters too easily read in parts of kanji strokes: i j l I.
bool refusedLetter(uint32_t cls)
{
    // Letter classes have single-byte codes, which are the same in stored and natural form, so
    // they compare directly with character literals.
    const uint16_t code = JapaneseClassCode(cls);
    return code == 'i' || code == 'j' || code == 'l' || code == 'I';
}

bool admittedSign(uint32_t cls)
{
    const uint16_t code = JapaneseClassCode(cls);
    return std::find(kAlwaysAdmittedSigns.begin(), kAlwaysAdmittedSigns.end(), code) != kAlwaysAdmittedSigns.end();
}

// Letters, digits and signs as the request admits them.
bool admittedLatin(const JapaneseClassifierContext& context, uint32_t cls)
{
    using namespace JapaneseClass;
    if (cls >= Letters && cls < Digits)
        return context.letters && !refusedLetter(cls);
    if (cls >= Digits && cls < Symbols)
        return context.digits;
    // Signs outside the 17 are refused here, for example 0x28; selectTall can still offer that
    // one, because its list bypasses this test.
    return cls >= Symbols && cls < End && admittedSign(cls);
}

// The limits are tested in ascending order, so each branch covers the classes from the previous
// limit on: 3111 is the last class that needs kanaKanji alone, 3112 the first that needs level2 as
// well.
bool admittedByRequest(const JapaneseClassifierContext& context, uint32_t cls)
{
    using namespace JapaneseClass;
    if (cls < Level2)
        return context.kanaKanji;
    if (cls < Extra)
        return context.kanaKanji && context.level2;
    // The full stop, class 6517, is refused when it comes from the centres; selectSmall adds it by
    // code instead.
    if (cls < Letters)
        return context.kanaKanji && cls != FullStop;
    return admittedLatin(context, cls);
}

// Appends the classes of the codes (natural form), in order.
void appendCodes(JapaneseClassifierContext& context, std::initializer_list<uint16_t> codes)
{
    for (const uint16_t natural : codes) {
        // The lists are written lead byte first while the lookup takes the stored form: 0x8142
        // goes in as 0x4281 and gives class 6517. A code without a class is skipped.
        const int cls = JapaneseCodeToClassAll(storedCode(natural));
        if (cls >= 0)
            AppendClassPrototypes(context, static_cast<uint32_t>(cls));
    }
}

// The end class is left out: from Digits to Symbols this appends 6582 to 6591, the ten digits.
void appendClassRange(JapaneseClassifierContext& context, uint32_t first, uint32_t end)
{
    for (uint32_t cls = first; cls < end; ++cls)
        AppendClassPrototypes(context, cls);
}

// Does not consult kanaKanji, letters or digits, so a small cell gets the full stop and these
// signs whatever the request.
void selectSmall(JapaneseClassifierContext& context)
{
    appendCodes(context, {0x8142}); // 。
    if ((context.shapeFlags & CjkCellShape::Wide) != 0)
        appendCodes(context, {0x7E, 0x2D});
    else if ((context.shapeFlags & CjkCellShape::Tall) != 0)
        appendCodes(context, {0x3A, 0x2C});
    else
        appendCodes(context, {0x60, 0x7E, 0x5E, 0x26, 0x2D, 0x3B, 0x3A, 0x27, 0x22, 0x2C, 0x2E});
}

void selectWide(JapaneseClassifierContext& context)
{
    if (context.kanaKanji) {
        // An extremely wide cell keeps one kanji from the main list, but the level-2 radicals and
        // the extra signs below are still added.
        if (context.extremelyWide)
            appendCodes(context, {0x88EA}); // 一
        else // い へ エ ニ ハ ユ 心 一 二
            appendCodes(context, {0x82A2, 0x82D6, 0x8347, 0x836A, 0x836E, 0x8386, 0x9053, 0x88EA, 0x93F1});
        if (context.level2)
            appendCodes(context, {0x98B3, 0x996B, 0x9B7E}); // 亠 冖 宀
        appendCodes(context, {0x81DC, 0x81DD, 0x81CA, 0x81C7}); // ⌒ ∂ ￢ and the private turned bracket
    }
    appendCodes(context, {0x7E, 0x2D, 0x5F, 0x3D});
}

void selectTall(JapaneseClassifierContext& context)
{
    if (context.kanaKanji) {
        // う き く さ し と ま も り イ ト ド ミ リ 卜 シ ヤ ル ン
        appendCodes(context,
            {0x82A4, 0x82AB, 0x82AD, 0x82B3, 0x82B5, 0x82C6, 0x82DC, 0x82E0, 0x82E8, 0x8343, 0x8367, 0x8368, 0x837E,
                0x838A, 0x966D, 0x8356, 0x8384, 0x838B, 0x8393});
        if (context.level2)
            appendCodes(context, {0x98A6, 0x98AB, 0x9971}); // 丿 亅 冫
        appendCodes(context, {0x8175, 0x8176}); // 「 」
    }
    if (context.letters) {
        if (context.extremelyTall)
            appendCodes(context, {'i', 'l', 'I'});
        else
            appendCodes(context,
                {'b', 'c', 'd', 'f', 'g', 'h', 'i', 'j', 'k', 'l', 'p', 'q', 'r', 's', 't', 'y', 'A', 'E', 'F', 'G',
                    'I', 'J', 'L', 'S', 'T', 'X'});
    }
    if (context.digits) {
        if (context.extremelyTall)
            appendCodes(context, {'1'});
        else
            appendClassRange(context, JapaneseClass::Digits, JapaneseClass::Symbols);
    }
    appendCodes(context,
        {0x21, 0x24, 0x25, 0x26, 0x28, 0x29, 0x5B, 0x7B, 0x5D, 0x7D, 0x3B, 0x3A, 0x2C, 0x3F, 0x2F, 0x5C, 0x7C});
}

} // namespace

// The prototypes of a class are consecutive: with classStarts 10 and 13, entries 10, 11 and 12 are
// appended. A class past the data's count adds nothing, which also keeps the read of
// classStarts[cls + 1] in range. Nothing checks for repeats, so a class appended twice is in the
// selection twice.
void AppendClassPrototypes(JapaneseClassifierContext& context, uint32_t cls)
{
    const CjkRecognitionData& data = *context.data;
    if (cls >= data.classCount())
        return;
    for (uint32_t p = data.classStarts[cls]; p < data.classStarts[cls + 1]; ++p)
        context.selection.push_back(PrototypeEntry {.prototype = static_cast<uint16_t>(p), .distance = 0});
}

void SelectByShape(JapaneseClassifierContext& context)
{
    const uint16_t flags = context.shapeFlags;
    // Small is tested first, so a cell that is both small and wide gets the small list;
    // selectSmall then looks at Wide and Tall itself. With none of the three flags nothing is
    // appended.
    if ((flags & CjkCellShape::Small) != 0)
        selectSmall(context);
    else if ((flags & CjkCellShape::Wide) != 0)
        selectWide(context);
    else if ((flags & CjkCellShape::Tall) != 0)
        selectTall(context);
}

void FilterJapaneseClasses(JapaneseClassifierContext& context, std::span<const uint16_t> classes)
{
    for (const uint16_t cls : classes)
        if (admittedByRequest(context, cls))
            AppendClassPrototypes(context, cls);
}

// Kana and kanji never pass here, even with kanaKanji set, because admittedLatin refuses the
// classes below Letters.
void FilterJapaneseClassesByShape(JapaneseClassifierContext& context, std::span<const uint16_t> classes)
{
    for (const uint16_t cls : classes)
        if (admittedLatin(context, cls))
            AppendClassPrototypes(context, cls);
}

void SelectJapanesePrototypes(JapaneseClassifierContext& context, NearestCentres& nearest)
{
    context.selection.clear();
    // The shape path returns before the search, so nearest stays as the caller passed it.
    if (context.shaped()) {
        SelectByShape(context);
        return;
    }
    FindNearestCentres(*context.data, context.projected, nearest);
    const std::vector<uint16_t> classes = CandidateClasses(*context.data, nearest);
    if (context.restrictedShape)
        FilterJapaneseClassesByShape(context, classes);
    else
        FilterJapaneseClasses(context, classes);
}
