#pragma once

// A picture and a listing of a component table for a developer's eyes: the rows' boxes (and,
// when asked, each component's) listed in "info_header.txt", and the label map's ink drawn as a
// 1-bit BMP with every box's outline drawn over it. Nothing in the engine calls it.

#include "ocr/lines/ComponentTable.h"

// Writes both files into the engine's debug folder, the picture under bmpName. False, and nothing
// written, when no debug folder is set or bmpName is not a plain file name (empty, a path, "." or
// ".."); false too when a file cannot be written whole. Without rows and with withCharacters the
// listing holds the components alone.
bool DumpComponentTable(const ComponentTable& table, const char* bmpName, bool withCharacters);
