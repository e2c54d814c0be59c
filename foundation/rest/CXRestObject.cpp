#include "foundation/rest/CXRestObject.h"

#include "foundation/errors/ErrorCustom.h"

#include <QJsonDocument>

namespace {

const QString kDomain = QStringLiteral("CXRestObject");

} // namespace

RestObjectMapping CXRestObject::responseMapping()
{
    return RestObjectMapping::of<CXRestObject>(QStringLiteral("CXRestObject"));
}

QString CXRestObject::description() const
{
    return QStringLiteral("<%1: 0x%2>").arg(objectMapping().className()).arg(reinterpret_cast<quintptr>(this), 0, 16);
}

bool CXRestObject::fillFromJsonString(
    CXRestObject& object, const RestObjectMapping& mapping, const QString& text, ErrorPtr* error)
{
    if (text.isEmpty()) {
        ErrorCustom::makeError(error, kDomain, ErrorCustom::kCodeParameterInvalidity, __LINE__,
            ErrorCustom::object(error ? *error : nullptr), false, false, ErrorCustom::kReasonParameterInvalidity);
        return false;
    }
    // QString always encodes to UTF-8 (lone surrogates become replacement characters), so the
    // platform's "cannot encode" failure has no counterpart here.
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        if (error)
            *error = jsonReadingError(parseError);
        return false;
    }
    if (!document.isObject()) {
        ErrorCustom::makeError(error, kDomain, ErrorCustom::kCodeOperationFailed, __LINE__,
            ErrorCustom::object(error ? *error : nullptr), false, false, ErrorCustom::kReasonOperationFailed);
        return false;
    }
    mapping.map(document.object(), object);
    return true;
}

QString CXRestObject::jsonStringWithError(ErrorPtr* /*error*/) const
{
    // Writing a JSON object cannot fail with Qt's writer, so the error slot is never filled.
    return QString::fromUtf8(QJsonDocument(objectMapping().inverseMap(*this)).toJson(QJsonDocument::Compact));
}
