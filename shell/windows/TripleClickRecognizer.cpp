/*
 * Filters the view's mouse presses and counts the left ones that follow each other quickly enough;
 * events are passed on, so the view still handles its clicks.
 */
#include "shell/windows/TripleClickRecognizer.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

TripleClickRecognizer::TripleClickRecognizer(QWidget* view, std::function<void()> action)
    : QObject(view)
    , m_action(std::move(action))
{
    view->installEventFilter(this);
}

bool TripleClickRecognizer::eventFilter(QObject* watched, QEvent* event)
{
    // The second press of a quick pair arrives as a double click.
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick)
        return QObject::eventFilter(watched, event);
    if (static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton)
        return QObject::eventFilter(watched, event);
    const bool inSequence
        = m_sinceLastClick.isValid() && m_sinceLastClick.elapsed() <= QApplication::doubleClickInterval();
    // With a 400 ms interval, presses at 0, 300 and 600 ms count 1, 2, 3; one at 1100 ms starts
    // again at 1.
    m_clicks = inSequence ? m_clicks + 1 : 1;
    m_sinceLastClick.start();
    if (m_clicks == kClicks) {
        // Reset before the action runs, so presses handled inside it start a new count.
        m_clicks = 0;
        m_sinceLastClick.invalidate();
        m_action();
    }
    return QObject::eventFilter(watched, event);
}
