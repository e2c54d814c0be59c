#pragma once

// A text dump of a grouping tree for a developer's eyes: the pool's counters, then every group,
// line and piece with its box and, per piece, its candidate codes. Nothing in the engine calls it.

#include "ocr/core/PageNodePool.h"

// Writes the tree to the file of that name in the engine's debug folder. False, and nothing
// written, when no debug folder is set, when the name is not a plain file name (empty, a path, or
// "." or ".."), or when the file cannot be written whole.
bool DumpGroupTree(const char* name, const PageNodePool& pool);
