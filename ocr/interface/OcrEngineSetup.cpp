#include "ocr/interface/OcrEngineSetup.h"

#include "ocr/assembly/EngineAssembly.h"
#include "ocr/core/LanguageRows.h"
#include "ocr/core/OcrEngineState.h"
#include "ocr/interface/CXOCRController.h"
#include "ocr/interface/EngineRecognitionEntries.h"

#include <mutex>

void installOcrEngine()
{
    CXOCRController& controller = CXOCRController::sharedInstance();
    {
        const std::lock_guard lock(controller.engineLock());
        InstallOcrEngineStages(ocrEngineState());
        controller.setRecognitionEntries(engineRecognitionEntries());
    }
    OcrWordServices::install(&controller);
}

bool ocrLanguageReads(uint32_t modeMask)
{
    const uint32_t code = modeMask & OcrModeBits::LanguageMask;
    if (code >= kLanguageRows.size() || !kLanguageRows[code].recognizer)
        return false;
    const std::lock_guard lock(CXOCRController::sharedInstance().engineLock());
    return ocrEngineState().recognizerInstalled(*kLanguageRows[code].recognizer);
}
