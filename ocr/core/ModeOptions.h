#pragma once

// Conversions between the recognition mode word and the option records of the pen side:
// OcrLanguageId (100-138: 100-109 the CJK codes with their variant flags, 110-138 the
// OcrLanguageCode plus 105), the language and pen option records and GlimmetOptions.

#include "ocr/core/GlimmetOptions.h"
#include "ocr/core/OcrModeMask.h"

#include <cstddef>
#include <cstdint>

namespace OcrLanguageId {
inline constexpr int32_t First = 100;
inline constexpr int32_t Last = 138;
inline constexpr int32_t FirstAlphabetic = 110; // English; id - 105 is the language code
} // namespace OcrLanguageId

namespace PenOrientation {
inline constexpr int32_t Undetermined = 1031;
inline constexpr int32_t Horizontal = 1032;
inline constexpr int32_t Vertical = 1033;
} // namespace PenOrientation

// Class flags: bit 0 the language's own ideograph class (CJK ids only), bits 1-3 the further classes.
struct LanguageOptionRecord {
    uint32_t classFlags;
    int32_t primaryId;
    int32_t secondId;
    int32_t orientation; // PenOrientation
};

// The pen side's option record: the language option values at bytes 0, 8, 12 and 16 and the
// packed picture to recognise at byte 24.
struct PenOptionRecord {
    uint32_t classFlags;
    uint32_t unused;
    int32_t primaryId;
    int32_t secondId;
    int32_t orientation;
    const uint8_t* picture;
};

static_assert(offsetof(PenOptionRecord, primaryId) == 8 && offsetof(PenOptionRecord, orientation) == 16
    && offsetof(PenOptionRecord, picture) == 24);

OcrModeMask OcrModeMaskFromOptions(const GlimmetOptions& options);

// The mask of a pen option record, or -1 when its primary id lies outside 100-138.
int32_t OcrModeMaskFromLanguageOptions(const PenOptionRecord& record);

// Class flags and the two OcrLanguageIds of a mask; for language code 0 the ids are left unwritten.
void OcrOptionsFromModeMask(OcrModeMask mask, uint32_t* classFlags, int32_t* primaryId, int32_t* secondId);

void GlimmetOptionsFromLanguageOptions(GlimmetOptions& options, const LanguageOptionRecord& record);
