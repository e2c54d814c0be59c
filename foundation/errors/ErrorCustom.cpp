/*
 * Builds errors whose user info carries a reason, a line number and a related object, and turns
 * such errors into text for people or for logs. An error may hold further errors among its user
 * info values, so the searches walk that tree depth first, a parent before its children. For an
 * alert, an HTTP refusal is looked for first, then a transport failure, and only then the error's
 * own wording is used. The condition searches instead return the matching error itself, so that
 * callers can tell network and storage trouble apart.
 */
#include "foundation/errors/ErrorCustom.h"

#include "foundation/text/StringAdditions.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include <functional>

namespace ErrorCustom {

QVariantMap dictionaryWithLocalizedFailureReason(const QString& reason, quint64 lineNumber, const QVariant& object)
{
    QVariantMap info;
    // A null reason is stored as empty text, so the entry is present in either case.
    info.insert(NSLocalizedFailureReasonErrorKey, reason.isNull() ? QStringLiteral("") : reason);
    info.insert(kKeyLineNumber, QString::number(lineNumber));
    // An invalid or null object leaves the key out, so its presence means there is a value.
    if (object.isValid() && !object.isNull())
        info.insert(kKeyObject, object);
    return info;
}

ErrorPtr errorWithDomain(
    const QString& domain, qint64 code, quint64 lineNumber, const QString& reason, const QVariant& object)
{
    return std::make_shared<const Error>(
        domain, code, dictionaryWithLocalizedFailureReason(reason, lineNumber, object));
}

bool makeErrorWithReason(ErrorPtr* slot, const QString& domain, qint64 code, quint64 lineNumber, const QVariant& object,
    bool checkHasError, const QString& reason)
{
    if (slot == nullptr)
        return false;
    // With checkHasError an error already in the slot is kept, so the first cause survives later
    // failures; without it the slot is overwritten. True is returned only when a new error was
    // stored.
    if (checkHasError && *slot)
        return false;
    *slot = errorWithDomain(domain, code, lineNumber, reason, object);
    return true;
}

namespace {

// The first error, depth first from the error itself, that the test accepts.
ErrorPtr findError(const ErrorPtr& error, const std::function<bool(const Error&)>& accepts)
{
    // This also ends the recursion for user info values from which errorFromVariant yields no
    // error.
    if (!error)
        return nullptr;
    if (accepts(*error))
        return error;
    // The map is walked in key order, so among siblings the one with the lower key is found first,
    // whatever the order of insertion.
    for (const QVariant& value : error->userInfo()) {
        if (ErrorPtr found = findError(errorFromVariant(value), accepts))
            return found;
    }
    return nullptr;
}

// The "message" a service put in a JSON reply body; empty when there is none.
QString serviceMessage(const Error& refusal)
{
    // A body that is not a JSON object gives an empty object here, and a "message" that is not a
    // string reads as empty, so neither needs a check of its own.
    const QJsonDocument body
        = QJsonDocument::fromJson(refusal.userInfo().value(NSLocalizedRecoverySuggestionErrorKey).toString().toUtf8());
    return body.object().value(QLatin1String("message")).toString().trimmed();
}

QString statusText(qint64 status)
{
    if (status == 401 || status == 403)
        return StringAdditions::localized(QStringLiteral("MLS_ErrorServiceSignIn"));
    if (status == 404)
        return StringAdditions::localized(QStringLiteral("MLS_ErrorServiceNotFound"));
    // 504 has to be tested before the general 500 range: it reads as timed out, while 503 falls
    // through to the failed text. Statuses matched by no test, such as 400, end at the refused
    // text.
    if (status == 408 || status == 504)
        return StringAdditions::localized(QStringLiteral("MLS_ErrorServiceTimedOut"));
    if (status == 429)
        return StringAdditions::localized(QStringLiteral("MLS_ErrorServiceBusy"));
    if (status >= 500)
        return StringAdditions::localized(QStringLiteral("MLS_ErrorServiceFailed"));
    return StringAdditions::localized(QStringLiteral("MLS_ErrorServiceRefused"));
}

// The platform's URL error codes that the transport reports.
constexpr qint64 kUrlCancelled = -999;
constexpr qint64 kUrlTimedOut = -1001;
constexpr qint64 kUrlCannotConnectToHost = -1004;
constexpr qint64 kUrlConnectionLost = -1005;
constexpr qint64 kUrlNotConnectedToInternet = -1009;
constexpr qint64 kUrlSecureConnectionFailed = -1200;

QString transportText(qint64 code)
{
    switch (code) {
    case kUrlTimedOut:
        return StringAdditions::localized(QStringLiteral("MLS_ErrorServiceTimedOut"));
    case kUrlCannotConnectToHost:
    case kUrlNotConnectedToInternet:
        return StringAdditions::localized(QStringLiteral("MLS_MsgCheckInternetOnConnect"));
    case kUrlConnectionLost:
        return StringAdditions::localized(QStringLiteral("MLS_ErrorConnectionLost"));
    case kUrlSecureConnectionFailed:
        return StringAdditions::localized(QStringLiteral("MLS_ErrorSecureConnection"));
    default:
        return StringAdditions::localized(QStringLiteral("MLS_ErrorServiceUnreachable"));
    }
}

} // namespace

QString reasonText(const ErrorPtr& error)
{
    // The whole tree is searched for an HTTP status before transport errors are considered, so a
    // service's answer wins even when it sits deeper than a transport error.
    const ErrorPtr refusal
        = findError(error, [](const Error& candidate) { return candidate.userInfo().contains(kKeyHTTPStatus); });
    if (refusal) {
        const QString text = statusText(refusal->userInfo().value(kKeyHTTPStatus).toLongLong());
        const QString said = serviceMessage(*refusal);
        // The service's own message, if it sent one, follows as a separate paragraph below the
        // general text.
        return said.isEmpty() ? text
                              : text + QStringLiteral("\n\n")
                + StringFormat::format(StringAdditions::localized(QStringLiteral("MLS_ErrorServiceSaid")), said);
    }
    const ErrorPtr transport = findError(error, [](const Error& candidate) {
        // A cancelled request is passed over, but the search still goes on into its user info. If
        // nothing else matches, the result is empty and alertMessage falls back to failureText.
        return candidate.domain() == NSURLErrorDomain && candidate.code() != kUrlCancelled;
    });
    return transport ? transportText(transport->code()) : QString();
}

QString alertMessage(const ErrorPtr& error)
{
    const QString words = reasonText(error);
    return words.isEmpty() ? failureText(error) : words;
}

QString failureText(const ErrorPtr& error)
{
    if (!error)
        return QString();
    // The wording goes from the most specific to the most general: failure reason, then localized
    // description, then the plain description, each used only if the one before is empty.
    if (const QString reason = error->localizedFailureReason(); !reason.isEmpty())
        return reason;
    if (const QString text = error->localizedDescription(); !text.isEmpty())
        return text;
    return error->description();
}

ErrorPtr findErrorWithConditionDict(const ErrorPtr& error, const ConditionDict& conditions)
{
    if (!error)
        return nullptr;
    // Domain and code must match together. An error whose domain is listed with other codes is not
    // accepted, yet its nested errors are still searched.
    const auto listed = conditions.constFind(error->domain());
    if (listed != conditions.cend() && listed->contains(error->code()))
        return error;
    for (const QVariant& value : error->userInfo()) {
        if (ErrorPtr found = findErrorWithConditionDict(errorFromVariant(value), conditions))
            return found;
    }
    return nullptr;
}

ErrorPtr findNetworkError(const ErrorPtr& error)
{
    // These literals repeat the codes that transportText handles by name, so a code added there is
    // not recognised here until it is listed too. An HTTP status such as 404 is not listed, so a
    // plain refusal does not count as a network error.
    static const ConditionDict conditions {
        {NSURLErrorDomain, {-1001, -1004, -1005, -1009, -1200}},
        {kCFNetworkErrorDomain, {-1001, -1004, -1005, -1009}},
        {kHTTPStatusErrorDomain, {-1001, -1004, -1005, -1009}},
    };
    return findErrorWithConditionDict(error, conditions);
}

ErrorPtr findStorageError(const ErrorPtr& error)
{
    // A code counts only under its own domain: 13 from KJDataController would not match.
    static const ConditionDict conditions {
        {QStringLiteral("KJCardDBController"), {13}},
        {QStringLiteral("KJDataController"), {8001}},
    };
    return findErrorWithConditionDict(error, conditions);
}

QString googleDescription(const ErrorPtr& error)
{
    if (!error)
        return QString();
    const QVariant data = error->userInfo().value(QStringLiteral("data"));
    // For an HTTP status error the reply body is shown as text in place of the usual description;
    // other errors keep theirs even if they have a "data" entry.
    if (data.isValid() && error->domain() == kHTTPStatusErrorDomain) {
        return StringFormat::format(QStringLiteral("Error Domain=%@ Code=%ld UserInfo=\"%@\""), error->domain(),
            error->code(), QString::fromUtf8(data.toByteArray()));
    }
    return error->description();
}

namespace {

QString entryText(const QString& key, const QVariant& value)
{
    if (key == QStringLiteral("data")) {
        // Data that decode to empty text fall back to the variant's own string form.
        const QString decoded = QString::fromUtf8(value.toByteArray());
        return key + u'=' + (decoded.isEmpty() ? value.toString() : decoded);
    }
    if (key == kKeyLineNumber)
        return QStringLiteral("Line=") + value.toString();
    if (key == NSLocalizedFailureReasonErrorKey)
        return QStringLiteral("Reason=") + value.toString();
    const QString name = key == kKeyObject ? QStringLiteral("SubError") : key;
    const ErrorPtr nested = errorFromVariant(value);
    // A nested error is written through googleDescription, not detailDescription, so its entries
    // are not expanded in this format.
    return name + u'=' + (nested ? googleDescription(nested) : value.toString());
}

} // namespace

QString detailDescription(const ErrorPtr& error)
{
    if (!error)
        return QString();
    QString text = StringFormat::format(QStringLiteral("{Error Domain=%@ Code=%ld \"%@\""), error->domain(),
        error->code(), error->localizedFailureReason());
    const QVariantMap& info = error->userInfo();
    // Without user info the text closes right after the quoted reason; otherwise the entries
    // follow in key order and two braces close the list and the error.
    if (info.isEmpty())
        return text + u'}';
    QStringList entries;
    for (auto it = info.cbegin(); it != info.cend(); ++it)
        entries << entryText(it.key(), it.value());
    return text + QStringLiteral(" UserInfo={") + entries.join(QStringLiteral(", ")) + QStringLiteral("}}");
}

} // namespace ErrorCustom
