// The program as a user drives it from its tool bar, started on a private X server against the
// loopback relay, AI service and hub; clicks and keys come through XTEST, and where a button lies is
// learnt from a twin of the tool bar built in this process (the program lays it out with the same
// code at the same size).
//
// - The pen comes back after the relay dropped the link (the connection aborted, or closed with 1001
//   "going away"): the user presses Retry, the pen is paired again by the same road as at start, with
//   no status frame from the relay beyond the answers it gave then, and the next voice text lands in
//   the window in front.
// - The tool bar's close button ends the program with the assistant, the panel, a chat room and the
//   pairing window open.

#include "aiservice/CXAIAsistantPreferenceController.h"
#include "foundation/text/StringAdditions.h"
#include "penlink/PenMessageType.h"
#include "shell/preferences/AIServiceEndpoints.h"
#include "shell/toolbar/MainViewController.h"
#include "shell/widgets/AnimationButton.h"
#include "tests/shell/support/ScriptsFolderGrant.h"
#include "tests/support/LoopbackHttpPeer.h"
#include "translation/panel/ORVXTranslationWindowController.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QToolButton>

// Last: the fixture and the text window bring in Xlib, which defines names such as None and Bool as
// macros.
#include "tests/shell/support/ProgramEndToEndFixture.h"
#include "tests/support/XTextWindow.h"

#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <algorithm>
#include <vector>

namespace {

enum class Drop { Abort, GoingAway };

const QByteArray kToolBarTitle = "AI Lorimel";
const QByteArray kPairingTitle = "Connect v" LORIMEL_VERSION_TEXT;

QByteArray finalVoiceText(const QString& text)
{
    const QJsonObject value {{QStringLiteral("mode"), 1}, {QStringLiteral("text"), text}};
    return QJsonDocument(QJsonObject {{QStringLiteral("Type"), qint64(PenMessageType::VoiceInputContent)},
                             {QStringLiteral("Value"), value}})
        .toJson(QJsonDocument::Compact);
}

class ToolBarEndToEnd : public ProgramEndToEndFixture {
protected:
    ToolBarEndToEnd()
        : ProgramEndToEndFixture(QSize(1280, 900), true)
    {
    }

    int requests(const char* name) const { return int(m_relay.receivedRequests(QString::fromLatin1(name)).size()); }
    bool open(const QByteArray& title) const { return !windowsNamed(title).empty(); }

    void startAndPair()
    {
        ASSERT_NO_FATAL_FAILURE(startProgram());
        ASSERT_TRUE(waitFor([&] { return requests("APP_SEND_TO_DEVICE") == 1; })) << "the first pairing did not end";
        ASSERT_TRUE(waitFor([&] { return windowsNamed(kToolBarTitle).size() == 1 && !open(kPairingTitle); }));
    }

    // Where the tool bar's widget of that name lies on the screen; the status button when no name.
    QPoint toolBarPoint(const QString& name = QString())
    {
        const std::vector<Window> toolBars = windowsNamed(kToolBarTitle);
        if (toolBars.empty())
            return {};
        const QRect toolBar = screenRect(m_x, toolBars.front());
        MainViewController twin;
        twin.setFixedSize(toolBar.size());
        twin.show();
        const QWidget* widget
            = name.isEmpty() ? static_cast<QWidget*>(twin.statusOrConnectBtn()) : twin.findChild<QWidget*>(name);
        return widget ? toolBar.topLeft() + widget->mapTo(&twin, widget->rect().center()) : QPoint();
    }

    // The program's windows on the screen (an alert's among them, whose X name may be empty), the
    // newest last.
    std::vector<Window> shownWindowList() const
    {
        Window root = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        std::vector<Window> shown;
        if (XQueryTree(m_x, DefaultRootWindow(m_x), &root, &parent, &children, &count)) {
            for (unsigned int i = 0; i < count; ++i) {
                XWindowAttributes attributes;
                if (XGetWindowAttributes(m_x, children[i], &attributes) && attributes.map_state == IsViewable)
                    shown.push_back(children[i]);
            }
            if (children)
                XFree(children);
        }
        return shown;
    }
    int shownWindows() const { return int(shownWindowList().size()); }

    // Answers the alert that came up last with its default button, as a user's Return does.
    void answerAlert(const std::vector<Window>& before)
    {
        for (const Window window : shownWindowList()) {
            if (std::find(before.begin(), before.end(), window) == before.end()) {
                XSetInputFocus(m_x, window, RevertToParent, CurrentTime);
                XSync(m_x, False);
            }
        }
        tapKey(m_x, XK_Return);
    }

    // Presses the tool bar's Retry. Until the program has seen the link go, the button is still the
    // language title, whose press shows an alert: that alert is dismissed and the button pressed again.
    // Retry has worked once the pairing window is open or its road has reached the relay: with a relay
    // that answers at once, the window may open and close again between two looks at the screen.
    void pressRetry()
    {
        const QPoint retry = toolBarPoint();
        const int connections = m_relay.connectionCount();
        const auto pairing = [&] { return open(kPairingTitle) || m_relay.connectionCount() > connections; };
        // The program may take a while to see the link go: press until the road starts, within the
        // same bound as any other wait. Each press ends with its alert answered, so none piles up.
        const bool started = waitFor([&] {
            if (pairing())
                return true;
            const std::vector<Window> before = shownWindowList();
            click(m_x, retry);
            if (waitFor([&] { return pairing() || shownWindows() > int(before.size()); }) && !pairing()) {
                answerAlert(before);
                waitFor([&] { return shownWindows() == int(before.size()); });
            }
            return pairing();
        });
        ASSERT_TRUE(started) << "Retry did not open the pairing window";
    }
};

class RePairing : public ToolBarEndToEnd, public ::testing::WithParamInterface<Drop> { };

TEST_P(RePairing, RetryBringsThePenBackAndTheNextVoiceTextLands)
{
    ASSERT_NO_FATAL_FAILURE(grantScriptsFolder());
    ASSERT_NO_FATAL_FAILURE(startAndPair());

    if (GetParam() == Drop::Abort)
        m_relay.abortConnection();
    else
        m_relay.closeConnection(1001, QStringLiteral("going away"));
    ASSERT_TRUE(waitFor([&] { return m_relay.closeOfConnection(1).has_value(); }));

    ASSERT_NO_FATAL_FAILURE(pressRetry());
    // The same road as at start: register, seek the pen, pair, ask the pen for its information; the
    // window closes once the pen has answered.
    ASSERT_TRUE(waitFor([&] { return m_relay.connectionCount() == 2 && requests("APP_SEND_TO_DEVICE") == 2; }));
    EXPECT_EQ(requests("CONNECT"), 2);
    EXPECT_EQ(requests("APP_FIND"), 2);
    EXPECT_EQ(requests("APP_PAIR"), 2);
    ASSERT_TRUE(waitFor([&] { return !open(kPairingTitle); })) << "the pairing window stayed open";

    XTextWindow editor([&] { return clipboardText(m_x); });
    ASSERT_TRUE(editor.open());
    const QString text = QStringLiteral("Zurück nach dem Abbruch");
    m_relay.pushPenMessage(finalVoiceText(text));
    ASSERT_TRUE(waitFor([&] {
        editor.readEvents();
        return !editor.text().isEmpty();
    }));
    EXPECT_EQ(editor.text(), text);
    EXPECT_EQ(m_program.state(), QProcess::Running);
}

INSTANTIATE_TEST_SUITE_P(
    Drops, RePairing, ::testing::Values(Drop::Abort, Drop::GoingAway), [](const ::testing::TestParamInfo<Drop>& info) {
        return info.param == Drop::Abort ? std::string("Aborted") : std::string("ClosedGoingAway");
    });

// The room window asks before it closes by hand; the program's own end must not be refused by it.
TEST_F(ToolBarEndToEnd, TheCloseButtonEndsTheProgramWithEveryWindowOpen)
{
    LoopbackHttpPeer roomPages(
        [](const PeerRequest&) { return PeerReply::text(QByteArrayLiteral("<html><body><p>Room</p></body></html>")); });
    CXSettingsController::sharedInstance().setStringValue(
        roomPages.origin().toString(), AIServiceEndpoints::kKeyTestOrigin);
    // The assistant's terms were accepted at an earlier start.
    CXAIAsistantPreferenceController::setShowAlertMsg(false);
    // This program's end is the test's subject, and the web engine's own code is torn down with it:
    // Chromium inside libQt6WebEngineCore (not built with the sanitizer) frees some objects with a
    // sized delete that the sanitizer takes for a type mismatch, and drivers it loaded and unloaded
    // leave blocks behind in modules the leak report cannot name. Those two checks are off for this
    // program only; the leak and type checks of our own code run in the in-process tests.
    const QByteArray sanitizer = qgetenv("ASAN_OPTIONS");
    qputenv("ASAN_OPTIONS", sanitizer + (sanitizer.isEmpty() ? "" : ":") + "new_delete_type_mismatch=0:detect_leaks=0");
    startAndPair();
    qputenv("ASAN_OPTIONS", sanitizer);
    ASSERT_FALSE(HasFatalFailure());

    // A chat room first (a room opened from a link closes the panel), from a link handed to the running
    // program by a second start.
    const QByteArray roomTitle = StringAdditions::localized(QStringLiteral("MLS_AITranslateChat")).toUtf8();
    QProcess second;
    second.setProcessEnvironment(m_program.processEnvironment());
    second.start(QStringLiteral(LORIMEL_PROGRAM), {QStringLiteral("aitq://open?roomId=room1&testapi=1")});
    ASSERT_TRUE(second.waitForFinished(60000));
    ASSERT_TRUE(waitFor([&] { return open(roomTitle); })) << "the chat room did not open";
    ASSERT_TRUE(waitFor([&] { return roomPages.requestCount() > 0; }));

    // The assistant, then the panel (opening the assistant would close the panel).
    const QByteArray assistantTitle = StringAdditions::localized(QStringLiteral("MLS_BtnAiAssistant")).toUtf8();
    click(m_x, toolBarPoint(QStringLiteral("btn_ai-asistant")));
    ASSERT_TRUE(waitFor([&] { return open(assistantTitle); })) << "the assistant did not open";
    click(m_x, toolBarPoint(QStringLiteral("btn_ai-proofread")));
    ASSERT_TRUE(waitFor([&] { return open(ORVXTranslationWindowController::kWindowTitle.toUtf8()); }))
        << "the panel did not open";

    // The pairing window, after the relay went away and stays silent.
    m_relay.setSilent(true);
    m_relay.abortConnection();
    ASSERT_TRUE(waitFor([&] { return m_relay.closeOfConnection(1).has_value(); }));
    ASSERT_NO_FATAL_FAILURE(pressRetry());
    ASSERT_TRUE(waitFor([&] { return open(kPairingTitle); }));
    EXPECT_TRUE(open(assistantTitle));
    EXPECT_TRUE(open(ORVXTranslationWindowController::kWindowTitle.toUtf8()));
    EXPECT_TRUE(open(roomTitle));

    // Close: the program asks whether to leave the room, the user confirms, the program ends.
    const std::vector<Window> shown = shownWindowList();
    click(m_x, toolBarPoint(QStringLiteral("close")));
    ASSERT_TRUE(waitFor([&] { return shownWindows() > int(shown.size()); })) << "no question before leaving";
    answerAlert(shown);
    ASSERT_TRUE(m_program.waitForFinished(60000)) << "the program did not end";
    EXPECT_EQ(m_program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(m_program.exitCode(), 0);
    CXSettingsController::sharedInstance().removeValueWithKey(AIServiceEndpoints::kKeyTestOrigin);
}

} // namespace
