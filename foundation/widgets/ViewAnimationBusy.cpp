#include "foundation/widgets/ViewAnimationBusy.h"

#include "foundation/widgets/IconNamed.h"

#include <QMouseEvent>
#include <QMutexLocker>
#include <QPointer>
#include <QRecursiveMutex>
#include <QTimer>

#include <algorithm>

namespace {

const char kStateName[] = "ViewAnimationBusyState";
constexpr int kFrameIntervalMs = 1000;
constexpr double kBackdropOpacity = 0.7;

class AnimationState : public QObject {
public:
    explicit AnimationState(QWidget* view)
        : QObject(view)
    {
        setObjectName(QString::fromLatin1(kStateName));
    }

    QRecursiveMutex lock;
    quint64 count = 0;
    QPointer<QWidget> overlay;
    QPointer<QLabel> label;
    QPointer<QTimer> timer;
    int frame = 0; // shown now; 0 before the first tick
};

// Takes every mouse press, so that the controls below cannot be used, and follows the host's size.
class AnimationOverlay : public QWidget {
public:
    explicit AnimationOverlay(QWidget* host)
        : QWidget(host)
    {
        host->installEventFilter(this);
        setAutoFillBackground(true);
        QPalette colours = palette();
        QColor backdrop(QStringLiteral("#B5B5B5"));
        backdrop.setAlphaF(kBackdropOpacity);
        colours.setColor(QPalette::Window, backdrop);
        setPalette(colours);
        setGeometry(host->rect());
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

AnimationState& stateOf(QWidget* view)
{
    auto* state = view->findChild<AnimationState*>(QString::fromLatin1(kStateName), Qt::FindDirectChildrenOnly);
    return state ? *state : *new AnimationState(view);
}

QWidget* prepareanimationView(QWidget* host, AnimationState& state)
{
    auto* overlay = new AnimationOverlay(host);
    const QRect bounds = host->rect();
    const int side = std::max(0, std::min({ViewAnimationBusy::kMaxImageSide, bounds.width() - 2, bounds.height() - 2}));
    auto* image = new QLabel(overlay);
    image->setObjectName(ViewAnimationBusy::kImageViewName);
    image->setGeometry((bounds.width() - side) / 2, (bounds.height() - side) / 2, side, side);
    image->setScaledContents(true);

    auto* label = new QLabel(overlay);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label->setTextInteractionFlags(Qt::NoTextInteraction);
    const int labelWidth = std::max(0, bounds.width() - 40);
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
    QMutexLocker lock(&state.lock);
    if (busy) {
        if (state.count == 0) {
            removeOverlay(state);
            state.overlay = prepareanimationView(view, state);
            if (state.overlay)
                startTimer(state);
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

bool isAnimationBusy(QWidget* view)
{
    if (!view)
        return false;
    AnimationState& state = stateOf(view);
    QMutexLocker lock(&state.lock);
    return state.count > 0;
}

void showBusyMessage(QWidget* view, const QString& message)
{
    if (!view)
        return;
    AnimationState& state = stateOf(view);
    QMutexLocker lock(&state.lock);
    if (state.label)
        state.label->setText(message);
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
