/*
 * Hands an LD2 conversion to the engine's class operation and passes the result on, skipping an
 * empty handler because calling one would throw std::bad_function_call.
 */
#include "dictionary/lingoes/LingoesDataParsingController.h"

#include "dictionary/lingoes/LingoesDictionaryTranslationEngine.h"

void LingoesDataParsingController::parseInflatedFileFromLd2File(
    const QString& ld2Path, const QString& folder, const std::function<void(bool)>& completionHandler)
{
    const bool converted = LingoesDictionaryTranslationEngine::parseInflatedFileFromLd2File(ld2Path, folder);
    if (completionHandler)
        completionHandler(converted);
}
