/*
 * Lays the overlay with its looping image over a widget and drives the loop by a timer.
 * setAnimationBusy gives CountedOverlay::countRequest two callbacks: one builds the overlay and
 * starts the timer, the other stops the timer and disposes of the overlay. Both work on the
 * widget's AnimationState, which the queries read too. Image, message line and timer are children
 * of the overlay and go when it is deleted.
 */
#include "foundation/widgets/ViewAnimationBusy.h"

#include "foundation/widgets/CountedOverlay.h"
#include "foundation/widgets/IconNamed.h"

#include <QMutexLocker>
#include <QPointer>
#include <QRecursiveMutex>
#include <QTimer>

#include <algorithm>

namespace {

// A name other than ViewBusy's keeps the two states apart, so one widget can carry both
// indicators, each with its own count.
const QString kStateName = QStringLiteral("ViewAnimationBusyState");
constexpr int kFrameIntervalMs = 1000;
constexpr double kBackdropOpacity = 0.7;

class AnimationState : public CountedOverlay::State {
public:
    explicit AnimationState(QWidget* view)
        : State(view, kStateName)
    {
    }

    QPointer<QTimer> timer;
    int frame = 0; // shown now; 0 before the first tick
};

AnimationState& stateOf(QWidget* view)
{
    return CountedOverlay::stateOf<AnimationState>(view, kStateName);
}

QWidget* prepareanimationView(QWidget* host, AnimationState& state)
{
    QColor backdrop(QStringLiteral("#B5B5B5"));
    backdrop.setAlphaF(kBackdropOpacity);
    auto* overlay = new CountedOverlay::Overlay(host, backdrop);
    const QRect bounds = host->rect();
    // Stays within the host by two pixels and never drops below 0. A 400 by 300 host gives a side
    // of 170 and puts the image at (115, 65).
    const int side = std::max(0, std::min({ViewAnimationBusy::kMaxImageSide, bounds.width() - 2, bounds.height() - 2}));
    auto* image = new QLabel(overlay);
    image->setObjectName(ViewAnimationBusy::kImageViewName);
    image->setGeometry((bounds.width() - side) / 2, (bounds.height() - side) / 2, side, side);
    image->setScaledContents(true);

    auto* label = new QLabel(overlay);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label->setTextInteractionFlags(Qt::NoTextInteraction);
    const int labelWidth = std::max(0, bounds.width() - 40);
    // QRect::bottom() is the last row inside the rectangle, hence the + 1; the 2 is the gap. In
    // the 400 by 300 host the line starts at 234 + 3 = 237.
    label->setGeometry((bounds.width() - labelWidth) / 2, image->geometry().bottom() + 1 + 2, labelWidth, 60);
    state.label = label;

    overlay->raise();
    overlay->show();
    return overlay;
}

void startTimer(AnimationState& state)
{
    auto* image = state.overlay->findChild<QLabel*>(ViewAnimationBusy::kImageViewName);
    if (!image)
        return;
    auto* timer = new QTimer(state.overlay);
    state.frame = 0;
    QObject::connect(timer, &QTimer::timeout, image, [&state, image, counter = 1]() mutable {
        // After frame 5 the counter is 6, which becomes 0 here and then 1, so the loop never asks
        // for an image 0.
        counter %= ViewAnimationBusy::kFrameCount + 1;
        if (counter == 0)
            counter = 1;
        const int side = image->width();
        image->setPixmap(iconNamed(QStringLiteral("img_loading_%1").arg(counter)).pixmap(side, side));
        state.frame = counter;
        ++counter;
    });
    timer->start(kFrameIntervalMs);
    state.timer = timer;
}

void removeOverlay(AnimationState& state)
{
    // deleteLater leaves the overlay and its timer alive until the event loop gets to them, so the
    // timer is stopped at once and the pointers are cleared by hand.
    if (state.timer)
        state.timer->stop();
    if (state.overlay) {
        state.overlay->hide();
        state.overlay->deleteLater();
    }
    state.overlay = nullptr;
    state.timer = nullptr;
    state.frame = 0;
}

} // namespace

namespace ViewAnimationBusy {

void setAnimationBusy(QWidget* view, bool busy)
{
    if (!view)
        return;
    AnimationState& state = stateOf(view);
    CountedOverlay::countRequest(
        state, busy,
        [view, &state]() -> QWidget* {
            QWidget* overlay = prepareanimationView(view, state);
            // Must be set before startTimer, which finds the image through state.overlay and makes
            // the overlay the timer's parent.
            state.overlay = overlay;
            startTimer(state);
            return overlay;
        },
        [&state] { removeOverlay(state); });
}

bool isAnimationBusy(QWidget* view)
{
    return view && CountedOverlay::isCounted(stateOf(view));
}

void showBusyMessage(QWidget* view, const QString& message)
{
    if (view)
        CountedOverlay::showMessage(stateOf(view), message);
}

QWidget* animationView(QWidget* view)
{
    if (!view)
        return nullptr;
    AnimationState& state = stateOf(view);
    QMutexLocker lock(&state.lock);
    return state.count > 0 ? state.overlay.data() : nullptr;
}

int currentFrame(QWidget* view)
{
    if (!view)
        return 0;
    AnimationState& state = stateOf(view);
    QMutexLocker lock(&state.lock);
    return state.frame;
}

} // namespace ViewAnimationBusy
