#pragma once

// Engine pictures of zint's symbols for the barcode reader's tests.

#include "tools/barcode_corpus/GreyCanvas.h"
#include "tools/barcode_corpus/ZintSymbol.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

inline std::vector<std::string> zintRows(
    const std::string& zintType, const std::string& data, const std::string& options = {})
{
    const auto rows = zintModuleRows(zintType, data, options);
    EXPECT_TRUE(rows.has_value()) << "zint cannot encode " << zintType << " " << data;
    return rows.value_or(std::vector<std::string> {});
}

// zint's Matrix 2 of 5 redrawn with wide elements twice the narrow ones (zint prints them three
// times as wide, with four-module start and stop bars).
inline std::vector<std::string> matrixTwoToOneRows(const std::string& digits)
{
    std::vector<std::string> rows = zintRows("C25STANDARD", digits);
    for (std::string& row : rows) {
        std::string redrawn;
        for (size_t at = 0; at < row.size();) {
            const size_t end = std::min(row.find_first_not_of(row[at], at), row.size());
            redrawn.append(end - at > 1 ? 2 : 1, row[at]);
            at = end;
        }
        row = redrawn;
    }
    return rows;
}

// POSTNET's two module rows: the tall bars' upper part, then every bar.
inline SymbolDrawing postnetDrawing(int32_t modulePixels)
{
    SymbolDrawing drawing;
    drawing.modulePixels = modulePixels;
    drawing.rowHeights = {12, 10};
    return drawing;
}

inline SymbolDrawing drawingAt(int32_t modulePixels)
{
    SymbolDrawing drawing;
    drawing.modulePixels = modulePixels;
    return drawing;
}
