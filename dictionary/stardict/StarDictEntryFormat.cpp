/*
 * Turns raw dictionary entries into one HTML string. Each entry is first sorted by the markers it
 * contains: plain text is escaped directly, while marked-up entries have their element names
 * replaced and are then walked by an XML stream reader that keeps only the text. The functions
 * share nothing but constants, so calls do not affect each other.
 */
#include "dictionary/stardict/StarDictEntryFormat.h"

#include <QXmlStreamReader>

#include <array>
#include <utility>

namespace StarDictEntryFormat {
namespace {

const QString kBreak = QStringLiteral("<br>");

// The Chinese element names of XML entries and their English names, applied in this order.
const std::array<std::pair<QString, QString>, 22>& elementRenames()
{
    // Most keys leave out the opening "<" so that one pair renames both the start and the end tag.
    // Keys with an attribute drop it: "<单词原型 索引类型='数字'>" becomes "<WordPrototype>", matching its
    // end tag, which the shorter key renames. Without that pair the two tags would differ and the
    // entry would not parse.
    static const std::array<std::pair<QString, QString>, 22> renames {{
        {QStringLiteral("单词解释块>"), QStringLiteral("WordBlock>")},
        {QStringLiteral("基本词义>"), QStringLiteral("BasicMeaning>")},
        {QStringLiteral("词性变化>"), QStringLiteral("Lexical>")},
        {QStringLiteral("继承用法>"), QStringLiteral("Inheritance>")},
        {QStringLiteral("习惯用语>"), QStringLiteral("Speaking>")},
        {QStringLiteral("特殊用法>"), QStringLiteral("SpecialUsage>")},
        {QStringLiteral("参考词汇>"), QStringLiteral("ReferenceGlossary>")},
        {QStringLiteral("单词项>"), QStringLiteral("WordEntries>")},
        {QStringLiteral("单词原型 索引类型='数字'>"), QStringLiteral("WordPrototype>")},
        {QStringLiteral("单词原型>"), QStringLiteral("WordPrototype>")}, // 10
        {QStringLiteral("单词音标>"), QStringLiteral("WordPhonetic>")},
        {QStringLiteral("词典音标>"), QStringLiteral("DictPhonetic>")},
        {QStringLiteral("单词词性>"), QStringLiteral("WordSpeech>")},
        {QStringLiteral("解释项>"), QStringLiteral("ExplainItems>")},
        {QStringLiteral("例句 索引类型='数字'>"), QStringLiteral("ExampleType>")},
        {QStringLiteral("<例句>"), QStringLiteral("<ExampleType>")},
        {QStringLiteral("</例句>"), QStringLiteral("</ExampleType>")},
        {QStringLiteral("例句原型>"), QStringLiteral("ExampleOrg>")},
        {QStringLiteral("例句解释>"), QStringLiteral("ExampleTran>")},
        {QStringLiteral("相关词>"), QStringLiteral("RelatedWords>")}, // 20
        {QStringLiteral("<解释项 索引类型='圆点'>"), QStringLiteral("<ExplainItems>")},
        {QStringLiteral("预解释> "), QStringLiteral("ExplainItems>")},
    }};
    return renames;
}

QString escaped(const QString& text)
{
    return text.toHtmlEscaped();
}

QString htmlOfPlainEntry(QString entry)
{
    // The order matters. Escaping first would turn "<<" into "&lt;&lt;" and hide it from the
    // replacement; adding breaks before escaping would show them as text. "<<n>>", a line feed and
    // "a<b" give "[n]<br>a&lt;b".
    entry.replace(QStringLiteral("<<"), QStringLiteral("[")).replace(QStringLiteral(">>"), QStringLiteral("]"));
    return escaped(entry).replace(u'\n', kBreak);
}

// The text of every leaf of the entry's XML (a text or CDATA section, or an empty element), each
// followed by "<br>"; the empty text when the entry does not parse as XML.
QString htmlOfXmlEntry(const QString& entry)
{
    QXmlStreamReader reader(entry);
    QString html;
    int depth = 0;
    // True from a start tag until text or an end tag follows, so a parent whose last child has
    // just closed does not count as empty. "<a><b>x</b><c/></a>" gives "x<br>" for b, "<br>" for c
    // and nothing for a.
    bool elementIsEmpty = false;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement:
            ++depth;
            elementIsEmpty = true;
            break;
        case QXmlStreamReader::EndElement:
            --depth;
            if (elementIsEmpty)
                html += kBreak;
            elementIsEmpty = false;
            break;
        case QXmlStreamReader::Characters:
            // Only what lies inside the root element is a node of the walk.
            if (depth > 0) {
                html += escaped(reader.text().toString()) + kBreak;
                elementIsEmpty = false;
            }
            break;
        default:
            break;
        }
    }
    // An error also ends the loop, possibly after some text was collected; that partial text is
    // dropped.
    return reader.hasError() ? QString() : html;
}

} // namespace

QString htmlOfEntries(const QStringList& entries)
{
    QString html;
    for (QString entry : entries) {
        const bool isWordNet = entry.contains(QStringLiteral("<word>"));
        if (isWordNet) {
            // XML allows a single root element, so the wrapper lets an entry with several
            // top-level elements parse.
            entry = QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<wordNet>") + entry
                + QStringLiteral("</wordNet>");
        }
        if (!isWordNet && !entry.contains(QStringLiteral("<单词解释块>"))) {
            html += htmlOfPlainEntry(entry);
        } else {
            for (const auto& [from, to] : elementRenames())
                entry.replace(from, to);
            html += htmlOfXmlEntry(entry);
        }
        // Added even when the entry gave nothing: "a" followed by a malformed XML entry yields
        // "a<br><br>".
        html += kBreak;
    }
    return html;
}

} // namespace StarDictEntryFormat
