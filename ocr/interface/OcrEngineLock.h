#pragma once

// The lock every call into the OCR engine holds: the engine keeps its language data, mapped files
// and StarDict index process-wide and is not reentrant. Recursive, so that an operation may run
// another under it. Only the cancel request (OcrRequestCancel) is made without it.

#include <mutex>

std::recursive_mutex& ocrEngineLock();
