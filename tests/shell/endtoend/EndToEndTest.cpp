// The program as a user meets it: started on a private X server against the loopback relay, AI
// service and hub, it pairs with the pen, shows its tool bar and types the pen's voice text into the
// window in front.

#include "aiservice/CXAIAsistantPreferenceController.h"
#include "foundation/storage/CXSettingsController.h"
#include "penlink/PenMessageType.h"
#include "penlink/TQSocketPackageHelper.h"
#include "shell/delivery/AppleScriptUserAuthenticationController.h"
#include "shell/preferences/PreferenceController.h"
#include "shell/windows/TQGuideWindowController.h"
#include "tests/support/AIServicePeer.h"
#include "tests/support/EventLoopWait.h"
#include "tests/support/HubPeer.h"
#include "tests/support/LoopbackHttpPeer.h"
#include "tests/support/RelayPeer.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

// Last: Xlib defines names such as None and Bool as macros.
#include "tests/support/ProgramOnDisplay.h"
#include "tests/support/SkipUnlessInstalled.h"
#include "tests/support/VirtualDisplay.h"
#include "tests/support/XTextWindow.h"

#include <X11/Xutil.h>

#include <functional>

namespace {

const QString kSerial = QStringLiteral("0A1B2C3D4E5F");

// The viewable top-level windows of the display whose title is the text.
int viewableWindowsNamed(Display* display, Window window, const QByteArray& title)
{
    int found = 0;
    char* name = nullptr;
    if (XFetchName(display, window, &name) && name) {
        XWindowAttributes attributes;
        if (title == name && XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable)
            ++found;
        XFree(name);
    }
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display, window, &root, &parent, &children, &count)) {
        for (unsigned int i = 0; i < count; ++i)
            found += viewableWindowsNamed(display, children[i], title);
        if (children)
            XFree(children);
    }
    return found;
}

// A pen message with voice text; mode 0 is partial text, any other mode final.
QByteArray voiceMessage(qint64 mode, const QString& text)
{
    const QJsonObject value {{QStringLiteral("mode"), mode}, {QStringLiteral("text"), text}};
    return QJsonDocument(QJsonObject {{QStringLiteral("Type"), qint64(PenMessageType::VoiceInputContent)},
                             {QStringLiteral("Value"), value}})
        .toJson(QJsonDocument::Compact);
}

class EndToEndTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SKIP_UNLESS_INSTALLED(VirtualDisplay::isInstalled(), "Xvfb");
        ASSERT_TRUE(m_display.start(QSize(1024, 768))) << m_display.failure().toStdString();
        m_x = XOpenDisplay(m_display.name().toLatin1().constData());
        ASSERT_NE(m_x, nullptr);
        ignoreVanishedWindowErrors();

        // The program reads the settings this test process writes: both live in the private HOME.
        CXSettingsController::sharedInstance().setStringValue(
            m_relay.url().toString(), TQSocketPackageHelper::kKeyServerURL);
        CXAIAsistantPreferenceController::setConnectURLLink(m_service.baseURL().toString());
        PreferenceController::setCurrentDeviceID(kSerial);
        PreferenceController::setConnectDongleID(kSerial);
        PreferenceController::setAppGuide(false);
        PreferenceController::setAutoUpdate(false);
        m_service.scriptVersion(QStringLiteral(LORIMEL_VERSION_TEXT));
    }

    void TearDown() override
    {
        if (m_program.state() != QProcess::NotRunning) {
            m_program.terminate();
            m_program.waitForFinished(10000);
        }
        if (m_x) {
            XCloseDisplay(m_x);
            restoreXErrors();
        }
    }

    void startProgram()
    {
        ASSERT_TRUE(startProgramOnDisplay(m_program, QStringLiteral(LORIMEL_PROGRAM), m_display.name()));
    }

    // Starts the program and waits until the pen it paired with before is paired again and the tool bar
    // stands alone.
    void startAndPair()
    {
        startProgram();
        // A pen paired before is sought at once, found, and paired.
        ASSERT_TRUE(waitFor([&] { return !m_relay.receivedRequests(QStringLiteral("APP_FIND")).isEmpty(); }));
        ASSERT_TRUE(waitFor([&] { return windowsNamed("AI Lorimel") == 1; }));
        // The pairing window closed once the pen answered.
        ASSERT_TRUE(waitFor([&] { return windowsNamed("Connect v" LORIMEL_VERSION_TEXT) == 0; }));
    }

    // The scripts folder as a user who granted it at an earlier start has it: the grant ran, confirming
    // the folder it offered.
    static void grantScriptsFolder()
    {
        using Scripts = AppleScriptUserAuthenticationController;
        bool prepared = false;
        Scripts::prepareDataWithCompletion([&](const ErrorPtr& error) {
            EXPECT_EQ(error, nullptr);
            prepared = true;
        });
        ASSERT_TRUE(spinEventLoopUntil([&] { return prepared; }));
        Scripts& scripts = Scripts::sharedInstance();
        scripts.setFolderChooser([](const QString& offered) { return offered; });
        qint64 code = -1;
        scripts.showOpenPanelOfSaveScriptFileWithWindow(nullptr, [&](qint64 outcome) { code = outcome; });
        scripts.setFolderChooser({});
        ASSERT_EQ(code, Scripts::kGranted);
        ASSERT_TRUE(Scripts::appleScriptAuthenticationState());
    }

    // Turns this process's event loop (the peers live on it) until the condition holds.
    bool waitFor(const std::function<bool()>& condition)
    {
        return spinEventLoopUntil(condition, std::chrono::seconds(60));
    }

    int windowsNamed(const QByteArray& title) { return viewableWindowsNamed(m_x, DefaultRootWindow(m_x), title); }

    VirtualDisplay m_display;
    Display* m_x = nullptr;
    RelayPeer m_relay {TQSocketPackageHelper::kDefaultAccessText};
    AIServicePeer m_service;
    HubPeer m_hub;
    QProcess m_program;
};

TEST_F(EndToEndTest, StartsPairsAndShowsTheToolBar)
{
    ASSERT_NO_FATAL_FAILURE(startAndPair());
    EXPECT_EQ(m_program.state(), QProcess::Running);
    EXPECT_EQ(m_service.http().requests().first().path, AIServicePeer::kVersionPath);
}

TEST_F(EndToEndTest, TypesTheVoiceTextIntoTheWindowInFront)
{
    ASSERT_NO_FATAL_FAILURE(grantScriptsFolder());
    ASSERT_NO_FATAL_FAILURE(startAndPair());
    XTextWindow editor([&] { return clipboardText(m_x); });
    ASSERT_TRUE(editor.open());

    // Partial text only shows in the toast; the final text is pasted where the user types.
    const QString text = QStringLiteral("Grüße from the pen, 12:30");
    m_relay.pushPenMessage(voiceMessage(0, QStringLiteral("Grüße")));
    m_relay.pushPenMessage(voiceMessage(1, text));
    ASSERT_TRUE(waitFor([&] {
        editor.readEvents();
        return !editor.text().isEmpty();
    }));
    EXPECT_EQ(editor.text(), text);
    EXPECT_EQ(m_program.state(), QProcess::Running);
}

// A user's first start after pairing, whoever runs it (root in a container too): the guide opens on
// its web view, and the first final voice text lands in the window in front without any grant of the
// scripts folder asked before.
TEST_F(EndToEndTest, TheFirstTextAfterPairingLandsWhileTheGuideIsOpen)
{
    LoopbackHttpPeer helpCentre([](const PeerRequest&) {
        return PeerReply::text(QByteArrayLiteral("<html><body><h1>Guide</h1></body></html>"));
    });
    CXSettingsController::sharedInstance().setStringValue(
        helpCentre.origin().toString(), TQGuideWindowController::kKeyHelpCenterOrigin);
    PreferenceController::setAppGuide(true);
    ASSERT_NO_FATAL_FAILURE(startAndPair());
    ASSERT_TRUE(waitFor([&] { return windowsNamed("AI Lorimel Guide") == 1; }));
    // The guide's page was asked for: its web engine runs.
    ASSERT_TRUE(waitFor([&] { return helpCentre.requestCount() > 0; }));

    XTextWindow editor([&] { return clipboardText(m_x); });
    ASSERT_TRUE(editor.open());
    const QString text = QStringLiteral("Pierwszy tekst: zażółć gęślą jaźń");
    m_relay.pushPenMessage(voiceMessage(1, text));
    ASSERT_TRUE(waitFor([&] {
        editor.readEvents();
        return !editor.text().isEmpty();
    }));
    EXPECT_EQ(editor.text(), text);
    EXPECT_EQ(m_program.state(), QProcess::Running);
    CXSettingsController::sharedInstance().removeValueWithKey(TQGuideWindowController::kKeyHelpCenterOrigin);
}

} // namespace
