#include "aiservice/CXAIAsistantResponseParser.h"

#include <QDebug>
#include <QJsonDocument>

namespace CXAIAsistantResponseParser {

QStringList dataValues(const QString& stream)
{
    const QString prefix = QStringLiteral("data:");
    QStringList values;
    for (const QString& piece : stream.split(QStringLiteral("\n\n"))) {
        if (!piece.startsWith(prefix))
            continue;
        const QJsonDocument document = QJsonDocument::fromJson(piece.mid(prefix.size()).trimmed().toUtf8());
        values << (document.isNull() ? QStringLiteral("(null)")
                                     : QString::fromUtf8(document.toJson(QJsonDocument::Compact)));
    }
    return values;
}

void parseEventStream(const QString& stream)
{
    // The values are the service's answer to the user: their sizes say what came, their text stays out.
    for (const QString& value : dataValues(stream))
        qInfo().noquote() << "data value, length:" << value.size();
}

} // namespace CXAIAsistantResponseParser
