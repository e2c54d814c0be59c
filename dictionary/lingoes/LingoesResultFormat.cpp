// The markup of LD2 definitions as HTML: the dictionary's own one-letter tags become the HTML tags
// that show them, in a fixed order that files and pages rely on.

#include "dictionary/lingoes/LingoesDictionaryTranslationEngine.h"

#include <QRegularExpression>

#include <array>
#include <utility>

namespace {

// Case is ignored in each expression built here, so the class [^>n] shuts out "N" as well as "n".
// No other option is set: "." stops at a line break, so a ".*?" pattern misses a tag that is split
// over two lines.
QRegularExpression pattern(const QString& expression)
{
    return QRegularExpression(expression, QRegularExpression::CaseInsensitiveOption);
}

// Replaced exactly, capitals included, in this order.
const std::array<std::pair<QString, QString>, 46>& tagReplacements()
{
    // A tag with an attribute is replaced only up to the opening quote, and its value and end stay
    // in place: "<x K="#008000">a</x>" becomes "<font color="#008000">a</font>". The array size
    // must follow the list: a longer list does not compile, a shorter one leaves null pairs at the
    // end.
    static const std::array<std::pair<QString, QString>, 46> replacements {{
        {QStringLiteral("<![CDATA["), QString()},
        {QStringLiteral("]]>"), QString()},
        {QStringLiteral("<x K=\""), QStringLiteral("<font color=\"")},
        {QStringLiteral("</x>"), QStringLiteral("</font>")},
        {QStringLiteral("<Y O=\""), QStringLiteral("<a href=\"")},
        {QStringLiteral("<Y>"), QStringLiteral("<a>")},
        {QStringLiteral("</Y>"), QStringLiteral("</a>")},
        {QStringLiteral("<\u00C3>"), QStringLiteral("<span style=\"font-size:8pt;\">")},
        {QStringLiteral("</\u00C3>"), QStringLiteral("</span>")},
        {QStringLiteral("<\u00C5>"), QStringLiteral("<span style=\"font-size:12pt;\">")}, // 10
        {QStringLiteral("</\u00C5>"), QStringLiteral("</span>")},
        {QStringLiteral("<g>"), QStringLiteral("<strong>")},
        {QStringLiteral("</g>"), QStringLiteral("</strong>")},
        {QStringLiteral("<\u00CD P=\""), QStringLiteral("<div style=\"")},
        {QStringLiteral("</\u00CD>"), QStringLiteral("</div>")},
        {QStringLiteral("<\u00D4 P=\""), QStringLiteral("<span style=\"")},
        {QStringLiteral("</\u00D4>\""), QStringLiteral("<span>")},
        {QStringLiteral("<F>"), QStringLiteral("<div>")},
        {QStringLiteral("</F>"), QStringLiteral("</div>")},
        {QStringLiteral("<E>"), QStringLiteral("<div>")}, // 20
        {QStringLiteral("</E>"), QStringLiteral("</div>")},
        {QStringLiteral("<U>"), QStringLiteral("<div style=\"color:#c00000\">")},
        {QStringLiteral("</U>"), QStringLiteral("</div>")},
        {QStringLiteral("<M>"), QStringLiteral("<div style=\"color:#009900\">")},
        {QStringLiteral("</M>"), QStringLiteral("</div>")},
        {QStringLiteral("<Q>"), QStringLiteral("<li>")},
        {QStringLiteral("</Q>"), QStringLiteral("</li>")},
        {QStringLiteral("<W>"), QStringLiteral("<div style=\"color:#009999\">")},
        {QStringLiteral("</W>"), QStringLiteral("</div>")},
        {QStringLiteral("<R>"), QStringLiteral("<p>")}, // 30
        {QStringLiteral("</R>"), QStringLiteral("</p>")},
        {QStringLiteral("<\u00EF>"), QStringLiteral("<li>")},
        {QStringLiteral("</\u00EF>"), QStringLiteral("</li>")},
        {QStringLiteral("<h>"), QStringLiteral("<em>")},
        {QStringLiteral("</h>"), QStringLiteral("</em>")},
        {QStringLiteral("<l>"), QStringLiteral("<sup>")},
        {QStringLiteral("</l>"), QStringLiteral("</sup>")},
        {QStringLiteral("<n />"), QStringLiteral("<br />")},
        {QStringLiteral("<u />"), QStringLiteral("<br />")},
        {QStringLiteral("[?s]"), QStringLiteral("Synonym:")}, // 40
        {QStringLiteral("[?a]"), QStringLiteral("Antonym:")},
        {QStringLiteral("<J D=\"[?related]\">"), QStringLiteral("繼承用法: <br>")},
        {QStringLiteral("<J D=\"[?phrases]\">"), QStringLiteral("習慣用語: <br>")},
        {QStringLiteral("<J D=\"[?phrase]\">"), QStringLiteral("常用詞組: <br>")},
        {QStringLiteral("<\u00D2>"), QStringLiteral("<div align=\"right\">")},
        {QStringLiteral("</\u00D2>"), QStringLiteral("</div>")},
    }};
    return replacements;
}

// Removed after the patterns, exactly.
const std::array<QString, 21>& removedTags()
{
    // Case matters here: "<R>" has already become "<p>", and a removal of "<P>" that ignored case
    // would take those paragraphs away again.
    static const std::array<QString, 21> tags {QStringLiteral("<\u00D3>"), QStringLiteral("</\u00D3>"),
        QStringLiteral("<\u00D2>"), QStringLiteral("</\u00D2>"), QStringLiteral("<\u00D5>"),
        QStringLiteral("</\u00D5>"), QStringLiteral("<\u00D6>"), QStringLiteral("</\u00D6>"),
        QStringLiteral("<\u00DB>"), QStringLiteral("<C>"), QStringLiteral("</C>"), QStringLiteral("<N>"),
        QStringLiteral("</N>"), QStringLiteral("<P>"), QStringLiteral("</P>"), QStringLiteral("<H>"),
        QStringLiteral("</H>"), QStringLiteral("<K>"), QStringLiteral("</K>"), QStringLiteral("<T>"),
        QStringLiteral("</T>")};
    return tags;
}

} // namespace

QString LingoesDictionaryTranslationEngine::formattedLingoesResultFromRawResult(const QString& definition)
{
    if (definition.isNull())
        return QString();
    // A tag with an "n" anywhere in it is spared, which lets "<n />" reach the table and become a
    // line break. By the same rule "<img src="a.jpg"/>" vanishes here, while "<img src="a.png"/>"
    // stays and is turned into a blank further down.
    static const QRegularExpression selfClosing = pattern(QStringLiteral("<[^>n]+?/>"));
    static const QRegularExpression pictureMark = pattern(QStringLiteral("<\u00CB.*?/>"));
    static const QRegularExpression image = pattern(QStringLiteral("<img src=.*?/>"));
    // Matches links the table has just made from "<Y O=": "<Y O="pen">pen</Y>" ends as
    // "<a>pen</a>", its target dropped and its text kept.
    static const QRegularExpression link = pattern(QStringLiteral("<a href=\".*?\">"));
    QString html = definition;
    // Must come before the table. The "<br />" written there has no "n" and would match this
    // pattern, so a later removal would delete the line breaks.
    html.remove(selfClosing);
    for (const auto& [from, to] : tagReplacements())
        html.replace(from, to);
    // Runs on the table's output, since the link pattern looks for "<a href=", which the table
    // writes. Pictures leave a blank, so the words on either side stay apart.
    html.replace(pictureMark, QStringLiteral(" "))
        .replace(image, QStringLiteral(" "))
        .replace(link, QStringLiteral("<a>"));
    for (const QString& tag : removedTags())
        html.remove(tag);
    return html;
}

// Takes HTML as the formatter above writes it and works in two steps: the tags that end a line
// become line breaks, then the remaining tags are cut out. "<div>a</div><strong>b</strong><br />c"
// gives a, b and c on three lines. Entities such as "&amp;" are left as they are.
QString LingoesDictionaryTranslationEngine::noHTMLResultFromHTMLResult(const QString& html)
{
    static const QRegularExpression tag = pattern(QStringLiteral("<[^>]*>"));
    QString text = html;
    // Has to precede the removal of tags, which would leave nothing to break at. The spelling must
    // match exactly: "<br/>" without the blank is removed with no line break.
    for (const QString& lineEnd : {QStringLiteral("</a>"), QStringLiteral("<br />"), QStringLiteral("</div>"),
             QStringLiteral("</li>"), QStringLiteral("<p>"), QStringLiteral("</p>")})
        text.replace(lineEnd, QStringLiteral("\n"));
    return text.remove(tag);
}
