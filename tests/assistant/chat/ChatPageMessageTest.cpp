/*
 * Checks the two ends of a meeting export: reading what the room page posts, and writing the texts
 * it delivers to disk. Parsing yields a message only for a JSON object with a known type, and an
 * export carries its texts in a second JSON document packed into a string. In the other direction,
 * chat data goes to the page as a script whose argument is JSON. The file helpers reduce names
 * from the page to plain file names and report failure through a non-null error.
 */
#include "assistant/chat/ChatPageMessage.h"
#include "assistant/chat/ChatExportFiles.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using ChatPageMessage::Type;

TEST(ChatPageMessage, KnownTypesAreMessagesAndEverythingElseIsNot)
{
    EXPECT_EQ(ChatPageMessage::parse(R"({"type":"startDownloading"})")->type, Type::StartDownloading);
    // Fields the parser doesn't know are ignored, so a page may send more than is read here.
    EXPECT_EQ(ChatPageMessage::parse(R"({"type":"closeChatroom","extra":1})")->type, Type::CloseChatroom);
    // In order: no text, JSON null, a bare string, an array, a type that is no string, the wrong
    // letter case, the wrong key, and an object cut off before its brace.
    for (const char* body : {"", "null", "\"closeChatroom\"", "[{\"type\":\"closeChatroom\"}]", "{\"type\":7}",
             "{\"type\":\"CloseChatroom\"}", "{\"kind\":\"closeChatroom\"}", "{\"type\":\"closeChatroom\""})
        EXPECT_FALSE(ChatPageMessage::parse(QString::fromUtf8(body))) << body;
}

TEST(ChatPageMessage, AnExportTakesTheDefaultNameForEachMissingOrEmptyName)
{
    // The checklist name is empty and the history name is absent; both must end in the default,
    // while the summary keeps its own.
    const QJsonObject data {{"summary_rel", "S"}, {"checklist_rel", "C"}, {"chatHistory_rel", "H"},
        {"summary_fileName", "minutes.txt"}, {"checklist_fileName", ""}};
    // The data field is a string that itself holds JSON, so the parser has to decode twice.
    const QJsonObject body {
        {"type", "chatDownload"}, {"data", QString::fromUtf8(QJsonDocument(data).toJson(QJsonDocument::Compact))}};
    const auto message = ChatPageMessage::parse(QString::fromUtf8(QJsonDocument(body).toJson()));
    // Asserted first, because the lines below dereference the result.
    ASSERT_TRUE(message);
    ASSERT_EQ(message->type, Type::ChatDownload);
    const ChatPageMessage::ChatExport& chatExport = message->chatExport;
    EXPECT_EQ(chatExport.summaryName, "minutes.txt");
    EXPECT_EQ(chatExport.checklistName, "checklist");
    EXPECT_EQ(chatExport.historyName, "chatHistory");
    EXPECT_EQ(
        QStringList({chatExport.summary, chatExport.checklist, chatExport.history}), QStringList({"S", "C", "H"}));

    // Data that is no object still exports, empty, under the default names.
    const auto broken = ChatPageMessage::parse(R"({"type":"chatDownload","data":"{not json"})");
    ASSERT_TRUE(broken);
    EXPECT_EQ(broken->chatExport.summaryName, "summary");
    EXPECT_TRUE(broken->chatExport.history.isEmpty());
}

TEST(ChatPageMessage, TheChatDataScriptCarriesAnyTextAsJson)
{
    // The text holds what would end a string, a call, a line or a script element if it were pasted
    // in unescaped.
    const QString hostile = QStringLiteral("\"); alert('x'); //\n</script>\\ \u2028 end");
    const QString script = ChatPageMessage::chatDataScript(hostile);
    const QString prefix = QStringLiteral("window.postMessage(");
    ASSERT_TRUE(script.startsWith(prefix) && script.endsWith(u')'));
    // Cutting off the call's prefix and its closing parenthesis leaves the argument. Had the text
    // broken out of its string, this would not parse, and the object would be empty.
    const QJsonObject object
        = QJsonDocument::fromJson(script.mid(prefix.size(), script.size() - prefix.size() - 1).toUtf8()).object();
    EXPECT_EQ(object.value("type").toString(), "chatData");
    EXPECT_EQ(object.value("data").toString(), hostile);
}

TEST(ChatExportFiles, PageNamesBecomePlainNamesInsideTheFolder)
{
    // Only the part after the last slash counts, control characters are dropped and outer spaces
    // trimmed. "/abs/path/" ends in a slash, so nothing is left and the fallback is used; "." and
    // ".." name folders and are replaced too.
    const std::pair<const char*, const char*> cases[] = {
        {"minutes.txt", "minutes.txt"},
        {"../../etc/passwd", "passwd"},
        {"~/notes.txt", "notes.txt"},
        {"~", "~"},
        {"/abs/path/", "fallback"},
        {"..", "fallback"},
        {".", "fallback"},
        {"", "fallback"},
        {"a\nb\tc\x01.txt", "abc.txt"},
        {"  spaced.txt  ", "spaced.txt"},
    };
    for (const auto& [name, expected] : cases)
        EXPECT_EQ(ChatExportFiles::safeFileName(QString::fromUtf8(name), "fallback"), expected) << name;
}

TEST(ChatExportFiles, TheFolderIsMadeForItsOwnerAloneAndTextsAreWrittenWhole)
{
    QTemporaryDir root;
    // Neither level exists yet, so makeFolder has to create the parent as well.
    const QString folder = root.filePath("Documents/AI Lorimel");
    ASSERT_EQ(ChatExportFiles::makeFolder(folder), nullptr);
    // The mask keeps just the group and other bits; all of them must be off, whatever the owner's
    // are.
    EXPECT_EQ(QFile::permissions(folder)
            & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther
                | QFile::ExeOther),
        QFile::Permissions());
    EXPECT_EQ(ChatExportFiles::makeFolder(folder), nullptr) << "an existing folder is fine";

    const QString path = folder + "/summary";
    // The text has letters outside ASCII, so reading it back also proves that the file is UTF-8.
    ASSERT_EQ(ChatExportFiles::saveText(QStringLiteral("Grüße"), path), nullptr);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(file.readAll()), QStringLiteral("Grüße"));

    // A plain file stands where a parent folder is needed, so the folder can't be made.
    QFile blocker(root.filePath("plain-file"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_NE(ChatExportFiles::makeFolder(root.filePath("plain-file/AI Lorimel")), nullptr);
    // saveText doesn't create folders: the missing parent is an error.
    EXPECT_NE(ChatExportFiles::saveText("x", root.filePath("missing/summary")), nullptr);
}

} // namespace
