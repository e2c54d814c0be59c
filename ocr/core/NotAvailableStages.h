#pragma once

// The objects the engine's seams hold where no stage is installed: the engine state starts with
// them, reset() returns to them, and the assembly leaves them where a stage is not built yet, so a
// seam always holds an object and its callers check nothing. Each answers kNotAvailable from every
// operation that answers, hands back no node, and changes nothing (no pixel, node or flag). They
// hold no state, so any thread may use them, and they live until the process ends.

#include "ocr/core/OcrResultCodes.h"

class BlockGroupingPasses;
class CjkLineRecognizer;
class LineFinder;
class LineRecognitionStages;
class LineRecognizerModule;
class PageCleanup;

// What a stage that is not available answers: the engine's "no data" code. A language whose
// recogniser answers it still loads its word data, and its lines fail.
inline constexpr int kNotAvailable = OcrNoLanguageData;

namespace NotAvailable {

LineRecognizerModule& lineRecognizer();
CjkLineRecognizer& cjkRecognizer();
LineFinder& lineFinder();
PageCleanup& pageCleanup();
// Leaves the blocks as seeding left them.
BlockGroupingPasses& blockGrouping();
LineRecognitionStages& lineStages();

} // namespace NotAvailable
