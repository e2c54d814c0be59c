#pragma once

// Turning the pixel widths of a found symbol into module counts of 1 to 4 (Code 128, Code 93 and
// the EAN/UPC family). The start and stop characters, whose widths are known, give a bar and a
// space estimate; each is pulled halfway towards the module width of the whole symbol, so that
// ink spread (bars wider, spaces narrower) is corrected without trusting a few runs too much.

#include <cstdint>
#include <span>

struct ModuleReference {
    std::span<const int32_t> bars; // indices of the reference bars in the symbol
    int32_t barModules; // the modules they hold
    std::span<const int32_t> spaces;
    int32_t spaceModules;
    int32_t totalModules; // of the whole symbol, skipped run apart
    int32_t skippedRun = -1; // a run that takes part in nothing (the gap before an EAN/UPC add-on)
};

// The bar and space units a symbol's runs are measured in, and its module width.
struct ModuleUnits {
    double bar;
    double space;
    double module;
};

// The units of the symbol's runs: each estimate pulled halfway towards the module width (and, when
// the two differ by more than two pixels, the one farther from it replaced by their mean). False
// when an estimate lies more than half a module width from the symbol's module width.
bool findModuleUnits(const int32_t* runs, int32_t length, const ModuleReference& reference, ModuleUnits& units);

// findModuleUnits from the sums it takes: of the symbol's runs (the skipped one left out), of its
// reference bars and of its reference spaces. A decoder that has them without a copy of the
// symbol's runs can refuse a symbol before copying it.
bool moduleUnitsOfSums(
    int64_t sum, int64_t barSum, int64_t spaceSum, const ModuleReference& reference, ModuleUnits& units);

// Rewrites the runs first to end (exclusive), the skipped one apart, as module counts; bars are the
// even places of the symbol. False when a run lies farther than one module width from every
// multiple of its unit; the runs are then partly rewritten. A decoder may rewrite a symbol piece
// by piece and stop at the first piece it cannot read.
bool rewriteAsModules(int32_t* runs, int32_t first, int32_t end, const ModuleUnits& units, int32_t skippedRun = -1);

// Rewrites every run of the symbol but the skipped one as its module count. False when an estimate
// lies more than half a module width from the symbol's module width, or when a run lies farther
// than one module width from every multiple of its unit; the runs are then partly rewritten.
bool normalizeModules(int32_t* runs, int32_t length, const ModuleReference& reference);

// The characters of a symbol whose data characters have characterRuns runs each, count of them
// from the run first on, each a value of the table.
struct CharacterRuns {
    int32_t first;
    int32_t characterRuns;
    int32_t count;
    std::span<const int32_t> table;
};

// normalizeModules, but each of the characters is looked up in its table as soon as its runs are
// modules, and the rewriting stops at the first that is not there: a symbol found by chance mostly
// fails at its first characters, whose lookup would refuse it anyway.
bool normalizeCharacterModules(
    int32_t* runs, int32_t length, const ModuleReference& reference, CharacterRuns characters);
