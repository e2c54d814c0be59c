/*
 * Runs ApplicationIdle against a private D-Bus daemon whose address replaces
 * DBUS_SYSTEM_BUS_ADDRESS, with a fake login manager answering on a thread of its own. The fake
 * hands out each lock as the write end of a pipe and keeps the read end, so end of file there
 * proves that the tested code gave the lock up. A test that needs the bus starts it before its
 * first pause, and the tear-down stops the fake, its thread and the daemon. The test without a bus
 * points the same variable at a socket path that does not exist.
 */
#include "foundation/system/ApplicationIdle.h"

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusUnixFileDescriptor>
#include <QDir>
#include <QMutex>
#include <QMutexLocker>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>

#include <poll.h>
#include <unistd.h>

namespace {

// Plays the login manager on a private bus: grants idle inhibitor locks as pipe write ends and keeps
// the read ends, so a test can see when the program closes a lock.
class FakeLogind : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Manager")

public:
    ~FakeLogind() override
    {
        // The fixture has already stopped the fake's thread when it deletes the object, so the
        // list is read without the mutex.
        for (int fd : m_readEnds)
            ::close(fd);
    }

    void setRefusing(bool refusing)
    {
        // The test calls this from the main thread while Inhibit runs on the fake's thread; the
        // mutex guards everything they share.
        QMutexLocker lock(&m_mutex);
        m_refusing = refusing;
    }

    QStringList lastArguments() const
    {
        QMutexLocker lock(&m_mutex);
        return m_lastArguments;
    }

    // The read end of the n-th lock granted.
    int readEnd(int n) const
    {
        QMutexLocker lock(&m_mutex);
        // An index beyond the granted locks gives -1, which poll ignores, so pipeState would then
        // wait its full time and answer Open.
        return m_readEnds.value(n, -1);
    }

public slots:
    QDBusUnixFileDescriptor Inhibit(const QString& what, const QString& who, const QString& why, const QString& mode)
    {
        QMutexLocker lock(&m_mutex);
        // Recorded before the refusal check, so a test can also read the arguments of a refused
        // call.
        m_lastArguments = {what, who, why, mode};
        if (m_refusing) {
            // Sending the error makes Qt ignore the slot's return value, so the empty descriptor
            // below never reaches the caller.
            sendErrorReply(QStringLiteral("org.freedesktop.DBus.Error.AccessDenied"), QStringLiteral("refused"));
            return {};
        }
        int fds[2];
        if (::pipe(fds) != 0)
            return {};
        // Read ends are kept in the order of granting: the first lock is index 0, the second index
        // 1.
        m_readEnds.append(fds[0]);
        // The raw write end is closed straight after this, because one left open in this process
        // would keep the pipe from ever reaching end of file.
        QDBusUnixFileDescriptor writeEnd(fds[1]); // keeps a copy of its own
        ::close(fds[1]);
        return writeEnd;
    }

private:
    mutable QMutex m_mutex;
    bool m_refusing = false;
    QStringList m_lastArguments;
    QList<int> m_readEnds;
};

enum class PipeState { Open, Closed };

// Whether every write end of the pipe is closed, waiting up to a few seconds for the bus to let go.
PipeState pipeState(int readEnd, int waitMs)
{
    pollfd entry {readEnd, POLLIN, 0};
    // A timeout and a poll error both count as Open. Expecting Open therefore costs the whole
    // wait, while Closed is answered as soon as the last write end goes.
    if (::poll(&entry, 1, waitMs) <= 0)
        return PipeState::Open;
    char byte = 0;
    // Only a read of zero bytes means end of file; a byte that arrived or a failed read counts as
    // Open.
    return ::read(readEnd, &byte, 1) == 0 ? PipeState::Closed : PipeState::Open;
}

class ApplicationIdleTest : public ::testing::Test {
protected:
    void SetUp() override { m_savedAddress = qgetenv("DBUS_SYSTEM_BUS_ADDRESS"); }

    void TearDown() override
    {
        if (m_fake) {
            // The order matters: the connection goes first so that no new call reaches the fake,
            // then its thread ends, and only then is the object deleted.
            QDBusConnection::disconnectFromBus(QStringLiteral("fake-logind"));
            m_fakeThread.quit();
            m_fakeThread.wait();
            delete m_fake;
        }
        if (m_daemon.state() != QProcess::NotRunning) {
            m_daemon.kill();
            m_daemon.waitForFinished();
        }
        qputenv("DBUS_SYSTEM_BUS_ADDRESS", m_savedAddress);
    }

    // Starts a private bus as the system bus and the fake login manager on it.
    void startFakeSystemBus()
    {
        ASSERT_TRUE(m_busDir.isValid());
        // With --nofork the daemon stays the direct child that TearDown can kill, and
        // --print-address=1 writes the address it chose to standard output, where it is read
        // below.
        m_daemon.start(QStringLiteral("dbus-daemon"),
            {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1"),
                QStringLiteral("--address=unix:dir=") + m_busDir.path()});
        ASSERT_TRUE(m_daemon.waitForStarted(10000)) << "dbus-daemon is needed (tools/deps.sh installs it)";
        ASSERT_TRUE(m_daemon.waitForReadyRead(10000)) << m_daemon.readAllStandardError().toStdString();
        const QString address = QString::fromUtf8(m_daemon.readLine()).trimmed();
        ASSERT_FALSE(address.isEmpty());
        qputenv("DBUS_SYSTEM_BUS_ADDRESS", address.toUtf8());

        m_fake = new FakeLogind;
        // Calls from the tested code block the main thread, so the fake answers on its own thread.
        m_fake->moveToThread(&m_fakeThread);
        m_fakeThread.start();
        QDBusConnection bus = QDBusConnection::connectToBus(address, QStringLiteral("fake-logind"));
        ASSERT_TRUE(bus.isConnected());
        ASSERT_TRUE(
            bus.registerObject(QStringLiteral("/org/freedesktop/login1"), m_fake, QDBusConnection::ExportAllSlots));
        // The name is claimed after the object is registered, so whoever finds the service also
        // finds the object behind it.
        ASSERT_TRUE(bus.registerService(QStringLiteral("org.freedesktop.login1")));
    }

    // Null until startFakeSystemBus creates it; TearDown relies on that to know whether there is a
    // thread to stop.
    FakeLogind* m_fake = nullptr;

private:
    QByteArray m_savedAddress;
    // D-Bus addresses take no spaces, and the default template carries the application's name.
    QTemporaryDir m_busDir {QDir::tempPath() + QStringLiteral("/lorimel-bus-XXXXXX")};
    QProcess m_daemon;
    QThread m_fakeThread;
};

TEST_F(ApplicationIdleTest, WithoutASystemBusPausingFailsCleanly)
{
    QTemporaryDir empty;
    // The folder exists but holds no socket, so connecting fails.
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", QStringLiteral("unix:path=%1/no-bus").arg(empty.path()).toUtf8());
    EXPECT_EQ(ApplicationIdle::pauseIdleMechanismWithReason(QStringLiteral("Recognising")), 0u);
    ApplicationIdle::resumeIdleMechanismWithID(0);
}

TEST_F(ApplicationIdleTest, HoldsAnIdleLockFromPauseToResume)
{
    // A failed ASSERT inside the helper leaves only the helper; this wrapper ends the test too,
    // before m_fake could be used while null.
    ASSERT_NO_FATAL_FAILURE(startFakeSystemBus());
    const quint32 first = ApplicationIdle::pauseIdleMechanismWithReason(QStringLiteral("Recognising"));
    ASSERT_NE(first, 0u);
    EXPECT_EQ(m_fake->lastArguments(),
        (QStringList {QStringLiteral("idle"), QStringLiteral("AI Lorimel"), QStringLiteral("Recognising"),
            QStringLiteral("block")}));
    const quint32 second = ApplicationIdle::pauseIdleMechanismWithReason(QStringLiteral("Downloading"));
    ASSERT_NE(second, 0u);
    EXPECT_NE(first, second);

    ApplicationIdle::resumeIdleMechanismWithID(0);
    // Neither zero nor an id far above the last one given out may release a lock that is still
    // held.
    ApplicationIdle::resumeIdleMechanismWithID(second + 1000);
    EXPECT_EQ(pipeState(m_fake->readEnd(0), 100), PipeState::Open);

    ApplicationIdle::resumeIdleMechanismWithID(first);
    EXPECT_EQ(pipeState(m_fake->readEnd(0), 5000), PipeState::Closed);
    // Giving up the first lock must leave the second one held.
    EXPECT_EQ(pipeState(m_fake->readEnd(1), 100), PipeState::Open);
    ApplicationIdle::resumeIdleMechanismWithID(second);
    EXPECT_EQ(pipeState(m_fake->readEnd(1), 5000), PipeState::Closed);
}

TEST_F(ApplicationIdleTest, ARefusedLockAnswersZero)
{
    ASSERT_NO_FATAL_FAILURE(startFakeSystemBus());
    m_fake->setRefusing(true);
    EXPECT_EQ(ApplicationIdle::pauseIdleMechanismWithReason(QStringLiteral("Recognising")), 0u);
    // Index 2 is the reason. Finding it here shows that the call reached the fake and was refused
    // there, rather than failing for want of a bus.
    EXPECT_EQ(m_fake->lastArguments().value(2), QStringLiteral("Recognising"));
}

} // namespace

#include "ApplicationIdleTest.moc"
