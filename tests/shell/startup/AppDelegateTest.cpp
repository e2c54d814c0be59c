/*
 * Tests the application delegate at launch, while running and at quit. The updater must follow the
 * automatic update preference, the analytics must know the stored pen before launch, and settings
 * that cannot be written must lead to a single message. The tests call the delegate's methods
 * directly in place of the application and look at the shared objects it changes, so a preference
 * is set before the call or notification that makes the delegate read it.
 */
#include "shell/startup/AppDelegate.h"

#include "foundation/storage/CXSettingsController.h"
#include "foundation/text/StringAdditions.h"
#include "shell/analytics/LorimelMacMatomoController.h"
#include "shell/preferences/PreferenceController.h"
#include "tests/support/AlertRecorder.h"
#include "tests/support/EventLoopWait.h"
#include "tests/support/SmallTmpfs.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

TEST(AppDelegateTest, TheUpdaterRunsOnlyWhileAutomaticUpdateIsOn)
{
    QCoreApplication::setApplicationVersion(QStringLiteral("2.0.1"));
    PreferenceController::setAutoUpdate(true);
    AppDelegate delegate(nullptr);
    delegate.applicationDidFinishLaunching();
    ASSERT_TRUE(spinEventLoopUntil([&] { return delegate.holdsUpdater(); }));
    // Held until the end, so the first updater's address cannot be used again and the last
    // comparison really shows a new object.
    const std::shared_ptr<CXUpdateProc> updater = CXUpdateProc::getSharedCXUpdateProc();
    EXPECT_EQ(updater->productID(), QStringLiteral("AIQMAC"));
    EXPECT_EQ(updater->productVersion(), QStringLiteral("201"));
    EXPECT_EQ(updater->saveDirectory(), QDir::homePath() + QStringLiteral("/Documents/Corvalis/AutoUpdate"));
    EXPECT_TRUE(QDir(updater->saveDirectory()).exists());
    EXPECT_TRUE(updater->debugMode());

    // The settings window announces each change of the preference.
    PreferenceController::setAutoUpdate(false);
    NotificationCenter::defaultCenter().postNotificationName(AppDelegate::kChangeAutoUpdate);
    // Checked without waiting: the updater must be gone when the post returns, whereas its start
    // is waited for.
    EXPECT_FALSE(delegate.holdsUpdater());
    // The test still owns a reference to the old updater, so this shows that the shared one was
    // given up, not merely destroyed.
    EXPECT_FALSE(CXUpdateProc::hasSharedCXUpdateProc());

    PreferenceController::setAutoUpdate(true);
    NotificationCenter::defaultCenter().postNotificationName(AppDelegate::kChangeAutoUpdate);
    ASSERT_TRUE(spinEventLoopUntil([&] { return delegate.holdsUpdater(); }));
    EXPECT_NE(CXUpdateProc::getSharedCXUpdateProc(), updater);
}

TEST(AppDelegateTest, TheStoredPenIsNamedToTheAnalyticsBeforeLaunch)
{
    TQDeviceInfoModel pen;
    pen.devId = QStringLiteral("ORV-42");
    PreferenceController::setConnectedDeviceInfoModel(pen);
    AppDelegate delegate(nullptr);
    delegate.applicationWillFinishLaunching();
    EXPECT_EQ(LorimelMacMatomoController::penID(), u"ORV-42");

    PreferenceController::setConnectedDeviceInfoModel(std::nullopt);
    // The second call must clear the identifier left by the first, not just skip setting one.
    delegate.applicationWillFinishLaunching();
    EXPECT_TRUE(LorimelMacMatomoController::penID().isEmpty());
}

TEST(AppDelegateTest, SettingsThatCannotBeSavedAtQuitAreTriedOnceMoreAndReportedOnce)
{
    CXSettingsController& settings = CXSettingsController::sharedInstance();
    AlertRecorder alerts;
    AppDelegate delegate(nullptr);
    delegate.applicationWillTerminate();
    EXPECT_TRUE(alerts.messages().isEmpty());

    // The settings' folder on a disk of 64 KiB that a file fills.
    const QString folder = QFileInfo(settings.fileName()).path();
    // The folder must exist before a file system can be mounted on it.
    QDir().mkpath(folder);
    MOUNT_SMALL_TMPFS_OR_SKIP(folder, "size=64k");
    QFile filler(folder + QStringLiteral("/filler"));
    ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
    const QByteArray block(4096, 'f');
    // Flushing each block matters because QFile buffers writes and would report a full disk late.
    // At most 16 blocks of 4096 bytes fit in 64 KiB.
    while (filler.write(block) == block.size() && filler.flush()) { }
    settings.setStringValue(QString(8192, u'v'), QStringLiteral("AppDelegateTest_Unsaved"));
    delegate.applicationWillTerminate();
    // Uncovers the folder's own disk, which gives the next attempt room.
    unmountSmallTmpfs(folder);
    EXPECT_EQ(alerts.messages(), QStringList {StringAdditions::localized(QStringLiteral("MLS_SettingsNotSaved"))});

    // On a disk with room the kept change is written, and nothing is reported.
    delegate.applicationWillTerminate();
    // Still the one message from the failed quit.
    EXPECT_EQ(alerts.messages().size(), 1);
    settings.removeValueWithKey(QStringLiteral("AppDelegateTest_Unsaved"));
}

TEST(AppDelegateTest, VersionDigitsRunTogether)
{
    EXPECT_EQ(AppDelegate::versionDigits(QStringLiteral("2.0.1")), QStringLiteral("201"));
    EXPECT_EQ(AppDelegate::versionDigits(QStringLiteral("1.10")), QStringLiteral("110"));
}

} // namespace
