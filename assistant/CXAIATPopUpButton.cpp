/*
 * Draws the option button and fits its title into the room left of the arrow square. A new title
 * and a resize both lead to fitTitle, which chooses the point size, while the pointer entering or
 * leaving changes the square's grey.
 */
#include "assistant/CXAIATPopUpButton.h"

#include "foundation/widgets/IconNamed.h"

#include <QFontMetrics>

namespace {
// The title's room is the button's width less these: its left padding, the arrow square's gap and
// the frame.
constexpr int kTitlePadding = 10;
constexpr int kArrowGap = 4;
constexpr int kFrame = 2;
} // namespace

CXAIATPopUpButton::CXAIATPopUpButton(QWidget* parent)
    : CXHoverGestureButton(parent)
    , m_imageView(new QLabel(this))
{
    QFont titleFont = font();
    titleFont.setPointSize(kFontSize);
    setFont(titleFont);
    // The class selector keeps the border and padding off the child label. The right padding is 30
    // + 4 = 34 pixels, so the text stays clear of the square.
    setStyleSheet(QStringLiteral("CXAIATPopUpButton { background: white; color: black; border: 1px solid #787878;"
                                 " border-radius: 4px; text-align: left; padding-left: %1px; padding-right: %2px; }")
                      .arg(kTitlePadding)
                      .arg(kArrowSide + kArrowGap));
    m_imageView->setAlignment(Qt::AlignCenter);
    m_imageView->setPixmap(iconNamed(QStringLiteral("dot")).pixmap(18, 18));
    setArrowBackground(QStringLiteral("#DBDBDB"));
}

void CXAIATPopUpButton::setTitle(const QString& title)
{
    // The text must be set before fitTitle, which measures text().
    setText(title);
    setToolTip(title);
    fitTitle();
}

void CXAIATPopUpButton::resizeEvent(QResizeEvent* event)
{
    CXHoverGestureButton::resizeEvent(event);
    m_imageView->setGeometry(width() - kArrowSide - 1, 1, kArrowSide, kArrowSide);
    fitTitle();
}

void CXAIATPopUpButton::fitTitle()
{
    // A button 200 wide leaves 200 - 10 - 30 - 4 - 2 = 154 pixels.
    const int room = width() - kTitlePadding - kArrowSide - kArrowGap - kFrame;
    QFont titleFont = font();
    int size = kFontSize;
    // Each fit starts again from 18, so a shorter title or a wider button gets its size back.
    // Sizes 18 to 10 are measured; if none fits, the loop ends at 9, which is taken unmeasured.
    for (; size > kMinimumFontSize; --size) {
        titleFont.setPointSize(size);
        if (QFontMetrics(titleFont).horizontalAdvance(text()) <= room)
            break;
    }
    titleFont.setPointSize(size);
    if (titleFont != font())
        setFont(titleFont);
}

void CXAIATPopUpButton::enterEvent(QEnterEvent* event)
{
    CXHoverGestureButton::enterEvent(event);
    setArrowBackground(QStringLiteral("#E3E3E3"));
}

void CXAIATPopUpButton::leaveEvent(QEvent* event)
{
    CXHoverGestureButton::leaveEvent(event);
    setArrowBackground(QStringLiteral("#DBDBDB"));
}

void CXAIATPopUpButton::setArrowBackground(const QString& colour)
{
    // Only the right-hand corners are rounded, as the button's own.
    m_imageView->setStyleSheet(QStringLiteral("background: %1; border-top-right-radius: 4px;"
                                              " border-bottom-right-radius: 4px;")
                                   .arg(colour));
}
