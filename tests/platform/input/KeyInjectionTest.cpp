/*
 * Tests sending key events to an X display, as chords, as single presses and releases, and from
 * script files. The fixture starts a virtual display and opens a window on it that counts key
 * presses and collects the typed text. A test presses keys, reads the window's events until the
 * expected number has come, and then compares the text. Two tests do without the fixture: one for
 * a missing script file, one for an environment without DISPLAY.
 */
#include "platform/input/KeyInjection.h"
#include "platform/input/UserScriptTask.h"
#include "tests/support/EventLoopWait.h"
#include "tests/support/SkipUnlessInstalled.h"
#include "tests/support/VirtualDisplay.h"
#include "tests/support/XTextWindow.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace {

class KeyInjectionOnDisplay : public ::testing::Test {
protected:
    void SetUp() override
    {
        SKIP_UNLESS_INSTALLED(VirtualDisplay::isInstalled(), "Xvfb");
        ASSERT_TRUE(m_display.start()) << m_display.failure().toStdString();
        ASSERT_TRUE(m_window.open());
    }

    // Reads the window until it has seen the key presses; false when they did not come.
    bool waitForKeyPresses(int count)
    {
        // The wait also ends when more presses came than asked for, so a test that needs an exact
        // number compares keyPresses() afterwards.
        return spinEventLoopUntil([&] {
            m_window.readEvents();
            return m_window.keyPresses() >= count;
        });
    }

    // Each call overwrites the same file, so an earlier task's script is no longer on disk after
    // the next call. The file is closed on return, which writes out its content before the caller
    // uses the path.
    QString writeScript(const QByteArray& script)
    {
        const QString path = m_folder.filePath(QStringLiteral("script.scpt"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(script);
        return path;
    }

    // Members are destroyed in reverse order, so the window goes before the display it is on.
    VirtualDisplay m_display;
    // The function supplies the text that Control+V puts in the window, hence "hi pasted" below.
    XTextWindow m_window {[] { return QStringLiteral("pasted"); }};
    QTemporaryDir m_folder;
};

TEST_F(KeyInjectionOnDisplay, ChordsReachTheFocusedWindow)
{
    ASSERT_TRUE(KeyInjection::isProcessTrusted());
    const std::unique_ptr<KeyInjection> injection = KeyInjection::create();
    ASSERT_TRUE(injection->isAvailable());
    for (const char* key : {"h", "i", "space"})
        ASSERT_TRUE(injection->press({0, QString::fromLatin1(key)}));
    ASSERT_TRUE(injection->press({KeyChord::Control, QStringLiteral("v")}));
    // Three keys, then Control and V.
    ASSERT_TRUE(waitForKeyPresses(5));
    EXPECT_EQ(m_window.text(), QStringLiteral("hi pasted"));
}

TEST_F(KeyInjectionOnDisplay, AKeyTheKeyboardLacksPressesNothing)
{
    const std::unique_ptr<KeyInjection> injection = KeyInjection::create();
    QString failure;
    // Control must not go down either: its press alone would make the count below 2.
    EXPECT_FALSE(injection->press({KeyChord::Control, QStringLiteral("NoSuchKeyName")}, &failure));
    EXPECT_TRUE(failure.contains(QLatin1String("NoSuchKeyName")));
    // The display takes presses in order: the next key's press is the first the window sees.
    ASSERT_TRUE(injection->press({0, QStringLiteral("x")}));
    ASSERT_TRUE(waitForKeyPresses(1));
    EXPECT_EQ(m_window.keyPresses(), 1);
    EXPECT_EQ(m_window.text(), QStringLiteral("x"));
}

// Single key events: the key goes down and comes up only when told, so a held Shift changes the next
// key's letter.
TEST_F(KeyInjectionOnDisplay, SingleKeyEventsAreHeldUntilReleased)
{
    EXPECT_TRUE(KeyInjection::listenEventAccess());
    const std::unique_ptr<KeyInjection> injection = KeyInjection::create();
    QString failure;
    EXPECT_FALSE(injection->postKey(QStringLiteral("NoSuchKeyName"), true, &failure));
    EXPECT_TRUE(failure.contains(QLatin1String("NoSuchKeyName")));
    ASSERT_TRUE(injection->postKey(QStringLiteral("Shift_L"), true));
    ASSERT_TRUE(injection->postKey(QStringLiteral("a"), true));
    ASSERT_TRUE(injection->postKey(QStringLiteral("a"), false));
    ASSERT_TRUE(injection->postKey(QStringLiteral("Shift_L"), false));
    // Comes out as a small b only if Shift was really released before.
    ASSERT_TRUE(injection->press({0, QStringLiteral("b")}));
    // Shift_L, a and b make three; releases do not count.
    ASSERT_TRUE(waitForKeyPresses(3));
    EXPECT_EQ(m_window.text(), QStringLiteral("Ab"));
}

TEST_F(KeyInjectionOnDisplay, ScriptTaskPressesItsChordsAndABrokenScriptNothing)
{
    const std::optional<UserScriptTask> task = UserScriptTask::taskWithURL(writeScript("# type\nx\nReturn\n"));
    ASSERT_TRUE(task);
    // An empty string means success; otherwise execute returns the failure text.
    EXPECT_EQ(task->execute(), QString());
    ASSERT_TRUE(waitForKeyPresses(2));
    EXPECT_EQ(m_window.text(), QStringLiteral("x\n"));

    m_window.clear();
    const std::optional<UserScriptTask> broken = UserScriptTask::taskWithURL(writeScript("x\nhyper+x\n"));
    ASSERT_TRUE(broken);
    EXPECT_TRUE(broken->execute().contains(QLatin1String("line 2")));
    // A task's presses have reached the display when it returns: the next task's are the first seen.
    ASSERT_EQ(task->execute(), QString());
    ASSERT_TRUE(waitForKeyPresses(2));
    EXPECT_EQ(m_window.keyPresses(), 2);
    EXPECT_EQ(m_window.text(), QStringLiteral("x\n"));
}

TEST(UserScriptTask, AMissingScriptMakesNoTask)
{
    EXPECT_FALSE(UserScriptTask::taskWithURL(QStringLiteral("/nonexistent/CMDV_v602.scpt")));
}

TEST(KeyInjection, WithoutADisplayNothingIsPressed)
{
    const QByteArray saved = qgetenv("DISPLAY");
    qunsetenv("DISPLAY");
    EXPECT_FALSE(KeyInjection::isProcessTrusted());
    // create gives an object even without a display, so callers have to ask isAvailable.
    const std::unique_ptr<KeyInjection> injection = KeyInjection::create();
    EXPECT_FALSE(injection->isAvailable());
    QString failure;
    EXPECT_FALSE(injection->press({0, QStringLiteral("v")}, &failure));
    EXPECT_FALSE(failure.isEmpty());
    EXPECT_FALSE(injection->postKey(QStringLiteral("v"), true));
    EXPECT_FALSE(KeyInjection::listenEventAccess());
    // A null array means that DISPLAY was not set, and then it stays unset for the tests that
    // follow.
    if (!saved.isNull())
        qputenv("DISPLAY", saved);
}

} // namespace
