/*
 * Fetches a page for the online engines in one blocking call and returns its text, or a null
 * string with an error in the caller's slot. The address is checked before anything is sent, then
 * the transport result, the status and finally the encoding, and the first failure ends the call.
 * Failures found here are reported under the engine's own class name, while transport and status
 * errors are passed on as they are.
 */
#include "dictionary/online/OnlineBaseDictionaryTranslationEngine.h"

#include "dictionary/online/OnlineEngineHosts.h"
#include "foundation/errors/ErrorCustom.h"
#include "foundation/rest/HttpTransport.h"
#include "foundation/rest/RestRequestOperation.h"
#include "foundation/system/CXNetworkReachabilityController.h"

#include <QStringDecoder>

namespace {

// The slot may be null when the caller wants no error; an error already stored wins over the new
// one.
void keepFirstError(ErrorPtr* slot, const ErrorPtr& error)
{
    if (slot && !*slot)
        *slot = error;
}

} // namespace

void OnlineBaseDictionaryTranslationEngine::reportError(
    ErrorPtr* slot, qint64 code, const QString& reason, quint64 line, const QVariant& object) const
{
    ErrorCustom::makeErrorWithReason(slot, className(), code, line, object, true, reason);
}

bool OnlineBaseDictionaryTranslationEngine::checkSiteReachable(
    const QString& hostKey, const QString& defaultOrigin, ErrorPtr* error) const
{
    if (CXNetworkReachabilityController::checkWithHostName(OnlineEngineHosts::reachabilityHost(hostKey, defaultOrigin)))
        return true;
    reportError(error, kCodeNetworkFailed, kReasonNetworkFailed, __LINE__);
    return false;
}

QString OnlineBaseDictionaryTranslationEngine::responseStringWithURL(
    const QUrl& url, double timeoutInterval, ErrorPtr* error) const
{
    // The line number is a parameter so that the error records the check that failed, not this
    // lambda.
    const auto fail = [&](qint64 code, const QString& reason, quint64 line) {
        reportError(error, code, reason, line);
        return QString();
    };
    // This must precede the validity check: an empty QUrl is also invalid and would otherwise be
    // reported as a failed operation instead of a missing parameter.
    if (url.isEmpty())
        return fail(ErrorCustom::kCodeParameterInvalidity, ErrorCustom::kReasonParameterInvalidity, __LINE__);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != u"http" && scheme != u"https"))
        return fail(ErrorCustom::kCodeOperationFailed, ErrorCustom::kReasonOperationFailed, __LINE__);

    HttpRequest request;
    request.url = url;
    request.timeoutInterval = timeoutInterval;
    request.headers.append({"User-Agent", kUserAgent.toUtf8()});
    HttpResponse response;
    ErrorPtr transportError;
    if (!HttpTransport::perform(request, &response, &transportError)) {
        keepFirstError(error, transportError);
        return QString();
    }
    // An error page is no answer, whatever its body says.
    if (response.statusCode < 200 || response.statusCode > 299) {
        keepFirstError(error, RestError::errorForStatus(response));
        return QString();
    }

    // Stateless makes a sequence cut off at the end of the body an error; otherwise the decoder
    // would hold it back for a next call.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString body = decoder.decode(response.body);
    // hasError() means something only after the conversion on the line above has run. The body is
    // tested too, since zero bytes decode without error, as with a 204 reply.
    if (response.body.isEmpty() || decoder.hasError())
        return fail(ErrorCustom::kCodeOperationFailed, ErrorCustom::kReasonOperationFailed, __LINE__);
    return body;
}
