/*
 * Holds the process-wide pointer to the word services in an atomic, so threads exchange it without
 * a lock.
 */
#include "dictionary/core/OcrWordServices.h"

#include <atomic>

namespace {

std::atomic<OcrWordServices*> g_installed {nullptr};

} // namespace

OcrWordServices* OcrWordServices::installed()
{
    return g_installed.load();
}

void OcrWordServices::install(OcrWordServices* services)
{
    g_installed.store(services);
}
