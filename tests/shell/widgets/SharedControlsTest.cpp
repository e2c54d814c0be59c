/*
 * Checks the shared controls one by one: the animated button, the button that ignores a release
 * outside it, the vertically centred text field, font fitting, the placeholder view, the dome
 * shape and the scroll bar on the left. There is no fixture; each test builds what it needs and
 * drives it by direct calls or by events sent straight to the widget. Only the scroll view is
 * shown, because its test measures where the layout puts the bar.
 */
#include "foundation/text/StringAdditions.h"
#include "foundation/widgets/ControlAdditions.h"
#include "shell/widgets/AnimationButton.h"
#include "shell/widgets/CXPlaceholderTextView.h"
#include "shell/widgets/CXVerticalTextField.h"
#include "shell/widgets/ClickThroughButton.h"
#include "shell/widgets/LeftSideScrollView.h"
#include "shell/widgets/TQCircleView.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QScrollBar>

namespace {

TEST(AnimationButtonTest, AnimatesTheBundledFramesAndRestoresTheTip)
{
    AnimationButton button;
    // The frames are there from construction, without a call to setGIFWithURL.
    ASSERT_EQ(button.gifImages().size(), 4);
    button.setToolTip(QStringLiteral("MLS_BtnRetry"));
    button.startAnimating();
    EXPECT_TRUE(button.isAnimated());
    // The tip is put aside while the button animates, and stopAnimation brings it back.
    EXPECT_TRUE(button.toolTip().isEmpty());
    // Steps the frames by hand, as no event loop runs here to fire a timer. Five steps over four
    // frames go 1, 2, 3, 0, 1, so the index wraps and ends at 1.
    for (int i = 0; i < 5; ++i)
        button.updateImage();
    EXPECT_EQ(button.currentFrameIndex(), 1);
    button.stopAnimation();
    EXPECT_FALSE(button.isAnimated());
    EXPECT_EQ(button.toolTip(), u"MLS_BtnRetry");
}

TEST(AnimationButtonTest, MissingGifStartsNoTimer)
{
    AnimationButton button;
    // A file that cannot be read also drops the bundled frames. With no frame to show,
    // startAnimating leaves the button at rest on index 0.
    button.setGIFWithURL(QUrl::fromLocalFile(QStringLiteral("/nonexistent/wave.gif")));
    EXPECT_TRUE(button.gifImages().isEmpty());
    button.startAnimating();
    EXPECT_FALSE(button.isAnimated());
    EXPECT_EQ(button.currentFrameIndex(), 0);
}

TEST(AnimationButtonTest, HoverOverTheRetryTipDropsTheGradient)
{
    AnimationButton button;
    // The hover rule looks for the localized retry text, so the key goes through the string table
    // first.
    button.setToolTip(StringAdditions::localized(QStringLiteral("MLS_BtnRetry")));
    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QApplication::sendEvent(&button, &enter);
    EXPECT_FALSE(button.showsGradient());
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&button, &leave);
    EXPECT_TRUE(button.showsGradient());
    // While animating the tip is put aside, so hovering changes nothing.
    button.startAnimating();
    QApplication::sendEvent(&button, &enter);
    EXPECT_TRUE(button.showsGradient());
}

TEST(ClickThroughButtonTest, ReleaseOutsideSendsNothing)
{
    ClickThroughButton button;
    button.resize(80, 30);
    int clicks = 0;
    QObject::connect(&button, &QPushButton::clicked, [&] { ++clicks; });
    const auto mouse = [&](QEvent::Type type, QPointF at) {
        // The held buttons differ from the button that changed: on a release the left one is no
        // longer down, so that state is NoButton.
        QMouseEvent event(type, at, button.mapToGlobal(at), Qt::LeftButton,
            type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&button, &event);
    };
    mouse(QEvent::MouseButtonPress, {10, 10});
    // The button is 80 wide, so x = 200 lies outside and the release is no click; the later
    // release at x = 20 lies inside and counts.
    mouse(QEvent::MouseButtonRelease, {200, 10});
    EXPECT_EQ(clicks, 0);
    mouse(QEvent::MouseButtonPress, {10, 10});
    mouse(QEvent::MouseButtonRelease, {20, 10});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(button.focusPolicy(), Qt::NoFocus);
}

TEST(VerticalTextFieldTest, TextSitsHalfWayDown)
{
    CXVerticalTextField field;
    field.setText(QStringLiteral("Centred"));
    // Measures the wrapped text at the field's width of 200; the height of 1000 only leaves room,
    // so that the result is the text's own height.
    const int needed
        = field.fontMetrics().boundingRect(QRect(0, 0, 200, 1000), Qt::TextWordWrap, field.text()).height();
    // The bounds are 20 higher than the text, and half of that goes above it, hence y = 10.
    const QRect title = field.titleRectForBounds(QRect(0, 0, 200, needed + 20));
    EXPECT_EQ(title.y(), 10);
    EXPECT_EQ(title.height(), needed);
    // A field too low for its text keeps its own rectangle.
    EXPECT_EQ(field.titleRectForBounds(QRect(0, 5, 200, 2)), QRect(0, 5, 200, 2));
}

TEST(ButtonFontSizeTest, FontShrinksUntilTheTitleFits)
{
    QPushButton button(QStringLiteral("Fit"));
    button.resize(400, 60);
    // A short title on a wide button reaches the maximum of 18 and goes no further.
    ButtonFontSize::adjustFontSizeToFitForMaxSize(&button, 18);
    EXPECT_EQ(button.font().pointSize(), 18);

    button.setText(QStringLiteral("A title far too long for its button"));
    button.resize(60, 60);
    ButtonFontSize::adjustFontSizeToFitForMaxSize(&button, 18);
    const int size = button.font().pointSize();
    EXPECT_LT(size, 18);
    // Measured in the font the button ended up with, against its width of 60.
    EXPECT_LE(QFontMetrics(button.font()).horizontalAdvance(button.text()), 60);

    // Not even a small size fits into one pixel, and the button then falls back to the
    // application's own font size.
    button.resize(1, 1);
    ButtonFontSize::adjustFontSizeToFitForMaxSize(&button, 18);
    EXPECT_EQ(button.font().pointSize(), QApplication::font().pointSize());
}

TEST(PlaceholderTextViewTest, PlaceholderShowsWhileEmptyAndUnfocused)
{
    // The view is never shown and so has no focus, which leaves its text alone to decide.
    CXPlaceholderTextView view;
    view.setPlaceholderString(QStringLiteral("Type here"));
    EXPECT_TRUE(view.showsPlaceholder());
    view.setPlainText(QStringLiteral("text"));
    EXPECT_FALSE(view.showsPlaceholder());
    EXPECT_EQ(view.document()->documentMargin(), CXPlaceholderTextView::kInset);
}

TEST(CircleViewTest, DomeTouchesTheTopInTheMiddleOnly)
{
    // In a box of 200 by 50 the middle is filled from top to bottom, while points 2 pixels from
    // either upper corner lie outside the curve.
    const QPainterPath dome = TQCircleView::domePath(QSizeF(200, 50));
    EXPECT_TRUE(dome.contains(QPointF(100, 1)));
    EXPECT_TRUE(dome.contains(QPointF(100, 49)));
    EXPECT_FALSE(dome.contains(QPointF(2, 2)));
    EXPECT_FALSE(dome.contains(QPointF(198, 2)));
}

TEST(LeftSideScrollViewTest, ScrollBarMovesToTheLeft)
{
    LeftSideScrollView view;
    view.resize(200, 100);
    auto* content = new QWidget;
    // Far higher than the view's 100 pixels, so there is something to scroll.
    content->resize(180, 1000);
    view.setWidget(content);
    view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    view.show();
    view.setLeftSide(true);
    // Moving the bar may take effect only when pending layout events are handled, so they are
    // processed before its position is read.
    QApplication::processEvents();
    EXPECT_TRUE(view.leftSide());
    // The position is taken in the view's own coordinates: near 0 for a bar on the left, near the
    // width of 200 for one on the right.
    EXPECT_LT(view.verticalScrollBar()->mapTo(&view, QPoint()).x(), 20);
    view.setLeftSide(false);
    QApplication::processEvents();
    EXPECT_GT(view.verticalScrollBar()->mapTo(&view, QPoint()).x(), 150);
}

} // namespace
