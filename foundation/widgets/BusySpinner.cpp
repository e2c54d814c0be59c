/*
 * Draws a ring of spokes and turns it by a timer. Starting, stopping, showing and hiding all end
 * in updateTimer, which alone decides whether the timer runs; each tick moves m_step on and asks
 * for a repaint.
 */
#include "foundation/widgets/BusySpinner.h"

#include <QPainter>

namespace {
constexpr int kSpokes = 12;
constexpr int kStepMilliseconds = 80;
} // namespace

BusySpinner::BusySpinner(QWidget* parent)
    : QWidget(parent)
{
    connect(&m_timer, &QTimer::timeout, this, [this] {
        // A full turn takes 12 * 80 = 960 ms.
        m_step = (m_step + 1) % kSpokes;
        update();
    });
}

void BusySpinner::startAnimation()
{
    m_animating = true;
    updateTimer();
}

void BusySpinner::stopAnimation()
{
    m_animating = false;
    updateTimer();
}

void BusySpinner::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    updateTimer();
}

void BusySpinner::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    updateTimer();
}

void BusySpinner::updateTimer()
{
    if (m_animating && isVisible()) {
        // Starting an active timer would restart its interval, so repeated startAnimation calls
        // would delay the next tick.
        if (!m_timer.isActive())
            m_timer.start(kStepMilliseconds);
    } else {
        m_timer.stop();
    }
}

void BusySpinner::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double side = std::min(width(), height());
    painter.translate(width() / 2.0, height() / 2.0);
    QColor colour = palette().color(QPalette::WindowText);
    QPen pen;
    pen.setWidthF(std::max(1.0, side / 10));
    pen.setCapStyle(Qt::RoundCap);
    for (int i = 0; i < kSpokes; ++i) {
        // Spoke m_step is the faintest at 0.15 and the one before it is opaque. With m_step 3,
        // spoke 2 gives (2 + 12 - 3) % 12 = 11, hence 0.15 + 0.85 = 1. Adding kSpokes keeps the
        // remainder from going negative.
        colour.setAlphaF(0.15 + 0.85 * ((i + kSpokes - m_step) % kSpokes) / (kSpokes - 1.0));
        pen.setColor(colour);
        painter.setPen(pen);
        painter.drawLine(QPointF(0, -side / 4), QPointF(0, -side / 2 + pen.widthF()));
        painter.rotate(360.0 / kSpokes);
    }
}
