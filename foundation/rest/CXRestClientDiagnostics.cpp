// CXRestClient: what the client tells about a failure and about the machine it runs on.

#include "foundation/rest/CXRestClient.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <netinet/in.h>

#include <algorithm>
#include <cstdio>

QStringList CXRestClient::ipAddresses()
{
    QStringList addresses;
    ifaddrs* interfaces = nullptr;
    // A failed call leaves no list to free, so the early return gives an empty list, which
    // ipAddressForDisplay turns into "?.?.?.?".
    if (getifaddrs(&interfaces) != 0)
        return addresses;
    for (const ifaddrs* entry = interfaces; entry; entry = entry->ifa_next) {
        // getifaddrs may list an interface without an address, so the pointer is checked before
        // its family is read.
        if (!entry->ifa_addr)
            continue;
        // INET6_ADDRSTRLEN is the longer of the two text sizes, so one buffer serves both
        // families.
        char text[INET6_ADDRSTRLEN] = {};
        if (entry->ifa_addr->sa_family == AF_INET) {
            const auto* address = reinterpret_cast<const sockaddr_in*>(entry->ifa_addr);
            if (inet_ntop(AF_INET, &address->sin_addr, text, sizeof(text)))
                addresses << QString::fromLatin1(text);
            else
                std::fprintf(stderr, "%s: inet_ntop failed for v4!\n", entry->ifa_name);
        } else if (entry->ifa_addr->sa_family == AF_INET6) {
            const auto* address = reinterpret_cast<const sockaddr_in6*>(entry->ifa_addr);
            if (inet_ntop(AF_INET6, &address->sin6_addr, text, sizeof(text)))
                addresses << QString::fromLatin1(text);
            else
                std::fprintf(stderr, "%s: inet_ntop failed for v6!\n", entry->ifa_name);
        }
    }
    // The texts were copied into QStrings above, so the list can go; each entry points into it and
    // is invalid from here on.
    freeifaddrs(interfaces);
    return addresses;
}

QString CXRestClient::ipAddress()
{
    return ipAddressForDisplay(ipAddresses());
}

QString CXRestClient::ipAddressForDisplay(const QStringList& addresses)
{
    QStringList sorted = addresses;
    std::sort(sorted.begin(), sorted.end(),
        [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    QStringList shown;
    for (const QString& address : sorted) {
        if (address == QStringLiteral("127.0.0.1"))
            continue;
        const QStringList parts = address.split(u'.');
        const bool allNumbers = std::all_of(parts.begin(), parts.end(), [](const QString& part) {
            bool ok = false;
            part.toLongLong(&ok);
            return ok;
        });
        if (allNumbers)
            shown << address;
    }
    return shown.isEmpty() ? QStringLiteral("?.?.?.?") : shown.join(QStringLiteral("    "));
}

qint64 CXRestClient::statusCodeFromNetworkingError(const ErrorPtr& error)
{
    if (!error)
        return kStatusCodeNotFound;
    const QVariantMap& info = error->userInfo();
    // With no user info there is neither a nested error nor a response to search, so the code
    // itself is the answer: a bare error of code 404 gives 404.
    if (info.isEmpty())
        return error->code();
    // The first nested error in key order decides the result, even when it yields
    // kStatusCodeNotFound; a response stored beside it is not consulted.
    for (const QVariant& value : info) {
        if (const ErrorPtr nested = errorFromVariant(value))
            return statusCodeFromNetworkingError(nested);
    }
    const QVariant response = info.value(RestError::kFailingURLResponseErrorKey);
    // A missing key gives an invalid QVariant, which cannot convert, so it ends as
    // kStatusCodeNotFound.
    return response.canConvert<HttpResponse>() ? response.value<HttpResponse>().statusCode : kStatusCodeNotFound;
}

// Follows the same path as statusCodeFromNetworkingError, but an error without user info gives
// nullopt, as its code is no response.
std::optional<HttpResponse> CXRestClient::responseFromNetworkingError(const ErrorPtr& error)
{
    if (!error)
        return std::nullopt;
    const QVariantMap& info = error->userInfo();
    for (const QVariant& value : info) {
        if (const ErrorPtr nested = errorFromVariant(value))
            return responseFromNetworkingError(nested);
    }
    const QVariant response = info.value(RestError::kFailingURLResponseErrorKey);
    if (!response.canConvert<HttpResponse>())
        return std::nullopt;
    return response.value<HttpResponse>();
}

QString CXRestClient::domainFromNetworkingError(const ErrorPtr& error)
{
    if (!error)
        return QString();
    // Descends through the first nested error at each level; the error that holds none supplies
    // the domain.
    for (const QVariant& value : error->userInfo()) {
        if (const ErrorPtr nested = errorFromVariant(value))
            return domainFromNetworkingError(nested);
    }
    return error->domain();
}
