/*
 * Translates transport failures into errors of NSURLErrorDomain, so callers handle one set of
 * codes and need not know curl. The builders put a description and the failing URL into the user
 * info; codeFromCurlCode() picks the code for those that start from a curl result.
 */
#include "foundation/rest/UrlError.h"

#include "platform/core/StringFormat.h"

#include <curl/curl.h>

namespace UrlError {

// Several curl results share one code, so the translation cannot be reversed; a result not listed
// becomes kUnknown.
qint64 codeFromCurlCode(int curlCode)
{
    switch (static_cast<CURLcode>(curlCode)) {
    case CURLE_OPERATION_TIMEDOUT:
        return kTimedOut;
    case CURLE_COULDNT_CONNECT:
        return kCannotConnectToHost;
    // On a machine without a network, name resolution is where requests fail first.
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
        return kNotConnectedToInternet;
    // Failures while data was being exchanged, such as a body that ended early, as opposed to
    // never connecting.
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_PARTIAL_FILE:
        return kNetworkConnectionLost;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ENGINE_NOTFOUND:
    case CURLE_SSL_ENGINE_SETFAILED:
    case CURLE_SSL_SHUTDOWN_FAILED:
    case CURLE_SSL_CRL_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_SSL_CLIENTCERT:
        return kSecureConnectionFailed;
    // Also the code RestRequestOperation passes for a request cancelled before it was sent.
    case CURLE_ABORTED_BY_CALLBACK:
        return kCancelled;
    // A scheme curl does not support counts as a fault of the URL, like a malformed one.
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_URL_MALFORMAT:
        return kBadURL;
    default:
        return kUnknown;
    }
}

// The description is curl's general text for the code, so details of the single transfer are not
// in it.
ErrorPtr errorFromCurlCode(int curlCode, const QString& url)
{
    QVariantMap info;
    info.insert(NSLocalizedDescriptionKey, QString::fromUtf8(curl_easy_strerror(static_cast<CURLcode>(curlCode))));
    info.insert(kFailingURLStringKey, url);
    return std::make_shared<const Error>(NSURLErrorDomain, codeFromCurlCode(curlCode), info);
}

ErrorPtr error(qint64 code, const QString& description, const QString& url)
{
    return std::make_shared<const Error>(
        NSURLErrorDomain, code, QVariantMap {{NSLocalizedDescriptionKey, description}, {kFailingURLStringKey, url}});
}

ErrorPtr replyTooLargeError(qint64 maximumBodySize, const QString& url)
{
    return error(kDataLengthExceedsMaximum,
        StringFormat::format(QStringLiteral("The reply is larger than the %lld bytes allowed."), maximumBodySize), url);
}

} // namespace UrlError
