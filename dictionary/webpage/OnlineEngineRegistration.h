#pragma once

// Makes the online engines (Google, Yahoo, Baidu and the default online engine) known to the
// dictionary controller's registry. The program calls it once at start-up, before the shell asks for
// engine names or languages; making an engine known contacts no outside service.

class CXDictionaryTranslationController;

void registerOnlineEngines(CXDictionaryTranslationController& controller);
