/*
 * Counts, cleans, tests and formats texts, working on copies so that the caller's text stays
 * unchanged. Counting takes one of two paths: a regular expression runs on the text itself, while
 * a plain target is searched after searchForm() has brought both sides into a common form. The
 * e-mail, GUID and web address tests share wholeText(), and their expressions are built once, at
 * first use.
 */
#include "foundation/text/StringAdditions.h"

#include "platform/core/HexDigit.h"
#include "platform/core/StringFormat.h"

#include <QRegularExpression>
#include <QUuid>

#include <array>
#include <utility>

namespace StringAdditions {
namespace {

// Applied in this order: the named entities top to bottom, then the numeric ones.
constexpr std::array<std::pair<QStringView, QStringView>, 40> kHtmlEntities {{
    {u"&quot;", u"\""},
    {u"&amp;", u"&"},
    {u"&apos;", u"'"},
    {u"&lt;", u"<"},
    {u"&gt;", u">"},
    {u"&nbsp;", u" "},
    {u"&copy;", u"\u00A9"},
    {u"&reg;", u"\u00AE"},
    {u"&circ;", u"^"},
    {u"&tilde;", u"~"},
    {u"&ndash;", u"-"},
    {u"&mdash;", u"\u2014"},
    {u"&lsquo;", u"\u2018"},
    {u"&rsquo;", u"\u2019"},
    {u"&sbquo;", u"\u201A"},
    {u"&ldquo;", u"\u201C"},
    {u"&rdquo;", u"\u201D"},
    {u"&euro;", u"\u20AC"},
    {u"&trade;", u"\u2122"},
    {u"&permil;", u"\u2030"},
    // 20
    {u"&#34;", u"\""},
    {u"&#38;", u"&"},
    {u"&#39;", u"'"},
    {u"&#60;", u"<"},
    {u"&#62;", u">"},
    {u"&#160;", u" "},
    {u"&#169;", u"\u00A9"},
    {u"&#174;", u"\u00AE"},
    {u"&#710;", u"^"},
    {u"&#732;", u"~"},
    {u"&#8211;", u"-"},
    {u"&#8212;", u"\u2014"},
    {u"&#8216;", u"\u2018"},
    {u"&#8217;", u"\u2019"},
    {u"&#8218;", u"\u201A"},
    {u"&#8220;", u"\u201C"},
    {u"&#8221;", u"\u201D"},
    {u"&#8364;", u"\u20AC"},
    {u"&#8482;", u"\u2122"},
    {u"&#8240;", u"\u2030"},
}};

constexpr QStringView kInvalidFileNameCharacters = u"\\:*?\"<>|/";

// A pattern matched against the whole text, as the platform's "SELF MATCHES" does; \w takes the
// Unicode classes there, so it does here too.
QRegularExpression wholeText(const QString& pattern)
{
    // anchoredPattern() also groups the pattern, so an alternation stays within the anchors, and a
    // line break at the end of the text is not overlooked.
    return QRegularExpression(
        QRegularExpression::anchoredPattern(pattern), QRegularExpression::UseUnicodePropertiesOption);
}

bool isCombiningMark(QChar c)
{
    return c.category() == QChar::Mark_NonSpacing || c.category() == QChar::Mark_SpacingCombining
        || c.category() == QChar::Mark_Enclosing;
}

// The form of a text in which the searches that the options allow to differ compare equal.
QString searchForm(const QString& text, CompareOptions options)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        // Only the block of width variants and the full-width space go through form KC. Applied to
        // the whole text, KC would also merge characters that differ in more than width, such as a
        // superscript two and "2".
        const bool wide = (c.unicode() >= 0xFF01 && c.unicode() <= 0xFFEF) || c.unicode() == 0x3000;
        if (options.testFlag(WidthInsensitiveSearch) && wide)
            out += QString(c).normalized(QString::NormalizationForm_KC);
        else
            out += c;
    }
    // Form D makes canonically equivalent texts equal. Ignoring diacritics needs it even in a
    // literal search, because "é" must first split into "e" and a mark before the mark can be
    // removed.
    if (!options.testFlag(LiteralSearch) || options.testFlag(DiacriticInsensitiveSearch))
        out = out.normalized(QString::NormalizationForm_D);
    if (options.testFlag(DiacriticInsensitiveSearch))
        out.removeIf(isCombiningMark);
    if (options.testFlag(CaseInsensitiveSearch))
        out = out.toCaseFolded();
    return out;
}

qint64 countExpressionMatches(const QString& text, const QString& pattern, CompareOptions options)
{
    QRegularExpression::PatternOptions patternOptions = QRegularExpression::UseUnicodePropertiesOption;
    if (options.testFlag(CaseInsensitiveSearch))
        patternOptions |= QRegularExpression::CaseInsensitiveOption;
    const QRegularExpression expression(pattern, patternOptions);
    // A pattern that does not compile counts as no match.
    if (!expression.isValid())
        return 0;
    const auto matchOptions = options.testFlag(AnchoredSearch) ? QRegularExpression::AnchorAtOffsetMatchOption
                                                               : QRegularExpression::NoMatchOption;
    qint64 count = 0;
    qsizetype from = 0;
    // A start at the very end is still tried. An empty match there moves the start past the size,
    // which ends the loop.
    while (from <= text.size()) {
        const QRegularExpressionMatch match
            = expression.match(text, from, QRegularExpression::NormalMatch, matchOptions);
        if (!match.hasMatch())
            break;
        // An empty match counts nothing, and the next search starts one unit on rather than
        // where it stood.
        if (match.capturedLength() == 0) {
            // An anchored search may not skip a unit, so an empty match cannot lead on to another
            // one.
            if (options.testFlag(AnchoredSearch))
                break;
            from = match.capturedStart() + 1;
            continue;
        }
        ++count;
        from = match.capturedEnd();
    }
    return count;
}

} // namespace

qint64 countOccurencesOf(const QString& text, const QString& target, CompareOptions options)
{
    if (target.isEmpty() || text.isEmpty())
        return 0;
    if (options.testFlag(RegularExpressionSearch))
        return countExpressionMatches(text, target, options);
    // Both sides get the same form. Positions in it may differ from those in the text, so only the
    // count is returned.
    const QString haystack = searchForm(text, options);
    const QString needle = searchForm(target, options);
    // The form can be empty although the target is not, for example for a lone combining accent
    // when diacritics are ignored. An empty needle would match without moving on, and the loop
    // below would not end.
    if (needle.isEmpty())
        return 0;
    qint64 count = 0;
    qsizetype from = 0;
    while (true) {
        const qsizetype at = haystack.indexOf(needle, from);
        // Anchored occurrences must adjoin: in "ababxab", "ab" counts 2 anchored and 3 otherwise.
        if (at < 0 || (options.testFlag(AnchoredSearch) && at != from))
            break;
        ++count;
        // Going on behind the match keeps occurrences from overlapping: "aaa" holds "aa" once.
        from = at + needle.size();
    }
    return count;
}

QString stringByStrippingHTMLTags(const QString& text)
{
    // Removing the leftmost tag again and again gives the same text as one pass from the left:
    // a removal never makes a tag that starts before it.
    static const QRegularExpression tag(QStringLiteral("<[^>]+>"));
    QString out = text;
    // The expression needs at least one character between the brackets, so "<>" stays, as does a
    // "<" that no ">" follows. A tag may span lines.
    return out.remove(tag);
}

QString stringReplacingHtmlSpecialCharacters(const QString& text)
{
    QString out = text;
    // Each replacement works on the result of those before it, so the order of the table shows in
    // the output: "&amp;lt;" ends as "<", but "&amp;quot;" ends as "&quot;" because the turn of
    // that entity has passed.
    for (const auto& [entity, replacement] : kHtmlEntities)
        out.replace(entity.toString(), replacement.toString());
    return out;
}

QString stringReplacingInvlidFileNameCharacters(const QString& text)
{
    QString out = text;
    for (QChar& c : out) {
        if (kInvalidFileNameCharacters.contains(c))
            c = u'_';
    }
    return out;
}

bool isEmail(const QString& text)
{
    static const QRegularExpression pattern
        = wholeText(QStringLiteral(R"([A-Z0-9a-z._%+-]+@[A-Za-z0-9.-]+\.[A-Za-z]{1,23})"));
    return pattern.match(text).hasMatch();
}

bool isGUID(const QString& text)
{
    // The two braces are optional independently of each other.
    static const QRegularExpression pattern
        = wholeText(QStringLiteral(R"(^(\{){0,1}[0-9a-fA-F]{8}\-[0-9a-fA-F]{4}\-[0-9a-fA-F]{4}\-)"
                                   R"([0-9a-fA-F]{4}\-[0-9a-fA-F]{12}(\}){0,1}$)"));
    return pattern.match(text).hasMatch();
}

bool isURL(const QString& text)
{
    // The texts of "(http|https)://((\w)*|([0-9]*)|([-|_])*)+([\.|/]((\w)*|([0-9]*)|([-|_])*))+
    // (:[0-9]+)?(/|/([\w#!:\.\?\+=&%@!\-\/\(\)]+))?", written without the nested repetition
    // that makes a text which almost matches backtrack without end.
    static const QRegularExpression pattern = wholeText(
        QStringLiteral(R"((http|https)://[\w|-]*([.|/](\w*|[-|_]*))+(:[0-9]+)?(/|/([\w#!:.?+=&%@!\-/()]+))?)"));
    return pattern.match(text).hasMatch();
}

QByteArray hexToData(const QString& text)
{
    QByteArray data;
    data.reserve(text.size() / 2);
    for (qsizetype i = 0; i + 1 < text.size(); i += 2) {
        const int high = hexDigitValue(text[i]);
        const int low = hexDigitValue(text[i + 1]);
        // A bad first digit gives 0 whatever follows, and a bad second one leaves the first as the
        // value: "41" gives 4 * 16 + 1 = 65, "4x" gives 4 and "x4" gives 0.
        const int value = high < 0 ? 0 : low < 0 ? high : high * 16 + low;
        data.append(static_cast<char>(value));
    }
    return data;
}

QString stringByTrimmingUnvisibleChar(const QString& text)
{
    // White space is what QChar::isSpace() accepts: U+00A0 is removed, the zero-width space U+200B
    // is not.
    return text.trimmed();
}

QString stringByReplacingNewLine(const QString& text)
{
    QString out = text;
    for (QChar& c : out) {
        // Works unit by unit, so "\r\n" becomes two spaces and the length stays the same.
        if (c == u'\r' || c == u'\n')
            c = u' ';
    }
    return out;
}

int unicodeCompare(const QString& a, const QString& b)
{
    // Case matters only as a tie-break: "a" comes before "B", and "A" before "a".
    int order = QString::compare(a, b, Qt::CaseInsensitive);
    if (order == 0)
        order = QString::compare(a, b, Qt::CaseSensitive);
    // QString::compare() promises only the sign, so the result is reduced to -1, 0 or 1.
    return (order > 0) - (order < 0);
}

QString GUID()
{
    // Without braces the text has 36 characters, a form that isGUID() accepts.
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toLower();
}

QString objectAddress(const void* object)
{
    // quintptr is wide enough for any object pointer. The digits are not padded, so null gives
    // "0x0".
    return QStringLiteral("0x") + QString::number(reinterpret_cast<quintptr>(object), 16);
}

QString stringWithPoint(const QPointF& point)
{
    return StringFormat::format(QStringLiteral("(x:%f y:%f)"), point.x(), point.y());
}

QString stringWithRect(const QRectF& rect)
{
    return StringFormat::format(
        QStringLiteral("(x:%f y:%f w:%f h:%f)"), rect.x(), rect.y(), rect.width(), rect.height());
}

QString stringWithSize(const QSizeF& size)
{
    return StringFormat::format(QStringLiteral("(w:%f h:%f)"), size.width(), size.height());
}

QString stringWithInteger(qint64 value)
{
    return QString::number(value);
}

QString stringWithData(const QByteArray& data)
{
    // Two digits per byte keep leading zeros, so the bytes 10 and 255 give "0AFF".
    return QString::fromLatin1(data.toHex().toUpper());
}

} // namespace StringAdditions
