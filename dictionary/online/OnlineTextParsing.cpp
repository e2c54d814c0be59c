/*
 * Cuts long texts into parts at sentence ends, and lifts or removes tagged stretches of a page by
 * plain text search, without building a document tree. The tag functions share small index helpers
 * in which -1 means not found. The Range passed by reference is the only thing carried from call
 * to call: parsingString moves it past what it took, so a caller can walk a page step by step.
 */
#include "dictionary/online/OnlineTextParsing.h"

#include <QSet>
#include <QStringDecoder>

#include <algorithm>

namespace {

const QString kFullStop = QStringLiteral(".");

// Texts in these languages end sentences with their own marks and are cut at the last one in reach.
bool isCJKLanguage(const QString& language)
{
    // Korean is not in the set, so it is cut at full stops like any language not listed. Names
    // must match exactly, layout suffix included.
    static const QSet<QString> languages {
        QStringLiteral("MLS_ChineseHongKong"),
        QStringLiteral("MLS_ChineseHongKong(Landscape)"),
        QStringLiteral("MLS_ChineseHongKong(Portrait)"),
        QStringLiteral("MLS_ChineseSimplified"),
        QStringLiteral("MLS_ChineseSimplified(Landscape)"),
        QStringLiteral("MLS_ChineseSimplified(Portrait)"),
        QStringLiteral("MLS_ChineseTraditional"),
        QStringLiteral("MLS_ChineseTraditional(Landscape)"),
        QStringLiteral("MLS_ChineseTraditional(Portrait)"),
        QStringLiteral("MLS_Japanese"),
        QStringLiteral("MLS_Japanese(Landscape)"),
        QStringLiteral("MLS_Japanese(Portrait)"),
    };
    return languages.contains(language);
}

// The CJK sentence separators, wide and narrow forms side by side.
const QString kCJKSeparators = QStringLiteral("\u3002.\uFF1B;\uFF01!\uFF1F?\uFF0C,");

// The tag's position inside the range, the whole tag within it; -1 when absent.
qsizetype indexInRange(const QString& text, const QString& tag, Range range)
{
    if (tag.isEmpty())
        return -1;
    const qsizetype found = text.indexOf(tag, range.location, Qt::CaseInsensitive);
    return found >= 0 && found + tag.size() <= range.end() ? found : -1;
}

qsizetype indexFrom(const QString& text, const QString& tag, qsizetype from)
{
    return tag.isEmpty() ? -1 : text.indexOf(tag, from, Qt::CaseInsensitive);
}

// The range cut to the text, so that a stale range cannot point outside it.
Range clamped(Range range, qsizetype size)
{
    // The location is fixed first, since the length's limit depends on it and must not be
    // negative. With 12 units, {8, 10} becomes {8, 4} and {20, 5} becomes {12, 0}.
    const qsizetype location = std::clamp<qsizetype>(range.location, 0, size);
    return {location, std::clamp<qsizetype>(range.length, 0, size - location)};
}

Range rest(qsizetype from, qsizetype size)
{
    return {from, size - from};
}

} // namespace

namespace OnlineTextParsing {

QStringList divideString(const QString& text, const QString& language, qsizetype maxPartLength)
{
    if (text.isEmpty() || maxPartLength <= 0)
        return {};
    if (text.size() <= maxPartLength)
        return {text};

    const bool cjk = isCJKLanguage(language);
    const QString& separators = cjk ? kCJKSeparators : kFullStop;
    QStringList parts;
    qsizetype start = 0;
    // The cut is never before start, so each pass takes at least one unit and the loop ends.
    // Separators and blanks stay at the end of their part.
    while (start < text.size()) {
        if (text.size() - start + 1 <= maxPartLength) {
            parts.append(text.mid(start));
            break;
        }
        const qsizetype last = start + maxPartLength - 1;
        qsizetype separator = -1;
        qsizetype blank = -1;
        // The scan runs backwards. A Chinese or Japanese text stops at the first separator met,
        // the last in the window; any other text goes on, so separator ends as the earliest full
        // stop. For "One. Two. Three" and 10 units, English gives "One.", " Two." and " Three",
        // while Japanese gives "One. Two." and " Three".
        for (qsizetype i = last; i >= start; --i) {
            const QChar unit = text.at(i);
            if (blank < 0 && unit == u' ')
                blank = i;
            if (separators.contains(unit)) {
                separator = i;
                if (cjk)
                    break;
            }
        }
        const qsizetype cut = separator >= 0 ? separator : blank >= 0 ? blank : last;
        parts.append(text.mid(start, cut - start + 1));
        start = cut + 1;
    }
    return parts;
}

QString parsingString(
    const QString& text, const QString& startTag, const QString& endTag, Range& remainRange, bool ignoreTag)
{
    if (text.isNull() || startTag.isNull() || endTag.isNull())
        return QString();
    const qsizetype start = indexInRange(text, startTag, clamped(remainRange, text.size()));
    if (start < 0)
        return QString();
    // The end tag may lie beyond the caller's range; only the start tag is bound to it.
    const qsizetype end = indexFrom(text, endTag, start + startTag.size());
    if (end < 0)
        return QString();

    QString stretch;
    if (ignoreTag) {
        const qsizetype from = start + startTag.size();
        stretch = text.mid(from, end - from);
        // The end tag stays in the remaining range, so it can serve as the next start tag. With
        // "[" and "]" in "[hi]" the stretch is "hi" and the range becomes {3, 1}; with the tags
        // kept it would be {4, 0}.
        remainRange = rest(end, text.size());
    } else {
        stretch = text.mid(start, end + endTag.size() - start);
        remainRange = rest(end + endTag.size(), text.size());
    }
    // An empty stretch becomes null here, so only the moved range tells it from a missing tag.
    return stretch.isEmpty() ? QString() : stretch;
}

QString parsingString(const QString& text, const QString& startTag, const QString& additionalTag, const QString& endTag,
    Range& remainRange, bool ignoreTag)
{
    if (text.isNull() || startTag.isNull() || endTag.isNull())
        return QString();
    if (additionalTag.isNull())
        return parsingString(text, startTag, endTag, remainRange, ignoreTag);
    const qsizetype start = indexInRange(text, startTag, clamped(remainRange, text.size()));
    if (start < 0)
        return QString();
    const qsizetype additional = indexFrom(text, additionalTag, start + startTag.size());
    if (additional < 0)
        return QString();
    const qsizetype end = indexFrom(text, endTag, additional + additionalTag.size());
    if (end < 0)
        return QString();

    QString stretch;
    if (ignoreTag) {
        const qsizetype from = additional + additionalTag.size();
        stretch = text.mid(from, end - from);
        remainRange = rest(end, text.size());
    } else {
        stretch = text.mid(start, end + endTag.size() - start);
        remainRange = rest(end + endTag.size(), text.size());
    }
    // Null is kept for a tag that was not found, so an empty stretch must leave as non-null.
    return stretch.isNull() ? QStringLiteral("") : stretch;
}

QString removeString(const QString& text, const QString& startTag, const QString& endTag, bool ignoreTag)
{
    if (text.isNull() || startTag.isNull() || endTag.isNull())
        return text;
    const qsizetype start = indexFrom(text, startTag, 0);
    if (start < 0)
        return text;
    const qsizetype end = indexFrom(text, endTag, start + startTag.size());
    if (end < 0)
        return text;
    return ignoreTag ? text.left(start + startTag.size()) + text.mid(end)
                     : text.left(start) + text.mid(end + endTag.size());
}

QString stringByRemovingPercentEncoding(const QString& text)
{
    const QByteArray decoded = QByteArray::fromPercentEncoding(text.toUtf8());
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The decoding happens on the conversion to QString, so the result must be made before
    // hasError is asked. One bad byte gives back the whole text undecoded: "%FF" stays "%FF".
    const QString result = decoder.decode(decoded);
    return decoder.hasError() ? text : result;
}

QString rtlHtmlTagWithHtml(const QString& html)
{
    if (html.isNull())
        return QString();
    return QStringLiteral("<div dir='rtl'>") + html + QStringLiteral("</div>");
}

} // namespace OnlineTextParsing
