/*
 * Drives a settings window through its own controls and buttons, then reads back the stored
 * preferences and the notifications posted on the default center. The fixture puts the preferences
 * into a known state and subscribes to two notifications before each of its tests, so Cancel can
 * be shown to leave both alone and Done to store and announce. The hardware test swaps in a pen
 * and has the window refresh. The last test needs no window and pins the order of the pen button
 * titles.
 */
#include "foundation/text/StringAdditions.h"
#include "shell/preferences/PreferenceController.h"
#include "shell/windows/SettingsWindowController.h"
#include "shell/windows/SettingsWindowModel.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>

namespace {

class SettingsWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The preferences are static and outlive a test, so each one starts again from true, 1 and
        // 0. changeEverything() picks a different value for all three, which makes a missed store
        // visible.
        PreferenceController::setAutoUpdate(true);
        PreferenceController::setWordSizeDefine(1);
        PreferenceController::setWorkAreaSizeDefine(0);
        PreferenceController::setConnectedDeviceInfoModel(std::nullopt);
        NotificationCenter& center = NotificationCenter::defaultCenter();
        // Subscribing after the resets keeps anything they might post out of m_posted.
        for (const QString& name : {SettingsWindowController::kWorkingAreaChangedNotification,
                 SettingsWindowController::kChangeAutoUpdateNotification})
            m_observers.push_back(
                center.addObserverForName(name, [this](const Notification& n) { m_posted.append(n.name); }));
    }

    // Leaves false, 2 and 1 in the controls. The combo box index is itself the value that Done is
    // expected to store.
    void changeEverything(SettingsWindowController& window)
    {
        window.autoUpdateBtn()->setChecked(false);
        window.recogWordSizeBtn()->setCurrentIndex(2);
        window.workAreaSizeBtn()->setCurrentIndex(1);
    }

    std::vector<NotificationObserver> m_observers;
    QStringList m_posted;
};

TEST_F(SettingsWindow, CancelStoresAndPostsNothing)
{
    SettingsWindowController window;
    changeEverything(window);
    window.onClickCancel();
    EXPECT_TRUE(PreferenceController::autoUpdate());
    EXPECT_EQ(PreferenceController::wordSizeDefine(), 1);
    EXPECT_EQ(PreferenceController::workAreaSizeDefine(), 0);
    EXPECT_TRUE(m_posted.isEmpty());
}

TEST_F(SettingsWindow, OkStoresAndAnnouncesOnlyWhatChanged)
{
    {
        // Confirming without a change must stay silent. The scope destroys this window before the
        // second one opens.
        SettingsWindowController window;
        window.onClickDone();
        EXPECT_TRUE(m_posted.isEmpty());
    }
    SettingsWindowController window;
    changeEverything(window);
    window.onClickDone();
    EXPECT_FALSE(PreferenceController::autoUpdate());
    EXPECT_EQ(PreferenceController::wordSizeDefine(), 2);
    EXPECT_EQ(PreferenceController::workAreaSizeDefine(), 1);
    // The list comparison also fixes the order: working area first, then auto update. The changed
    // word size adds neither of the two observed names.
    EXPECT_EQ(m_posted,
        QStringList({SettingsWindowController::kWorkingAreaChangedNotification,
            SettingsWindowController::kChangeAutoUpdateNotification}));
}

TEST_F(SettingsWindow, HardwareLinesWithAndWithoutAPairedPen)
{
    SettingsWindowController window;
    // SetUp cleared the pen, so both lines show the placeholder, and nothing stands between "FW-"
    // and the space.
    EXPECT_EQ(window.hardwareProductNumber(), QStringLiteral("---"));
    EXPECT_EQ(window.serialNumber(), QStringLiteral("---"));
    EXPECT_TRUE(window.version().startsWith(QLatin1String("FW- SW-v")));

    TQDeviceInfoModel pen;
    pen.devId = QStringLiteral("PEN-0042");
    pen.deviceModel = QStringLiteral("Lorimel X1");
    pen.firmwareVer = QStringLiteral("1.2.3");
    PreferenceController::setConnectedDeviceInfoModel(pen);
    // Any change of the pen's connection refreshes the lines.
    NotificationCenter::defaultCenter().postNotificationName(
        QStringLiteral("TQ_NotificationName_ConnectStatusChanged"));
    // Storing a pen does not count as connecting it, so the model name still carries the
    // disconnected text.
    EXPECT_EQ(window.hardwareProductNumber(),
        QStringLiteral("Lorimel X1 (%1)").arg(StringAdditions::localized(QStringLiteral("MLS_BtnDisconnected"))));
    EXPECT_EQ(window.serialNumber(), QStringLiteral("PEN-0042"));
    EXPECT_TRUE(window.version().startsWith(QLatin1String("FW-1.2.3 SW-v")));
}

// A choice's position is its stored value, and every title is a translated text, not its key.
TEST(SettingsWindowModelTest, PenButtonActionsInStoredOrder)
{
    const QStringList keys = {QStringLiteral("MLS_KeyNone"), QStringLiteral("MLS_BtnAiAssistant"),
        QStringLiteral("MLS_KeyEnter"), QStringLiteral("MLS_KeySpace"), QStringLiteral("MLS_KeyTab")};
    const QStringList titles = SettingsWindowModel::buttonActionTitles();
    // A fatal assertion, because the loop indexes titles by the positions in keys.
    ASSERT_EQ(titles.size(), keys.size());
    for (qsizetype i = 0; i < keys.size(); ++i) {
        EXPECT_EQ(titles[i], StringAdditions::localized(keys[i]));
        // The comparison above would also pass if the lookup handed the key back unchanged; this
        // one would not.
        EXPECT_NE(titles[i], keys[i]);
    }
}

} // namespace
