/*
 * Hands the controller to the registration function of each online engine class in turn, Google
 * first and the default online engine last; nothing of the controller is kept here, and the
 * engines' own code does the rest.
 */
#include "dictionary/webpage/OnlineEngineRegistration.h"

#include "dictionary/core/CXDictionaryTranslationController.h"
#include "dictionary/online/YahooDictionaryTranslationEngine.h"
#include "dictionary/webpage/BaiduDictionaryTranslationEngine.h"
#include "dictionary/webpage/DefaultOnlineDictionaryTranslationEngine.h"
#include "dictionary/webpage/GoogleDictionaryTranslationEngine.h"

void registerOnlineEngines(CXDictionaryTranslationController& controller)
{
    GoogleDictionaryTranslationEngine::registerEngineClass(controller);
    YahooDictionaryTranslationEngine::registerEngineClass(controller);
    BaiduDictionaryTranslationEngine::registerEngineClass(controller);
    DefaultOnlineDictionaryTranslationEngine::registerEngineClass(controller);
}
