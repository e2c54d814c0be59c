#include "platform/power/WorkspaceSleep.h"

#include "tests/support/EventLoopWait.h"

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDir>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

namespace {

// A private bus with a stand-in login manager that announces sleep and wake.
class WorkspaceSleepTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_busDir.isValid());
        m_daemon.start(QStringLiteral("dbus-daemon"),
            {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1"),
                QStringLiteral("--address=unix:dir=") + m_busDir.path()});
        ASSERT_TRUE(m_daemon.waitForStarted(10000)) << "dbus-daemon is needed (tools/deps.sh installs it)";
        ASSERT_TRUE(m_daemon.waitForReadyRead(10000));
        m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
        ASSERT_FALSE(m_address.isEmpty());
        QDBusConnection manager = QDBusConnection::connectToBus(m_address, QStringLiteral("fake-logind"));
        ASSERT_TRUE(manager.registerService(QStringLiteral("org.freedesktop.login1")));
        m_observers.push_back(m_center.addObserverForName(
            QString(), [this](const Notification& notification) { m_posted.append(notification.name); }));
    }

    void TearDown() override
    {
        QDBusConnection::disconnectFromBus(QStringLiteral("fake-logind"));
        QDBusConnection::disconnectFromBus(QStringLiteral("program"));
        m_daemon.kill();
        m_daemon.waitForFinished();
    }

    QString m_address;

    QDBusConnection programBus() const { return QDBusConnection::connectToBus(m_address, QStringLiteral("program")); }

    // Sends the signal and waits until the bus has taken it: a call to the bus is answered after the
    // bus has passed on what the sender sent before, so announcements reach the program in the order
    // they were made, from whichever sender.
    static void announce(const QString& sender, const QString& path, bool start)
    {
        QDBusMessage signal = QDBusMessage::createSignal(
            path, QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("PrepareForSleep"));
        signal << start;
        QDBusConnection connection(sender);
        ASSERT_TRUE(connection.send(signal));
        const QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
            QStringLiteral("/org/freedesktop/DBus"), QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetId"));
        ASSERT_EQ(connection.call(call).type(), QDBusMessage::ReplyMessage);
    }

    NotificationCenter m_center;
    QStringList m_posted;

private:
    QTemporaryDir m_busDir {QDir::tempPath() + QStringLiteral("/lorimel-bus-XXXXXX")};
    QProcess m_daemon;
    std::vector<NotificationObserver> m_observers;
};

TEST_F(WorkspaceSleepTest, TheLoginManagersAnnouncementsBecomeSleepAndWake)
{
    SleepWakeWatcher watcher(programBus(), m_center);
    ASSERT_TRUE(watcher.isWatching());
    announce(QStringLiteral("fake-logind"), QStringLiteral("/org/freedesktop/login1"), true);
    ASSERT_TRUE(spinEventLoopUntil([&] { return m_posted.size() == 1; }));
    announce(QStringLiteral("fake-logind"), QStringLiteral("/org/freedesktop/login1"), false);
    ASSERT_TRUE(spinEventLoopUntil([&] { return m_posted.size() == 2; }));
    EXPECT_EQ(m_posted, (QStringList {NSWorkspaceWillSleepNotification, NSWorkspaceDidWakeNotification}));
}

TEST_F(WorkspaceSleepTest, OnlyTheLoginManagerIsHeard)
{
    SleepWakeWatcher watcher(programBus(), m_center);
    // The same signal from a sender that does not own the manager's name, and from another object.
    ASSERT_TRUE(QDBusConnection::connectToBus(m_address, QStringLiteral("impostor")).isConnected());
    announce(QStringLiteral("impostor"), QStringLiteral("/org/freedesktop/login1"), true);
    announce(QStringLiteral("fake-logind"), QStringLiteral("/org/freedesktop/login1/other"), true);
    QDBusConnection::disconnectFromBus(QStringLiteral("impostor"));
    // The manager's own wake comes after both: it is the first thing heard.
    announce(QStringLiteral("fake-logind"), QStringLiteral("/org/freedesktop/login1"), false);
    ASSERT_TRUE(spinEventLoopUntil([&] { return !m_posted.isEmpty(); }));
    EXPECT_EQ(m_posted, QStringList {NSWorkspaceDidWakeNotification});
}

TEST(WorkspaceSleepWithoutBusTest, WithoutABusNothingIsWatched)
{
    NotificationCenter center;
    SleepWakeWatcher watcher(QDBusConnection(QStringLiteral("never-connected")), center);
    EXPECT_FALSE(watcher.isWatching());
}

} // namespace
