#pragma once

// The objects the engine's seams hold where no stage is installed: the engine state starts with
// them, reset() returns to them, and the assembly leaves them where a stage is not built yet, so a
// seam always holds an object and its callers check nothing. Each answers kNotAvailable from every
// operation that answers (the pen-camera kernel the codes its callers know, below), hands back no
// node, and changes nothing (no pixel, node or flag). They
// hold no state, so any thread may use them, and they live until the process ends.

#include "ocr/core/OcrResultCodes.h"

class CjkLineRecognizer;
class GlimmetKernel;
class LineFinder;
class LineRecognitionStages;
class LineRecognizerModule;
class WordLookup;

// What a stage that is not available answers: the engine's "no data" code. A language whose
// recogniser answers it still loads its word data, and its lines fail.
inline constexpr int kNotAvailable = OcrNoLanguageData;

namespace NotAvailable {

LineRecognizerModule& lineRecognizer();
CjkLineRecognizer& cjkRecognizer();
LineFinder& lineFinder();
LineRecognitionStages& lineStages();
WordLookup& wordLookup();
// Answers every process as one whose grouping pool could not be had (57600) and every
// binarisation -1.
GlimmetKernel& glimmetKernel();

} // namespace NotAvailable
