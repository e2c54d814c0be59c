#pragma once

// The CJK phrase data of the loaded language: one phrase dictionary per character set and, for
// Korean, the grammar and root-word lists. The phrase dictionary (big-endian) holds a slot count,
// an offset table of one 32-bit offset per character slot (relative to the record area that
// follows it), and records of one length byte and the phrase's characters after its first as
// big-endian units. The records of a slot lie between its offset and the next slot's.

#include "ocr/core/ByteReader.h"

#include <cstdint>
#include <optional>
#include <string_view>

// The byte position of the character's offset in the offset table (4 x slot): kana U+3041-U+30FE,
// the ideographs U+4E00-U+9FA5 and the Hangul syllables U+AC00-U+D7A3; -1 for any other unit.
int32_t PhraseIndexOfChar(char16_t unit);

// "phbig30.dat", "phgbk30.dat", "phjis30.dat" or "phksc30.dat" for codes 1-4; none for others.
const char* PhraseFileOf(uint16_t language);
// True when the file's offset table fits it and every offset lies inside the record area behind it.
bool PhraseFileFits(ByteReader file);

// Maps the phrase data of codes 1-4 ("phbig30.dat", "phgbk30.dat", "phjis30.dat", "phksc30.dat";
// for 4 also "ksc_grammar.dat" and "ksc_rootword.dat"), releasing those of another current
// language first. 1 when mapped or not needed;
// 0 when a file is missing, its offset table does not fit it or an offset points past its records
// (nothing is then left mapped).
int LoadPhraseData(uint16_t language);
void ReleasePhraseData();

// The records of the phrases that begin with the character: none without phrase data or when the
// character has no slot in it; an empty reader when no phrase begins with it.
std::optional<ByteReader> phraseRecordsOf(char16_t first);
// The same in a phrase file the caller mapped and checked with PhraseFileFits.
std::optional<ByteReader> phraseRecordsIn(ByteReader file, char16_t first);

// Walks the records: visit(tail) gets each record's tail bytes (2 per character after the first).
template <typename Visit> void forEachPhraseRecord(ByteReader records, Visit visit)
{
    uint64_t position = 0;
    while (const std::optional<uint8_t> length = records.u8(position)) {
        const ByteReader tail = records.sub(position + 1, *length);
        if (tail.size() != *length)
            return; // a record cut off by the end of its range
        if (!visit(tail))
            return;
        position += 1u + *length;
    }
}

// 0 when the whole word is a phrase; -1 for a word of fewer than 2 units, no phrase data or a first
// character without a slot; 1 when no phrase begins with its first character; otherwise 1 plus the
// most leading characters (the first counted) any phrase of the same length shares with the word.
int IsCjkPhrase(std::u16string_view word);
