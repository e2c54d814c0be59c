#pragma once

// The one formatter for the platform's format texts ("%@-%@.txt", "[%@] %@\r\n", "%ld", "%.2f").
// Conversions: %@ (any value, as text), %d %i %u %x %X %o %c with the length modifiers
// hh h l ll q z t j, %f %e %g with width and precision, %s, %%. Flags - + space 0 # and widths
// work as in printf. An empty QVariant prints "(null)" for %@, as nil does on the platform; a
// placeholder without an argument prints nothing, and surplus arguments are ignored.

#include <QString>
#include <QVariant>
#include <QVariantList>

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

namespace StringFormat {

QString formatWithArguments(const QString& format, const QVariantList& arguments);

template <typename T> QVariant toArgument(const T& value)
{
    if constexpr (std::is_same_v<T, bool>) {
        return QVariant(value);
    } else if constexpr (std::is_integral_v<T> && std::is_signed_v<T>) {
        return QVariant(static_cast<qint64>(value));
    } else if constexpr (std::is_integral_v<T>) {
        return QVariant(static_cast<quint64>(value));
    } else if constexpr (std::is_floating_point_v<T>) {
        return QVariant(static_cast<double>(value));
    } else if constexpr (std::is_convertible_v<T, const char*>) {
        return QVariant(QString::fromUtf8(static_cast<const char*>(value)));
    } else if constexpr (std::is_same_v<T, std::string> || std::is_same_v<T, std::string_view>) {
        return QVariant(QString::fromUtf8(value.data(), static_cast<qsizetype>(value.size())));
    } else {
        return QVariant::fromValue(value);
    }
}

template <typename... Args> QString format(const QString& format, const Args&... args)
{
    return formatWithArguments(format, QVariantList {toArgument(args)...});
}

} // namespace StringFormat
