#include "foundation/widgets/ViewBusy.h"

#include "foundation/widgets/BusySpinner.h"

#include <QEvent>
#include <QMouseEvent>
#include <QMutexLocker>
#include <QPointer>
#include <QRecursiveMutex>

#include <algorithm>
#include <memory>

namespace {

const char kStateName[] = "ViewBusyState";

// The values the overlay hangs on a view: a child object, so they die with the view.
class BusyState : public QObject {
public:
    explicit BusyState(QWidget* view)
        : QObject(view)
    {
        setObjectName(QString::fromLatin1(kStateName));
    }

    QRecursiveMutex lock;
    quint64 count = 0;
    QPointer<QWidget> overlay;
    QPointer<QLabel> label;
    // The last overlay taken off the view, kept so that its label still takes messages.
    std::unique_ptr<QWidget> retired;
};

// The overlay: takes every mouse press so that nothing beneath is clicked, and follows the view's
// size.
class BusyOverlay : public QWidget {
public:
    explicit BusyOverlay(QWidget* view)
        : QWidget(view)
    {
        view->installEventFilter(this);
        setAutoFillBackground(true);
        QPalette colours = palette();
        colours.setColor(QPalette::Window, QColor::fromRgbF(1, 1, 1, 0.7f));
        setPalette(colours);
        setGeometry(view->rect());
    }

protected:
    void mousePressEvent(QMouseEvent* event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent* event) override { event->accept(); }
    void mouseDoubleClickEvent(QMouseEvent* event) override { event->accept(); }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == parent() && event->type() == QEvent::Resize)
            setGeometry(parentWidget()->rect());
        return false;
    }
};

BusyState& stateOf(QWidget* view)
{
    auto* state = view->findChild<BusyState*>(QString::fromLatin1(kStateName), Qt::FindDirectChildrenOnly);
    return state ? *state : *new BusyState(view);
}

void removeOverlay(BusyState& state)
{
    if (state.overlay) {
        QWidget* view = state.overlay->parentWidget();
        if (view)
            view->removeEventFilter(state.overlay);
        state.overlay->hide();
        state.overlay->setParent(nullptr);
        state.retired.reset(state.overlay);
    }
    state.overlay = nullptr;
}

} // namespace

namespace ViewBusy {

void setBusy(QWidget* view, bool busy)
{
    if (!view)
        return;
    BusyState& state = stateOf(view);
    QMutexLocker lock(&state.lock);
    if (busy) {
        if (state.count == 0) {
            removeOverlay(state);
            state.overlay = prepareBusyView(view);
        }
        if (state.overlay)
            ++state.count;
        return;
    }
    if (state.count == 0)
        return;
    if (state.count == 1)
        removeOverlay(state);
    --state.count;
}

bool isBusy(QWidget* view)
{
    if (!view)
        return false;
    BusyState& state = stateOf(view);
    QMutexLocker lock(&state.lock);
    return state.count > 0;
}

void showBusyMessage(QWidget* view, const QString& message)
{
    if (!view)
        return;
    BusyState& state = stateOf(view);
    QMutexLocker lock(&state.lock);
    if (state.label)
        state.label->setText(message);
}

QWidget* prepareBusyView(QWidget* view)
{
    if (!view)
        return nullptr;
    auto* overlay = new BusyOverlay(view);
    const QRect bounds = view->rect();
    const int side = std::max(0, std::min({bounds.width() - 2, bounds.height() - 2, 30}));
    auto* spinner = new BusySpinner(overlay);
    spinner->setObjectName(QStringLiteral("BusySpinner"));
    spinner->setGeometry((bounds.width() - side) / 2, (bounds.height() - side) / 2, side, side);
    spinner->startAnimation();

    auto* label = new QLabel(overlay);
    label->setObjectName(QStringLiteral("BusyMessageLabel"));
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::NoTextInteraction);
    const int labelWidth = std::max(0, bounds.width() - 40);
    label->setGeometry((bounds.width() - labelWidth) / 2, spinner->geometry().bottom() + 1 + 2, labelWidth, 60);

    overlay->raise();
    overlay->show();
    setBusyMessageLabel(view, label);
    return overlay;
}

quint64 busyCount(QWidget* view)
{
    if (!view)
        return 0;
    BusyState& state = stateOf(view);
    QMutexLocker lock(&state.lock);
    return state.count;
}

void setBusyCount(QWidget* view, quint64 count)
{
    if (!view)
        return;
    BusyState& state = stateOf(view);
    QMutexLocker lock(&state.lock);
    state.count = count;
}

QWidget* busyView(QWidget* view)
{
    if (!view)
        return nullptr;
    BusyState& state = stateOf(view);
    QMutexLocker lock(&state.lock);
    return state.overlay;
}

void setBusyView(QWidget* view, QWidget* overlay)
{
    if (!view)
        return;
    BusyState& state = stateOf(view);
    QMutexLocker lock(&state.lock);
    state.overlay = overlay;
}

QLabel* busyMessageLabel(QWidget* view)
{
    if (!view)
        return nullptr;
    BusyState& state = stateOf(view);
    QMutexLocker lock(&state.lock);
    return state.label;
}

void setBusyMessageLabel(QWidget* view, QLabel* label)
{
    if (!view)
        return;
    BusyState& state = stateOf(view);
    QMutexLocker lock(&state.lock);
    state.label = label;
}

} // namespace ViewBusy
