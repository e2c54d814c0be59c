#pragma once

// Texts put into page scripts go in as JSON string literals, which JavaScript reads as the same text
// whatever quotes, backslashes, line breaks or script-closing sequences it holds.

#include <QJsonArray>
#include <QJsonDocument>
#include <QString>

inline QString scriptStringLiteral(const QString& text)
{
    const QByteArray array = QJsonDocument(QJsonArray {text}).toJson(QJsonDocument::Compact);
    // "[" literal "]"
    return QString::fromUtf8(array.mid(1, array.size() - 2));
}
