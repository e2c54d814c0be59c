#pragma once

// The messages of the room page's bridge ("tchat"), read from the JSON text the page posted, and the
// one message sent back to it. A body that is not an object with a known "type" is no message. The
// export's file names are the page's own and still untrusted here: ChatExportFiles makes them safe.
//
// Plain functions over values; any thread.

#include <QString>

#include <optional>

namespace ChatPageMessage {

enum class Type { StartDownloading, CloseChatroom, ChatDownload };

// The three texts of an ended room and the names the page gave them; a missing or empty name takes
// its default ("summary", "checklist", "chatHistory"), a missing text is empty.
struct ChatExport {
    QString summaryName;
    QString checklistName;
    QString historyName;
    QString summary;
    QString checklist;
    QString history;
};

struct Message {
    Type type;
    ChatExport chatExport; // filled for ChatDownload only
};

inline const QString kHandlerName = QStringLiteral("tchat");

// The message in a posted body (JSON text); none for anything else. A "chatDownload" whose "data"
// is neither the JSON text of an object nor an object exports empty texts under the default names.
std::optional<Message> parse(const QString& body);

// The export held by a "chatDownload" message's "data" text.
ChatExport parseChatExport(const QString& data);

// The script that hands the room's chat data to the page: window.postMessage({"type": "chatData",
// "data": <text>}), the object written as JSON so that no text can break out of it.
QString chatDataScript(const QString& chatData);

} // namespace ChatPageMessage
