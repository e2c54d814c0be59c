#include "platform/core/StringFormat.h"

#include <algorithm>
#include <cstdio>

namespace StringFormat {
namespace {

// Widths and precisions beyond this are read as this: no text of ours asks for more, and a format
// text that asked for millions of pad characters would otherwise take gigabytes.
constexpr int kMaxFieldSize = 1024;

struct Placeholder {
    QString flags;
    int width = -1; // -1 when not given
    int precision = -1; // -1 when not given; "." alone is 0, as in printf
    QString length;
    QChar conversion;
};

bool isFlag(QChar c)
{
    return c == u'-' || c == u'+' || c == u' ' || c == u'0' || c == u'#';
}

bool isLengthLetter(QChar c)
{
    return c == u'h' || c == u'l' || c == u'q' || c == u'z' || c == u't' || c == u'j' || c == u'L';
}

// Reads one placeholder that starts behind a '%'; answers the index behind it, or -1 when the
// text ends before a conversion letter.
// Reads the ASCII digits at the index as a number of at most kMaxFieldSize; answers the index
// behind them.
qsizetype parseFieldSize(const QString& text, qsizetype at, int& out)
{
    out = 0;
    for (; at < text.size() && text[at] >= u'0' && text[at] <= u'9'; ++at)
        out = std::min(kMaxFieldSize, out * 10 + (text[at].unicode() - u'0'));
    return at;
}

qsizetype parsePlaceholder(const QString& text, qsizetype at, Placeholder& out)
{
    const qsizetype n = text.size();
    while (at < n && isFlag(text[at]))
        out.flags += text[at++];
    if (at < n && text[at] >= u'1' && text[at] <= u'9')
        at = parseFieldSize(text, at, out.width);
    if (at < n && text[at] == u'.')
        at = parseFieldSize(text, at + 1, out.precision);
    while (at < n && isLengthLetter(text[at]))
        out.length += text[at++];
    if (at >= n)
        return -1;
    out.conversion = text[at];
    return at + 1;
}

QString printfText(const QString& conversion, auto value)
{
    const QByteArray cspec = conversion.toLatin1();
    char small[128];
    const int needed = std::snprintf(small, sizeof small, cspec.constData(), value);
    if (needed < 0)
        return QString();
    if (static_cast<size_t>(needed) < sizeof small)
        return QString::fromUtf8(small, needed);
    std::string big(static_cast<size_t>(needed) + 1, '\0');
    std::snprintf(big.data(), big.size(), cspec.constData(), value);
    return QString::fromUtf8(big.data(), needed);
}

QString objectText(const QVariant& value)
{
    if (!value.isValid())
        return QStringLiteral("(null)");
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    if (value.typeId() == QMetaType::Double)
        return QString::number(value.toDouble(), 'g', 17);
    return value.toString();
}

QString pad(const QString& text, const Placeholder& p)
{
    if (text.size() >= p.width)
        return text;
    return p.flags.contains(u'-') ? text.leftJustified(p.width) : text.rightJustified(p.width);
}

QString render(const Placeholder& p, const QVariant& value)
{
    QString base = u'%' + p.flags;
    if (p.width >= 0)
        base += QString::number(p.width);
    if (p.precision >= 0)
        base += u'.' + QString::number(p.precision);
    switch (p.conversion.unicode()) {
    case u'@':
        return pad(objectText(value), p);
    case u's': {
        QString text = value.toString();
        if (p.precision >= 0)
            text.truncate(p.precision);
        return pad(text, p);
    }
    case u'c':
        return pad(QString(QChar(static_cast<char16_t>(value.toUInt()))), p);
    case u'd':
    case u'i':
        return printfText(base + QStringLiteral("lld"), static_cast<long long>(value.toLongLong()));
    case u'u':
    case u'x':
    case u'X':
    case u'o': {
        unsigned long long bits = value.toULongLong();
        // A negative value printed unsigned shows its two's complement at the given length.
        if (value.typeId() == QMetaType::LongLong || value.typeId() == QMetaType::Int) {
            bits = static_cast<unsigned long long>(value.toLongLong());
            if (p.length.isEmpty() || p.length == u"h" || p.length == u"hh")
                bits &= p.length == u"hh" ? 0xFFull : p.length == u"h" ? 0xFFFFull : 0xFFFFFFFFull;
        }
        return printfText(base + QStringLiteral("ll") + p.conversion, bits);
    }
    case u'f':
    case u'F':
    case u'e':
    case u'E':
    case u'g':
    case u'G':
    case u'a':
    case u'A':
        return printfText(base + p.conversion, value.toDouble());
    case u'p':
        return printfText(QStringLiteral("0x%llx"), value.toULongLong());
    default:
        return QString();
    }
}

} // namespace

QString formatWithArguments(const QString& format, const QVariantList& arguments)
{
    QString out;
    out.reserve(format.size() + 16 * arguments.size());
    qsizetype next = 0;
    qsizetype at = 0;
    const qsizetype n = format.size();
    while (at < n) {
        const QChar c = format[at];
        if (c != u'%') {
            out += c;
            ++at;
            continue;
        }
        if (at + 1 < n && format[at + 1] == u'%') {
            out += u'%';
            at += 2;
            continue;
        }
        Placeholder p;
        const qsizetype after = parsePlaceholder(format, at + 1, p);
        if (after < 0) {
            out += format.mid(at);
            break;
        }
        if (next < arguments.size())
            out += render(p, arguments[next]);
        ++next;
        at = after;
    }
    return out;
}

} // namespace StringFormat
