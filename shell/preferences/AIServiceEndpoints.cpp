/*
 * Reads the two service origins from the settings, with built-in defaults, and derives base
 * addresses and room pages from them. Nothing is kept here between calls, so a changed setting
 * also counts for the next check of a typed address.
 */
#include "shell/preferences/AIServiceEndpoints.h"

#include "foundation/storage/CXSettingsController.h"

namespace {

QString originSetting(const QString& key, const QString& fallback)
{
    const QString stored = CXSettingsController::sharedInstance().stringValueWithKey(key);
    return stored.isEmpty() ? fallback : stored;
}

} // namespace

namespace AIServiceEndpoints {

QString regularOrigin()
{
    return originSetting(kKeyRegularOrigin, kDefaultRegularOrigin);
}

QString testOrigin()
{
    return originSetting(kKeyTestOrigin, kDefaultTestOrigin);
}

QString regularBaseAddress()
{
    return regularOrigin() + kServicePath;
}

QString testBaseAddress()
{
    return testOrigin() + kServicePath;
}

bool isAcceptableBaseAddress(const QString& address)
{
    // An exact match is taken as it is, before the https rule below applies.
    if (address == regularBaseAddress() || address == testBaseAddress())
        return true;
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != QLatin1String("https") || !url.userInfo().isEmpty())
        return false;
    const QString host = url.host().toLower();
    return !host.isEmpty()
        && (host == QUrl(regularOrigin()).host().toLower() || host == QUrl(testOrigin()).host().toLower());
}

// A token "x&y" becomes "x%26y", so it cannot begin a second query parameter.
QUrl roomPageAddress(const QString& origin, const QString& roomID, const QString& token)
{
    // The room identifier may come from a link: escaped, it stays one path segment.
    return QUrl::fromEncoded(
        origin.toUtf8() + "/room/" + QUrl::toPercentEncoding(roomID) + "?token=" + QUrl::toPercentEncoding(token));
}

} // namespace AIServiceEndpoints
