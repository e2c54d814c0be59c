#pragma once

// The script choice of the Russian and Greek lines. Many Cyrillic and Greek letters are drawn as
// Latin ones (а a, Ο O), and a tie between twins ranks the Latin class first; this pass puts every
// word wholly into one script, by the dictionary, the letters that exist in one script only and
// the e-mail address around it, and writes the chosen letters into the cells. The Russian pass first
// joins a few two-cell ligatures (J and l for л, Ь and I for ы, << for «).

#include <cstdint>

struct FirstFrameLinePass;

// A letter's script type on the line: digits, separators, and letters by script with bits for a
// look-alike in the other script and for a letter of one script only.
enum ScriptType : uint8_t {
    kScriptDigit = 0x01,
    kScriptLatin = 0x04,
    kScriptOwn = 0x08,
    kScriptLookAlike = 0x10,
    kScriptLatinOnly = 0x20,
    kScriptOwnOnly = 0x40,
    kScriptSeparator = 0x82,
};

struct CellCandidateBlock;

// Makes the class the cell's first candidate: a later candidate moves to the front; else every
// candidate moves one place down (the tenth drops out) and the class comes first at the former
// first distance. Always 1.
int PromoteOrInsertCandidate(CellCandidateBlock& block, uint16_t cls);

void ChooseRussianWordScript(FirstFrameLinePass& pass);
void ChooseGreekWordScript(FirstFrameLinePass& pass);

// 1 when the letter may be read in the other script, given its cell's position flags, its best
// distance, its height and the line's character height.
int IsGreekLookAlikeShape(char16_t c, uint16_t flags, uint16_t distance, int32_t height, int32_t referenceHeight);
