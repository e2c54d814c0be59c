// Feeds arbitrary bytes to the REST client base's reply mapping, as the AI service's replies arrive:
// the first byte picks the request (method, path, status), the rest is the body, mapped through the
// AI client's response descriptors into its reply records, whose descriptions are then written. A
// second reading takes the bytes as a path pattern and a URL, through descriptor matching.

#include "aiservice/TQResponse.h"
#include "foundation/rest/RestObjectManager.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <array>
#include <cstdint>
#include <cstdlib>

namespace {

struct Route {
    RestMethodSet method;
    const char* path; // below the base URL
};

constexpr std::array<Route, 6> kRoutes {{
    {RestMethodPOST, "api/ai/translate"},
    {RestMethodPOST, "api/tchat"},
    {RestMethodGET, "api/tchat/room-1"},
    {RestMethodDELETE, "api/tchat/room-1"},
    {RestMethodGET, "api/latest_client_version"},
    {RestMethodGET, "api/unknown"},
}};
constexpr std::array<int, 4> kStatuses {200, 204, 299, 403};

const QUrl kBase(QStringLiteral("https://service.invalid/lorimel"));

RestObjectManager& manager()
{
    static RestObjectManager* const made = [] {
        auto* built = new RestObjectManager(std::make_shared<RestHttpClient>(kBase), RestObjectManager::kMIMETypeJSON);
        const QSet<int> ok = restSuccessfulStatusCodes();
        built->addResponseDescriptor({TQTranslationResponse::responseMapping(), RestMethodPOST,
            QStringLiteral("api/ai/translate"), QString(), ok});
        built->addResponseDescriptor(
            {TQTChatInfoResponse::responseMapping(), RestMethodAny, QStringLiteral("api/tchat"), QString(), ok});
        built->addResponseDescriptor(
            {TQTChatInfoResponse::responseMapping(), RestMethodGET, QStringLiteral("api/tchat/:id"), QString(), ok});
        built->addResponseDescriptor({TQStringResponse::responseMapping(), RestMethodDELETE,
            QStringLiteral("api/tchat/:id"), QStringLiteral("data"), ok});
        built->addResponseDescriptor({TQVersionResponse::responseMapping(), RestMethodGET,
            QStringLiteral("api/latest_client_version"), QString(), ok});
        return built;
    }();
    return *made;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const Route& route = kRoutes[data[0] % kRoutes.size()];
    HttpResponse response;
    response.statusCode = kStatuses[(data[0] / kRoutes.size()) % kStatuses.size()];
    response.url = kBase.resolved(QUrl(QStringLiteral("/lorimel/") + QString::fromLatin1(route.path)));
    response.body = QByteArray(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));
    RestMappingResult result;
    ErrorPtr error;
    const bool mapped = manager().mapResponse(route.method, response, &result, &error);
    if (mapped == static_cast<bool>(error))
        std::abort(); // exactly one of records and error
    for (const RestObjectPtr& record : result.array)
        record->description();

    // The same bytes as "<pattern>\n<path>".
    const qsizetype split = response.body.indexOf('\n');
    const QString pattern = QString::fromUtf8(response.body.left(split < 0 ? 0 : split));
    const QString path = QString::fromUtf8(response.body.mid(split + 1));
    const RestResponseDescriptor descriptor {
        TQVersionResponse::responseMapping(), RestMethodAny, pattern, QString(), restSuccessfulStatusCodes()};
    descriptor.matches(route.method, path, response.statusCode);
    manager().relativePath(QUrl(path));
    return 0;
}
