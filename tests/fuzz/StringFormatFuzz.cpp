// Feeds arbitrary bytes, as a format text of a string table may hold them, to the formatter with
// arguments of every kind. The text it makes stays within a bounded size of the format's.

#include "platform/core/StringFormat.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QVariantList>

#include <cstdint>
#include <limits>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const QVariantList arguments {QVariant(), true, qint64(-42), std::numeric_limits<qint64>::min(),
        std::numeric_limits<quint64>::max(), 3.25, std::numeric_limits<double>::quiet_NaN(), -1e300,
        QStringLiteral("text \u4e2d"), QByteArray("bytes"), QDateTime::fromSecsSinceEpoch(0), QVariantList {1, 2}};
    const QString format = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QString text = StringFormat::formatWithArguments(format, arguments);
    // At most a bounded field per placeholder and the literal text around them.
    if (text.size() > format.size() * 2048 + 4096)
        __builtin_trap();
    return 0;
}
