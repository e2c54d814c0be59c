#include "foundation/text/StringAdditions.h"
#include "shell/analytics/CXMatomoController.h"
#include "shell/coordination/MainWindowViewModel.h"
#include "shell/delivery/AppleScriptUserAuthenticationController.h"
#include "shell/delivery/KeyPressScripts.h"
#include "tests/shell/coordination/FakeWindows.h"
#include "tests/shell/support/ScriptedAlertPresenter.h"
#include "tests/shell/support/ScriptsFolderGrant.h"
#include "tests/support/EventLoopWait.h"
#include "tests/support/SkipUnlessInstalled.h"
#include "tests/support/VirtualDisplay.h"
#include "tests/support/XTextWindow.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QDialog>
#include <QFile>

#include <atomic>

namespace {

using Scripts = AppleScriptUserAuthenticationController;

class TextDelivery : public ::testing::Test {
protected:
    void SetUp() override
    {
        CXMatomoController::setEnabled(false);
        m_model.setWindowServices(m_windows.services());
        QApplication::clipboard()->setText(QStringLiteral("before"));
    }
    void TearDown() override
    {
        for (QWidget* window : QApplication::topLevelWidgets())
            window->close();
        QCoreApplication::processEvents();
    }

    // Shows one of this application's windows and waits until it is the active one.
    static void activate(QWidget* window)
    {
        window->show();
        window->activateWindow();
        ASSERT_TRUE(spinEventLoopUntil([window] { return QApplication::activeWindow() == window; }));
    }

    ScopedAlertPresenter m_alerts;
    FakeWindows m_windows;
    MainWindowViewModel m_model;
};

TEST_F(TextDelivery, TheKeyPanelTakesTheTextAndNothingIsPasted)
{
    m_model.presentTranslationWindowWithInfos({}, nullptr);
    activate(m_windows.panel->window.workWindowController());
    bool completed = false;
    m_model.sendStringToCurrentActivatedApplication(QStringLiteral("Guten Tag"), [&](const ErrorPtr& error) {
        EXPECT_EQ(error, nullptr);
        completed = true;
    });
    EXPECT_EQ(m_windows.panel->inserted, QStringList({QStringLiteral("Guten Tag")}));
    EXPECT_TRUE(completed);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("before"));
    // The panel's own send goes the same way.
    m_model.translationWindowControllerSendText(QStringLiteral("again"));
    EXPECT_EQ(m_windows.panel->inserted.size(), 2);
}

TEST_F(TextDelivery, WithOnlyOwnWindowsOpenTheTextGoesToTheAssistantOrNowhere)
{
    QWidget toolBar;
    activate(&toolBar);
    m_model.sendStringToCurrentActivatedApplication(QStringLiteral("dropped"));
    EXPECT_TRUE(m_windows.assistant->inserted.isEmpty());
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("before"));

    m_windows.assistant->open = true;
    m_model.sendStringToCurrentActivatedApplication(QStringLiteral("for the assistant"));
    EXPECT_EQ(m_windows.assistant->inserted, QStringList({QStringLiteral("for the assistant")}));
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("before"));
}

TEST_F(TextDelivery, TextsThatArriveWhileAnAlertIsUpAreDeliveredOnceItCloses)
{
    QWidget toolBar;
    activate(&toolBar);
    m_windows.assistant->open = true;
    // An alert: the texts wait for it and then arrive in their order.
    m_alerts->whileShown = [this] {
        m_model.sendStringToCurrentActivatedApplication(QStringLiteral("first"));
        m_model.sendStringToCurrentActivatedApplication(QStringLiteral("second"));
        EXPECT_TRUE(m_windows.assistant->inserted.isEmpty());
    };
    AlertController::showAlertWithMessage(QStringLiteral("An alert"));
    ASSERT_TRUE(spinEventLoopUntil([this] { return m_windows.assistant->inserted.size() == 2; }));
    EXPECT_EQ(m_windows.assistant->inserted, QStringList({QStringLiteral("first"), QStringLiteral("second")}));
}

TEST_F(TextDelivery, ThePensSendButtonPressesThePanelsSendOnlyWithText)
{
    m_windows.assistant->open = true;
    m_model.requestClickSendBtn();
    m_model.presentTranslationWindowWithInfos({}, nullptr);
    m_model.requestClickSendBtn();
    EXPECT_EQ(m_windows.panel->sendPresses, 0);
    m_windows.panel->insertSourceText(QStringLiteral("text"));
    m_model.requestClickSendBtn();
    EXPECT_EQ(m_windows.panel->sendPresses, 1);
}

// Another application's plain X11 text window has the keyboard: the text goes through the clipboard
// and the paste script's key presses.
class TextDeliveryToAnotherApplication : public TextDelivery {
protected:
    void SetUp() override
    {
        SKIP_UNLESS_INSTALLED(VirtualDisplay::isInstalled(), "Xvfb");
        TextDelivery::SetUp();
        ASSERT_TRUE(m_display.start()) << m_display.failure().toStdString();
        ASSERT_TRUE(m_textWindow.open());
        grantScriptsFolder();
        m_alerts->shown.clear();
        ASSERT_EQ(QApplication::activeWindow(), nullptr);
    }

    // Reads the text window, turning this process's event loop so that the key presses' thread can
    // report, until the text window shows the text or a while has passed.
    bool waitForText(const QString& expected)
    {
        return spinEventLoopUntil([&] {
            m_textWindow.readEvents();
            return m_textWindow.text() == expected;
        });
    }

    VirtualDisplay m_display;
    XTextWindow m_textWindow {[] { return QApplication::clipboard()->text(); }};
};

TEST_F(TextDeliveryToAnotherApplication, FinalTextIsTypedIntoTheFocusedWindow)
{
    std::atomic<int> completions = 0;
    std::atomic<bool> failed = false;
    const QString text = QStringLiteral("Hello from the pen, 2 lines? No: one.");
    m_model.sendStringToCurrentActivatedApplication(text, [&](const ErrorPtr& error) {
        failed = error != nullptr;
        ++completions;
    });
    EXPECT_TRUE(waitForText(text)) << m_textWindow.text().toStdString();
    EXPECT_EQ(QApplication::clipboard()->text(), text);
    EXPECT_TRUE(spinEventLoopUntil([&] { return completions == 1; }));
    EXPECT_FALSE(failed);
    EXPECT_TRUE(m_alerts->shown.isEmpty());
}

// The first text after a fresh start: the scripts folder is granted on the way, with no dialog and no
// alert that would take the keyboard from the window the text is meant for.
TEST_F(TextDeliveryToAnotherApplication, TheFirstTextNeedsNoGrantFromTheUser)
{
    for (const QString& path : Scripts::userScriptFilePathArray())
        QFile::remove(path);
    ASSERT_FALSE(Scripts::appleScriptAuthenticationState());
    std::atomic<bool> delivered = false;
    const QString text = QStringLiteral("Zażółć gęślą jaźń");
    m_model.sendStringToCurrentActivatedApplication(text, [&](const ErrorPtr&) { delivered = true; });
    EXPECT_TRUE(waitForText(text)) << m_textWindow.text().toStdString();
    ASSERT_TRUE(spinEventLoopUntil([&] { return delivered.load(); }));
    EXPECT_TRUE(m_alerts->shown.isEmpty()) << m_alerts->messages().join(u'|').toStdString();
    EXPECT_TRUE(Scripts::appleScriptAuthenticationState());
}

// A modal dialog of ours held the keyboard when the text came: once it closes, the text reaches the
// window beneath.
TEST_F(TextDeliveryToAnotherApplication, ATextThatArrivesUnderAModalDialogIsTypedOnceItCloses)
{
    QDialog dialog;
    dialog.setModal(true);
    dialog.show();
    ASSERT_TRUE(spinEventLoopUntil([] { return QApplication::activeModalWidget() != nullptr; }));
    std::atomic<bool> delivered = false;
    m_model.sendStringToCurrentActivatedApplication(QStringLiteral("held"), [&](const ErrorPtr&) { delivered = true; });
    // Waiting, not dropped: nothing is on the clipboard yet.
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("before"));
    dialog.close();
    EXPECT_TRUE(waitForText(QStringLiteral("held"))) << m_textWindow.text().toStdString();
    ASSERT_TRUE(spinEventLoopUntil([&] { return delivered.load(); }));
}

TEST_F(TextDeliveryToAnotherApplication, ABrokenScriptPressesNothingAndReportsWhy)
{
    const QString paste = Scripts::applicationScriptDirectoryPath() + u'/' + KeyPressScripts::kPaste;
    QFile script(paste);
    ASSERT_TRUE(script.open(QIODevice::ReadWrite));
    const QByteArray working = script.readAll();
    ASSERT_TRUE(script.resize(0));
    script.write("ctrl+v\nrm -rf ~\n");
    script.close();

    std::atomic<bool> completed = false;
    ErrorPtr reported;
    m_model.sendStringToCurrentActivatedApplication(QStringLiteral("text"), [&](const ErrorPtr& error) {
        reported = error;
        completed = true;
    });
    ASSERT_TRUE(spinEventLoopUntil([&] { return completed.load(); }));
    ASSERT_NE(reported, nullptr);
    EXPECT_TRUE(reported->userInfo().value(QStringLiteral("NSErrorCustom_Key_Object")).toString().contains(u"line 2"));

    // The key presses of a script have reached the display when it has run: with the working script
    // back, the next text is the first the window sees.
    ASSERT_TRUE(script.open(QIODevice::WriteOnly | QIODevice::Truncate));
    script.write(working);
    script.close();
    // The key presses' thread still holds its connection to the display after the text has arrived;
    // the display goes away with the test, so the test waits for the delivery's end.
    std::atomic<bool> delivered = false;
    m_model.sendStringToCurrentActivatedApplication(
        QStringLiteral("after"), [&](const ErrorPtr&) { delivered = true; });
    EXPECT_TRUE(waitForText(QStringLiteral("after"))) << m_textWindow.text().toStdString();
    ASSERT_TRUE(spinEventLoopUntil([&] { return delivered.load(); }));
}

// Single key events reach the focused window: Shift held over a letter makes it a capital.
TEST_F(TextDeliveryToAnotherApplication, SimulatedKeyEventsReachTheFocusedWindow)
{
    ASSERT_TRUE(MainWindowViewModel::simulateKeyPress(QStringLiteral("Shift_L"), true));
    ASSERT_TRUE(MainWindowViewModel::simulateKeyPress(QStringLiteral("q"), true));
    ASSERT_TRUE(MainWindowViewModel::simulateKeyPress(QStringLiteral("q"), false));
    ASSERT_TRUE(MainWindowViewModel::simulateKeyPress(QStringLiteral("Shift_L"), false));
    EXPECT_FALSE(MainWindowViewModel::simulateKeyPress(QStringLiteral("NoSuchKeyName"), true));
    EXPECT_TRUE(waitForText(QStringLiteral("Q"))) << m_textWindow.text().toStdString();
}

TEST_F(TextDeliveryToAnotherApplication, WithADisplayTheKeyboardMayBeHeard)
{
    bool terminated = false;
    m_model.setTerminateHandler([&] { terminated = true; });
    EXPECT_TRUE(m_model.checkInputMonitorPermission());
    EXPECT_FALSE(terminated);
    EXPECT_TRUE(m_alerts->shown.isEmpty());
}

TEST_F(TextDelivery, WithoutADisplayTheUserIsToldAndTheProgramEnds)
{
    const QByteArray saved = qgetenv("DISPLAY");
    qputenv("DISPLAY", ":nodisplay");
    bool terminated = false;
    m_model.setTerminateHandler([&] { terminated = true; });
    EXPECT_FALSE(m_model.checkInputMonitorPermission());
    EXPECT_TRUE(terminated);
    EXPECT_EQ(m_alerts->messages(),
        QStringList({StringAdditions::localized(QStringLiteral("MLS_NeedInputMonitorPermission"))}));
    if (saved.isNull())
        qunsetenv("DISPLAY");
    else
        qputenv("DISPLAY", saved);
}

} // namespace
