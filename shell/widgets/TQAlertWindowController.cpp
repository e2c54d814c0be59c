/*
 * Shows a message over a whole screen in a frameless window that takes no input. Each showing
 * first moves the window to the right screen, then lets WindowControllerAdditions lay out the text
 * and its plate as child widgets, while paintEvent fills the background with the stored alpha. The
 * timed form sleeps on the operation queue and returns to the main queue to hide the window and
 * call the completion.
 */
#include "shell/widgets/TQAlertWindowController.h"

#include "platform/core/DispatchQueue.h"
#include "shell/preferences/PreferenceController.h"
#include "shell/widgets/WindowControllerAdditions.h"

#include <QApplication>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QThread>

namespace {

// The text size of a recognition word size.
unsigned fontSizeOfWordSize(qint64 wordSize)
{
    // Numbers other than 0 and 1, negative ones included, get the smallest size.
    switch (wordSize) {
    case 0:
        return 28;
    case 1:
        return 24;
    default:
        return 20;
    }
}

// The tool-bar window, identified by its class so this target need not link the shell's top.
QWidget* toolBarWindow()
{
    // The class is matched by its name as text, so renaming that class means changing the string
    // here too.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->inherits("MainWindowController"))
            return widget;
    }
    return nullptr;
}

QScreen* deepestScreen()
{
    QScreen* deepest = nullptr;
    for (QScreen* screen : QGuiApplication::screens()) {
        // The strict comparison keeps the first of equally deep screens: depths 24, 30 and 30 give
        // the second screen. Without screens the result is null.
        if (!deepest || screen->depth() > deepest->depth())
            deepest = screen;
    }
    return deepest;
}

} // namespace

TQAlertWindowController::TQAlertWindowController()
    : QWidget(nullptr,
        Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowTransparentForInput
            | Qt::WindowDoesNotAcceptFocus)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    updateWindowFrame();
}

TQAlertWindowController::~TQAlertWindowController()
{
    m_operationQueue.cancelAllOperations();
}

TQAlertWindowController& TQAlertWindowController::sharedWindowController()
{
    static TQAlertWindowController* const instance = new TQAlertWindowController;
    return *instance;
}

void TQAlertWindowController::updateWindowFrame()
{
    // The deepest screen is the fallback. It stays when there is no tool bar or when no screen's
    // available area contains the tool bar's centre.
    QScreen* screen = deepestScreen();
    if (QWidget* toolBar = toolBarWindow()) {
        const QPoint centre = toolBar->frameGeometry().center();
        for (QScreen* candidate : QGuiApplication::screens()) {
            if (candidate->availableGeometry().contains(centre)) {
                screen = candidate;
                break;
            }
        }
    }
    if (screen)
        setGeometry(screen->availableGeometry());
}

void TQAlertWindowController::showCenterMsg(const QString& text, double backgroundColorAlpha)
{
    if (text.isEmpty())
        return;
    // Done before the message is laid out, because the text wraps and centres by the window's
    // size, and the tool bar may have changed screens since the last message.
    updateWindowFrame();
    m_backgroundAlpha = backgroundColorAlpha;
    show();
    raise();
    WindowControllerAdditions::showCenterMessage(
        this, text, fontSizeOfWordSize(PreferenceController::wordSizeDefine()));
    // Repaints with the new alpha also when the window was already on screen, where show() changes
    // nothing.
    update();
}

void TQAlertWindowController::showCenterMsg(
    const QString& text, double backgroundColorAlpha, double duration, const std::function<void()>& completion)
{
    showCenterMsg(text, backgroundColorAlpha);
    QPointer<TQAlertWindowController> self(this);
    // The queue is serial, so waits add up: two calls of 2 seconds made together end after about 2
    // and 4 seconds.
    m_operationQueue.addOperationWithBlock([self, duration, completion] {
        // Seconds become milliseconds, 1.5 giving 1500; zero or a negative duration does not wait.
        QThread::msleep(static_cast<unsigned long>(duration > 0 ? duration * 1000 : 0));
        // Widgets belong to the main thread, hence the way back. The completion runs even if the
        // window no longer exists.
        MainQueue::async([self, completion] {
            if (self)
                self->hideCenterMsg();
            if (completion)
                completion();
        });
    });
}

void TQAlertWindowController::hideCenterMsg()
{
    WindowControllerAdditions::hideCenterMessage(this);
    hide();
}

void TQAlertWindowController::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QColor background(Qt::black);
    background.setAlphaF(static_cast<float>(m_backgroundAlpha));
    painter.fillRect(rect(), background);
}
