#pragma once

// The last word passes of a Western European line, run once its cells carry Latin-1 codes: word
// spaces the space stage missed (before a capital that follows a small letter at a wide gap, and
// inside words no check accepts that fall into words at a gap, behind a prefix or before "di" and
// "il"), then signs read inside words ("(" for "c", "/" for "l", "E" for "["), guillemets and quotes
// read as letters, letters read as digits and a few fixed misreadings. A word changes only when the
// changed word is one of the language's; a valid word never changes.

#include <string_view>

struct FirstFrameLinePass;
struct LineNode;

// A space cell before a capital that follows a small letter across at least 4/5 of the word-space
// gap (2/3 in italic lines).
void InsertBreaksBeforeCapitals(FirstFrameLinePass& pass);
// Spaces inside words the language does not know: behind a one-letter prefix word, at the widest
// gap when both parts are words, around "di" or "il", and between the words of a long run.
void SplitJoinedWords(FirstFrameLinePass& pass);
// The sign, guillemet, quote and digit corrections, word by word; false only without memory.
bool ValidateLineWords(FirstFrameLinePass& pass);
// The first pair in a word of more than three letters that no check accepts takes the replacement
// when that makes the word, or the word without its last letter, valid.
void ReplaceLetterPairInWords(FirstFrameLinePass& pass, std::u16string_view pair, std::u16string_view replacement);

// Two single quotes, two commas, two angle brackets or three full stops close together are the one
// sign drawn in parts (“ ” „ « » …) (WesternTypographicSigns.cpp).
void JoinSignHalves(FirstFrameLinePass& pass);
// A hyphen or dash reads as the one its length against the x-height says, and an en or em dash
// keeps the word spaces beside it; false only without memory.
bool ReadDashesByLength(FirstFrameLinePass& pass);

// The passes in their order: the dashes, the breaks before capitals, two runs of the joined-word
// split, the corrections, and the joined-word split once more.
bool RunWesternWordPasses(FirstFrameLinePass& pass);
