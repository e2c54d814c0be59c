#pragma once

// What a Korean line leaves in the page tree: the cells of its path written into the line's
// character nodes, quotation marks and commas told apart by where they sit, and word spaces where
// the gaps and centre distances stand out from the line's own.

#include "ocr/cjk/korean/KoreanLineContext.h"
#include "ocr/core/PageNode.h"

#include <cstdint>
#include <span>

struct SpaceMeasure {
    uint16_t value;
    int32_t left; // 1: not counted
};

// The node takes the cell's box and candidates; a cell without candidates reads "?" at 5,000.
void WriteCellToNode(const SegmentCell& cell, PageNode& node);

// The line's character nodes become the path's cells in order: nodes are added at the end or freed
// as the path needs. Answers the nodes written; 0 (the line as it was) when the pool cannot give the
// nodes the path needs.
int WritePathToLine(KoreanLineContext& context);

// Corrects quotation marks, commas and a few look-alikes by their place beside their neighbours.
void CorrectKoreanPunctuation(KoreanLineContext& context);

// Inserts space nodes between the line's characters; 0 without a line, 1 otherwise (a line of no or
// more than 128 characters gets none).
int InsertSpaceNodes(KoreanLineContext& context);

int16_t GapSpaceThreshold(std::span<const SpaceMeasure> entries);
int16_t CentreSpaceThreshold(std::span<const SpaceMeasure> entries);
