/*
 * Holds blocks back in one first-in, first-out list until no modal window is up. When a block has
 * to wait, an application-wide event filter is installed that reports each window that hides. Such
 * a report queues a look at the list on the main queue, which runs the blocks in order or leaves
 * them for the next hide.
 */
#include "shell/widgets/ModalWindows.h"

#include "platform/core/DispatchQueue.h"
#include "shell/widgets/AlertController.h"

#include <QApplication>
#include <QEvent>
#include <QList>
#include <QWidget>

namespace {

// Hears every window of the application hide while blocks wait.
class HideWatch : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Hide && watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow())
            ModalWindows::modalWindowClosed();
        // False passes the event on to its receiver: the filter listens without swallowing
        // anything.
        return false;
    }
};

struct Waiting {
    QList<std::function<void()>> blocks;
    HideWatch* watch = nullptr;
};

Waiting& waiting()
{
    static Waiting state;
    return state;
}

void runWaitingBlocks()
{
    Waiting& state = waiting();
    // Several hides can each queue a call, so an earlier one may have emptied the list already.
    if (state.blocks.isEmpty() || ModalWindows::modalWindowUp())
        return;
    if (state.watch) {
        qApp->removeEventFilter(state.watch);
        delete state.watch;
        state.watch = nullptr;
    }
    // A block may open a modal window itself: those after it wait again.
    while (!state.blocks.isEmpty() && !ModalWindows::modalWindowUp())
        state.blocks.takeFirst()();
    if (!state.blocks.isEmpty() && !state.watch) {
        state.watch = new HideWatch;
        qApp->installEventFilter(state.watch);
    }
}

} // namespace

namespace ModalWindows {

bool modalWindowUp()
{
    return AlertController::alertWindowVisible() || QApplication::activeModalWidget() != nullptr;
}

void afterModalWindows(std::function<void()> block)
{
    Waiting& state = waiting();
    // A new block joins the list while others wait, even if no modal window is up at that moment,
    // so it cannot overtake them.
    if (state.blocks.isEmpty() && !modalWindowUp()) {
        block();
        return;
    }
    state.blocks.append(std::move(block));
    if (!state.watch) {
        state.watch = new HideWatch;
        qApp->installEventFilter(state.watch);
    }
}

void modalWindowClosed()
{
    // The hide is still being delivered here and the window may still count as modal, so the check
    // is left to a later turn of the main queue.
    if (!waiting().blocks.isEmpty())
        MainQueue::async(runWaitingBlocks);
}

} // namespace ModalWindows
