/*
 * Moves values between a field map and typed variables for the models' archive code. The
 * single-value readers first reset their output, then look the key up: a missing key succeeds with
 * the reset value, and a stored type they do not accept fails. Types are matched on the variant's
 * own type id, so Qt's lenient conversions, such as text to number, do not apply. takeFrame builds
 * on takeDouble and reads the four fields putFrame writes.
 */
#include "ocr/interface/pagemodel/PageModelCoding.h"

#include <cmath>
#include <limits>

namespace PageModelCoding {

void putFrame(QVariantMap& fields, const QString& prefix, const QRectF& frame)
{
    fields.insert(prefix + QStringLiteral("FrameOriginX"), frame.x());
    fields.insert(prefix + QStringLiteral("FrameOriginY"), frame.y());
    fields.insert(prefix + QStringLiteral("FrameSizeWidth"), frame.width());
    fields.insert(prefix + QStringLiteral("FrameSizeHeight"), frame.height());
}

bool takeFrame(const QVariantMap& fields, const QString& prefix, QRectF& frame)
{
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
    if (!takeDouble(fields, prefix + QStringLiteral("FrameOriginX"), x)
        || !takeDouble(fields, prefix + QStringLiteral("FrameOriginY"), y)
        || !takeDouble(fields, prefix + QStringLiteral("FrameSizeWidth"), width)
        || !takeDouble(fields, prefix + QStringLiteral("FrameSizeHeight"), height))
        return false;
    // The caller's frame is assigned only after all four numbers were read, so a failure leaves it
    // as it was.
    frame = QRectF(x, y, width, height);
    return true;
}

bool takeDouble(const QVariantMap& fields, const QString& key, double& value)
{
    value = 0;
    const auto found = fields.constFind(key);
    if (found == fields.constEnd())
        return true;
    switch (found->typeId()) {
    case QMetaType::Double:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        // When the check below fails, value already holds the non-finite number, so callers must
        // go by the result.
        value = found->toDouble();
        // Frames take part in sums and comparisons that a NaN or an infinity would upset.
        return std::isfinite(value);
    default:
        return false;
    }
}

bool takeInteger(const QVariantMap& fields, const QString& key, qint64& value)
{
    value = 0;
    const auto found = fields.constFind(key);
    if (found == fields.constEnd())
        return true;
    if (found->typeId() == QMetaType::LongLong) {
        value = found->toLongLong();
        return true;
    }
    // An unsigned value fits up to 9223372036854775807; one more would turn negative in the cast,
    // so it is refused.
    if (found->typeId() == QMetaType::ULongLong
        && found->toULongLong() <= static_cast<quint64>(std::numeric_limits<qint64>::max())) {
        value = static_cast<qint64>(found->toULongLong());
        return true;
    }
    return false;
}

bool takeBool(const QVariantMap& fields, const QString& key, bool& value)
{
    value = false;
    const auto found = fields.constFind(key);
    if (found == fields.constEnd())
        return true;
    // A stored integer 0 or 1 is refused too.
    if (found->typeId() != QMetaType::Bool)
        return false;
    value = found->toBool();
    return true;
}

bool takeText(const QVariantMap& fields, const QString& key, QString& value)
{
    value = QString();
    const auto found = fields.constFind(key);
    if (found == fields.constEnd())
        return true;
    if (found->typeId() != QMetaType::QString)
        return false;
    value = found->toString();
    return true;
}

} // namespace PageModelCoding
