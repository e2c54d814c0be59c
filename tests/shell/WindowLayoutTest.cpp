// The shell's windows as a user sees them: each window, laid out as it opens, passes the layout check
// (tests/support/WindowLayoutCheck.h) and leaves its picture in the test log folder.

#include "foundation/storage/CXSettingsController.h"
#include "penlink/ORVPenService.h"
#include "platform/system/NetworkReachability.h"
#include "shell/MainWindowController.h"
#include "shell/pairing/ImageQRCode.h"
#include "shell/pairing/QRCodeConnectWindowController.h"
#include "shell/preferences/PreferenceController.h"
#include "shell/toolbar/MainViewController.h"
#include "shell/windows/AboutPanelController.h"
#include "shell/windows/SettingsWindowController.h"
#include "shell/windows/TQGuideWindowController.h"
#include "tests/shell/support/ScriptedAlertPresenter.h"
#include "tests/support/EventLoopWait.h"
#include "tests/support/LoopbackHttpPeer.h"
#include "tests/support/WindowLayoutCheck.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QWebEngineView>

#include <atomic>

namespace {

using namespace std::chrono_literals;

// Shows the window, lets its layout settle, checks it and keeps its picture.
void expectWellLaidOut(QWidget& window, const QString& name)
{
    window.show();
    ASSERT_TRUE(spinEventLoopUntil([&window] { return window.isVisible(); }));
    // The work queued at the window's start runs, and the layouts it changed settle: each round lets
    // one more level of nested layouts take its children's new sizes.
    for (int round = 0; round < 8; ++round) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    }
    const QStringList findings = checkWindowLayout(&window, name);
    EXPECT_TRUE(findings.isEmpty()) << findings.join(u'\n').toStdString();
    const QString picture = saveWindowScreenshot(&window, name);
    EXPECT_TRUE(QFileInfo::exists(picture)) << name.toStdString();
}

// The check itself, on a window with one fault of each kind.
TEST(WindowLayoutCheck, NamesOverlapsCutTextsRawKeysAndAMissingTitle)
{
    QWidget window;
    auto* wide = new QPushButton(QStringLiteral("A button with a long title"), &window);
    wide->setObjectName(QStringLiteral("wide"));
    wide->setGeometry(0, 0, 40, 30);
    auto* over = new QLabel(QStringLiteral("MLS_NotTranslated"), &window);
    over->setGeometry(20, 10, 300, 30);
    window.resize(400, 100);
    window.show();
    const QStringList findings = checkWindowLayout(&window, QStringLiteral("faulty"));
    const QString all = findings.join(u'\n');
    EXPECT_TRUE(all.contains(QStringLiteral("faulty: the window has no title"))) << all.toStdString();
    EXPECT_TRUE(all.contains(QStringLiteral("QPushButton \"wide\" and QLabel overlap"))) << all.toStdString();
    EXPECT_TRUE(all.contains(QStringLiteral("the text of QPushButton \"wide\" is cut"))) << all.toStdString();
    EXPECT_TRUE(all.contains(QStringLiteral("shows the raw key \"MLS_NotTranslated\""))) << all.toStdString();
    EXPECT_EQ(findings.size(), 4);

    // Laid out and titled, the same widgets pass.
    window.setWindowTitle(QStringLiteral("Fine"));
    over->setText(QStringLiteral("Translated"));
    auto* layout = new QHBoxLayout(&window);
    layout->addWidget(wide);
    layout->addWidget(over);
    window.adjustSize();
    QCoreApplication::processEvents();
    EXPECT_EQ(checkWindowLayout(&window, QStringLiteral("fine")), QStringList());
    EXPECT_FALSE(saveWindowScreenshot(&window, QStringLiteral("layout-check-fine")).isEmpty());
}

// The check on a window opened under the always-on-top tool bar and on a title its title bar cuts; the
// same window placed clear of the bar, wide enough for its title, passes.
TEST(WindowLayoutCheck, NamesAWindowUnderTheToolBarAndACutTitle)
{
    QWidget toolBar(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    toolBar.setObjectName(QStringLiteral("MainWindow"));
    toolBar.setGeometry(100, 100, 360, 56);
    toolBar.show();
    QWidget window;
    window.setWindowTitle(QStringLiteral("Professional and formal writing assistant"));
    window.setGeometry(120, 130, 200, 150);
    window.show();
    const QString all = checkWindowLayout(&window, QStringLiteral("hidden")).join(u'\n');
    EXPECT_TRUE(all.contains(QStringLiteral("hidden: the window lies under QWidget \"MainWindow\"")))
        << all.toStdString();
    EXPECT_TRUE(all.contains(QStringLiteral("hidden: the title bar cuts the title"))) << all.toStdString();

    window.setGeometry(100, 100 + 56 + 8 + 32, 600, 150);
    QCoreApplication::processEvents();
    EXPECT_EQ(checkWindowLayout(&window, QStringLiteral("clear")), QStringList());
}

class ShellWindows : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Offline: nothing leaves the machine, and the pairing window shows its failed state.
        NetworkReachability::setFlagsProvider([](const NetworkReachability&) -> std::optional<quint32> { return 0; });
        PreferenceController::setAppGuide(true);
        // What the program's start gives every window: its version and the stored choices.
        QCoreApplication::setApplicationVersion(QStringLiteral("2.0.1"));
        PreferenceController::setWordSizeDefine(1);
        PreferenceController::setWorkAreaSizeDefine(0);
    }
    void TearDown() override
    {
        NetworkReachability::setFlagsProvider({});
        for (QWidget* window : QApplication::topLevelWidgets())
            window->close();
        QCoreApplication::processEvents();
    }

    ScopedAlertPresenter m_alerts;
};

TEST_F(ShellWindows, TheToolBar)
{
    MainWindowController toolBar;
    toolBar.windowDidLoad();
    expectWellLaidOut(toolBar, QStringLiteral("toolbar"));
}

TEST_F(ShellWindows, TheSettingsWindow)
{
    SettingsWindowController window;
    expectWellLaidOut(window, QStringLiteral("settings"));
}

TEST_F(ShellWindows, TheAboutWindow)
{
    AboutPanelController window;
    expectWellLaidOut(window, QStringLiteral("about"));
}

// The guide as the help centre serves it, and as it stands when the help centre answers an error.
TEST_F(ShellWindows, TheGuideWindow)
{
    std::atomic<int> status = 200;
    LoopbackHttpPeer helpCentre([&status](const PeerRequest&) {
        return PeerReply::text(
            QByteArrayLiteral(
                "<html><body><h1>AI Lorimel guide</h1><p>Press the pen's button and speak.</p></body></html>"),
            status.load());
    });
    CXSettingsController::sharedInstance().setStringValue(
        helpCentre.origin().toString(), TQGuideWindowController::kKeyHelpCenterOrigin);
    {
        TQGuideWindowController window;
        bool loaded = false;
        QObject::connect(window.webView(), &QWebEngineView::loadFinished, [&loaded](bool ok) { loaded = ok; });
        ASSERT_TRUE(spinEventLoopUntil([&] { return loaded; }, 60s));
        expectWellLaidOut(window, QStringLiteral("guide"));
    }
    status = 500;
    TQGuideWindowController window;
    ASSERT_TRUE(spinEventLoopUntil([&] { return window.showsUnreachable(); }, 60s));
    expectWellLaidOut(window, QStringLiteral("guide-unreachable"));
    CXSettingsController::sharedInstance().removeValueWithKey(TQGuideWindowController::kKeyHelpCenterOrigin);
}

struct PairingPage {
    const char* name;
    const char* pairedPen; // the pen paired before
    bool showGuide;
};

class PairingWindow : public ShellWindows, public ::testing::WithParamInterface<PairingPage> { };

TEST_P(PairingWindow, EachPage)
{
    PreferenceController::setConnectDongleID(QString::fromLatin1(GetParam().pairedPen));
    PreferenceController::setShowConnectionGuide(GetParam().showGuide);
    const QString serial = QStringLiteral("0A1B2C3D4E5F");
    QRCodeConnectWindowController window(
        ImageQRCode::generateQRCodeFromString(MainViewController::pairingQRText(serial, 3)), serial,
        QRCodeConnectWindowController::Timing {1h, 1h, 1});
    expectWellLaidOut(window, QStringLiteral("pairing-") + QString::fromLatin1(GetParam().name));
    PreferenceController::setConnectDongleID(QString());
}

INSTANTIATE_TEST_SUITE_P(Pages, PairingWindow,
    ::testing::Values(PairingPage {"qrcode", "", false}, PairingPage {"reconnect", "0A1B2C3D4E5F", false},
        PairingPage {"guide", "", true}),
    [](const auto& page) { return std::string(page.param.name); });

} // namespace
