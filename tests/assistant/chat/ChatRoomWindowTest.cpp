#include "assistant/chat/ChatCoordinator.h"
#include "assistant/chat/ChatRoomPage.h"
#include "assistant/chat/TQChatWindowController.h"
#include "foundation/storage/CXPathController.h"
#include "foundation/text/StringAdditions.h"
#include "foundation/widgets/ViewBusy.h"
#include "shell/preferences/PreferenceController.h"
#include "tests/assistant/chat/ChatServiceFixture.h"
#include "tests/support/ChatRoomPagePeer.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QWebEngineView>

namespace {

// The presenter numbers buttons upward from the first, so the second button is one more.
constexpr qint64 kOK = AlertPresenter::kFirstButtonResponse;
constexpr qint64 kCancel = AlertPresenter::kFirstButtonResponse + 1;

// A missing file gives a marker text, so it can't be mistaken for an empty one in a comparison.
QString contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QStringLiteral("<missing>");
}

QByteArray roomRecord(bool isGuest)
{
    QJsonObject reply = QJsonDocument::fromJson(AIServicePeer::roomJson("room-1")).object();
    // toObject() returns a copy, so the changed room has to be inserted into the reply again.
    QJsonObject room = reply.value("data").toObject();
    room.insert("isRoomGuest", isGuest);
    reply.insert("data", room);
    return QJsonDocument(reply).toJson(QJsonDocument::Compact);
}

// Mirrors the service's answer to a deletion, where the data field is the chat text itself rather
// than a room.
PeerReply chatDataReply(const QString& chatData)
{
    return PeerReply::json(QJsonDocument(QJsonObject {{"message", "OK"}, {"status", 200}, {"data", chatData}})
                               .toJson(QJsonDocument::Compact));
}

// The room window on a loopback room page, with the AI service on the loopback interface, a folder
// chooser that picks a folder two levels deep in a scratch tree, and a desktop that records what it
// was asked to open.
class ChatRoomWindow : public ChatServiceFixture {
protected:
    void SetUp() override
    {
        ChatServiceFixture::SetUp();
        // Off by default, so that the export tip doesn't come between the tests and the export;
        // the test about the tip turns it on again.
        PreferenceController::setChatAsistantGuide(false);
        chosen = scratch.filePath("a/b/chosen");
        ASSERT_TRUE(QDir().mkpath(chosen));
    }

    // Returns once the view is no longer busy, so scripts can run in the page straight away. The
    // desktop's functions capture the fixture and must not be called after it is gone.
    std::unique_ptr<TQChatWindowController> open(const QUrl& page)
    {
        auto window = TQChatWindowController::chatWindowControllerWithUrl(page, "room-1", nullptr);
        window->setDesktop(ChatDesktop {
            .chooseFolder =
                [this](QWidget*, const QString& start) {
                    chooserStarts << start;
                    return cancelChooser ? QString() : chosen;
                },
            .openURL = [this](const QUrl& url) { opened << url; },
        });
        window->show();
        // EXPECT rather than ASSERT, because a gtest ASSERT can't be used in a function that
        // returns a value.
        EXPECT_TRUE(spinEventLoopUntil([&] { return !ViewBusy::isBusy(window->wkWebView()); }));
        return window;
    }

    // runJavaScript returns before the script has run, so callers must wait for its effect.
    static void runInPage(TQChatWindowController& window, const QString& script)
    {
        window.wkWebView()->page()->runJavaScript(script);
    }

    // The user closes the window and the host ends the meeting; waits until the page has the chat data.
    void endMeeting(TQChatWindowController& window)
    {
        // Put in front, so that the question about ending the meeting takes this answer and those
        // already queued remain for later questions.
        alerts->answers.prepend(kOK);
        window.close();
        EXPECT_TRUE(spinEventLoopUntil([&] { return window.waitExport(); }));
    }

    ChatRoomPagePeer rooms;
    QTemporaryDir scratch;
    QString chosen;
    bool cancelChooser = false;
    QStringList chooserStarts;
    QList<QUrl> opened;
};

TEST_F(ChatRoomWindow, TheHostsExportLandsInTheChosenFolderUnderPlainNames)
{
    // The deletion's reply carries the chat text that the page will receive.
    peer.script("DELETE", AIServicePeer::kRoomPath + "/room-1", chatDataReply("Ada: hello"));
    // Without "hold=1" the page exports by itself as soon as it gets the chat data; with it, a
    // test sends the export when it wants.
    const auto window = open(rooms.serveRoom("room-1"));
    EXPECT_TRUE(window->testTopLabel()->isVisibleTo(window.get())) << "the loopback service is not the default";

    alerts->answers = {kOK};
    window->close();
    // The window closes itself after the export, so once it is hidden the files can be read.
    ASSERT_TRUE(spinEventLoopUntil([&] { return !window->isVisible(); }));

    EXPECT_EQ(rooms.receivedChatData(), QStringList({"Ada: hello"}));
    EXPECT_EQ(contents(chosen + "/summary.txt"), "Summary of Ada: hello");
    EXPECT_EQ(contents(chosen + "/checklist.txt"), "- follow up");
    EXPECT_EQ(contents(chosen + "/chatHistory"), "Ada: hello");
    // From a/b/chosen, "../../summary.txt" would be a/summary.txt. This is why the chosen folder
    // lies two levels deep: a stray file would still land inside the scratch tree.
    EXPECT_FALSE(QFile::exists(scratch.filePath("a/summary.txt"))) << "\"../../\" left the folder";
    EXPECT_FALSE(QFile::exists(QDir::home().filePath("checklist.txt"))) << "\"~/\" left the folder";
    EXPECT_EQ(opened, QList<QUrl>({QUrl::fromLocalFile(chosen)}));

    const QString defaultFolder = CXPathController::documentsDirectory() + "/AI Lorimel";
    // The chooser starts in the default folder, which must therefore exist even though the user
    // picks another.
    EXPECT_EQ(chooserStarts, QStringList({defaultFolder}));
    EXPECT_EQ(QFile::permissions(defaultFolder) & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteOther),
        QFile::Permissions());
    EXPECT_EQ(alerts->messages(),
        QStringList({"Do you want to end this chat meeting?", "The meeting records have been saved."}));
    EXPECT_EQ(requestsTo(AIServicePeer::kRoomPath + "/room-1").size(), 2) << "room query and deletion";
}

TEST_F(ChatRoomWindow, AnExistingFileIsReplacedOnlyWhenTheUserSaysSo)
{
    QFile existing(chosen + "/summary.txt");
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.write("old");
    existing.close();
    const auto window = open(rooms.serveRoom("room-1", "token=t&hold=1"));
    endMeeting(*window);

    // "Cancel" refuses only this file, and the rest of the export goes on.
    alerts->answers = {kCancel};
    runInPage(*window, "roomPage.sendExport('new')");
    // The history had no file before, so its appearance shows that this export is being written.
    ASSERT_TRUE(spinEventLoopUntil([&] { return QFile::exists(chosen + "/chatHistory"); }));
    EXPECT_EQ(contents(chosen + "/summary.txt"), "old");
    EXPECT_TRUE(window->isVisible()) << "the export is not complete, the page can deliver it again";
    EXPECT_TRUE(window->waitExport());

    // The page sends the export a second time, and now the replacement is allowed.
    alerts->answers = {kOK};
    runInPage(*window, "roomPage.sendExport('newer')");
    ASSERT_TRUE(spinEventLoopUntil([&] { return !window->isVisible(); }));
    // The export is now complete, which is what lets the window close by itself.
    EXPECT_EQ(contents(chosen + "/summary.txt"), "Summary of newer");
}

TEST_F(ChatRoomWindow, APageFromAnotherOriginGetsNoAnswer)
{
    ChatRoomPagePeer elsewhere;
    // The same path on another port is another origin. "autopost=1" makes this page post its
    // messages without being asked.
    const QUrl foreign = elsewhere.serveRoom("room-1", "token=t&autopost=1");
    const auto window = open(rooms.redirectRoom("room-1", foreign));
    ASSERT_TRUE(spinEventLoopUntil([&] { return elsewhere.autopostCount() > 0; }));
    // The redirect was followed, so the view really shows the foreign page and the checks below
    // aren't empty.
    EXPECT_EQ(window->wkWebView()->url().port(), foreign.port());
    // The callback stands for delivered data; reaching it is the failure.
    window->notifyChatDataToWeb("secret minutes", [] { ADD_FAILURE() << "chat data handed to a foreign page"; });

    // The room's own page, loaded after, is heard: what the foreign page posted came before it.
    window->wkWebView()->load(rooms.serveRoom("room-1b"));
    ASSERT_TRUE(spinEventLoopUntil([&] { return window->wkWebView()->url().port() == rooms.origin().port(); }));
    // The address can change before the page's script is ready, so loading must be over before
    // anything is posted.
    ASSERT_TRUE(spinEventLoopUntil([&] { return !window->wkWebView()->page()->isLoading(); }));
    runInPage(*window, "roomPage.post({type: 'closeChatroom'})");
    ASSERT_TRUE(spinEventLoopUntil([&] { return window->canLeaveRoom(); }));
    EXPECT_FALSE(window->startDownload());
    EXPECT_TRUE(chooserStarts.isEmpty());
    EXPECT_TRUE(elsewhere.receivedChatData().isEmpty());
}

TEST_F(ChatRoomWindow, TheTipLeadsToTheSmallerLayoutAndTheCloseQuestionsFollowTheExport)
{
    // Must come before the window is opened and the meeting ended, since SetUp has turned the tip
    // off.
    PreferenceController::setChatAsistantGuide(true);
    const auto window = open(rooms.serveRoom("room-1", "token=t&hold=1"));
    // The height of 820 is chosen for the smaller layout, which halves it to 410 and leaves the
    // top edge at 100.
    window->setGeometry(100, 100, 900, 820);
    endMeeting(*window);
    ASSERT_TRUE(window->asistantView()->isVisible());
    EXPECT_EQ(window->windowTitle(), "Export the Meeting");

    // The box takes effect with the button: pressing it stores the choice, hides the tip and
    // shrinks the window.
    window->dontShowAgainBtn()->setChecked(true);
    window->nextButtn()->click();
    EXPECT_FALSE(PreferenceController::chatAsistantGuide());
    EXPECT_FALSE(window->asistantView()->isVisible());
    EXPECT_EQ(window->geometry(), QRect(100, 100, 900, 410));

    // The export is due: closing asks, and "Cancel" keeps the window.
    alerts->answers = {kCancel};
    window->close();
    EXPECT_TRUE(window->isVisible());
    // Once the page reports the room closed, the question changes from records not yet downloaded
    // to records that would be discarded.
    runInPage(*window, "roomPage.post({type: 'closeChatroom'})");
    ASSERT_TRUE(spinEventLoopUntil([&] { return window->canLeaveRoom(); }));
    alerts->answers = {kOK};
    window->close();
    EXPECT_FALSE(window->isVisible());
    // The first message is the question about ending the meeting, so the comparison starts at the
    // second.
    EXPECT_EQ(alerts->messages().mid(1),
        QStringList({"The meeting records have not been downloaded yet. Close the window anyway?",
            "The meeting records have not been exported. Close the window and discard them?"}));
}

TEST_F(ChatRoomWindow, ARoomTheServiceClosedIsLeftWithoutAQuestion)
{
    const auto window = open(rooms.serveRoom("room-1"));
    // No meeting end was asked for here, so no export is due and there is nothing to ask about.
    // With an export due, the same message still leads to a question.
    runInPage(*window, "roomPage.post({type: 'closeChatroom'})");
    ASSERT_TRUE(spinEventLoopUntil([&] { return window->canLeaveRoom(); }));
    window->close();
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(alerts->shown.isEmpty());
}

TEST_F(ChatRoomWindow, AFailedDeletionKeepsTheWindowAndClosingAgainRetries)
{
    peer.script(
        "DELETE", AIServicePeer::kRoomPath + "/room-1", PeerReply::json(R"({"message":"busy","status":500})", 500));
    const auto window = open(rooms.serveRoom("room-1", "token=t&hold=1"));
    alerts->answers = {kOK};
    window->close();
    // Two alerts: the question about ending the meeting, then the report of the failed deletion.
    ASSERT_TRUE(spinEventLoopUntil([&] { return alerts->shown.size() == 2; }));
    EXPECT_TRUE(window->isVisible());
    // The window must not wait for an export, because the page was never given any chat data.
    EXPECT_FALSE(window->waitExport());

    // The scripted failure is used up, so this second attempt gets the service's ordinary answer
    // and the data reaches the page.
    endMeeting(*window);
    ASSERT_TRUE(spinEventLoopUntil([&] { return !rooms.receivedChatData().isEmpty(); }));
    EXPECT_EQ(rooms.receivedChatData(), QStringList({"room-1"}));
}

TEST_F(ChatRoomWindow, AGuestLeavesWithoutDeletingTheRoom)
{
    // The service's room record decides who is a guest; the window isn't told when it is opened.
    peer.script("GET", AIServicePeer::kRoomPath + "/room-1", PeerReply::json(roomRecord(true)));
    const auto window = open(rooms.serveRoom("room-1"));
    alerts->answers = {kOK};
    window->close();
    ASSERT_TRUE(spinEventLoopUntil([&] { return !window->isVisible(); }));
    // Reading the room is allowed, but any other method here would mean that a guest had touched
    // it.
    for (const PeerRequest& request : requestsTo(AIServicePeer::kRoomPath + "/room-1"))
        EXPECT_EQ(request.method, "GET");
}

TEST_F(ChatRoomWindow, AnExportWhileTheWindowIsHiddenIsIgnored)
{
    const auto window = open(rooms.serveRoom("room-1"));
    window->hide();
    // Both messages come from one script, so when the closing one has been handled, the export
    // before it has been handled too.
    runInPage(*window, "roomPage.sendExport('hidden'); roomPage.post({type: 'closeChatroom'})");
    ASSERT_TRUE(spinEventLoopUntil([&] { return window->canLeaveRoom(); }));
    // The flag is still set although no folder was asked for: the start of the download was heard,
    // and the export itself was dropped.
    EXPECT_TRUE(window->startDownload()) << "the export after it did not count";
    EXPECT_TRUE(chooserStarts.isEmpty());
}

TEST_F(ChatRoomWindow, LinksOpenInTheBrowserAndTheRoomStays)
{
    const QUrl room = rooms.serveRoom("room-1");
    const auto window = open(room);
    // One link leads to another host and one stays on the room's own; both must go to the browser.
    runInPage(*window, "document.getElementById('outside').click(); document.getElementById('local').click()");
    ASSERT_TRUE(spinEventLoopUntil([&] { return opened.size() == 2; }));
    EXPECT_EQ(opened.first(), QUrl("https://outside.invalid/page"));
    EXPECT_EQ(opened.last().path(), "/room/elsewhere");
    // Gives a navigation that is still queued the chance to happen before the address is checked.
    ASSERT_TRUE(runQueuedWork());
    EXPECT_EQ(window->wkWebView()->url(), room);
    EXPECT_EQ(rooms.pages().requestCount("/room/elsewhere"), 0);
    EXPECT_TRUE(alerts->shown.isEmpty()) << "a link kept out of the view is no failed load";
}

TEST_F(ChatRoomWindow, ARoomPageOutOfReachSaysSoAndTheWindowStays)
{
    QUrl unreachable;
    {
        // A port that was just given up: nothing listens there any more.
        const LoopbackHttpPeer gone([](const PeerRequest&) { return PeerReply::text("unused"); });
        unreachable = gone.origin();
    }
    unreachable.setPath("/room/room-1");
    // A failed load also ends the busy state, so open() returns here as well.
    const auto window = open(unreachable);
    ASSERT_TRUE(spinEventLoopUntil([&] { return !alerts->shown.isEmpty(); }));
    EXPECT_EQ(alerts->messages(), QStringList({StringAdditions::localized("MLS_MsgCheckInternetOnConnect")}));
    EXPECT_TRUE(window->isVisible());
}

TEST_F(ChatRoomWindow, LeavingStopsHearingThePageAndCallsTheCompletion)
{
    int completions = 0;
    // Built directly rather than with open(), because this test needs a completion handler.
    auto window = TQChatWindowController::chatWindowControllerWithUrl(
        rooms.serveRoom("room-1"), "room-1", [&completions] { ++completions; });
    window->show();
    ASSERT_TRUE(spinEventLoopUntil([&] { return !ViewBusy::isBusy(window->wkWebView()); }));
    window->requestLeaveWindow();
    // The handler has run once by the time the call returns, with no event loop in between.
    EXPECT_EQ(completions, 1);
    // The request to "/posted" is the marker: when it reaches the page's server, the message
    // before it has been sent.
    runInPage(*window, "roomPage.post({type: 'closeChatroom'}); fetch('/posted', {method: 'POST'})");
    ASSERT_TRUE(spinEventLoopUntil([&] { return rooms.autopostCount() > 0; }));
    // The message may still be on its way through the event queue, so that is emptied before
    // checking that nobody heard it.
    ASSERT_TRUE(runQueuedWork());
    EXPECT_FALSE(window->canLeaveRoom());
}

TEST_F(ChatRoomWindow, TheCoordinatorPresentsTheRoomAndClosesItAsTheUserWould)
{
    const QUrl room = rooms.serveRoom("room-1");
    ChatCoordinator coordinator({{CoordinatorInfoKey::kURL, room}, {CoordinatorInfoKey::kString, QString("room-1")}});
    coordinator.presentWindow();
    ASSERT_TRUE(coordinator.windowVisible());
    auto* window = qobject_cast<TQChatWindowController*>(coordinator.workWindowController());
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->roomID(), "room-1");
    EXPECT_EQ(window->connectedUrl(), room);
    // Closing through the coordinator must ask the same question as the window's own close button,
    // and "Cancel" must be respected there too.
    alerts->answers = {kCancel};
    coordinator.closeWindow();
    EXPECT_TRUE(coordinator.windowVisible()) << "the user kept the meeting";
    EXPECT_EQ(alerts->messages(), QStringList({"Do you want to end this chat meeting?"}));
}

TEST(ChatRoomWindowScript, TextsGoIntoScriptsAsStringLiterals)
{
    const QString text = QStringLiteral("it's \"quoted\" \\ </script>\n");
    const QString literal = TQChatWindowController::escapeJavaScriptString(text);
    // The literal brings its own quotes. Brackets make it an array, since a QJsonDocument holds an
    // array or an object, and parsing must give back the exact text.
    EXPECT_EQ(QJsonDocument::fromJson(("[" + literal + "]").toUtf8()).array().first().toString(), text);
}

TEST(ChatRoomOrigin, OnlyTheSameSchemeHostAndPortAreTheRoom)
{
    const QUrl room("https://ai.lorimel.example/room/1?token=t");
    // Hosts are compared without regard to case, and a written port 443 equals the https default
    // that the room's address leaves out.
    EXPECT_TRUE(ChatRoomPage::sameOrigin(QUrl("https://AI.lorimel.example:443/other"), room));
    EXPECT_FALSE(ChatRoomPage::sameOrigin(QUrl("http://ai.lorimel.example/room/1"), room));
    EXPECT_FALSE(ChatRoomPage::sameOrigin(QUrl("https://ai.lorimel.example:8443/room/1"), room));
    // The whole host must match; starting with the room's host isn't enough.
    EXPECT_FALSE(ChatRoomPage::sameOrigin(QUrl("https://ai.lorimel.example.evil/room/1"), room));
    // Even identical file addresses don't match: they have no host, so they can't stand for a
    // room. The same holds for an empty address.
    EXPECT_FALSE(ChatRoomPage::sameOrigin(QUrl("file:///room/1"), QUrl("file:///room/1")));
    EXPECT_FALSE(ChatRoomPage::sameOrigin(QUrl(), room));
}

TEST(ChatRoomWindowLayout, TheDownloadLayoutKeepsTheTopEdge)
{
    // Lower windows keep three quarters of their height, taller ones half: 800 gives 600, 809
    // gives 606.75 and is cut to 606, and 820 gives 410. The change comes above 809 and no later
    // than 820. Position and width stay the same.
    EXPECT_EQ(TQChatWindowController::downloadLayoutFrame(QRect(10, 20, 900, 800)), QRect(10, 20, 900, 600));
    EXPECT_EQ(TQChatWindowController::downloadLayoutFrame(QRect(10, 20, 900, 820)), QRect(10, 20, 900, 410));
    EXPECT_EQ(TQChatWindowController::downloadLayoutFrame(QRect(0, 0, 500, 809)), QRect(0, 0, 500, 606));
}

} // namespace
