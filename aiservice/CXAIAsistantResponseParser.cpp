#include "aiservice/CXAIAsistantResponseParser.h"

#include <QDebug>
#include <QJsonDocument>

namespace CXAIAsistantResponseParser {

void parseEventStream(const QString& stream)
{
    const QString prefix = QStringLiteral("data:");
    for (const QString& piece : stream.split(QStringLiteral("\n\n"))) {
        if (!piece.startsWith(prefix))
            continue;
        const QJsonDocument document = QJsonDocument::fromJson(piece.mid(prefix.size()).trimmed().toUtf8());
        qInfo().noquote() << (document.isNull() ? QStringLiteral("(null)")
                                                : QString::fromUtf8(document.toJson(QJsonDocument::Compact)));
    }
}

} // namespace CXAIAsistantResponseParser
