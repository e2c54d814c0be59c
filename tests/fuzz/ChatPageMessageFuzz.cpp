// Feeds arbitrary bodies to the reader of the chat room page's messages: an export's file names, made
// safe, always stay a plain name inside the chosen folder, and any text handed back to the page
// travels intact inside its script.

#include "assistant/chat/ChatExportFiles.h"
#include "assistant/chat/ChatPageMessage.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include <cstdint>
#include <cstdlib>

namespace {

void checkPlainName(const QString& name, const QString& fallback)
{
    const QString safe = ChatExportFiles::safeFileName(name, fallback);
    if (safe.isEmpty() || safe.contains(u'/') || safe == QLatin1String(".") || safe == QLatin1String(".."))
        std::abort();
    for (const QChar c : safe) {
        if (c.category() == QChar::Other_Control)
            std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString body = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const std::optional<ChatPageMessage::Message> message = ChatPageMessage::parse(body);
    if (!message || message->type != ChatPageMessage::Type::ChatDownload)
        return 0;
    const ChatPageMessage::ChatExport& chatExport = message->chatExport;
    checkPlainName(chatExport.summaryName, QStringLiteral("summary"));
    checkPlainName(chatExport.checklistName, QStringLiteral("checklist"));
    checkPlainName(chatExport.historyName, QStringLiteral("chatHistory"));

    const QString script = ChatPageMessage::chatDataScript(chatExport.history);
    const QString prefix = QStringLiteral("window.postMessage(");
    const QJsonObject sent
        = QJsonDocument::fromJson(script.mid(prefix.size(), script.size() - prefix.size() - 1).toUtf8()).object();
    if (!script.startsWith(prefix) || sent.value(QLatin1String("data")).toString() != chatExport.history)
        std::abort();
    return 0;
}
