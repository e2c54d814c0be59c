/*
 * Gives a white widget the outline of a dome: each resize sets a mask from the new size, and
 * painting merely fills the rectangle behind it.
 */
#include "shell/widgets/TQCircleView.h"

#include <QPainter>
#include <QRegion>

TQCircleView::TQCircleView(QWidget* parent)
    : QWidget(parent)
{
}

QPainterPath TQCircleView::domePath(const QSizeF& size)
{
    // For a view of 200 by 50 the centre is (100, 100) and the radius 100: the circle touches the
    // top edge at x = 100 and meets the bottom edge at about x = 13 and 187.
    const double height = size.height();
    const double radius = 2 * height;
    const QPointF centre(size.width() / 2, 2 * height); // one height below the bottom edge
    QPainterPath circle;
    circle.addEllipse(centre, radius, radius);
    QPainterPath bounds;
    bounds.addRect(QRectF(QPointF(), size));
    return circle.intersected(bounds);
}

void TQCircleView::resizeEvent(QResizeEvent* event)
{
    setMask(QRegion(domePath(size()).toFillPolygon().toPolygon()));
    QWidget::resizeEvent(event);
}

void TQCircleView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
}
