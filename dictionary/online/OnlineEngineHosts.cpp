/*
 * Builds the addresses of the online services from an origin that a setting can override, falling
 * back to the engine's default.
 */
#include "dictionary/online/OnlineEngineHosts.h"

#include "foundation/storage/CXSettingsController.h"

namespace OnlineEngineHosts {

QString origin(const QString& key, const QString& defaultOrigin)
{
    QString stored = CXSettingsController::sharedInstance().stringValueWithKey(key).trimmed();
    if (stored.isEmpty())
        stored = defaultOrigin;
    while (stored.endsWith(u'/'))
        stored.chop(1);
    return stored;
}

QUrl address(const QString& key, const QString& defaultOrigin, const QString& pathAndQuery)
{
    // StrictMode does not repair the input, so a blank or stray percent sign in pathAndQuery
    // yields an empty QUrl; callers must encode it first.
    const QUrl url(origin(key, defaultOrigin) + pathAndQuery, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != u"http" && scheme != u"https"))
        return QUrl();
    return url;
}

QString reachabilityHost(const QString& key, const QString& defaultOrigin)
{
    return QUrl(origin(key, defaultOrigin)).host();
}

} // namespace OnlineEngineHosts
