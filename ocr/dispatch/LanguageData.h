#pragma once

// The language data of a recognition mode: the recognisers its language code needs, prepared
// through the seams of the engine state, and the word dictionary, phrase data and code table,
// mapped into it. Every entry point that recognises or serves words brackets its work with a load
// and an unload. Loads may follow each other without an unload: recognisers accumulate (each is
// prepared once, with the variant of its first load) and the mapped files follow the latest code.

#include "ocr/core/OcrModeMask.h"

// 1 when the word dictionary and the phrase data of the mode's language code are available (codes
// without them always are), 0 otherwise; on success the code becomes the current language. A code
// table that cannot be mapped does not fail the load: its conversions then give the replacement.
int OcrLoadLanguageData(OcrModeMask mode);

// Releases every prepared recogniser and unmaps the word dictionaries, the phrase data and the code
// table. The current language code keeps its value. Always 1.
int OcrUnloadLanguageData();
