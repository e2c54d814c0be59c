/*
 * Checks how the folder for the key press scripts is granted and how key numbers map to script
 * names. The fixture prepares the shared controller, empties its script folder and starts counting
 * state notifications; each of its tests then runs a grant and compares the alerts, the
 * authentication state, the files or the count. Since the controller is shared by the whole
 * process, a folder chooser installed by a test lives on until TearDown clears it.
 */
#include "foundation/text/StringAdditions.h"
#include "platform/core/NotificationCenter.h"
#include "shell/delivery/AppleScriptUserAuthenticationController.h"
#include "shell/delivery/KeyPressScripts.h"
#include "tests/shell/support/ScriptedAlertPresenter.h"
#include "tests/support/EventLoopWait.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

using Controller = AppleScriptUserAuthenticationController;

QString text(const char* key)
{
    return StringAdditions::localized(QString::fromLatin1(key));
}

class ScriptsFolderGrant : public ::testing::Test {
protected:
    void SetUp() override
    {
        bool prepared = false;
        Controller::prepareDataWithCompletion([&](const ErrorPtr& error) {
            EXPECT_EQ(error, nullptr);
            prepared = true;
        });
        // The flag set by the completion is awaited here, so the folder path is read only after
        // the preparation has ended.
        ASSERT_TRUE(spinEventLoopUntil([&] { return prepared; }));
        m_folder = Controller::applicationScriptDirectoryPath();
        ASSERT_FALSE(m_folder.isEmpty());
        EXPECT_EQ(Controller::applicationScriptDirectoryURL(), QUrl::fromLocalFile(m_folder));
        // Scripts left by an earlier test could make the state true before any grant, so each test
        // starts from an empty folder.
        QDir(m_folder).removeRecursively();
        QDir().mkpath(m_folder);
        m_notified = NotificationCenter::defaultCenter().addObserverForName(
            Controller::kStateChangedNotification, [this](const Notification&) { ++m_notifications; });
    }
    void TearDown() override { Controller::sharedInstance().setFolderChooser(nullptr); }

    // Runs the grant with the folder the user "chooses" and answers the messages shown.
    QStringList grant(const QString& chosen)
    {
        // Captured by value, because the chooser stays installed after this call returns; it
        // ignores the folder offered to it.
        Controller::sharedInstance().setFolderChooser([chosen](const QString&) { return chosen; });
        return grant();
    }
    // Runs the grant through the folder permission of this platform.
    QStringList grant()
    {
        Controller::requestSetAppleUserScriptWithWindow(nullptr);
        return m_alerts->messages();
    }

    ScopedAlertPresenter m_alerts;
    QString m_folder;
    NotificationObserver m_notified;
    int m_notifications = 0;
};

TEST_F(ScriptsFolderGrant, TheScriptsFolderIsGrantedAtOnceWithoutAWord)
{
    EXPECT_FALSE(Controller::appleScriptAuthenticationState());
    // A file of this name must be gone after the grant, while the user's own script next to it
    // keeps its bytes.
    const QString old = m_folder + QStringLiteral("/CMDV_610.scpt");
    QFile oldScript(old);
    ASSERT_TRUE(oldScript.open(QIODevice::WriteOnly));
    oldScript.close();
    // A script the user already has stays as it is.
    QFile own(m_folder + u'/' + KeyPressScripts::kTab);
    ASSERT_TRUE(own.open(QIODevice::WriteOnly));
    own.write("ctrl+Tab\n");
    own.close();

    // No dialog and no alert: nothing takes the keyboard from the window the text is meant for.
    EXPECT_EQ(grant(), QStringList());
    EXPECT_TRUE(Controller::appleScriptAuthenticationState());
    EXPECT_FALSE(QFileInfo::exists(old));
    QFile kept(m_folder + u'/' + KeyPressScripts::kTab);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("ctrl+Tab\n"));
    EXPECT_EQ(m_notifications, 1);
}

TEST_F(ScriptsFolderGrant, AnotherFolderOrNoneLeavesTheScriptsMissing)
{
    QTemporaryDir elsewhere;
    // A folder other than the script directory gives the directory error, while an empty path
    // counts as a cancel.
    EXPECT_EQ(grant(elsewhere.path()).last(), text("MLS_RequestAppleScriptAuthentication_DirectoryError"));
    EXPECT_EQ(grant(QString()).last(), text("MLS_RequestAppleScriptAuthentication_Cancel"));
    EXPECT_FALSE(Controller::appleScriptAuthenticationState());
    EXPECT_TRUE(QDir(elsewhere.path()).isEmpty());
    EXPECT_EQ(m_notifications, 0);
}

TEST_F(ScriptsFolderGrant, ScriptsThatCannotBeWrittenAreReported)
{
    // A file where the folder should be: no script can be written into it.
    ASSERT_TRUE(QDir(m_folder).removeRecursively());
    QFile inTheWay(m_folder);
    ASSERT_TRUE(inTheWay.open(QIODevice::WriteOnly));
    inTheWay.close();
    // The path chosen is the expected one, so the refusal comes from the writing and not from the
    // choice.
    EXPECT_EQ(grant(m_folder).last(), text("MLS_RequestAppleScriptAuthentication_WriteFileError"));
    EXPECT_FALSE(Controller::appleScriptAuthenticationState());
    EXPECT_EQ(m_notifications, 0);
    // SetUp's removeRecursively clears directories only; this plain file would make mkpath fail in
    // the next test.
    QFile::remove(m_folder);
}

TEST(KeyPressScripts, KeyNumbersNameTheirScripts)
{
    // The numbers 3, 5, 7 and the negative -1 share the paste script.
    const QList<std::pair<qint64, QString>> table {{0, KeyPressScripts::kEnter}, {1, KeyPressScripts::kSpace},
        {2, KeyPressScripts::kTab}, {3, KeyPressScripts::kPaste}, {5, KeyPressScripts::kPaste},
        {6, KeyPressScripts::kChatSend}, {7, KeyPressScripts::kPaste}, {-1, KeyPressScripts::kPaste}};
    for (const auto& [number, script] : table)
        EXPECT_EQ(KeyPressScripts::scriptNameForKeyNumber(number), script) << number;
}

} // namespace
