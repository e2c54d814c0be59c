/*
 * Measures the wrapped text and centres its rectangle, which paintEvent then draws into in place
 * of QLabel's own painting.
 */
#include "shell/widgets/CXVerticalTextField.h"

#include <QFontMetrics>
#include <QPainter>

#include <climits>

CXVerticalTextField::CXVerticalTextField(QWidget* parent)
    : QLabel(parent)
{
}

QRect CXVerticalTextField::titleRectForBounds(const QRect& bounds) const
{
    QRect title = bounds;
    // The practically unlimited height lets the text report its full wrapped height.
    const int needed
        = fontMetrics().boundingRect(QRect(0, 0, bounds.width(), INT_MAX), Qt::TextWordWrap, text()).height();
    // Text needing 20 of 50 points moves down by 15; text that does not fit keeps the whole bounds
    // and starts at the top.
    if (needed < title.height()) {
        title.setHeight(needed);
        title.moveTop(bounds.y() + (bounds.height() - needed) / 2);
    }
    return title;
}

void CXVerticalTextField::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    // Vertical alignment bits are masked out, since the rectangle already sets the vertical
    // position.
    painter.drawText(
        titleRectForBounds(contentsRect()), Qt::TextWordWrap | (alignment() & Qt::AlignHorizontal_Mask), text());
}
