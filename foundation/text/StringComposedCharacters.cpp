/*
 * Splits a text into grapheme clusters and translates between cluster numbers and UTF-16 offsets.
 * The functions build on composedCharacters, whose ranges follow each other without gaps; despite
 * the names, the "UTF8" values are UTF-16 offsets. Each call splits the whole text again, so
 * calling one in a loop over a long text is costly.
 */
#include "foundation/text/StringAdditions.h"

#include "platform/core/StringFormat.h"

#include <QList>
#include <QLoggingCategory>
#include <QTextBoundaryFinder>

namespace StringAdditions {
namespace {

Q_LOGGING_CATEGORY(composedRanges, "lorimel.strings.composed")

// The UTF-16 range of every composed character, in order.
QList<Range> composedCharacters(const QString& text)
{
    QList<Range> ranges;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    for (qsizetype end = finder.toNextBoundary(); end != -1; end = finder.toNextBoundary()) {
        if (end > start)
            ranges.append(Range {start, end - start});
        start = end;
    }
    return ranges;
}

QString rangeText(const Range& range)
{
    return StringFormat::format(QStringLiteral("{%ld, %ld}"), range.location, range.length);
}

} // namespace

qint64 characterCount(const QString& text)
{
    // The letter e followed by U+0301 counts as one.
    return composedCharacters(text).size();
}

Range rangeOfStringAtUTF32Index(const QString& text, qint64 index)
{
    const QList<Range> ranges = composedCharacters(text);
    if (index < 0 || index >= ranges.size())
        return Range {};
    return ranges[index];
}

Range utf8RangeFromUTF32Range(const QString& text, Range range)
{
    const QList<Range> ranges = composedCharacters(text);
    // A location equal to the count passes when the length is zero: it is the position after the
    // last character.
    if (range.location < 0 || range.length < 0 || range.location > ranges.size() || range.end() > ranges.size())
        return Range {};
    // The start is taken from the end of the preceding cluster, as ranges[range.location] does not
    // exist at the end of the text. With clusters {0, 1}, {1, 2}, {3, 1}, the range {1, 2} starts
    // at 1 and ends at 4, giving {1, 3}.
    const Range before = range.location == 0 ? Range {0, 0} : ranges[range.location - 1];
    const qsizetype start = before.end();
    qCDebug(composedRanges).noquote() << StringFormat::format(
        QStringLiteral("utf8Location:%td tempRange:%@"), start, rangeText(before));
    // Must come before the look-up of the last cluster, which for {0, 0} would read index -1.
    if (range.length == 0)
        return Range {start, 0};
    const Range last = ranges[range.end() - 1];
    qCDebug(composedRanges).noquote() << StringFormat::format(
        QStringLiteral("utf8Length:%td tempRange:%@"), last.end() - start, rangeText(last));
    return Range {start, last.end() - start};
}

QString substringWithUTF32Range(const QString& text, Range range)
{
    const Range units = utf8RangeFromUTF32Range(text, range);
    if (units.location == kNotFound)
        return QString();
    return text.mid(units.location, units.length);
}

qint64 utf32IndexFromUTF8Index(const QString& text, qint64 index)
{
    qint64 position = 0;
    for (const Range& range : composedCharacters(text)) {
        // A Thai cluster counts by its units, others count as one. For a Thai consonant with
        // U+0E31 and then "a", index 2 gives 2; for e with U+0301 and then "a" it gives 1.
        const bool thai = isThai(text.mid(range.location, range.length));
        if (index >= range.location && index < range.end())
            return thai ? position + (index - range.location) : position;
        position += thai ? range.length : 1;
    }
    // Reached for a negative index and for one at or past the end of the text.
    return -1;
}

QString swapedStringFromIndex(const QString& text, qint64 from, qint64 to)
{
    const QList<Range> ranges = composedCharacters(text);
    if (from < 0 || to < 0 || from >= ranges.size() || to >= ranges.size())
        return QString();
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < ranges.size(); ++i) {
        // Equal indexes give the text back unchanged.
        const Range& piece = ranges[i == from ? to : i == to ? from : i];
        out += QStringView(text).mid(piece.location, piece.length);
    }
    return out;
}

} // namespace StringAdditions
