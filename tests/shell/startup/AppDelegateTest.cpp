#include "shell/startup/AppDelegate.h"

#include "shell/analytics/LorimelMacMatomoController.h"
#include "shell/preferences/PreferenceController.h"
#include "tests/support/EventLoopWait.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>

namespace {

TEST(AppDelegateTest, TheUpdaterRunsOnlyWhileAutomaticUpdateIsOn)
{
    QCoreApplication::setApplicationVersion(QStringLiteral("2.0.1"));
    PreferenceController::setAutoUpdate(true);
    AppDelegate delegate(nullptr);
    delegate.applicationDidFinishLaunching();
    ASSERT_TRUE(spinEventLoopUntil([&] { return delegate.holdsUpdater(); }));
    const std::shared_ptr<CXUpdateProc> updater = CXUpdateProc::getSharedCXUpdateProc();
    EXPECT_EQ(updater->productID(), QStringLiteral("AIQMAC"));
    EXPECT_EQ(updater->productVersion(), QStringLiteral("201"));
    EXPECT_EQ(updater->saveDirectory(), QDir::homePath() + QStringLiteral("/Documents/Corvalis/AutoUpdate"));
    EXPECT_TRUE(QDir(updater->saveDirectory()).exists());
    EXPECT_TRUE(updater->debugMode());

    // The settings window announces each change of the preference.
    PreferenceController::setAutoUpdate(false);
    NotificationCenter::defaultCenter().postNotificationName(AppDelegate::kChangeAutoUpdate);
    EXPECT_FALSE(delegate.holdsUpdater());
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
    delegate.applicationWillFinishLaunching();
    EXPECT_TRUE(LorimelMacMatomoController::penID().isEmpty());
}

TEST(AppDelegateTest, VersionDigitsRunTogether)
{
    EXPECT_EQ(AppDelegate::versionDigits(QStringLiteral("2.0.1")), QStringLiteral("201"));
    EXPECT_EQ(AppDelegate::versionDigits(QStringLiteral("1.10")), QStringLiteral("110"));
}

} // namespace
