#pragma once

// Gives an engine class its shared instance and its registration with the controller's registry, so
// that no engine writes them: an engine E derives from SharedDictionaryEngine<E> beside its engine
// base and names its class in kClassName. The shared instance is made by E's default constructor on
// first use (thread-safe, as a function-local static is) and lives until the process ends. An engine
// whose shared instance works over shared objects (the shared controller, the speech provider) makes
// that constructor private, so that nothing else makes one by mistake, and this base its friend.

#include "dictionary/core/BaseDictionaryTranslationEngine.h"
#include "dictionary/core/CXDictionaryTranslationController.h"

template <class Engine> class SharedDictionaryEngine {
public:
    static Engine& sharedInstance()
    {
        static Engine instance;
        return instance;
    }

    // Makes the shared instance the controller's engine of the class Engine::kClassName.
    static void registerEngineClass(CXDictionaryTranslationController& controller)
    {
        controller.registerEngineClass(
            Engine::kClassName, []() -> BaseDictionaryTranslationEngine& { return sharedInstance(); });
    }

protected:
    SharedDictionaryEngine() = default;
};
