#include "foundation/image/ColorHexString.h"

#include "platform/core/HexDigit.h"
#include "platform/core/StringFormat.h"

#include <algorithm>
#include <limits>

namespace ColorHexString {
namespace {

// Reads a hexadecimal number as the platform's scanner does: white space and a "0x" are skipped,
// reading stops at the first other character, and a number too large for 32 bits reads as the
// largest 32-bit number.
quint32 scanHex(QStringView text)
{
    qsizetype at = 0;
    while (at < text.size() && text[at].isSpace())
        ++at;
    if (text.mid(at, 2).compare(u"0x", Qt::CaseInsensitive) == 0)
        at += 2;
    quint64 value = 0;
    for (; at < text.size(); ++at) {
        const int digit = hexDigitValue(text[at]);
        if (digit < 0)
            break;
        value = std::min<quint64>(value * 16 + static_cast<quint64>(digit), std::numeric_limits<quint32>::max());
    }
    return static_cast<quint32>(value);
}

// The platform truncates each component times this factor to a byte.
constexpr double kComponentScale = 255.99998474121094;

QString componentHex(float component)
{
    return StringFormat::format(
        QStringLiteral("%02x"), static_cast<int>(static_cast<double>(component) * kComponentScale));
}

} // namespace

QColor colorWithHexString(const QString& text)
{
    if (!text.startsWith(u'#'))
        return QColor();
    const quint32 rgb = scanHex(QString(text).remove(u'#'));
    const auto component = [rgb](int shift) { return static_cast<float>((rgb >> shift) & 0xFF) / 255.0f; };
    return QColor::fromRgbF(component(16), component(8), component(0), 1.0f);
}

QString hexString(const QColor& color)
{
    if (!color.isValid())
        return QString();
    const QColor rgb = color.toRgb();
    return StringFormat::format(
        QStringLiteral("#%@%@%@"), componentHex(rgb.redF()), componentHex(rgb.greenF()), componentHex(rgb.blueF()));
}

} // namespace ColorHexString
