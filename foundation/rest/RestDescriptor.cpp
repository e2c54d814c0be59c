/*
 * Translates between method bits and HTTP names, and decides whether a reply belongs to a response
 * descriptor. One table serves both directions of the name lookup, so a new method needs its bit
 * in the header and a row here. Matching a reply combines a bit test, a status lookup and a
 * segment-by-segment comparison of the path.
 */
#include "foundation/rest/RestDescriptor.h"

#include <QStringList>

#include <array>
#include <utility>

namespace {

constexpr std::array<std::pair<RestMethodSet, const char*>, 7> kMethodNames {{
    {RestMethodGET, "GET"},
    {RestMethodPOST, "POST"},
    {RestMethodPUT, "PUT"},
    {RestMethodDELETE, "DELETE"},
    {RestMethodHEAD, "HEAD"},
    {RestMethodPATCH, "PATCH"},
    {RestMethodOPTIONS, "OPTIONS"},
}};

bool pathMatchesPattern(const QString& path, const QString& pattern)
{
    // The split keeps empty segments, so "users/" has two of them and does not match "users".
    const QStringList pathParts = path.split(u'/');
    const QStringList patternParts = pattern.split(u'/');
    if (pathParts.size() != patternParts.size())
        return false;
    for (qsizetype i = 0; i < pathParts.size(); ++i) {
        const QString& part = patternParts[i];
        // The pattern "users/:id" accepts "users/42" but not "users/", whose last segment is
        // empty; a lone ":" is compared literally.
        const bool isParameter = part.size() > 1 && part.startsWith(u':');
        if (isParameter ? pathParts[i].isEmpty() : pathParts[i] != part)
            return false;
    }
    return true;
}

} // namespace

QByteArray restMethodName(RestMethodSet method)
{
    for (const auto& [bit, name] : kMethodNames) {
        if (bit == method)
            return name;
    }
    return QByteArray();
}

RestMethodSet restMethodFromName(const QByteArray& name)
{
    for (const auto& [bit, methodName] : kMethodNames) {
        if (name == methodName)
            return bit;
    }
    return 0;
}

QSet<int> restSuccessfulStatusCodes()
{
    QSet<int> codes;
    for (int code = 200; code < 300; ++code)
        codes.insert(code);
    return codes;
}

bool RestRequestDescriptor::operator==(const RestRequestDescriptor& other) const
{
    // QString treats null and empty as equal, but a null path means the whole body, so nullness is
    // compared separately.
    return mapping == other.mapping && method == other.method && rootKeyPath.isNull() == other.rootKeyPath.isNull()
        && rootKeyPath == other.rootKeyPath;
}

bool RestResponseDescriptor::operator==(const RestResponseDescriptor& other) const
{
    return mapping == other.mapping && method == other.method && pathPattern == other.pathPattern
        && keyPath.isNull() == other.keyPath.isNull() && keyPath == other.keyPath && statusCodes == other.statusCodes;
}

bool RestResponseDescriptor::matches(RestMethodSet requestMethod, const QString& relativePath, int statusCode) const
{
    return (method & requestMethod) != 0 && statusCodes.contains(statusCode)
        && pathMatchesPattern(relativePath, pathPattern);
}
