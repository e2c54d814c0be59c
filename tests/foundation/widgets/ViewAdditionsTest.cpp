/*
 * Checks the busy overlay that is laid over a widget, and the sizing, colour and numbering helpers
 * for controls. The overlay tests follow one course: setBusy() adds or withdraws a request, the
 * first request brings the overlay with its spinner and label, and the last withdrawal takes it
 * off the view. The remaining tests compare geometry with values taken from the widget's own size
 * hint or font metrics, so they do not depend on the platform's style.
 */
#include "foundation/widgets/BusySpinner.h"
#include "foundation/widgets/ControlAdditions.h"
#include "foundation/widgets/ViewBusy.h"

#include <gtest/gtest.h>

#include <QPushButton>

namespace {

// Finds the spinner by its object name and gives null when there is none. The overlay itself must
// not be null, since the search is called on it.
QWidget* spinnerOf(QWidget* overlay)
{
    return overlay->findChild<QWidget*>(QStringLiteral("BusySpinner"));
}

TEST(ViewBusy, RequestsAreCountedAndTheLastRemovesTheOverlay)
{
    QWidget view;
    view.resize(200, 100);
    EXPECT_FALSE(ViewBusy::isBusy(&view));
    ViewBusy::setBusy(&view, true);
    QWidget* overlay = ViewBusy::busyView(&view);
    ASSERT_NE(overlay, nullptr);
    ViewBusy::setBusy(&view, true);
    // Two requests and one withdrawal leave a count of 1, so the same overlay has to stay.
    ViewBusy::setBusy(&view, false);
    EXPECT_EQ(ViewBusy::busyCount(&view), 1u);
    EXPECT_TRUE(ViewBusy::isBusy(&view));
    EXPECT_EQ(ViewBusy::busyView(&view), overlay);
    EXPECT_EQ(overlay->parentWidget(), &view);
    EXPECT_EQ(overlay->geometry(), view.rect());

    ViewBusy::setBusy(&view, false);
    EXPECT_EQ(ViewBusy::busyCount(&view), 0u);
    EXPECT_EQ(ViewBusy::busyView(&view), nullptr);
    // The overlay is no longer a child of the view, not merely hidden.
    EXPECT_TRUE(view.findChildren<QWidget*>().isEmpty());
    // A withdrawal without a request leaves the count at 0 instead of going below it.
    ViewBusy::setBusy(&view, false);
    EXPECT_EQ(ViewBusy::busyCount(&view), 0u);
}

TEST(ViewBusy, SpinnerSizeFollowsTheView)
{
    // A low view gets a smaller spinner, 18 pixels at a height of 20, so that it still fits; the
    // tall one gets 30.
    for (const auto& [size, side] : {std::pair {QSize(300, 20), 18}, std::pair {QSize(400, 300), 30}}) {
        QWidget view;
        view.resize(size);
        ViewBusy::setBusy(&view, true);
        QWidget* spinner = spinnerOf(ViewBusy::busyView(&view));
        ASSERT_NE(spinner, nullptr);
        EXPECT_EQ(spinner->size(), QSize(side, side));
        EXPECT_EQ(spinner->geometry().center(), view.rect().center());
        EXPECT_TRUE(static_cast<BusySpinner*>(spinner)->isAnimating());
        QLabel* label = ViewBusy::busyMessageLabel(&view);
        ASSERT_NE(label, nullptr);
        // The label leaves 40 pixels of the view's width free: 260 of 300, and 360 of 400.
        EXPECT_EQ(label->width(), size.width() - 40);
        // QRect::bottom() is the last row inside the rectangle, so two rows stay free between
        // spinner and label. In the 300-pixel view the spinner covers rows 135 to 164 and the
        // label starts at 167.
        EXPECT_EQ(label->y(), spinner->geometry().bottom() + 3);
    }
}

// An idle program wakes for nothing: the spinner of an overlay taken off its view, or of a hidden
// window, keeps no timer running; shown again, it turns again.
TEST(ViewBusy, OnlyASpinnerOnTheScreenKeepsItsTimerRunning)
{
    QWidget view;
    view.resize(200, 100);
    view.show();
    ViewBusy::setBusy(&view, true);
    auto* spinner = static_cast<BusySpinner*>(spinnerOf(ViewBusy::busyView(&view)));
    ASSERT_NE(spinner, nullptr);
    EXPECT_TRUE(spinner->isTicking());

    view.hide();
    // Animating is the wish to turn and survives hiding; ticking is the running timer. That is why
    // showing the view again restarts it without another call.
    EXPECT_TRUE(spinner->isAnimating());
    EXPECT_FALSE(spinner->isTicking());
    view.show();
    EXPECT_TRUE(spinner->isTicking());

    // Taken off the view, the overlay is kept for its label; its spinner no longer ticks.
    ViewBusy::setBusy(&view, false);
    EXPECT_FALSE(spinner->isTicking());
}

TEST(ViewBusy, MessagesGoToTheLastLabelEvenAfterTheOverlayLeft)
{
    QWidget view;
    view.resize(200, 100);
    ViewBusy::showBusyMessage(&view, QStringLiteral("nowhere")); // never made: nothing happens
    ViewBusy::setBusy(&view, true);
    ViewBusy::showBusyMessage(&view, QStringLiteral("Loading"));
    QLabel* label = ViewBusy::busyMessageLabel(&view);
    EXPECT_EQ(label->text(), QStringLiteral("Loading"));
    ViewBusy::setBusy(&view, false);
    // The view still knows its last label although the overlay is gone, so a late message changes
    // the text of that same label without showing it.
    ViewBusy::showBusyMessage(&view, QStringLiteral("Late"));
    ASSERT_EQ(ViewBusy::busyMessageLabel(&view), label);
    EXPECT_EQ(label->text(), QStringLiteral("Late"));
    EXPECT_FALSE(label->isVisibleTo(&view));
}

TEST(ControlAdditions, ButtonSizingKeepsTheRightEdge)
{
    QWidget window;
    QPushButton button(QStringLiteral("OK"), &window);
    button.setGeometry(100, 10, 40, 20);
    // Read from the button because the width its title needs depends on font and style.
    const int needed = button.sizeHint().width();
    ButtonFontSize::sizeToFitByRightSideFixedWithMinWidth(&button, needed + 30);
    EXPECT_EQ(button.width(), needed + 30);
    // The right edge starts at 100 + 40 = 140 and must stay there, so x moves left as the button
    // grows.
    EXPECT_EQ(button.x() + button.width(), 140);
    // A minimum below the needed width has no effect; the title still fits.
    ButtonFontSize::sizeToFitByRightSideFixedWithMinWidth(&button, 0);
    EXPECT_EQ(button.width(), needed);
    EXPECT_EQ(button.x() + button.width(), 140);

    ButtonFontSize::setTitleColor(&button, QColor(255, 0, 0), QColor(0, 0, 255));
    ButtonFontSize::setTitleAlignment(&button, Qt::AlignLeft);
    // Colours are written with alpha first: opaque red is #ffff0000, and the blue for the checked
    // state is #ff0000ff.
    EXPECT_TRUE(button.styleSheet().contains(QStringLiteral("#ffff0000")));
    EXPECT_TRUE(button.styleSheet().contains(QStringLiteral(":checked { color: #ff0000ff; }")));
    EXPECT_TRUE(button.styleSheet().contains(QStringLiteral("text-align: left;")));
}

TEST(ControlAdditions, PopUpFitsItsSelectedTitle)
{
    QComboBox popUp;
    popUp.move(5, 6);
    PopUpButtonAdditions::dynamicSizingForFittingContent(&popUp);
    // Without an item there is no title to measure, and the width is a fixed 36; the position is
    // left alone.
    EXPECT_EQ(popUp.width(), 36);
    EXPECT_EQ(popUp.pos(), QPoint(5, 6));
    popUp.addItem(QStringLiteral("A much longer title"));
    PopUpButtonAdditions::dynamicSizingForFittingContent(&popUp);
    EXPECT_EQ(popUp.width(),
        static_cast<int>(std::floor(QFontMetricsF(popUp.font()).boundingRect(popUp.currentText()).width() + 24)));
}

TEST(ControlAdditions, NumberedText)
{
    EXPECT_EQ(TextFieldAdditions::numberingPrefixWithString(QStringLiteral("12. Twelve")), QStringLiteral("12. "));
    EXPECT_EQ(TextFieldAdditions::numberingPrefixWithString(QStringLiteral("-- dash")), QStringLiteral("-- "));
    // The numbering must stand at the start of the text and end with a space, which "1.no" below
    // lacks.
    EXPECT_TRUE(TextFieldAdditions::numberingPrefixWithString(QStringLiteral("Text 1. no")).isEmpty());
    EXPECT_TRUE(TextFieldAdditions::numberingPrefixWithString(QStringLiteral("1.no")).isEmpty());

    QLabel field;
    // A label without numbering text gives the invalid default QSize.
    EXPECT_EQ(TextFieldAdditions::sizeOfNumberingTextWithMaxWidth(&field, 100), QSize());
    TextFieldAdditions::setNumberingText(
        &field, QStringLiteral("1. A line <long> enough to wrap around twice at least"), 4, 2);
    // The text is escaped, so "<long>" is shown as written and not taken as a tag.
    EXPECT_TRUE(field.text().contains(QStringLiteral("&lt;long&gt;")));
    const QSize narrow = TextFieldAdditions::sizeOfNumberingTextWithMaxWidth(&field, 80);
    const QSize wide = TextFieldAdditions::sizeOfNumberingTextWithMaxWidth(&field, 2000);
    // A smaller maximum width wraps the same text into more lines, which makes it taller.
    EXPECT_GT(narrow.height(), wide.height());
    EXPECT_LE(narrow.width(), 80);

    QWidget spinner;
    ProgressIndicatorAdditions::setIndicatorColor(&spinner, QColor(1, 2, 3));
    EXPECT_EQ(spinner.palette().color(QPalette::WindowText), QColor(1, 2, 3));
    // An invalid colour is ignored and the earlier one stays.
    ProgressIndicatorAdditions::setIndicatorColor(&spinner, QColor());
    EXPECT_EQ(spinner.palette().color(QPalette::WindowText), QColor(1, 2, 3));
}

} // namespace
