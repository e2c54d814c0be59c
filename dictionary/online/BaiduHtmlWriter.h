#pragma once

// The small writer behind the Baidu reply formatter: typed reads of JSON members that treat a member
// of the wrong kind as missing, and lines of HTML that are written only for a non-empty value, the
// value escaped.

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <functional>

namespace BaiduHtmlWriter {

inline const QString kClearLine = QStringLiteral("<div style=\"clear:both;\"></div>");
inline const QString kList = QStringLiteral("<ul>");
inline const QString kListEnd = QStringLiteral("</ul>");
inline const QString kNumberedList = QStringLiteral("<ul class=\"ul_inner_decimal\">");
inline const QString kSquareList = QStringLiteral("<ul class=\"ul_square\">");
inline const QString kDivisionEnd = QStringLiteral("</div>");

// The member as text; null unless it is a string. Numbers are not texts.
inline QString text(const QJsonValue& value)
{
    return value.isString() ? value.toString() : QString();
}
inline QString text(const QJsonObject& object, const QString& key)
{
    return text(object.value(key));
}

// Calls the block for each entry of the member that is an object; nothing when it is no array.
inline void forEachObject(const QJsonValue& array, const std::function<void(const QJsonObject&)>& block)
{
    for (const QJsonValue& entry : array.toArray()) {
        if (entry.isObject())
            block(entry.toObject());
    }
}

// "<div class=\"cls\">value</div>" (or the element given) when the value is not empty.
inline void element(QString& html, const char* name, const QString& cls, const QString& value)
{
    if (value.isEmpty())
        return;
    html += QStringLiteral("<%1 class=\"%2\">%3</%1>").arg(QLatin1String(name), cls, value.toHtmlEscaped());
}
inline void div(QString& html, const QString& cls, const QString& value)
{
    element(html, "div", cls, value);
}
inline void li(QString& html, const QString& cls, const QString& value)
{
    element(html, "li", cls, value);
}

// The opening of a dictionary body with its title line.
inline QString bodyStart(const QString& title)
{
    return QStringLiteral("<div class=\"dict_body\"><div class=\"dict_title\">%1</div>").arg(title);
}

// The block's frame: "<div class=\"cls\">" body "</div>".
inline QString block(const QString& cls, const QString& body)
{
    return QStringLiteral("<div class=\"%1\">").arg(cls) + body + kDivisionEnd;
}

} // namespace BaiduHtmlWriter
