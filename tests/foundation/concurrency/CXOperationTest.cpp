/*
 * Listens to an operation's change signals to check that each flag change is announced just before
 * and just after it takes effect. The wait tests then time a fixed pause: on the main thread the
 * event loop must go on serving timers, and on another thread the full time must still pass. The
 * last test compares the path helpers with the XDG variables and with Qt's own answers.
 */
#include "foundation/concurrency/CXOperation.h"
#include "foundation/storage/CXPathController.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>

namespace {

TEST(CXOperation, AnnouncesEachFlagChangeAroundIt)
{
    CXOperation operation;
    EXPECT_FALSE(operation.isConcurrent());
    EXPECT_FALSE(operation.isExecuting());
    EXPECT_FALSE(operation.isFinished());

    QStringList events;
    // The slot runs inside the emit, so each entry records the flags exactly as an observer finds
    // them at that moment.
    QObject::connect(&operation, &CXOperation::willChangeValueForKey, [&](const QString& key) {
        events << QStringLiteral("will %1 %2%3").arg(key).arg(operation.isExecuting()).arg(operation.isFinished());
    });
    QObject::connect(&operation, &CXOperation::didChangeValueForKey, [&](const QString& key) {
        events << QStringLiteral("did %1 %2%3").arg(key).arg(operation.isExecuting()).arg(operation.isFinished());
    });
    operation.setExecuting(true);
    // Executing is cleared before finished is set, so the flags go 10, 00, 01 and no observer sees
    // both set.
    operation.completion();
    // Each event shows the executing flag, then the finished flag, as observers see them.
    EXPECT_EQ(events,
        (QStringList {QStringLiteral("will isExecuting 00"), QStringLiteral("did isExecuting 10"),
            QStringLiteral("will isExecuting 10"), QStringLiteral("did isExecuting 00"),
            QStringLiteral("will isFinished 00"), QStringLiteral("did isFinished 01")}));
}

TEST(CXOperation, WaitKeepsTheMainThreadLive)
{
    bool delivered = false;
    // Fires only if the wait below turns the event loop; a plain sleep would leave delivered
    // false.
    QTimer::singleShot(10, [&delivered] { delivered = true; });
    QElapsedTimer clock;
    clock.start();
    CXOperation::waitWithTimeInterval(0.1);
    // The wait is 100 ms; the bound of 95 leaves room for timer rounding.
    EXPECT_GE(clock.elapsed(), 95);
    EXPECT_TRUE(delivered);
}

TEST(CXOperation, WaitSleepsOnOtherThreads)
{
    qint64 elapsed = 0;
    QThread* thread = QThread::create([&elapsed] {
        QElapsedTimer clock;
        clock.start();
        CXOperation::waitWithTimeInterval(0.05);
        elapsed = clock.elapsed();
    });
    thread->start();
    thread->wait();
    // The caller owns a thread from QThread::create, and it may be deleted only once it has
    // finished, hence the wait first.
    delete thread;
    EXPECT_GE(elapsed, 45);
}

TEST(CXPathController, StandardFoldersFollowTheXdgFolders)
{
    // The test entry gives every run its own HOME and XDG folders.
    const QString data = qEnvironmentVariable("XDG_DATA_HOME");
    const QString cache = qEnvironmentVariable("XDG_CACHE_HOME");
    EXPECT_EQ(CXPathController::homeDirectory(), QDir::homePath());
    EXPECT_EQ(CXPathController::libraryDirectory(), data + QStringLiteral("/Corvalis/AI Lorimel"));
    EXPECT_EQ(CXPathController::cachesDirectory(), cache + QStringLiteral("/Corvalis/AI Lorimel"));
    EXPECT_EQ(
        CXPathController::documentsDirectory(), QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    // The comparison above would also hold for two empty strings, so emptiness is ruled out
    // separately.
    EXPECT_FALSE(CXPathController::documentsDirectory().isEmpty());
    EXPECT_EQ(CXPathController::tempDirectory(), QDir::tempPath());
}

} // namespace
