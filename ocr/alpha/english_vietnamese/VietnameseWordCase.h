#pragma once

// The case of the letters of the Vietnamese line's words, on the converted line: a dictionary word
// takes the case most of its letters after the first have, and a marked capital O or U between
// small letters is its small letter when the classifier offered it.

#include <cstdint>

struct FirstFrameLinePass;

// For each known word of more than 3 units: fewer small letters than capitals after the first letter
// make every small letter a capital (the first included); fewer capitals than small letters make
// every capital but the first a small letter. Then a capital marked O or U whose small letter is
// among its candidates becomes it between two small letters, after a capital and before a small
// letter that ends a word, or after a small letter at a word's end. A slash between words joins them
// when joinSlash is set.
void HarmonizeVietnameseWordCase(FirstFrameLinePass& pass, bool joinSlash);
