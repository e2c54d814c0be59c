#pragma once

// The OCR engine as the program starts it: its stages assembled behind their seams, the shared
// CXOCRController made (which points the engine at its data folder) and installed as the
// dictionary's word services, so that StarDict imports, look-ups and the base-form retry reach the
// engine. Called once on the main thread before anything uses the dictionary or the engine.

void installOcrEngine();

#include <cstdint>

// True when the installed engine has a recogniser for the mode mask's language: a language offered
// but not built yet reads nothing, which is not the same as a picture without text.
bool ocrLanguageReads(uint32_t modeMask);
