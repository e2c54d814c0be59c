// The program as a user meets it: started on a private X server against the loopback relay, AI
// service and hub, it pairs with the pen, shows its tool bar and types the pen's voice text into the
// window in front.

#include "foundation/storage/CXSettingsController.h"
#include "penlink/PenMessageType.h"
#include "shell/delivery/AppleScriptUserAuthenticationController.h"
#include "shell/preferences/PreferenceController.h"
#include "shell/windows/TQGuideWindowController.h"
#include "tests/support/EventLoopWait.h"
#include "tests/support/LoopbackHttpPeer.h"

#include <QJsonDocument>
#include <QJsonObject>

// Last: the fixture and the text window bring in Xlib, which defines names such as None and Bool as
// macros.
#include "tests/shell/support/ProgramEndToEndFixture.h"
#include "tests/support/XTextWindow.h"

namespace {

// A pen message with voice text; mode 0 is partial text, any other mode final.
QByteArray voiceMessage(qint64 mode, const QString& text)
{
    const QJsonObject value {{QStringLiteral("mode"), mode}, {QStringLiteral("text"), text}};
    return QJsonDocument(QJsonObject {{QStringLiteral("Type"), qint64(PenMessageType::VoiceInputContent)},
                             {QStringLiteral("Value"), value}})
        .toJson(QJsonDocument::Compact);
}

class EndToEndTest : public ProgramEndToEndFixture {
protected:
    EndToEndTest()
        : ProgramEndToEndFixture(QSize(1024, 768))
    {
    }

    // Starts the program and waits until the pen it paired with before is paired again and the tool bar
    // stands alone.
    void startAndPair()
    {
        startProgram();
        // A pen paired before is sought at once, found, and paired.
        ASSERT_TRUE(waitFor([&] { return !m_relay.receivedRequests(QStringLiteral("APP_FIND")).isEmpty(); }));
        ASSERT_TRUE(waitFor([&] { return windowCount("AI Lorimel") == 1; }));
        // The pairing window closed once the pen answered.
        ASSERT_TRUE(waitFor([&] { return windowCount("Connect v" LORIMEL_VERSION_TEXT) == 0; }));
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

    int windowCount(const QByteArray& title) const { return static_cast<int>(windowsNamed(title).size()); }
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
    ASSERT_TRUE(waitFor([&] { return windowCount("AI Lorimel Guide") == 1; }));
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
