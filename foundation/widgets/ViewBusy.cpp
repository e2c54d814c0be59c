/*
 * Covers a widget with a spinner and a message while requests are open, and gives callers direct
 * access to the state behind it. setBusy passes prepareBusyView and removeOverlay to
 * CountedOverlay::countRequest as the ways to make the overlay and to take it off. The plain
 * accessors go through field and setField, which lock the state and touch one member. An overlay
 * taken off is hidden and kept in the state until the next one taken off replaces it.
 */
#include "foundation/widgets/ViewBusy.h"

#include "foundation/widgets/BusySpinner.h"
#include "foundation/widgets/CountedOverlay.h"

#include <QMutexLocker>
#include <QPointer>
#include <QRecursiveMutex>

#include <algorithm>
#include <memory>

namespace {

const QString kStateName = QStringLiteral("ViewBusyState");

class BusyState : public CountedOverlay::State {
public:
    explicit BusyState(QWidget* view)
        : State(view, kStateName)
    {
    }

    // The last overlay taken off the view, kept so that its label still takes messages.
    std::unique_ptr<QWidget> retired;
};

BusyState& stateOf(QWidget* view)
{
    return CountedOverlay::stateOf<BusyState>(view, kStateName);
}

// The accessors of the state's fields, each under the state's lock; a null view has none.
template <class Value, class Field> Value field(QWidget* view, Field CountedOverlay::State::*member)
{
    if (!view)
        return Value {};
    BusyState& state = stateOf(view);
    QMutexLocker lock(&state.lock);
    return state.*member;
}

// The member pointer picks the count, the overlay or the label. Only that member is written; the
// others and the screen stay as they are.
template <class Field, class Value> void setField(QWidget* view, Field CountedOverlay::State::*member, Value value)
{
    if (!view)
        return;
    BusyState& state = stateOf(view);
    QMutexLocker lock(&state.lock);
    state.*member = value;
}

void removeOverlay(BusyState& state)
{
    if (state.overlay) {
        // Has to be read before setParent(nullptr) below, which clears it.
        QWidget* view = state.overlay->parentWidget();
        if (view)
            view->removeEventFilter(state.overlay);
        state.overlay->hide();
        // Cut from the view, the overlay has the unique_ptr as its one owner; as a child it would
        // be deleted with the view as well. The reset deletes the overlay retired before it.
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
    CountedOverlay::countRequest(
        state, busy, [view] { return prepareBusyView(view); }, [&state] { removeOverlay(state); });
}

bool isBusy(QWidget* view)
{
    return view && CountedOverlay::isCounted(stateOf(view));
}

void showBusyMessage(QWidget* view, const QString& message)
{
    if (view)
        CountedOverlay::showMessage(stateOf(view), message);
}

QWidget* prepareBusyView(QWidget* view)
{
    if (!view)
        return nullptr;
    auto* overlay = new CountedOverlay::Overlay(view, QColor::fromRgbF(1, 1, 1, 0.7f));
    const QRect bounds = view->rect();
    // At most 30, and two less than the view's smaller side. A 200 by 100 view gives 30, which
    // puts the spinner at (85, 35) and the label's top at 64 + 3 = 67.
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
    // Only the label is recorded here: for a caller other than setBusy, neither the count nor
    // busyView changes.
    setBusyMessageLabel(view, label);
    return overlay;
}

quint64 busyCount(QWidget* view)
{
    return field<quint64>(view, &CountedOverlay::State::count);
}

void setBusyCount(QWidget* view, quint64 count)
{
    // Overwrites the number alone; no overlay is built or removed, even when it goes to or from 0.
    setField(view, &CountedOverlay::State::count, count);
}

QWidget* busyView(QWidget* view)
{
    return field<QWidget*>(view, &CountedOverlay::State::overlay);
}

void setBusyView(QWidget* view, QWidget* overlay)
{
    setField(view, &CountedOverlay::State::overlay, overlay);
}

QLabel* busyMessageLabel(QWidget* view)
{
    return field<QLabel*>(view, &CountedOverlay::State::label);
}

void setBusyMessageLabel(QWidget* view, QLabel* label)
{
    setField(view, &CountedOverlay::State::label, label);
}

} // namespace ViewBusy
