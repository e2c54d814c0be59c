/*
 * Rewrites an HTML fragment so that only listed elements, attributes and style properties remain,
 * and separately reduces HTML to plain text. The rewriting is one pass from left to right: text is
 * escaped and copied, while each "<" is tried as markup and becomes text when it starts none.
 * Output is built from parsed names and values rather than copied tags. A stack of open elements,
 * filled by start tags and emptied by end tags, keeps the result properly nested, and whatever is
 * still open at the end is closed.
 */
#include "dictionary/core/DictionaryHtmlSanitizer.h"

#include <QList>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>

namespace DictionaryHtmlSanitizer {
namespace {

// An element missing here and in kDroppedWithContent loses its tags but keeps its content. Names
// must be lower case, as parsed names are lowered before the comparison.
constexpr auto kKeptElements = std::to_array<std::u16string_view>({u"a", u"abbr", u"b", u"big", u"blockquote", u"br",
    u"center", u"cite", u"code", u"dd", u"del", u"dfn", u"div", u"dl", u"dt", u"em", u"font", u"h1", u"h2", u"h3",
    u"h4", u"h5", u"h6", u"hr", u"i", u"ins", u"kbd", u"li", u"ol", u"p", u"pre", u"q", u"rp", u"rt", u"ruby", u"s",
    u"samp", u"small", u"span", u"strike", u"strong", u"sub", u"sup", u"table", u"tbody", u"td", u"tfoot", u"th",
    u"thead", u"tr", u"tt", u"u", u"ul", u"var", u"wbr"});
// These get no end tag and never enter the stack of open elements. Each must also stand in
// kKeptElements, since that test comes first.
constexpr auto kVoidElements = std::to_array<std::u16string_view>({u"br", u"hr", u"wbr"});
// Elements whose content is code, another document or a form control, never text to show.
constexpr auto kDroppedWithContent = std::to_array<std::u16string_view>(
    {u"applet", u"embed", u"frame", u"frameset", u"head", u"iframe", u"math", u"noembed", u"noframes", u"noscript",
        u"object", u"plaintext", u"script", u"select", u"style", u"svg", u"template", u"textarea", u"title", u"xmp"});
// These values are kept whatever they contain, apart from escaping. An attribute whose value needs
// checking, such as style or href, belongs in startTag instead.
constexpr auto kKeptAttributes = std::to_array<std::u16string_view>(
    {u"align", u"class", u"color", u"colspan", u"dir", u"face", u"lang", u"rowspan", u"size", u"title", u"value"});
constexpr auto kStyleProperties = std::to_array<std::u16string_view>({u"background-color", u"clear", u"color", u"float",
    u"font-size", u"font-style", u"font-weight", u"line-height", u"margin", u"margin-bottom", u"margin-left",
    u"margin-right", u"margin-top", u"padding", u"padding-bottom", u"padding-left", u"padding-right", u"padding-top",
    u"text-align", u"text-decoration", u"text-indent", u"vertical-align", u"white-space"});

template <std::size_t Size> bool contains(const std::array<std::u16string_view, Size>& names, QStringView name)
{
    return std::any_of(names.begin(), names.end(), [&](std::u16string_view entry) {
        return QStringView(entry.data(), static_cast<qsizetype>(entry.size())) == name;
    });
}

// Limited to ASCII on purpose of the syntax: QChar::isLetter would also accept accented and other
// letters, which cannot begin an HTML tag name.
bool isAsciiLetter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

bool isHexDigit(QChar c)
{
    return isAsciiDigit(c) || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

bool isSpace(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f';
}

// Whether text[at] ("&") starts a character reference: "&name;", "&#digits;" or "&#xhex;".
bool startsReference(QStringView text, qsizetype at)
{
    constexpr qsizetype kLongestName = 32;
    qsizetype i = at + 1;
    bool (*accepts)(QChar) = nullptr;
    qsizetype longest = 0;
    if (i < text.size() && text[i] == u'#') {
        ++i;
        if (i < text.size() && (text[i] == u'x' || text[i] == u'X')) {
            ++i;
            accepts = isHexDigit;
            longest = 6;
        } else {
            accepts = isAsciiDigit;
            longest = 7;
        }
    } else {
        if (i >= text.size() || !isAsciiLetter(text[i]))
            return false;
        accepts = [](QChar c) { return isAsciiLetter(c) || isAsciiDigit(c); };
        // The limits bound the scan for each "&". With "&#12345678;" it stops after seven digits
        // at the 8, which is not ";", so the "&" counts as plain text.
        longest = kLongestName;
    }
    const qsizetype start = i;
    while (i < text.size() && i - start < longest && accepts(text[i]))
        ++i;
    // At least one character and the closing ";" are required: "&;" and "&amp" without its
    // semicolon are not references.
    return i > start && i < text.size() && text[i] == u';';
}

// Text with "<", ">", a quote and every "&" that starts no reference written as references.
void appendEscaped(QString& out, QStringView text)
{
    // Existing references pass unchanged, so escaping twice does no harm: "a & b &lt; c" becomes
    // "a &amp; b &lt; c", and a second run leaves that as it is.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'<')
            out += u"&lt;";
        else if (c == u'>')
            out += u"&gt;";
        else if (c == u'"')
            out += u"&quot;";
        else if (c == u'&' && !startsReference(text, i))
            out += u"&amp;";
        else
            out += c;
    }
}

// The declarations of a style attribute that only colour text, set its font or place its box.
QString sanitizedStyle(QStringView style)
{
    // Parentheses are allowed only in the rgb and rgba form, so a value with url(...) fails, as
    // does one with a quote, backslash, colon or "&". The anchors make the whole value count, not
    // just a part of it.
    static const QRegularExpression plainValue(QStringLiteral("^(?:[A-Za-z0-9 #.,%-]+|rgba?\\([0-9 .,%]+\\))$"));
    QStringList kept;
    for (QStringView declaration : style.split(u';')) {
        const qsizetype colon = declaration.indexOf(u':');
        if (colon < 0)
            continue;
        // With "Color: red; position: fixed; margin: 0 2px" the result is "color:red; margin:0
        // 2px". The property is lowered to match the list, and position is left out because it is
        // not in it.
        const QString property = declaration.left(colon).trimmed().toString().toLower();
        const QString value = declaration.mid(colon + 1).trimmed().toString();
        if (contains(kStyleProperties, property) && plainValue.match(value).hasMatch())
            kept.append(property + u':' + value);
    }
    return kept.join(QStringLiteral("; "));
}

// The value is tested as written, without decoding references, so an address that spells its colon
// as a reference is refused. Relative addresses and other schemes are refused too.
bool isWebAddress(QStringView address)
{
    const QStringView trimmed = address.trimmed();
    return trimmed.startsWith(u"http://", Qt::CaseInsensitive) || trimmed.startsWith(u"https://", Qt::CaseInsensitive);
}

// The value is a view into the input, so an attribute must not outlive the text being parsed.
struct Attribute {
    QString name; // lower case
    QStringView value;
};

struct Tag {
    QString name; // lower case
    QList<Attribute> attributes;
    bool selfClosing = false;
    qsizetype end = 0; // index after the closing ">"
};

// Holds the state of one pass: the input view, the output and the open elements. Use an object for
// a single run() and keep the input alive meanwhile, since only a view of it is stored.
class Sanitizer {
public:
    explicit Sanitizer(QStringView html)
        : m_html(html)
        , m_lastGreater(html.lastIndexOf(u'>'))
        , m_lastCommentEnd(html.lastIndexOf(u"-->"))
        , m_lastDoubleQuote(html.lastIndexOf(u'"'))
        , m_lastSingleQuote(html.lastIndexOf(u'\''))
    {
        // Room for an eighth more than the input, because escaping lengthens text; this only saves
        // reallocations and is no limit.
        m_out.reserve(html.size() + html.size() / 8);
    }

    QString run()
    {
        qsizetype i = 0;
        while (i < m_html.size()) {
            if (m_html[i] == u'<') {
                // A result always lies beyond i, and the other branch steps over the "<" alone, so
                // the loop moves on. What follows a rejected "<" is then read as ordinary text.
                if (const std::optional<qsizetype> next = markup(i)) {
                    i = *next;
                } else {
                    m_out += u"&lt;";
                    ++i;
                }
                continue;
            }
            const qsizetype nextMarkup = m_html.indexOf(u'<', i);
            const qsizetype end = nextMarkup < 0 ? m_html.size() : nextMarkup;
            appendEscaped(m_out, m_html.mid(i, end - i));
            i = end;
        }
        // Closes elements the input left open, so they cannot affect whatever the fragment is
        // placed in.
        closeAbove(0);
        return m_out;
    }

private:
    // Handles the markup that starts at "<"; the index after it, or none when the "<" is text.
    std::optional<qsizetype> markup(qsizetype at)
    {
        // No markup can end without a ">" after it; knowing where the last one lies keeps a long run of
        // unfinished tags from being searched to the end again and again.
        if (at > m_lastGreater)
            return std::nullopt;
        const QStringView rest = m_html.mid(at);
        if (rest.startsWith(u"<!--")) {
            // The recorded position of the last "-->" spares a search that must fail. An unclosed
            // comment is not swallowed: its "<" becomes text and the rest is read normally.
            const qsizetype close = at + 4 > m_lastCommentEnd ? -1 : m_html.indexOf(u"-->", at + 4);
            return close < 0 ? std::nullopt : std::optional<qsizetype>(close + 3);
        }
        if (rest.startsWith(u"<!") || rest.startsWith(u"<?")) {
            const qsizetype close = m_html.indexOf(u'>', at);
            return close < 0 ? std::nullopt : std::optional<qsizetype>(close + 1);
        }
        if (rest.startsWith(u"</"))
            return endTag(at);
        if (rest.size() > 1 && isAsciiLetter(rest[1]))
            return startTag(at);
        // Covers cases such as "a < b", where a space follows the "<".
        return std::nullopt;
    }

    // Moves the caller's index past the name, so the caller goes on reading from there.
    QString nameAt(qsizetype& i) const
    {
        const qsizetype start = i;
        while (i < m_html.size() && (isAsciiLetter(m_html[i]) || isAsciiDigit(m_html[i])))
            ++i;
        return m_html.mid(start, i - start).toString().toLower();
    }

    std::optional<qsizetype> endTag(qsizetype at)
    {
        qsizetype i = at + 2;
        if (i >= m_html.size() || !isAsciiLetter(m_html[i]))
            return std::nullopt;
        const QString name = nameAt(i);
        const qsizetype close = m_html.indexOf(u'>', i);
        if (close < 0)
            return std::nullopt;
        // The innermost element of that name is closed, together with everything opened inside it.
        // With b and then i open, an end tag for b writes the end tags of i and b; a later end tag
        // for i finds nothing open and vanishes. End tags of unlisted elements vanish the same
        // way, as those were never stacked.
        const qsizetype open = m_open.lastIndexOf(name);
        if (open >= 0)
            closeAbove(open);
        return close + 1;
    }

    // Reads name and attributes up to the closing ">". A ">" inside quotes belongs to the value
    // and does not end the tag. Input that ends early, or a quote that is never closed, gives
    // none, and the caller then treats the "<" as text.
    std::optional<Tag> parseTag(qsizetype at) const
    {
        Tag tag;
        qsizetype i = at + 1;
        tag.name = nameAt(i);
        while (true) {
            while (i < m_html.size() && (isSpace(m_html[i]) || m_html[i] == u'/')) {
                // Each skipped character sets this anew, so only a "/" directly before ">" leaves
                // it true; a space between them clears it.
                tag.selfClosing = m_html[i] == u'/';
                ++i;
            }
            if (i >= m_html.size())
                return std::nullopt;
            if (m_html[i] == u'>') {
                tag.end = i + 1;
                return tag;
            }
            // An attribute follows, so a slash before it did not close the tag.
            tag.selfClosing = false;
            const qsizetype nameStart = i;
            while (
                i < m_html.size() && !isSpace(m_html[i]) && m_html[i] != u'=' && m_html[i] != u'>' && m_html[i] != u'/')
                ++i;
            // A name of "=" alone (from "= value") is kept as one character, so the loop always moves on.
            if (i == nameStart)
                ++i;
            Attribute attribute {m_html.mid(nameStart, i - nameStart).toString().toLower(), {}};
            while (i < m_html.size() && isSpace(m_html[i]))
                ++i;
            if (i < m_html.size() && m_html[i] == u'=') {
                ++i;
                while (i < m_html.size() && isSpace(m_html[i]))
                    ++i;
                if (i < m_html.size() && (m_html[i] == u'"' || m_html[i] == u'\'')) {
                    const qsizetype lastQuote = m_html[i] == u'"' ? m_lastDoubleQuote : m_lastSingleQuote;
                    // As with comments, the last position of that kind of quote tells at once when
                    // no closing one can follow.
                    const qsizetype close = i + 1 > lastQuote ? -1 : m_html.indexOf(m_html[i], i + 1);
                    if (close < 0)
                        return std::nullopt;
                    attribute.value = m_html.mid(i + 1, close - i - 1);
                    i = close + 1;
                } else {
                    const qsizetype start = i;
                    // A "/" does not end an unquoted value: in "class=x/>" the value is "x/" and
                    // the tag is not self-closing.
                    while (i < m_html.size() && !isSpace(m_html[i]) && m_html[i] != u'>')
                        ++i;
                    attribute.value = m_html.mid(start, i - start);
                }
            }
            tag.attributes.append(attribute);
        }
    }

    std::optional<qsizetype> startTag(qsizetype at)
    {
        // Parsing finishes before anything is written, so a failed tag leaves no partial output
        // behind.
        const std::optional<Tag> tag = parseTag(at);
        if (!tag)
            return std::nullopt;
        if (contains(kDroppedWithContent, tag->name))
            return endOfDroppedElement(tag->name, tag->end);
        if (!contains(kKeptElements, tag->name))
            return tag->end;
        m_out += u'<' + tag->name;
        QStringList written;
        for (const Attribute& attribute : tag->attributes) {
            // Only names already written count. The first accepted value wins, but a refused href
            // does not block a later acceptable one.
            if (written.contains(attribute.name))
                continue;
            QString value;
            if (contains(kKeptAttributes, attribute.name))
                value = attribute.value.toString();
            else if (attribute.name == u"style")
                value = sanitizedStyle(attribute.value);
            else if (attribute.name == u"href" && tag->name == u"a" && isWebAddress(attribute.value))
                value = attribute.value.trimmed().toString();
            else
                continue;
            if (attribute.name == u"style" && value.isEmpty())
                continue;
            written.append(attribute.name);
            // The name needs no escaping, because getting here means it equalled one of the fixed
            // names.
            m_out += u' ' + attribute.name + QStringLiteral("=\"");
            // Escaping the double quote keeps the value inside its quotes, also when the input
            // used single quotes around it.
            appendEscaped(m_out, value);
            m_out += u'"';
        }
        m_out += u'>';
        if (contains(kVoidElements, tag->name))
            return tag->end;
        // HTML parsers ignore the slash on a non-void element, so the end tag is written at once;
        // otherwise the element would stay open around the text that follows.
        if (tag->selfClosing)
            m_out += QStringLiteral("</") + tag->name + u'>';
        else
            m_open.append(tag->name);
        return tag->end;
    }

    // The index after the end tag of a dropped element; its whole content goes with it, to the end of
    // the input when it has no end tag.
    qsizetype endOfDroppedElement(const QString& name, qsizetype from) const
    {
        const QString endTag = QStringLiteral("</") + name;
        for (qsizetype i = m_html.indexOf(endTag, from, Qt::CaseInsensitive); i >= 0;
             i = m_html.indexOf(endTag, i + 1, Qt::CaseInsensitive)) {
            const qsizetype after = i + endTag.size();
            // The name must end here: while looking for the end of a frame element, "</frameset"
            // is passed over. Nested elements of the same name are not counted, so the first
            // matching end tag ends the skipping.
            if (after < m_html.size() && (isAsciiLetter(m_html[after]) || isAsciiDigit(m_html[after])))
                continue;
            const qsizetype close = m_html.indexOf(u'>', after);
            return close < 0 ? m_html.size() : close + 1;
        }
        return m_html.size();
    }

    // Writes the end tags of the open elements from the innermost down to the one at index `depth`.
    void closeAbove(qsizetype depth)
    {
        // The element at depth itself is closed too: with b, i and u open, depth 1 writes the end
        // tags of u and i and leaves b.
        while (m_open.size() > depth)
            m_out += QStringLiteral("</") + m_open.takeLast() + u'>';
    }

    const QStringView m_html;
    const qsizetype m_lastGreater;
    const qsizetype m_lastCommentEnd;
    const qsizetype m_lastDoubleQuote;
    const qsizetype m_lastSingleQuote;
    QString m_out;
    QStringList m_open;
};

} // namespace

QString sanitizedFragment(QStringView html)
{
    return Sanitizer(html).run();
}

// Expects markup like that written by sanitizedFragment, where a ">" within an attribute value is
// escaped; the simple tag pattern would otherwise stop in the middle of a tag.
QString plainText(const QString& html)
{
    static const QRegularExpression lineBreak(QStringLiteral("<br\\s*/?>"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression tag(QStringLiteral("<[^>]*>"), QRegularExpression::CaseInsensitiveOption);
    QString text = html;
    // Breaks are turned into newlines before the general pattern removes the remaining tags, which
    // would take them as well.
    text.replace(lineBreak, QStringLiteral("\n"));
    text.remove(tag);
    // The break that closes the last entry ends no line of its own.
    while (text.endsWith(u'\n'))
        text.chop(1);
    // Decoding follows tag removal, so an escaped "<" in the text is not mistaken for a tag.
    // "&amp;" comes last: "&amp;lt;" must give "&lt;" and not "<". Other references stay as
    // written.
    return text.replace(QStringLiteral("&lt;"), QStringLiteral("<"))
        .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
        .replace(QStringLiteral("&quot;"), QStringLiteral("\""))
        .replace(QStringLiteral("&#39;"), QStringLiteral("'"))
        .replace(QStringLiteral("&amp;"), QStringLiteral("&"));
}

} // namespace DictionaryHtmlSanitizer
