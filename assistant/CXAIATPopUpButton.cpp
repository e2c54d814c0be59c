#include "assistant/CXAIATPopUpButton.h"

#include "foundation/widgets/IconNamed.h"

CXAIATPopUpButton::CXAIATPopUpButton(QWidget* parent)
    : CXHoverGestureButton(parent)
    , m_imageView(new QLabel(this))
{
    QFont titleFont = font();
    titleFont.setPointSize(kFontSize);
    setFont(titleFont);
    setStyleSheet(QStringLiteral("CXAIATPopUpButton { background: white; color: black; border: 1px solid #787878;"
                                 " border-radius: 4px; text-align: left; padding-left: 10px; padding-right: %1px; }")
                      .arg(kArrowSide + 4));
    m_imageView->setAlignment(Qt::AlignCenter);
    m_imageView->setPixmap(iconNamed(QStringLiteral("dot")).pixmap(18, 18));
    setArrowBackground(QStringLiteral("#DBDBDB"));
}

void CXAIATPopUpButton::resizeEvent(QResizeEvent* event)
{
    CXHoverGestureButton::resizeEvent(event);
    m_imageView->setGeometry(width() - kArrowSide - 1, 1, kArrowSide, kArrowSide);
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
