#pragma once

// The engine's own picture entry points behind the facade's record of recognition entries: what
// start-up installs in CXOCRController.

#include "ocr/interface/OcrRecognitionEntries.h"

OcrRecognitionEntries engineRecognitionEntries();
