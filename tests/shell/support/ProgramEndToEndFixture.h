#pragma once

// What the end-to-end tests of the real program share: a private X server and this process's
// connection to it, the loopback relay, AI service and hub, the settings that point the program at
// them with a pen paired before, and the program itself, ended with the test.

#include "aiservice/CXAIAsistantPreferenceController.h"
#include "foundation/storage/CXSettingsController.h"
#include "penlink/TQSocketPackageHelper.h"
#include "shell/preferences/PreferenceController.h"
#include "tests/support/AIServicePeer.h"
#include "tests/support/EventLoopWait.h"
#include "tests/support/HubPeer.h"
#include "tests/support/RelayPeer.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QSize>

#include <functional>
#include <vector>

// Last: Xlib defines names such as None and Bool as macros.
#include "tests/support/ProgramOnDisplay.h"
#include "tests/support/SkipUnlessInstalled.h"
#include "tests/support/VirtualDisplay.h"

#include <X11/extensions/XTest.h>

class ProgramEndToEndFixture : public ::testing::Test {
protected:
    // A test that clicks and types into the program's windows (clicks) needs the server's XTEST.
    explicit ProgramEndToEndFixture(QSize displaySize, bool clicks = false)
        : m_displaySize(displaySize)
        , m_clicks(clicks)
    {
    }

    // A test that adds settings of its own returns when this one skipped or failed.
    void SetUp() override
    {
        SKIP_UNLESS_INSTALLED(VirtualDisplay::isInstalled(), "Xvfb");
        ASSERT_TRUE(m_display.start(m_displaySize)) << m_display.failure().toStdString();
        m_x = XOpenDisplay(m_display.name().toLatin1().constData());
        ASSERT_NE(m_x, nullptr);
        ignoreVanishedWindowErrors();
        if (m_clicks) {
            int event = 0;
            int error = 0;
            int major = 0;
            int minor = 0;
            ASSERT_TRUE(XTestQueryExtension(m_x, &event, &error, &major, &minor)) << "the X server lacks XTEST";
        }

        // The program reads the settings this process writes: both live in the private HOME.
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

    // Turns this process's event loop (the peers live on it) until the condition holds.
    static bool waitFor(const std::function<bool()>& condition)
    {
        return spinEventLoopUntil(condition, std::chrono::seconds(60));
    }

    std::vector<Window> windowsNamed(const QByteArray& title) const
    {
        return viewableWindowsNamed(m_x, DefaultRootWindow(m_x), title);
    }

    static inline const QString kSerial = QStringLiteral("0A1B2C3D4E5F");

    VirtualDisplay m_display;
    Display* m_x = nullptr;
    RelayPeer m_relay {TQSocketPackageHelper::kDefaultAccessText};
    AIServicePeer m_service;
    HubPeer m_hub;
    QProcess m_program;

private:
    QSize m_displaySize;
    bool m_clicks = false;
};
