/*
 * Paints the button entirely by itself: paintEvent draws the plate, then the icon, then the title,
 * and calls no base class painting. The icon decides the layout, since titleRect centres the title
 * without one and puts it after the star otherwise. Title font and rectangles are computed afresh
 * from the current bounds on each paint, so a resize needs no extra bookkeeping.
 */
#include "assistant/CXAIBgColorTransformationButton.h"

#include "foundation/widgets/IconNamed.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

CXAIBgColorTransformationButton::CXAIBgColorTransformationButton(QWidget* parent)
    : CXHoverGestureButton(parent)
{
    setIcon(iconNamed(QStringLiteral("ic-star")));
    setFlat(true);
    setMinimumHeight(2 * kCornerRadius);
}

void CXAIBgColorTransformationButton::setShowStar(bool show)
{
    m_showStar = show;
    if (!show)
        setIcon(QIcon());
    update();
}

// Shared by titleRect and paintEvent, so that the title is measured in the font it is drawn in.
QFont CXAIBgColorTransformationButton::titleFont() const
{
    QFont bold = font();
    bold.setPointSize(kTitleFontSize);
    bold.setBold(true);
    return bold;
}

QRectF CXAIBgColorTransformationButton::starRect() const
{
    // Dividing by 2.0 keeps the half pixel of an odd height; paintEvent rounds it when it draws
    // the icon.
    return {kStarX, (height() - kStarSide) / 2.0, double(kStarSide), double(kStarSide)};
}

QRectF CXAIBgColorTransformationButton::titleRect() const
{
    if (m_btnTitle.isEmpty())
        return {};
    const QSizeF size = QFontMetricsF(titleFont()).size(Qt::TextSingleLine, m_btnTitle);
    // In a button 200 wide, a title 60 wide starts at 70 without an icon, and at 22.5 + 24 + 5 =
    // 51.5 with one.
    const double x = icon().isNull() ? (width() - size.width()) / 2 : starRect().right() + kTitleGap;
    return {QPointF(x, (height() - size.height()) / 2), size};
}

void CXAIBgColorTransformationButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath plate;
    plate.addRoundedRect(QRectF(rect()), kCornerRadius, kCornerRadius);
    if (isEnabled()) {
        // Ninety degrees: from the bottom edge up to the top.
        QLinearGradient gradient(0, height(), 0, 0);
        gradient.setColorAt(0, QColor(QStringLiteral("#4B6CD1")));
        gradient.setColorAt(1, QColor(QStringLiteral("#7D50A0")));
        painter.fillPath(plate, gradient);
    } else {
        painter.fillPath(plate, QColor(QStringLiteral("#CFCFCF")));
    }
    if (!icon().isNull())
        icon().paint(&painter, starRect().toRect());
    if (!m_btnTitle.isEmpty()) {
        painter.setFont(titleFont());
        painter.setPen(Qt::white);
        painter.drawText(titleRect(), Qt::AlignLeft | Qt::AlignVCenter, m_btnTitle);
    }
}

void CXAIBgColorTransformationButton::enterEvent(QEnterEvent* event)
{
    if (isEnabled())
        setCursor(Qt::PointingHandCursor);
    QPushButton::enterEvent(event);
}

void CXAIBgColorTransformationButton::leaveEvent(QEvent* event)
{
    if (isEnabled())
        setCursor(Qt::ArrowCursor);
    QPushButton::leaveEvent(event);
}
