#pragma once

// The shape bits the second frame's modules weigh a candidate with: a class's bits say where its
// glyph sits between the line's levels and how it is proportioned, a cell's bits where the cell
// sits; a class fits a cell when its glyph could have drawn it.

#include <cstdint>

enum ShapeBit : uint16_t {
    kShapeBitCaseBySize = 0x1, // a letter whose capital differs from it only in size
    kShapeBitBody = 0x2, // within the main zone
    kShapeBitAbove = 0x4, // reaching above it
    kShapeBitBelow = 0x8, // reaching below the baseline
    kShapeBitSmall = 0x10, // a small mark
    kShapeBitFlat = 0x20, // a flat mark
    kShapeBitNarrow = 0x40,
    kShapeBitHigh = 0x80, // a mark up
    kShapeBitLow = 0x100, // a mark down
    kShapeBitMiddle = 0x200, // a mark in the middle
    kShapeBitSpans = 0x400, // a cell that spans more than the main zone
    kShapeBitLowBody = 0x800, // a cell that fills the main zone only
};

// Whether a class of the given bits fits a cell of the given bits (a cell of none fits every
// class). A small or flat cell needs a mark of its kind in its place; a glyph-sized one a class that
// reaches where it reaches, narrow when it is, and spanning or filling the zone as it does. With
// highBindsGlyphs a glyph-sized cell marked high needs a class marked high too.
bool ShapeBitsFit(uint16_t classBits, uint16_t cellBits, bool highBindsGlyphs);
