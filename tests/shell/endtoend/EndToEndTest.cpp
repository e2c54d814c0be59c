// The program as a user meets it: started on a private X server against the loopback relay, AI
// service and hub, it pairs with the pen and shows its tool bar.

#include "aiservice/CXAIAsistantPreferenceController.h"
#include "foundation/storage/CXSettingsController.h"
#include "penlink/TQSocketPackageHelper.h"
#include "shell/preferences/PreferenceController.h"
#include "tests/support/AIServicePeer.h"
#include "tests/support/EventLoopWait.h"
#include "tests/support/HubPeer.h"
#include "tests/support/RelayPeer.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QThread>

// Last: Xlib defines names such as None and Bool as macros.
#include "tests/support/VirtualDisplay.h"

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

class EndToEndTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!VirtualDisplay::isInstalled())
            GTEST_SKIP() << "Xvfb is not installed";
        ASSERT_TRUE(m_display.start(QSize(1024, 768))) << m_display.failure().toStdString();
        m_x = XOpenDisplay(m_display.name().toLatin1().constData());
        ASSERT_NE(m_x, nullptr);

        // The program reads the settings this test process writes: both live in the private HOME.
        CXSettingsController::sharedInstance().setStringValue(
            m_relay.url().toString(), TQSocketPackageHelper::kKeyServerURL);
        CXAIAsistantPreferenceController::setConnectURLLink(m_service.baseURL().toString());
        PreferenceController::setCurrentDeviceID(kSerial);
        PreferenceController::setConnectDongleID(kSerial);
        PreferenceController::setAppGuide(false);
        PreferenceController::setAutoUpdate(false);
        const QJsonObject mac {{QStringLiteral("version"), QStringLiteral(LORIMEL_VERSION_TEXT)},
            {QStringLiteral("supportOsVersion"),
                QJsonObject {{QStringLiteral("major"), 1}, {QStringLiteral("minor"), 0}}}};
        m_service.script("GET", AIServicePeer::kVersionPath,
            PeerReply::json(QJsonDocument(QJsonObject {{QStringLiteral("status"), 200},
                                              {QStringLiteral("data"), QJsonObject {{QStringLiteral("mac"), mac}}}})
                                .toJson(QJsonDocument::Compact)));
    }

    void TearDown() override
    {
        if (m_program.state() != QProcess::NotRunning) {
            m_program.terminate();
            m_program.waitForFinished(10000);
        }
        if (m_x)
            XCloseDisplay(m_x);
    }

    void startProgram()
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), m_display.name());
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        m_program.setProcessEnvironment(environment);
        m_program.setProcessChannelMode(QProcess::ForwardedChannels);
        m_program.start(QStringLiteral(LORIMEL_PROGRAM), {});
        ASSERT_TRUE(m_program.waitForStarted());
    }

    // Turns this process's event loop (the peers live on it) until the condition holds.
    bool waitFor(const std::function<bool()>& condition) { return spinEventLoopUntil(condition, 60000); }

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
    startProgram();
    // A pen paired before is sought at once, found, and paired.
    ASSERT_TRUE(waitFor([&] { return !m_relay.receivedRequests(QStringLiteral("APP_FIND")).isEmpty(); }));
    ASSERT_TRUE(waitFor([&] { return windowsNamed("AI Lorimel") == 1; }));
    // The pairing window closed once the pen answered.
    ASSERT_TRUE(waitFor([&] { return windowsNamed("Connect v" LORIMEL_VERSION_TEXT) == 0; }));
    EXPECT_EQ(m_program.state(), QProcess::Running);
    EXPECT_EQ(m_service.http().requests().first().path, AIServicePeer::kVersionPath);
}

} // namespace
