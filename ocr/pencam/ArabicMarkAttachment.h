#pragma once

// The attachment of single dots and marks of Arabic pen-camera pictures to the line they belong to.

#include "ocr/core/PageNodePool.h"

#include <cstdint>

class CGroupingGlimmet;

// Moves single small components into the line just above or below them; 1 when it moved any.
int AttachSmallArabicPieces(const CGroupingGlimmet& grouping, PageNodePool& pool);
// True when the piece sits just above or below a character of the line.
bool IsPieceAttachedToLine(const PageNode* piece, const PageNode* line, int32_t charHeight, int32_t limit);
