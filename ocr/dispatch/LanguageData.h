#pragma once

// The language data of a recognition mode: the recognisers its language code needs, prepared
// through the seams of the engine state, and the word dictionary, phrase data and code table,
// mapped into it. Every entry point that recognises or serves words brackets its work with a load
// and an unload. Loads may follow each other without an unload: recognisers accumulate and the
// mapped files follow the latest code; a recogniser asked for with another variant than the one it
// holds is released and prepared again, so that it reads the latest language.

#include "ocr/core/OcrModeMask.h"

// 1 when the recognisers of the mode's language code are prepared and its word dictionary, phrase
// data and (codes 1-4) code table are available; codes without them always are. On success the
// code becomes the current language. 0 otherwise: a recogniser whose init fails is not flagged and
// fails the load; missing files leave the current language as it was and nothing of this code
// mapped. A recogniser that is not installed is not prepared and does not fail the load (the word
// services need none); its lines then fail.
int OcrLoadLanguageData(OcrModeMask mode);

// Releases every prepared recogniser and unmaps the word dictionaries, the phrase data and the code
// table. The current language code keeps its value. Always 1.
int OcrUnloadLanguageData();
