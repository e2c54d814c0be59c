#pragma once

// What each of the engine's two scans makes of a corpus picture, as the corpus tests, the barcode
// benchmark and barcode_outcomes all count it.

#include "ocr/core/BitmapPTR.h"

#include <string>

// The symbol's text read, nothing read, or another text read.
enum class ScanOutcome { Read, Missed, Misread };

// The single scan's reading; text holds what it read, empty when nothing.
ScanOutcome SingleScanOutcome(const BitmapPTR& picture, const std::string& expected, std::string& text);

// The multi scan's reading: read when it lists the symbol's text and nothing else, a misreading
// when it lists any other text; text holds its list, one code a line.
ScanOutcome MultiScanOutcome(const BitmapPTR& picture, const std::string& expected, std::string& text);
