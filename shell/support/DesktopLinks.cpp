/*
 * Sends an address to the replacement opener when one is set and to QDesktopServices otherwise.
 */
#include "shell/support/DesktopLinks.h"

#include <QDesktopServices>
#include <QMutex>

namespace DesktopLinks {

namespace {

QMutex mutex;
Opener& replacement()
{
    static Opener opener;
    return opener;
}

} // namespace

bool openURL(const QUrl& url)
{
    // The opener is copied and then called with the mutex released, so one that calls back into
    // these functions does not deadlock.
    Opener open;
    {
        QMutexLocker lock(&mutex);
        open = replacement();
    }
    return open ? open(url) : QDesktopServices::openUrl(url);
}

void setOpener(Opener opener)
{
    QMutexLocker lock(&mutex);
    replacement() = std::move(opener);
}

bool hasReplacementOpener()
{
    QMutexLocker lock(&mutex);
    return bool(replacement());
}

} // namespace DesktopLinks
