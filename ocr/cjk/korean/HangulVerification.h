#pragma once

// The last look at a line's Hangul syllables: each syllable's cell is cut from the page, its vowel
// measured on the pixels and compared with the jamo layout that the recognition data stores for the
// syllable read; where they differ, one of the node's own candidates whose layout agrees with the
// measure moves to the front. No code is ever invented.

#include "ocr/cjk/korean/HangulCell.h"
#include "ocr/cjk/korean/HangulJamoTree.h"
#include "ocr/cjk/korean/KoreanLineContext.h"
#include "ocr/core/PageNode.h"

#include <cstdint>
#include <optional>
#include <span>

// The layouts of the 2,350 syllables, six bytes each, as the data file holds them.
class JamoLayoutTable {
public:
    explicit JamoLayoutTable(std::span<const uint8_t> bytes)
        : m_bytes(bytes)
    {
    }

    // The entry of a stored code; none for a code that is no Hangul syllable or lies past the table.
    std::optional<JamoLayoutEntry> entryOf(uint16_t code) const;
    bool empty() const { return m_bytes.empty(); }

private:
    std::span<const uint8_t> m_bytes;
};

// The line whose syllables are verified, in the frame the recognition read it.
struct HangulLine {
    PageNode* line = nullptr;
    BitmapPTR page {};
    uint32_t rotation = 0;
    uint32_t direction = 0; // 1 vertical
};

// Verifies every Hangul syllable of the line; does nothing without the layouts. A cell that cannot
// be cut or unpacked ends the pass: the nodes before it keep their changes.
void VerifyHangulSyllables(const JamoLayoutTable& table, const HangulLine& line);
// The same over the context's line, with the layouts of its recognition data.
void VerifyHangulSyllables(KoreanLineContext& context);

// Whether the layout is a compound vowel that is measured (initial consonant 47 or 53).
bool CompoundVowelMeasured(const JamoLayoutEntry& e);
// The vowel the cell shows under the layout (profiles built here); the layout's own vowel for the
// types without a measure.
int MeasureSyllableVowel(CellImage& cell, const JamoLayoutEntry& e);
// The measures the consonant checks read, the measured vowel in K.
JamoMeasures MeasureSyllableCell(CellImage& cell, const JamoLayoutEntry& e);

// One syllable's node against its cell (profiles built here), as the pass does for each.
void VerifySyllableCell(const JamoLayoutTable& table, PageNode& node, CellImage& cell);

// Moves the first later candidate of the present layout's type whose layout satisfies the mode's rule
// (mode 1 the first attempt after a vowel measure, mode 2 the second, mode 3 a consonant decided at
// `position`) to the front, at 0.95 of the former first distance. `decided` is the measured vowel code
// (modes 1 and 2) or consonant code (mode 3). True when a candidate moved.
bool PromoteJamoCandidate(const JamoLayoutTable& table, const JamoLayoutEntry& present, PageNode& node, int decided,
    int mode, int position = 2);

// The right and left columns of the right-hand vertical stroke (columns taller than half the cell,
// scanning from the right half's edge); both stay 0 without one.
void FindRightStrokeColumns(const CellImage& cell, int& right, int& left);
