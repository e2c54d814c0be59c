// The Oxford block of the Baidu reply formatter: a tree of tagged entries ("h-g" head groups and "p-g"
// phrase groups, with sense groups "sd-g", numbered groups "n-g", definitions "d", examples "x").

#include "dictionary/online/BaiduHtmlWriter.h"
#include "dictionary/online/BaiduJsonFormatter.h"

using namespace BaiduHtmlWriter;

namespace {

// A node whose tag is missing or not a text matches none of the tag comparisons below, so it is
// passed over without a trace in the fragment.
QString tagOf(const QJsonObject& node)
{
    return text(node, QStringLiteral("tag"));
}

// The English text followed directly by the Chinese one.
void senseLabel(QString& html, const QJsonObject& node)
{
    const QString label = text(node, QStringLiteral("enText")) + text(node, QStringLiteral("chText"));
    if (label.isEmpty())
        return;
    li(html, QStringLiteral("oxford_sd"), label);
    html += kNumberedList;
}

void example(QString& html, const QJsonObject& node)
{
    div(html, QStringLiteral("x_entext"), text(node, QStringLiteral("enText")));
    div(html, QStringLiteral("x_chtext"), text(node, QStringLiteral("chText")));
}

// The Chinese text comes first here, the reverse of example().
void definition(QString& html, const QJsonObject& node)
{
    div(html, QStringLiteral("oxford_d_chtext"), text(node, QStringLiteral("chText")));
    div(html, QStringLiteral("oxford_d_entext"), text(node, QStringLiteral("enText")));
}

// A "before" that is missing or not an array becomes an empty array and so an empty note. The
// result is still unescaped, which is why callers hand it to div() or li() and do not append it to
// the fragment themselves.
QString grammarNote(const QJsonObject& node)
{
    return BaiduJsonFormatter::oxfordBeforeStringWithBeforeArray(node.value(u"before").toArray());
}

// The number item of a numbered group.
void numberItem(QString& html, const QString& number, const QString& label)
{
    // Only a truly empty label suppresses the item. A single blank passes, and senseNumberedGroup
    // relies on that to show a number that has no name.
    if (label.isEmpty())
        return;
    // Both values go into one arg() call, so a "%2" inside the number or label is not taken for a
    // placeholder, as it would be with chained calls. Escaping also covers double quotes, which
    // keeps the number inside its attribute.
    html += QStringLiteral("<li class=\"oxford_ng\" value=\"%1\">%2</li>")
                .arg(number.toHtmlEscaped(), label.toHtmlEscaped());
}

// An "as" node names the group: the text of the last entry of its entries' "data" arrays.
QString labelOfAs(const QJsonObject& node, const QString& current)
{
    // Starting from the current label means that an "as" node without any leaf entries leaves the
    // earlier name in force.
    QString label = current;
    forEachObject(node.value(u"data"), [&](const QJsonObject& entry) {
        forEachObject(
            entry.value(u"data"), [&](const QJsonObject& leaf) { label = text(leaf, QStringLiteral("text")); });
    });
    return label;
}

QString numberOf(const QJsonObject& group)
{
    // The number may arrive as a JSON number or as a text: 3 and "3" both give "3". When it is
    // absent the result is empty, and the item is still written with an empty value attribute.
    const QJsonValue number = group.value(u"n");
    return number.isDouble() ? QString::number(number.toDouble()) : text(number);
}

// A numbered group inside a sense group. In a head group every definition writes the number item; in
// a phrase group the first child that can write it does, once.
void senseNumberedGroup(QString& html, const QJsonObject& group, bool phrase)
{
    const QString number = numberOf(group);
    // The blank is the label of a group that no "as" node has named; it lets numberItem write the
    // number alone.
    QString label = QStringLiteral(" ");
    bool itemWritten = false;
    forEachObject(group.value(u"data"), [&](const QJsonObject& child) {
        const QString tag = tagOf(child);
        // The label is read when a definition is reached, so an "as" child affects only the
        // definitions after it and stays in force until the next one.
        if (tag == u"as") {
            label = labelOfAs(child, label);
        } else if (tag == u"cf" && phrase) {
            // In a phrase group the joined words take the place of the label. With "cf" texts
            // "take" and "off" followed by two definitions, the item reads "take off" and both
            // definitions then add only their own texts.
            QStringList words;
            for (const QJsonValue& word : child.value(u"texts").toArray())
                words.append(text(word));
            const QString joined = words.join(u' ');
            if (!itemWritten && !joined.isEmpty()) {
                numberItem(html, number, joined);
                itemWritten = true;
            }
        } else if (tag == u"d") {
            // With phrase false this holds for each definition. With phrase true it holds only
            // until an item exists: two definitions without a "cf" give one item, written by the
            // first.
            if (!phrase || !itemWritten) {
                numberItem(html, number, label);
                // This mirrors the early return in numberItem: an empty label wrote nothing, so a
                // later child of a phrase group may still write the item.
                itemWritten = !label.isEmpty();
            }
            div(html, QStringLiteral("oxford_d_defore_text"), grammarNote(child));
            definition(html, child);
        } else if (tag == u"x") {
            example(html, child);
        }
    });
}

void senseGroup(QString& html, const QJsonObject& group, bool phrase)
{
    // Children are handled in reply order because an "sd" child writes the label and opens the
    // numbered list that the items of the following "n-g" children go into.
    forEachObject(group.value(u"data"), [&](const QJsonObject& child) {
        if (tagOf(child) == u"sd")
            senseLabel(html, child);
        else if (tagOf(child) == u"n-g")
            senseNumberedGroup(html, child, phrase);
    });
    html += kListEnd;
}

void headGroup(QString& html, const QJsonObject& group)
{
    const QJsonArray children = group.value(u"data").toArray();
    // The map has one key per distinct tag, so its size tells how many kinds of children there
    // are, not how many children.
    const QMap<QString, int> counts = BaiduJsonFormatter::tagCountDictWithDictionaryArray(children);
    const int numberedGroups = counts.value(QStringLiteral("n-g"));
    int numberedSeen = 0;
    forEachObject(children, [&](const QJsonObject& child) {
        const QString tag = tagOf(child);
        if (tag == u"p") {
            // A heading is written only if the group holds another kind of child besides "p". A
            // group of three "p" entries has a map of size 1 and gets no heading.
            if (counts.size() >= 2)
                div(html, QStringLiteral("oxford_p_text"), text(child, QStringLiteral("p_text")));
        } else if (tag == u"sd-g") {
            senseGroup(html, child, false);
        } else if (tag == u"n-g") {
            // All "n-g" children share one list, opened at the first and closed after the last.
            // With three of them it opens while numberedSeen is 0 and closes when the count
            // reaches 3.
            if (numberedSeen == 0)
                html += kNumberedList;
            forEachObject(child.value(u"data"), [&](const QJsonObject& entry) {
                const QString entryTag = tagOf(entry);
                if (entryTag == u"d" || entryTag == u"ud") {
                    // Here the Chinese text is itself the list item, unlike in definition(), since
                    // these groups write no separate number item.
                    li(html, QStringLiteral("oxford_d_chtext"), text(entry, QStringLiteral("chText")));
                    div(html, QStringLiteral("oxford_d_entext"), text(entry, QStringLiteral("enText")));
                } else if (entryTag == u"x") {
                    example(html, entry);
                }
            });
            if (++numberedSeen == numberedGroups)
                html += kListEnd;
        } else if (tag == u"d") {
            definition(html, child);
        }
    });
}

void phraseNumberedGroup(QString& html, const QJsonObject& group)
{
    // Records whether a "cf" entry has already supplied an item, which decides how a definition
    // without a grammar note is written.
    bool crossReferenceWritten = false;
    forEachObject(group.value(u"data"), [&](const QJsonObject& entry) {
        const QString tag = tagOf(entry);
        if (tag == u"cf") {
            li(html, QStringLiteral("p-g_gr"), grammarNote(entry));
            QStringList words;
            for (const QJsonValue& word : entry.value(u"texts").toArray())
                words.append(text(word));
            div(html, QStringLiteral("p-g_gr-text"), words.join(u' '));
            crossReferenceWritten = true;
        } else if (tag == u"d") {
            QString note = grammarNote(entry);
            // Without a preceding "cf", a definition lacking a note gets a blank so that li()
            // receives a non-empty text. After a "cf" the note stays empty.
            if (note.isEmpty() && !crossReferenceWritten)
                note = QStringLiteral(" ");
            li(html, QStringLiteral("p-g_gr"), note);
            div(html, QStringLiteral("p-g_chtext"), text(entry, QStringLiteral("chText")));
            div(html, QStringLiteral("p-g_entext"), text(entry, QStringLiteral("enText")));
        } else if (tag == u"x") {
            example(html, entry);
        }
    });
}

void phraseGroup(QString& html, const QJsonObject& group)
{
    const QJsonArray children = group.value(u"data").toArray();
    const QMap<QString, int> counts = BaiduJsonFormatter::tagCountDictWithDictionaryArray(children);
    const int senseGroups = counts.value(QStringLiteral("sd-g"));
    const int numberedGroups = counts.value(QStringLiteral("n-g"));
    bool listOpened = false;
    forEachObject(children, [&](const QJsonObject& child) {
        const QString tag = tagOf(child);
        if (tag == u"p") {
            if (counts.size() < 2)
                return;
            div(html, QStringLiteral("oxford_p_text"), text(child, QStringLiteral("p_text")));
            // Sense groups open lists of their own through senseLabel, so the shared list is for
            // groups without any. As senseGroups is 0 here, the sum just asks for at least one
            // "n-g": "p" with two "n-g" opens the list, "p" with "sd-g" and "n-g" does not.
            if (senseGroups == 0 && senseGroups + numberedGroups >= 1) {
                html += kNumberedList;
                listOpened = true;
            }
        } else if (tag == u"sd-g") {
            senseGroup(html, child, true);
        } else if (tag == u"n-g") {
            phraseNumberedGroup(html, child);
        }
    });
    // The list is opened only along with a heading, so the end tag depends on the flag and not on
    // the counts.
    if (listOpened)
        html += kListEnd;
}

} // namespace

namespace BaiduJsonFormatter {

QString oxfordResultWithDict(const QJsonObject& reply)
{
    const QJsonValue value = reply.value(u"oxford");
    if (!value.isObject())
        return QString();
    QString body = bodyStart(QStringLiteral("牛津字典")) + kSquareList;
    // Groups lie two levels down, in the "data" array of each element of "entry". An "oxford"
    // object without usable groups still reaches block(), with an empty list as its body.
    forEachObject(value.toObject().value(u"entry"), [&](const QJsonObject& entry) {
        forEachObject(entry.value(u"data"), [&](const QJsonObject& group) {
            if (tagOf(group) == u"h-g")
                headGroup(body, group);
            else if (tagOf(group) == u"p-g")
                phraseGroup(body, group);
        });
    });
    body += kListEnd + kDivisionEnd;
    return block(QStringLiteral("oxford"), body);
}

} // namespace BaiduJsonFormatter
