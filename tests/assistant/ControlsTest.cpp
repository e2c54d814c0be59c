/*
 * Checks the assistant's small building blocks without its windows or the AI service: the
 * drop-down button, the gradient action button, the counted busy overlay and the fitting of
 * windows to the screen. Each test builds its own widgets, gives them fixed sizes and compares
 * geometry, fonts or grabbed pixels. The busy overlay and the window fitting are reached through
 * static functions. The tool bar handed to WindowSize outlasts a test, so the test that sets it
 * takes it away again.
 */
#include "assistant/CXAIATPopUpButton.h"
#include "assistant/CXAIBgColorTransformationButton.h"
#include "foundation/widgets/ViewAnimationBusy.h"
#include "shell/windows/WindowSize.h"
#include "tests/support/EventLoopWait.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

#include <cmath>

namespace {

TEST(AIWindowControls, PopUpArrowSitsAtTheRightEnd)
{
    CXAIATPopUpButton popUp;
    popUp.resize(200, 32);
    popUp.show();
    // The arrow starts at 169 and is 30 wide, so it ends at 199, one pixel short of the width of
    // 200. Above and below it 1 + 30 + 1 makes up the height of 32.
    EXPECT_EQ(popUp.imageView()->geometry(), QRect(169, 1, 30, 30));
}

// A long title is drawn smaller, never cut ("Professional and forma…"); a short one keeps the size.
TEST(AIWindowControls, PopUpTitlesFitTheirButton)
{
    CXAIATPopUpButton popUp;
    popUp.setFixedSize(220, CXAIATPopUpButton::kArrowSide + 2);
    // What the title may take of the 220 is 204 less the arrow's side, after 10, 4 and 2 for the
    // spaces around it.
    const int room = 220 - 10 - CXAIATPopUpButton::kArrowSide - 4 - 2;
    for (const QString& title : {QStringLiteral("Professional and formal"), QStringLiteral("Casual")}) {
        popUp.setTitle(title);
        EXPECT_LE(QFontMetrics(popUp.font()).horizontalAdvance(title), room) << title.toStdString();
        EXPECT_EQ(popUp.toolTip(), title);
    }
    // The short title came second, so this also shows that the size reduced for the long title is
    // not kept for the next one.
    EXPECT_EQ(popUp.font().pointSize(), CXAIATPopUpButton::kFontSize);
}

TEST(AIWindowControls, ActionButtonPlacesItsTitleAfterTheStarOrCentred)
{
    CXAIBgColorTransformationButton button;
    button.resize(240, 40);
    EXPECT_TRUE(button.titleRect().isEmpty()); // no title, no text drawn
    button.setBtnTitle(QStringLiteral("Send"));
    EXPECT_DOUBLE_EQ(button.titleRect().x(), 51.5);
    button.setShowStar(false);
    // The middle is compared, 240 / 2 = 120, because the left edge would depend on the title's
    // width in the font at hand.
    EXPECT_NEAR(button.titleRect().center().x(), 120.0, 0.01);
    button.setShowStar(true); // does not bring the star back
    EXPECT_NEAR(button.titleRect().center().x(), 120.0, 0.01);
}

TEST(AIWindowControls, DisabledActionButtonIsFlatGrey)
{
    CXAIBgColorTransformationButton button;
    button.resize(240, 40);
    button.setShowStar(false);
    // Column 120 is sampled near the top and the bottom of the 40 pixel height. With no title set
    // and the star off, only the background is under these points. grab() paints the button
    // without it being shown.
    const QColor top = button.grab().toImage().pixelColor(120, 3);
    const QColor bottom = button.grab().toImage().pixelColor(120, 36);
    EXPECT_NE(top, bottom); // the gradient
    button.setEnabled(false);
    const QImage disabled = button.grab().toImage();
    EXPECT_EQ(disabled.pixelColor(120, 3), QColor(QStringLiteral("#CFCFCF")));
    EXPECT_EQ(disabled.pixelColor(120, 36), QColor(QStringLiteral("#CFCFCF")));
}

TEST(LoadingAnimation, CountsRequestsAndSizesItsImage)
{
    QWidget host;
    host.resize(100, 60);
    ViewAnimationBusy::setAnimationBusy(&host, false); // nothing to release
    EXPECT_FALSE(ViewAnimationBusy::isAnimationBusy(&host));
    // Requests are counted: the two made here need two releases, and the overlay stays through the
    // first.
    ViewAnimationBusy::setAnimationBusy(&host, true);
    QWidget* overlay = ViewAnimationBusy::animationView(&host);
    ASSERT_NE(overlay, nullptr);
    // The image is square, 2 less than the host's shorter side of 60. The large host below gets
    // 170 instead of 798, so the image does not go on growing with its host.
    EXPECT_EQ(overlay->findChild<QLabel*>(ViewAnimationBusy::kImageViewName)->size(), QSize(58, 58));
    ViewAnimationBusy::setAnimationBusy(&host, true);
    EXPECT_EQ(ViewAnimationBusy::animationView(&host), overlay); // no second overlay
    ViewAnimationBusy::setAnimationBusy(&host, false);
    EXPECT_TRUE(ViewAnimationBusy::isAnimationBusy(&host));
    ViewAnimationBusy::setAnimationBusy(&host, false);
    EXPECT_FALSE(ViewAnimationBusy::isAnimationBusy(&host));
    EXPECT_EQ(ViewAnimationBusy::animationView(&host), nullptr);

    QWidget large;
    large.resize(1000, 800);
    ViewAnimationBusy::setAnimationBusy(&large, true);
    EXPECT_EQ(ViewAnimationBusy::animationView(&large)->findChild<QLabel*>(ViewAnimationBusy::kImageViewName)->size(),
        QSize(170, 170));
}

TEST(LoadingAnimation, FramesRunOneToFiveAndAgainAndClicksStop)
{
    QWidget host;
    host.resize(300, 200);
    auto* below = new QPushButton(QStringLiteral("below"), &host);
    // The button spans 100 to 200 across and 80 to 120 down, so the point (150, 100) asked for
    // below is its centre.
    below->setGeometry(100, 80, 100, 40);
    host.show();
    ViewAnimationBusy::setAnimationBusy(&host, true);
    EXPECT_EQ(ViewAnimationBusy::currentFrame(&host), 0); // no image before the first second
    QList<int> seen;
    ASSERT_TRUE(spinEventLoopUntil([&] {
        const int frame = ViewAnimationBusy::currentFrame(&host);
        // The loop polls far more often than the frame changes, so a frame is noted only when it
        // differs from the last one. Six entries are needed to see the step from 5 back to 1.
        if (frame != 0 && (seen.isEmpty() || seen.last() != frame))
            seen.append(frame);
        return seen.size() == 6;
    }));
    EXPECT_EQ(seen, QList<int>({1, 2, 3, 4, 5, 1}));
    // A click over the button lands on the overlay, which takes it.
    QWidget* hit = host.childAt(150, 100);
    ASSERT_NE(hit, nullptr);
    EXPECT_NE(hit, below);
    // The widget found may be a child of the overlay, such as its image label, so ancestry is
    // checked instead of identity.
    EXPECT_TRUE(ViewAnimationBusy::animationView(&host)->isAncestorOf(hit));
    ViewAnimationBusy::setAnimationBusy(&host, false);
    ASSERT_TRUE(runQueuedWork());
    EXPECT_EQ(host.childAt(150, 100), below);
}

// The offscreen screen's visible frame.
QRect visibleFrame()
{
    return QGuiApplication::primaryScreen()->availableGeometry();
}

// A window is fitted with its title bar counted (the offscreen screen adds none, so the allowance is
// what a window manager's bar would take): the window's own height is the fitted frame's less it.
TEST(WindowFitting, TooWideTakesTheScreensWidthAndTooTallItsHeight)
{
    const QRect visible = visibleFrame();
    const int bar = WindowSize::kTitleBarAllowance;
    QWidget wide;
    wide.setGeometry(QRect(visible.topLeft(), QSize(visible.width() * 2, visible.height())));
    // Width and height shrink by the same factor, here one half, and the title bar is part of the
    // height being scaled. For instance, a visible height of 801 and a bar of 28 give 829 / 2 =
    // 414.5, rounded up to 415.
    const int wideFrameHeight = static_cast<int>(std::ceil((visible.height() + bar) / 2.0));
    EXPECT_EQ(WindowSize::preferWindowSizeForVerticalGap(&wide, 10).size(), QSize(visible.width(), wideFrameHeight));
    WindowSize::resizeToFit(&wide);
    EXPECT_EQ(wide.size(), QSize(visible.width(), wideFrameHeight - bar));
    EXPECT_TRUE(visible.contains(WindowSize::expectedFrame(&wide)));

    QWidget tall;
    tall.setGeometry(QRect(visible.topLeft(), QSize(visible.width() / 2, visible.height() * 2)));
    // Unlike the too wide window, this one is not scaled: it keeps its width, and only its height
    // is brought down to the visible height less the gap of 10.
    EXPECT_EQ(WindowSize::preferWindowSizeForVerticalGap(&tall, 10).size(),
        QSize(visible.width() / 2, visible.height() - 10));
    WindowSize::resizeToFitForVerticalGap(&tall, 10);
    EXPECT_EQ(tall.size(), QSize(visible.width() / 2, visible.height() - 10 - bar));
    EXPECT_TRUE(visible.contains(WindowSize::expectedFrame(&tall)));

    // Inside already, title bar and all: unchanged and not moved.
    QWidget inside;
    inside.setGeometry(QRect(visible.topLeft() + QPoint(5, 5), QSize(100, 100)));
    WindowSize::resizeToFitForVerticalGap(&inside, 10);
    EXPECT_EQ(inside.geometry(), QRect(visible.topLeft() + QPoint(5, 5), QSize(100, 100)));
}

// A window centred where the always-on-top tool bar stands opens below it, title bar and all.
TEST(WindowFitting, ACentredWindowOpensClearOfTheToolBar)
{
    const QRect visible = visibleFrame();
    QWidget toolBar(nullptr, Qt::Tool | Qt::FramelessWindowHint);
    // Half of 360 by 56 is taken off the screen's centre, so the bar lies just where a centred
    // window would go.
    toolBar.setGeometry(QRect(visible.center() - QPoint(180, 28), QSize(360, 56)));
    toolBar.show();
    WindowSize::setToolBar(&toolBar);
    QWidget window;
    window.resize(300, 200);
    WindowSize::center(&window);
    const QRect frame = WindowSize::expectedFrame(&window);
    EXPECT_FALSE(frame.intersects(toolBar.frameGeometry())) << frame.y() << " " << toolBar.frameGeometry().y();
    EXPECT_TRUE(visible.contains(frame));
    // WindowSize would otherwise keep pointing at this test's local widget after it is destroyed.
    WindowSize::setToolBar(nullptr);
}

} // namespace
