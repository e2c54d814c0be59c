/*
 * Turns texts and lists into values for descriptions, where a null text, unlike an empty one,
 * becomes an invalid QVariant.
 */
#include "aiservice/TQRestObject.h"

namespace TQDescription {

QVariant text(const QString& value)
{
    return value.isNull() ? QVariant() : QVariant(value);
}

QVariant texts(const QStringList& values)
{
    return QVariant(QStringLiteral("(") + values.join(QStringLiteral(", ")) + QStringLiteral(")"));
}

} // namespace TQDescription
