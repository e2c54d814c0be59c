#pragma once

// The base of the engines that work without the network: speech and the StarDict and LD2
// dictionaries. It adds nothing to the engine base; it names the family.

#include "dictionary/core/BaseDictionaryTranslationEngine.h"

class OfflineBaseDictionaryTranslationEngine : public BaseDictionaryTranslationEngine { };
