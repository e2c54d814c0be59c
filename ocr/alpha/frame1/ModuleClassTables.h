#pragma once

// The class tables of a first-frame module, built from its constants with the frame's shared
// shapes, slant references and look-alike groups; and the group masks and selector a line builds
// from its variant.

#include "ocr/alpha/common/ClassTables.h"
#include "ocr/alpha/frame1/ModuleConstants.h"

#include <cstdint>
#include <vector>

// A class that the module's code page cannot write gets code 0 (the tests check that no module of
// the table has one).
ClassTables BuildClassTables(const ModuleConstants& module);

// The selector after the variant bit: bit 2 << variant when letters are selected and the variant
// lies in 2..the module's last selector variant.
int16_t SelectorForVariant(const ModuleConstants& module, int16_t selector, int16_t variant);
// ClassGroupMasks: letters 0x1, digits 0x2, symbols 0x4; national letters 2 << variant by the
// variant's row (the Turkish module's only row is variant 2), 0 otherwise.
std::vector<uint16_t> BuildGroupMasks(const ModuleConstants& module, const ClassTables& tables, int16_t variant);
