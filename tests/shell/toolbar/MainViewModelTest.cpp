/*
 * Checks the rules behind the main view that need no view: the support address for a region, the
 * language title, the device identifier, the order of versions, the required system and the text
 * of the pairing code. These call static functions and compare results, some after setting the
 * shared pen service or the preferences. The last test goes further and sends a word to a real
 * text window on a virtual display.
 */
#include "shell/toolbar/MainViewModel.h"
#include "shell/toolbar/MainViewController.h"

#include "foundation/text/NumericVersionOrder.h"
#include "foundation/text/StringAdditions.h"
#include "penlink/ORVPenService.h"
#include "shell/preferences/PreferenceController.h"
#include "tests/support/EventLoopWait.h"
#include "tests/support/SkipUnlessInstalled.h"
#include "tests/support/VirtualDisplay.h"
#include "tests/support/XTextWindow.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>

namespace {

TEST(MainViewModelTest, TheSupportAddressFollowsTheLocalesRegion)
{
    // The region decides, not the language: zh_TW, zh_CN and zh-Hant_HK give three different
    // addresses, while Japan and Korea share Taiwan's. An empty identifier has no region and gets
    // the international address.
    const std::pair<const char*, QString> cases[] = {
        {"en_GB", MainViewModel::kSupportInternational},
        {"zh-Hant_HK", MainViewModel::kSupportHongKong},
        {"ja_JP", MainViewModel::kSupportTaiwan},
        {"ko_KR", MainViewModel::kSupportTaiwan},
        {"zh_TW", MainViewModel::kSupportTaiwan},
        {"zh_CN", MainViewModel::kSupportChina},
        {"en_SG", MainViewModel::kSupportSingapore},
        {"", MainViewModel::kSupportInternational},
    };
    for (const auto& [locale, address] : cases)
        EXPECT_EQ(MainViewModel::emailAddressForLocaleIdentifier(QString::fromLatin1(locale)), address) << locale;
}

TEST(MainViewModelTest, WithoutDeviceInformationTheTitleIsTheLanguageNumberedZero)
{
    ORVPenService::sharedInstance().setInfoModel(std::nullopt);
    // The title expected when the list has no language numbered zero. The loop looks the number
    // up, because the position in the list need not match it.
    QString expected = StringAdditions::localized(QStringLiteral("MLS_English"));
    for (const QVariant& value : ORVPenService::speechRecognitionLanguages()) {
        const QVariantMap entry = value.toMap();
        if (entry.value(QStringLiteral("langID")).toLongLong() == 0) {
            QString key = entry.value(QStringLiteral("name")).toString();
            // Languages marked with hasAbbr have a shorter title under the same key with "_Abbr"
            // added.
            if (entry.value(QStringLiteral("hasAbbr")).toBool())
                key += QStringLiteral("_Abbr");
            expected = StringAdditions::localized(key);
            break;
        }
    }
    EXPECT_EQ(MainViewModel::localizedTitleForRecogLang(), expected);
}

TEST(MainViewModelTest, TheDeviceIdentifierIsMadeOnceAndKept)
{
    // An empty stored identifier counts as none, which forces a new one. The second call must then
    // return the stored value, or the pen would meet a different device each time.
    PreferenceController::setCurrentDeviceID(QString());
    const QString made = MainViewModel::deviceIdentifier();
    EXPECT_EQ(made.size(), 12);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9A-F]{12}$")).match(made).hasMatch());
    EXPECT_EQ(MainViewModel::deviceIdentifier(), made);
    EXPECT_EQ(PreferenceController::currentDeviceID(), made);
}

TEST(PairingRoadRulesTest, VersionsCompareByTheirNumbers)
{
    struct Case {
        const char* a;
        const char* b;
        int order;
    };
    // Parts are compared as numbers from the left: in 1.9 and 1.10 the first parts tie and 9 < 10
    // gives -1. A version that ends early is the lower one, so 1.0 comes before 1.0.1 and the
    // empty text before 1, while a leading zero changes nothing.
    const Case cases[] = {
        {"2.1.0", "2.0.9", 1},
        {"2.0.10", "2.0.9", 1},
        {"2.0.9", "2.0.9", 0},
        {"1.9", "1.10", -1},
        {"2.10.0", "2.9.3", 1},
        {"1.0", "1.0.1", -1},
        {"01.2", "1.2", 0},
        {"", "1", -1},
    };
    for (const Case& test : cases) {
        EXPECT_EQ(NumericVersionOrder::compare(QString::fromLatin1(test.a), QString::fromLatin1(test.b)), test.order)
            << test.a << " vs " << test.b;
    }
}

TEST(PairingRoadRulesTest, TheSystemMustReachTheSupportedVersion)
{
    // The minor number counts just when the major ones are equal: 14.0 passes against 13.5
    // although 0 < 5, and 12.9 fails against 13.0 although 9 > 0.
    EXPECT_TRUE(MainViewController::systemIsSupported(14, 0, 13, 5));
    EXPECT_TRUE(MainViewController::systemIsSupported(13, 5, 13, 5));
    EXPECT_FALSE(MainViewController::systemIsSupported(13, 4, 13, 5));
    EXPECT_FALSE(MainViewController::systemIsSupported(12, 9, 13, 0));
}

TEST(PairingRoadRulesTest, ThePairingCodeNamesTheDeviceAndTheProtocol)
{
    EXPECT_EQ(MainViewController::pairingQRText(QStringLiteral("0A1B2C3D4E5F"), 3),
        QStringLiteral("aitq://?device_id=0A1B2C3D4E5F&ver=3&platform=Mac"));
}

// Another application's text window has the keyboard: the word goes onto the clipboard and is pasted
// there.
TEST(MainViewModelTest, SendWordPastesIntoTheFocusedWindow)
{
    SKIP_UNLESS_INSTALLED(VirtualDisplay::isInstalled(), "Xvfb");
    // Declared before the window, so it is destroyed after it and the window closes while its
    // display still runs.
    VirtualDisplay display;
    ASSERT_TRUE(display.start()) << display.failure().toStdString();
    XTextWindow window([] { return QApplication::clipboard()->text(); });
    ASSERT_TRUE(window.open());
    ASSERT_TRUE(MainViewModel::sendWord(QStringLiteral("lorimel")));
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("lorimel"));
    // The paste reaches the window as events after sendWord() has returned, so each round reads
    // them before looking at the text.
    EXPECT_TRUE(spinEventLoopUntil([&] {
        window.readEvents();
        return window.text() == QStringLiteral("lorimel");
    })) << window.text().toStdString();
}

} // namespace
