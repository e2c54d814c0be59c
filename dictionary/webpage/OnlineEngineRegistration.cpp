#include "dictionary/webpage/OnlineEngineRegistration.h"

#include "dictionary/core/CXDictionaryTranslationController.h"
#include "dictionary/online/YahooDictionaryTranslationEngine.h"
#include "dictionary/webpage/BaiduDictionaryTranslationEngine.h"
#include "dictionary/webpage/DefaultOnlineDictionaryTranslationEngine.h"
#include "dictionary/webpage/GoogleDictionaryTranslationEngine.h"

namespace {

template <typename Engine> void registerEngine(CXDictionaryTranslationController& controller)
{
    controller.registerEngineClass(
        Engine::kClassName, []() -> BaseDictionaryTranslationEngine& { return Engine::sharedInstance(); });
}

} // namespace

void registerOnlineEngines(CXDictionaryTranslationController& controller)
{
    registerEngine<GoogleDictionaryTranslationEngine>(controller);
    registerEngine<YahooDictionaryTranslationEngine>(controller);
    registerEngine<BaiduDictionaryTranslationEngine>(controller);
    registerEngine<DefaultOnlineDictionaryTranslationEngine>(controller);
}
