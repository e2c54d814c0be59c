#include "ocr/interface/OcrEngineSetup.h"

#include "ocr/assembly/EngineAssembly.h"
#include "ocr/core/LanguageRows.h"
#include "ocr/core/OcrEngineState.h"
#include "ocr/interface/CXOCRController.h"
#include "ocr/interface/EngineRecognitionEntries.h"

#include <mutex>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

// The most the heap serves and keeps of the engine's work blocks.
constexpr int kKeptWorkBytes = 64 << 20;

// A page's work blocks (its grey copy, the binariser's planes, the label maps of the skew measure
// and the line finder) are megabytes each and come and go several times a page. Mapped afresh from
// the system for each, every one of their memory pages is faulted in and cleared again, which cost
// a page read through the page entry a quarter of its time; served from the heap and kept there,
// the next block reuses memory already in hand. The peak is the same either way.
void keepWorkBlocksInHeap()
{
#if defined(__GLIBC__)
    mallopt(M_MMAP_THRESHOLD, kKeptWorkBytes);
    mallopt(M_TRIM_THRESHOLD, kKeptWorkBytes);
#endif
}

} // namespace

void installOcrEngine()
{
    keepWorkBlocksInHeap();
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
