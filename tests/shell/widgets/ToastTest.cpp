/*
 * Tests the toast, a window over the primary screen's available area that shows one message and
 * lets input through, and the window helpers for the centred message, frame corners and window
 * numbers. The toast is a single shared instance, so the fixture hides it and sets the word size
 * back after each test. A message is found by its label's object name, and hiding removes that
 * label, so a null lookup means that no message is up.
 */
#include "shell/preferences/PreferenceController.h"
#include "shell/widgets/TQAlertWindowController.h"
#include "shell/widgets/WindowControllerAdditions.h"
#include "tests/support/EventLoopWait.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QMainWindow>
#include <QScreen>

namespace {

// Looks the label up afresh on each call, because hiding removes it and a kept pointer would not
// notice.
QLabel* toastText()
{
    return TQAlertWindowController::sharedWindowController().findChild<QLabel*>(
        WindowControllerAdditions::kCenterMessageTextName);
}

class ToastTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        TQAlertWindowController::sharedWindowController().hideCenterMsg();
        PreferenceController::setWordSizeDefine(1);
    }
};

TEST_F(ToastTest, WordSizeChoosesTheTextSize)
{
    TQAlertWindowController& toast = TQAlertWindowController::sharedWindowController();
    // A higher word size gives a smaller text: 0 gives 28 points, 1 gives 24 and 2 gives 20. The
    // preference is set before each call, since the size is chosen when the message is shown.
    for (const auto& [wordSize, points] : {std::pair {0, 28}, std::pair {1, 24}, std::pair {2, 20}}) {
        PreferenceController::setWordSizeDefine(wordSize);
        toast.showCenterMsg(QStringLiteral("partial text"), 0.4);
        ASSERT_NE(toastText(), nullptr);
        EXPECT_EQ(toastText()->font().pointSize(), points) << wordSize;
        EXPECT_EQ(toastText()->text(), u"partial text");
    }
    EXPECT_TRUE(toast.isVisible());
    EXPECT_DOUBLE_EQ(toast.backgroundColorAlpha(), 0.4);
    EXPECT_TRUE(toast.windowFlags() & Qt::WindowTransparentForInput);
    EXPECT_EQ(toast.geometry(), QGuiApplication::primaryScreen()->availableGeometry());
}

TEST_F(ToastTest, EmptyTextLeavesTheToastAsItWas)
{
    TQAlertWindowController& toast = TQAlertWindowController::sharedWindowController();
    toast.showCenterMsg(QStringLiteral("kept"), 0.2);
    // Empty text makes the whole call count for nothing: the old text stays, and the new alpha of
    // 0.9 is not taken over either.
    toast.showCenterMsg(QString(), 0.9);
    EXPECT_EQ(toastText()->text(), u"kept");
    EXPECT_DOUBLE_EQ(toast.backgroundColorAlpha(), 0.2);
    toast.hideCenterMsg();
    // Empty text is treated like the null string above, and with no message up it does not bring
    // the window on screen.
    toast.showCenterMsg(QStringLiteral(""), 0.2);
    EXPECT_FALSE(toast.isVisible());
    EXPECT_EQ(toastText(), nullptr);
}

TEST_F(ToastTest, TimedToastHidesAndCallsTheCompletion)
{
    TQAlertWindowController& toast = TQAlertWindowController::sharedWindowController();
    bool completed = false;
    toast.showCenterMsg(QStringLiteral("brief"), 0.2, 0.05, [&] { completed = true; });
    // Checked before the loop is spun, as the timeout can only be handled there.
    EXPECT_TRUE(toast.isVisible());
    ASSERT_TRUE(spinEventLoopUntil([&] { return completed; }));
    EXPECT_FALSE(toast.isVisible());
    EXPECT_EQ(toastText(), nullptr);
}

TEST(CenterMessageTest, PlateSurroundsTheCentredText)
{
    QWidget window;
    window.resize(400, 300);
    WindowControllerAdditions::showCenterMessage(&window, QStringLiteral("one"), 24);
    // A second message replaces the first one instead of lying over it, so one label is left.
    WindowControllerAdditions::showCenterMessage(&window, QStringLiteral("two"), 24);
    const QList<QLabel*> texts = window.findChildren<QLabel*>(WindowControllerAdditions::kCenterMessageTextName);
    ASSERT_EQ(texts.size(), 1);
    const QRect text = texts.first()->geometry();
    const QRect plate = window.findChild<QWidget*>(WindowControllerAdditions::kCenterMessageBackgroundName)->geometry();
    EXPECT_EQ(text.center(), window.rect().center());
    EXPECT_LE(text.width(), 280);
    // The plate is 50 larger both ways and has the same centre, which leaves 25 around the text on
    // each side.
    EXPECT_EQ(plate.size(), text.size() + QSize(50, 50));
    EXPECT_EQ(plate.center(), text.center());
    WindowControllerAdditions::hideCenterMessage(&window);
    EXPECT_EQ(window.findChild<QLabel*>(WindowControllerAdditions::kCenterMessageTextName), nullptr);
}

TEST(WindowCornersTest, NumbersGoRoundTheFrameAndOthersGiveTheZeroPoint)
{
    const QRectF frame(10, 20, 300, 200);
    // Index 0 is the top left and the count goes clockwise: the right edge is 10 + 300 = 310, the
    // bottom edge 20 + 200 = 220. 4 and -1 lie outside the range and give a null point.
    const std::pair<qint64, QPointF> corners[]
        = {{0, {10, 20}}, {1, {310, 20}}, {2, {310, 220}}, {3, {10, 220}}, {4, {}}, {-1, {}}};
    for (const auto& [index, point] : corners)
        EXPECT_EQ(WindowControllerAdditions::pointForIndex(index, frame), point) << index;
    QWidget window;
    window.setGeometry(40, 50, 200, 100);
    // The overload for a window uses its outer frame, title bar included, so the expected corner
    // comes from frameGeometry() and not from the rectangle set above.
    EXPECT_EQ(WindowControllerAdditions::pointForIndex(&window, 2), QRectF(window.frameGeometry()).bottomRight());
}

// The number is the one of the window of the same class among those on screen; a class with no
// window on screen takes the number of one that is.
TEST(WindowNumberTest, TheWindowOfTheSameClassOnScreen)
{
    QDialog dialog;
    QMainWindow main;
    // Both windows must be on screen, since the lookup goes by class among visible windows.
    dialog.show();
    main.show();
    EXPECT_EQ(WindowControllerAdditions::windowID(&dialog), static_cast<quint64>(dialog.winId()));
    EXPECT_EQ(WindowControllerAdditions::windowID(&main), static_cast<quint64>(main.winId()));
    // Never shown, so there is no window of its own class on screen and the number of another one
    // has to be given.
    QFrame hidden;
    const std::optional<quint64> other = WindowControllerAdditions::windowID(&hidden);
    ASSERT_TRUE(other);
    bool onScreen = false;
    for (QWidget* window : QApplication::topLevelWidgets())
        onScreen |= window->isVisible() && static_cast<quint64>(window->winId()) == *other;
    EXPECT_TRUE(onScreen);
}

} // namespace
