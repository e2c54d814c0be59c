#pragma once

// Many Cyrillic and Greek capitals differ from their small letters by size alone (К к, Κ κ), so the
// classifier's case is often wrong. These passes set it from the neighbours, from the heights the
// line's letters keep (Russian) and from the case pattern of each word.

struct FirstFrameLinePass;

void CorrectRussianLetterCase(FirstFrameLinePass& pass);
void CorrectGreekLetterCase(FirstFrameLinePass& pass);
