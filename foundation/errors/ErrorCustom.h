#pragma once

// The one way errors are made on the application side. Every error carries its failure reason, the
// reporting source line and, optionally, an attached detail text or an underlying error, so errors
// nest. The domain is the reporting class's name; the line number is the reporting statement's
// __LINE__.

#include "platform/core/Error.h"
#include "platform/core/StringFormat.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QVariant>

namespace ErrorCustom {

inline constexpr qint64 kCodeOperationFailed = 1;
inline constexpr qint64 kCodeParameterInvalidity = 2;
inline const QString kReasonOperationFailed = QStringLiteral("Operation Failed");
inline const QString kReasonParameterInvalidity = QStringLiteral("Parameter Invalidity");

inline const QString kKeyLineNumber = QStringLiteral("NSErrorCustom_Key_LineNumber");
inline const QString kKeyObject = QStringLiteral("NSErrorCustom_Key_Object");
// The HTTP status of a reply that a service refused with, on the transport's error.
inline const QString kKeyHTTPStatus = QStringLiteral("NSErrorCustom_Key_HTTPStatus");

// Errors of the platform's networking stack and of a web-fetching library's HTTP-status domain.
inline const QString kCFNetworkErrorDomain = QStringLiteral("kCFErrorDomainCFNetwork");
inline const QString kHTTPStatusErrorDomain = QStringLiteral("HTTPStatus");

// Domain -> codes that match it, for findErrorWithConditionDict.
using ConditionDict = QMap<QString, QList<qint64>>;

// An attached object for errorWithDomain/makeError that nests an error.
inline QVariant object(const ErrorPtr& error)
{
    return error ? QVariant::fromValue(error) : QVariant();
}

// The user info of an error: the reason (empty text when none), the line number as decimal text, and
// the object when one is given.
QVariantMap dictionaryWithLocalizedFailureReason(const QString& reason, quint64 lineNumber, const QVariant& object);

ErrorPtr errorWithDomain(
    const QString& domain, qint64 code, quint64 lineNumber, const QString& reason, const QVariant& object = {});

// Stores a new error with the formatted reason in *slot and answers true. Answers false without
// effect when there is no slot, or when checkHasError is set and the slot already holds an error
// (the earlier error is then the one reported). throwWhenDebug has no effect.
bool makeErrorWithReason(ErrorPtr* slot, const QString& domain, qint64 code, quint64 lineNumber, const QVariant& object,
    bool checkHasError, const QString& reason);

template <typename... Args>
bool makeError(ErrorPtr* slot, const QString& domain, qint64 code, quint64 lineNumber, const QVariant& object,
    bool checkHasError, bool /*throwWhenDebug*/, const QString& format, const Args&... args)
{
    return makeErrorWithReason(
        slot, domain, code, lineNumber, object, checkHasError, StringFormat::format(format, args...));
}

// The text an alert shows. For a failed request to a service (an HTTP status the service refused with,
// or a transport failure, also one nested in the error) it is reasonText; else failureText.
QString alertMessage(const ErrorPtr& error);

// The error's own text, as its maker wrote it: the failure reason, else the localised description,
// else the description. For logs, and wherever the text names the error rather than tells a user.
QString failureText(const ErrorPtr& error);

// In words a person reads, for a failed request to a service: what happened and what the user can do,
// followed by the service's own message when its reply carried one ("message" of a JSON body). The
// status, the transport's text and addresses stay out: they belong in the log (detailDescription).
// Empty when the error is no failure of a request.
QString reasonText(const ErrorPtr& error);

// Depth-first search of the error and the errors nested in its user info for one whose code is
// listed under its domain; nullptr when none matches.
ErrorPtr findErrorWithConditionDict(const ErrorPtr& error, const ConditionDict& conditions);
ErrorPtr findNetworkError(const ErrorPtr& error);
ErrorPtr findStorageError(const ErrorPtr& error);

QString googleDescription(const ErrorPtr& error);
// One line of diagnostic text for logs: domain, code, reason and the user info with readable names.
QString detailDescription(const ErrorPtr& error);

} // namespace ErrorCustom
