/*
 * Creates the translation window, places it under the tool bar and passes the shell's calls on to
 * it. The base class keeps the current window as a plain widget, and windowController() casts it
 * back to its real type on each call. Closing needs only the plain widget.
 */
#include "translation/panel/TranslationWindowCoordinator.h"

#include "translation/panel/ORVXTranslationWindowController.h"

ORVXTranslationWindowController* TranslationWindowCoordinator::windowController() const
{
    // The cast gives null both when no window is set and when the widget is of another class, so
    // callers test the result.
    return qobject_cast<ORVXTranslationWindowController*>(workWindowController());
}

void TranslationWindowCoordinator::presentWindow()
{
    auto* window = new ORVXTranslationWindowController(superWindow());
    setWorkWindowController(window);
    // The delegate is handed over before show(), so it is in place when the window appears.
    // Setting another one later affects only the next window presented.
    window->setDelegate(m_delegate);
    window->show();
    // QRect's bottom is the last row inside the rectangle, hence the added 1: a frame with top 100
    // and height 40 has bottom 139, and the window starts at 140. Without a super window the
    // position is (0, 0).
    const QPoint bottomLeft = superWindow() ? superWindow()->frameGeometry().bottomLeft() + QPoint(0, 1) : QPoint();
    moveTranslationWindow(*window, bottomLeft);
}

void TranslationWindowCoordinator::moveTranslationWindow(QWidget& window, const QPoint& toolWindowBottomLeft)
{
    // y grows downwards here: the window's top edge meets the tool bar's bottom edge.
    window.move(toolWindowBottomLeft);
}

void TranslationWindowCoordinator::closeWindow()
{
    if (QWidget* window = workWindowController())
        window->close();
}

bool TranslationWindowCoordinator::isAnimationBusy() const
{
    const ORVXTranslationWindowController* window = windowController();
    return window && window->isAnimationBusy();
}

void TranslationWindowCoordinator::insertSourceText(const QString& text)
{
    if (ORVXTranslationWindowController* window = windowController())
        window->insertSourceText(text);
}

bool TranslationWindowCoordinator::hasText() const
{
    const ORVXTranslationWindowController* window = windowController();
    return window && window->hasText();
}

void TranslationWindowCoordinator::requestClickSendBtn()
{
    if (ORVXTranslationWindowController* window = windowController())
        window->requestClickSendBtn();
}
