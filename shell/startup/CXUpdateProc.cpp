/*
 * Keeps one process-wide updater, made on demand and shared by reference count, which records its
 * settings and delegate but offers no update.
 */
#include "shell/startup/CXUpdateProc.h"

#include <mutex>

namespace {

std::mutex sharedMutex;
// Returns a reference to the pointer itself, so callers hold sharedMutex for as long as they read
// or change it.
std::shared_ptr<CXUpdateProc>& shared()
{
    static std::shared_ptr<CXUpdateProc> instance;
    return instance;
}

} // namespace

std::shared_ptr<CXUpdateProc> CXUpdateProc::getSharedCXUpdateProc()
{
    std::lock_guard lock(sharedMutex);
    if (!shared())
        shared() = std::make_shared<CXUpdateProc>();
    return shared();
}

void CXUpdateProc::releaseSharedCXUpdateProc()
{
    std::lock_guard lock(sharedMutex);
    // Drops only the shared reference: a caller's copy stays valid, and the next
    // getSharedCXUpdateProc makes a new updater with default settings.
    shared().reset();
}

bool CXUpdateProc::hasSharedCXUpdateProc()
{
    std::lock_guard lock(sharedMutex);
    return shared() != nullptr;
}

void CXUpdateProc::setProductID(const QString& productID, const QString& productVersion, const QString& saveDirectory)
{
    m_productID = productID;
    m_productVersion = productVersion;
    m_saveDirectory = saveDirectory;
}

void CXUpdateProc::updateWithDelegate(CXUpdateProcDelegate* delegate)
{
    m_delegate = delegate;
}

void CXUpdateProc::showDefaultUpdateWindowWithProductName(const QString&)
{
    // No update was downloaded, so there is nothing to offer.
}
