// Feeds arbitrary text to the colour and date readers: "#rrggbb" colours, and a date text with its
// pattern (the input's first line is the pattern, the rest the text). A colour read writes out and
// reads back the same; a date read formats in its pattern without failing.

#include "foundation/image/ColorHexString.h"
#include "foundation/text/DateFormat.h"

#include <QByteArray>
#include <QColor>
#include <QDateTime>
#include <QString>
#include <QTimeZone>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString input = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));

    const QColor colour = ColorHexString::colorWithHexString(input);
    if (colour.isValid() && ColorHexString::colorWithHexString(ColorHexString::hexString(colour)) != colour)
        __builtin_trap();

    const qsizetype lineEnd = input.indexOf(u'\n');
    const QString pattern = lineEnd < 0 ? input : input.left(lineEnd);
    const QString text = lineEnd < 0 ? QString() : input.mid(lineEnd + 1);
    const QDateTime date = DateFormat::dateFromString(text, pattern, QTimeZone::utc());
    if (date.isValid() && DateFormat::stringWithFormat(date, pattern, QTimeZone::utc()).isNull())
        __builtin_trap();
    DateFormat::stringWithFormat(QDateTime::fromSecsSinceEpoch(1'700'000'000, QTimeZone::utc()), pattern);
    DateFormat::sectionTitleWithDateSeparator(
        QDateTime::fromSecsSinceEpoch(1'700'000'000), pattern, QDateTime::fromSecsSinceEpoch(1'700'100'000));
    return 0;
}
