#pragma once

// A debugging aid: appends the characters of a line to a text file.

#include "ocr/core/PageNode.h"

// Appends "*****title*****" (when a title is given), then per character, numbered from 1,
// "%2d %s(%4d %4d %4d %4d)" with the first candidate as two characters (low byte, then the high byte
// or a blank) and the box as left, right, top, bottom, then a blank line. Does nothing for no
// line or a file that cannot be opened.
void DumpLineCharacters(const PageNode* line, const char* path, const char* title);
