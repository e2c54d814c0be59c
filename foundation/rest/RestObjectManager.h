#pragma once

// An object manager of the REST client base: an HTTP client for one base URL, the request and response
// descriptors registered on it, how it serialises request bodies, and an operation queue of its own.
// The descriptor lists are guarded by the manager, so replies may be mapped on worker threads while
// descriptors are added or removed.

#include "foundation/rest/CXRestObject.h"
#include "foundation/rest/RestDescriptor.h"
#include "foundation/rest/RestHttpClient.h"

#include <QList>
#include <QString>

#include <memory>
#include <mutex>
#include <optional>

class RestObjectManager {
public:
    // Request body types.
    static inline const QString kMIMETypeJSON = QStringLiteral("application/json");
    static inline const QString kMIMETypeFormURLEncoded = QStringLiteral("application/x-www-form-urlencoded");

    RestObjectManager(std::shared_ptr<RestHttpClient> httpClient, QString requestSerializationMIMEType);
    RestObjectManager(const RestObjectManager&) = delete;
    RestObjectManager& operator=(const RestObjectManager&) = delete;

    RestHttpClient& httpClient() const { return *m_httpClient; }
    const QUrl& baseURL() const { return m_httpClient->baseURL(); }
    const QString& requestSerializationMIMEType() const { return m_requestSerializationMIMEType; }
    RestOperationQueue& operationQueue() { return m_operationQueue; }

    QList<RestRequestDescriptor> requestDescriptors() const;
    void addRequestDescriptor(const RestRequestDescriptor& descriptor);
    QList<RestResponseDescriptor> responseDescriptors() const;
    void addResponseDescriptor(const RestResponseDescriptor& descriptor);
    // Removes the first equal descriptor; false when there is none.
    bool removeResponseDescriptor(const RestResponseDescriptor& descriptor);

    // The request for a record (or none), method, path and parameters: parameters go into the query for
    // GET, HEAD and DELETE; otherwise the body holds the record written through the request descriptor
    // of its class (under the descriptor's root key path) with the parameters added, in the manager's
    // serialisation. nullopt for a method it does not know.
    std::optional<HttpRequest> requestWithObject(const RestObjectPtr& object, RestMethodSet method, const QString& path,
        const std::optional<QJsonObject>& parameters) const;

    // The body parameters for a record: the record written through the request descriptor of its class
    // for that method (under the descriptor's root key path) with the parameters added; the parameters
    // alone when the record has no descriptor or there is no record.
    std::optional<QJsonObject> parametersWithObject(
        const RestObjectPtr& object, RestMethodSet method, const std::optional<QJsonObject>& parameters) const;

    // Maps a reply to a request of that single method into records, through every response descriptor
    // that matches the reply's path, the method and the status. False with *error for a body that is not
    // JSON, a reply no descriptor matches (RestError::kMappingNotFound), or a matched reply without a
    // body or with only white space (UrlError::kZeroByteResource: a record was due), unless its status
    // is 204 No Content. An empty body that no descriptor matches maps to nothing.
    bool mapResponse(
        RestMethodSet method, const HttpResponse& response, RestMappingResult* result, ErrorPtr* error) const;

    // The path of a URL relative to the base URL ("api/tchat" for ".../lorimel/api/tchat" under
    // ".../lorimel"); a null text for a URL outside the base URL.
    QString relativePath(const QUrl& url) const;

private:
    std::optional<RestRequestDescriptor> requestDescriptorFor(const CXRestObject& object, RestMethodSet method) const;

    std::shared_ptr<RestHttpClient> m_httpClient;
    QString m_requestSerializationMIMEType;
    mutable std::mutex m_mutex; // guards the descriptor lists
    QList<RestRequestDescriptor> m_requestDescriptors;
    QList<RestResponseDescriptor> m_responseDescriptors;
    RestOperationQueue m_operationQueue; // last: destroyed first, waiting for its requests
};
