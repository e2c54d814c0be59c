#pragma once

// What the two counted indicators of a widget share, ViewBusy's overlay and ViewAnimationBusy's
// loading animation: the state each hangs on the widget, the overlay that covers it, and the rule
// by which requests are counted. Main thread only, as every widget; each state has its own
// recursive lock, which the indicators hold for a whole call.

#include <QColor>
#include <QLabel>
#include <QMutexLocker>
#include <QPointer>
#include <QRecursiveMutex>
#include <QWidget>

#include <functional>

namespace CountedOverlay {

// Covers its host, follows the host's size and takes every mouse press, so nothing beneath is clicked.
class Overlay : public QWidget {
public:
    Overlay(QWidget* host, const QColor& background);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// One indicator's values on a widget: a child object named after the indicator, so they die with it.
class State : public QObject {
public:
    State(QWidget* view, const QString& name);

    QRecursiveMutex lock;
    quint64 count = 0;
    QPointer<QWidget> overlay;
    QPointer<QLabel> label;
};

// The widget's state of the indicator that the name stands for, made on first use.
template <class IndicatorState> IndicatorState& stateOf(QWidget* view, const QString& name)
{
    auto* state = view->findChild<IndicatorState*>(name, Qt::FindDirectChildrenOnly);
    return state ? *state : *new IndicatorState(view);
}

// One request, under the state's lock: on with no request counted replaces any overlay (remove) by a
// new one (build), and counts only when one was made; off releases one request, the last with remove.
void countRequest(State& state, bool busy, const std::function<QWidget*()>& build, const std::function<void()>& remove);

// Under the state's lock: whether a request is counted; the message line's text (nothing without one).
bool isCounted(State& state);
void showMessage(State& state, const QString& message);

} // namespace CountedOverlay
