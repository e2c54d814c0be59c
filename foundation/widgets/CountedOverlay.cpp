/*
 * Implements an input-blocking cover for a widget and the counting of busy requests behind it.
 * countRequest drives the change: the first request builds the overlay through the caller's
 * function, further ones only raise the count, and the last release removes it. The other
 * functions read or update the same State under its lock.
 */
#include "foundation/widgets/CountedOverlay.h"

#include <QEvent>
#include <QMouseEvent>

namespace CountedOverlay {

Overlay::Overlay(QWidget* host, const QColor& background)
    : QWidget(host)
{
    host->installEventFilter(this);
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, background);
    setPalette(colours);
    // The filter reports only later resizes, so the first size is set here.
    setGeometry(host->rect());
}

void Overlay::mousePressEvent(QMouseEvent* event)
{
    // An accepted event does not travel on to the host.
    event->accept();
}

void Overlay::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
}

void Overlay::mouseDoubleClickEvent(QMouseEvent* event)
{
    event->accept();
}

bool Overlay::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parent() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    // False lets the host handle its own events as usual.
    return false;
}

State::State(QWidget* view, const QString& name)
    : QObject(view)
{
    setObjectName(name);
}

void countRequest(State& state, bool busy, const std::function<QWidget*()>& build, const std::function<void()>& remove)
{
    QMutexLocker lock(&state.lock);
    if (busy) {
        if (state.count == 0) {
            remove();
            state.overlay = build();
        }
        if (state.overlay)
            ++state.count;
        return;
    }
    // A release too many is ignored; the unsigned count would otherwise wrap round.
    if (state.count == 0)
        return;
    // remove runs while the count is still 1, so isCounted called from within it gives true.
    if (state.count == 1)
        remove();
    --state.count;
}

bool isCounted(State& state)
{
    QMutexLocker lock(&state.lock);
    return state.count > 0;
}

void showMessage(State& state, const QString& message)
{
    QMutexLocker lock(&state.lock);
    if (state.label)
        state.label->setText(message);
}

} // namespace CountedOverlay
