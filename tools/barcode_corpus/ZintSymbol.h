#pragma once

// Barcode symbols as Debian's zint encodes them, for the barcode reader's tests and benchmarks.
// zint is run as a command; nothing here is part of the program.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The modules of a symbol, one string of '1' (dark) and '0' (light) a module row, top row first;
// nothing when zint is missing or refuses the data. zintType is a zint symbology name
// ("CODE128", "EANX", ...); extra options are passed as they stand.
std::optional<std::vector<std::string>> zintModuleRows(
    const std::string& zintType, const std::string& data, const std::string& options = {});

// The widths in modules of the runs of a module row, its first module on (a light first run
// included), redrawn at a wide-to-narrow ratio. zint prints the wide elements of the width
// symbologies at its own ratio (2 modules, 3 for Matrix 2 of 5: the narrowest run of more than one
// module) and frame bars wider still; a run of m > 1 modules becomes ratio + m - zint's wide width.
// A ratio of 0 keeps zint's widths.
std::vector<double> moduleRunWidths(const std::string& modules, double ratio = 0);

// The run widths in pixels of one module row, from its first dark module, each module modulePixels
// wide and wide elements redrawn at the ratio (0: zint's); light modules after the last dark one
// are dropped. Run edges fall on the nearest pixel.
std::vector<int32_t> runsOfModules(const std::string& modules, double modulePixels, double ratio = 0);

// Writes zint's own BMP rendering of the symbol (human-readable text included) to the path at
// the scale zint understands (1 = two pixels a module). False when zint fails.
bool writeZintBmp(const std::string& zintType, const std::string& data, const std::string& options, double scale,
    bool upsideDown, const std::string& path);

// A text quoted for the shell.
std::string shellQuoted(const std::string& text);
