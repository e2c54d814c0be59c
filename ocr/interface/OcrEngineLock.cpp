/*
 * Hands out one process-wide mutex, created on the first call, which C++ makes thread-safe.
 */
#include "ocr/interface/OcrEngineLock.h"

std::recursive_mutex& ocrEngineLock()
{
    static std::recursive_mutex lock;
    return lock;
}
