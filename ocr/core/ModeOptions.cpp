/*
 * Converts language and class choices between option records with numeric ids, the GlimmetOptions
 * record and the mode mask. A pen option record first becomes a GlimmetOptions record, which
 * maskWithoutDirection turns into mask bits, so both routes to a mask share the same rules and
 * differ only in the direction bits. OcrOptionsFromModeMask goes the other way, from a mask to
 * class flags and ids. No state is kept between calls.
 */
#include "ocr/core/ModeOptions.h"

namespace {

// These ids differ only in the variant options they set: 100 neither, 101 the first, 104 the
// second, 105 both.
bool isTraditionalChineseId(int32_t id)
{
    return id == 100 || id == 101 || id == 104 || id == 105;
}

bool isSimplifiedChineseId(int32_t id)
{
    return id == 102 || id == 103;
}

// Everything of the mask but the text direction, which the two callers decide differently.
OcrModeMask maskWithoutDirection(const GlimmetOptions& options)
{
    const uint16_t word = options.optionWord;
    // A high byte of 0 names no language (code 0), not code -1 with every bit of the mask set.
    const uint16_t languagePlusOne = word >> 8;
    OcrModeMask mask
        = languagePlusOne == 0 ? 0 : (static_cast<OcrModeMask>(languagePlusOne - 1) & OcrModeBits::LanguageMask);
    if (word & 0x10)
        mask |= OcrModeBits::ClassOwnIdeographs;
    // This one option sets two mask bits; the way back to class flags reads ClassBit9 alone.
    if (word & 0x40)
        mask |= OcrModeBits::ClassBit9 | OcrModeBits::SecondAlphabeticReading;
    if (word & 0x80)
        mask |= OcrModeBits::ClassBit10;
    if (word & 0x20)
        mask |= OcrModeBits::ClassBit11;
    if (options.cjkVariant1 != 0)
        mask |= OcrModeBits::CjkVariantA;
    if (options.cjkVariant2 != 0)
        mask |= OcrModeBits::CjkVariantB;
    const int32_t primary = options.requestCode;
    const int32_t second = options.secondCode;
    // Either order counts: 100 with 102 sets the bit, as does 102 with 100, but 100 with 101 stays
    // within one set.
    if ((isTraditionalChineseId(second) && isSimplifiedChineseId(primary))
        || (isSimplifiedChineseId(second) && isTraditionalChineseId(primary)))
        mask |= OcrModeBits::OtherChineseSet;
    return mask;
}

} // namespace

OcrModeMask OcrModeMaskFromOptions(const GlimmetOptions& options)
{
    // The direction is horizontal here whatever inputKind holds.
    return maskWithoutDirection(options) | OcrModeBits::Horizontal;
}

int32_t OcrModeMaskFromLanguageOptions(const PenOptionRecord& record)
{
    if (record.primaryId < OcrLanguageId::First || record.primaryId > OcrLanguageId::Last)
        return -1;
    // Zeroed first because the conversion leaves selection and the reserved fields unwritten.
    GlimmetOptions options {};
    GlimmetOptionsFromLanguageOptions(options,
        {.classFlags = record.classFlags,
            .primaryId = record.primaryId,
            .secondId = record.secondId,
            .orientation = record.orientation});
    OcrModeMask mask = maskWithoutDirection(options);
    // An undetermined orientation leaves both direction bits clear.
    if (options.inputKind & GlimmetOrientation::Horizontal)
        mask |= OcrModeBits::Horizontal;
    else if (options.inputKind & GlimmetOrientation::Vertical)
        mask |= OcrModeBits::Vertical;
    return static_cast<int32_t>(mask);
}

void OcrOptionsFromModeMask(OcrModeMask mask, uint32_t* classFlags, int32_t* primaryId, int32_t* secondId)
{
    const uint16_t code = languageOfMask(mask);
    const uint32_t further = ((mask & OcrModeBits::ClassBit9) ? 2u : 0u) | ((mask & OcrModeBits::ClassBit10) ? 4u : 0u);
    const bool bit11 = (mask & OcrModeBits::ClassBit11) != 0;
    if (classFlags != nullptr) {
        // A mask without class bits answers all classes: 15 for codes below English, 14 from
        // English on, where flag 1 is not used. ClassBit9 alone gives 3 for Big5 and 2 for
        // English.
        if (code < OcrEnglish)
            *classFlags = (further == 0 && !bit11) ? 15u : further + 1 + (bit11 ? 8u : 0u);
        else
            *classFlags = (further == 0 && !bit11) ? 14u : further + (bit11 ? 8u : 0u);
    }
    const bool variantA = (mask & OcrModeBits::CjkVariantA) != 0;
    const bool variantB = (mask & OcrModeBits::CjkVariantB) != 0;
    const bool otherSet = (mask & OcrModeBits::OtherChineseSet) != 0;
    int32_t primary = 0;
    int32_t second = 0;
    switch (code) {
    // Code 0 leaves both ids as the caller had them, though the class flags are already written.
    case OcrLanguageNone:
        return;
    case OcrChineseBig5:
        primary = (variantA && variantB) ? 105 : variantB ? 104 : variantA ? 101 : 100;
        // The mask holds no variant of the second id, so a second id of 103 comes back as 102.
        second = otherSet ? 102 : primary;
        break;
    case OcrChineseGb:
        primary = variantA ? 103 : 102;
        second = otherSet ? 100 : primary;
        break;
    case OcrJapanese:
        primary = second = variantA ? 107 : 106;
        break;
    case OcrKorean:
        primary = second = variantB ? 109 : 108;
        break;
    default:
        // Reverses the alphabetic ids: English, code 5, gives 110.
        primary = second = code + 105;
        break;
    }
    if (primaryId != nullptr)
        *primaryId = primary;
    if (secondId != nullptr)
        *secondId = second;
}

void GlimmetOptionsFromLanguageOptions(GlimmetOptions& options, const LanguageOptionRecord& record)
{
    const int32_t p = record.primaryId;
    switch (record.orientation) {
    case PenOrientation::Horizontal:
        options.inputKind = GlimmetOrientation::Horizontal;
        break;
    case PenOrientation::Vertical:
        options.inputKind = GlimmetOrientation::Vertical;
        break;
    default:
        options.inputKind = GlimmetOrientation::Undetermined;
        break;
    }
    // OcrOptionsFromModeMask reads these id lists backwards, so the two must change together.
    options.cjkVariant2 = (p == 104 || p == 105 || p == 109) ? 1 : 0;
    options.cjkVariant1 = (p == 101 || p == 103 || p == 105 || p == 107) ? 1 : 0;

    // The high byte is the language code plus one, so a word left at 0 names no language; 0x210 is
    // code 1 with option 0x10.
    uint16_t word = 0;
    if ((record.classFlags & 1u) && p < OcrLanguageId::FirstAlphabetic) {
        if (isTraditionalChineseId(p))
            word = 0x210;
        else if (isSimplifiedChineseId(p))
            word = 0x310;
        else if (p == 106 || p == 107)
            word = 0x410;
        else if (p == 108 || p == 109)
            word = 0x510;
    } else if (p == 106) {
        word = 0x400;
    } else if (p == 108 || p == 109) {
        word = 0x500;
    } else if (p >= OcrLanguageId::FirstAlphabetic && p <= OcrLanguageId::Last) {
        // Id 110 gives 0x600, which the mask conversion reads as code 5.
        word = static_cast<uint16_t>((p - 104) * 256);
    }
    if (record.classFlags & 2u)
        word |= 0x40;
    if (record.classFlags & 4u)
        word |= 0x80;
    if (record.classFlags & 8u)
        word |= 0x20;
    options.optionWord = word;
    options.requestCode = static_cast<uint16_t>(p);
    // A second id outside the Chinese groups has no effect on the mask.
    options.secondCode = static_cast<uint16_t>(record.secondId);
}
