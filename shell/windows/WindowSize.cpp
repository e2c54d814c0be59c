#include "shell/windows/WindowSize.h"

#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace WindowSize {

namespace {

QPointer<QWidget>& toolBarSlot()
{
    static QPointer<QWidget> toolBar;
    return toolBar;
}

// Gives the window the frame: the frame's size less what the window manager adds, at its place (a
// window's position is its frame's).
void setFrame(QWidget* window, const QRect& frame)
{
    const QRect current = expectedFrame(window);
    if (frame.size() != current.size())
        window->resize(frame.size() - (current.size() - window->size()));
    window->move(frame.topLeft());
}

// The frame moved clear of the tool bar within the visible area: below the bar, else above it, else
// below it with the height that is left there.
QRect clearOfToolBar(QRect frame, const QRect& visible)
{
    const QWidget* toolBar = toolBarSlot();
    if (!toolBar || !toolBar->isVisible())
        return frame;
    const QRect bar = toolBar->frameGeometry();
    if (!bar.intersects(frame) || !visible.intersects(bar))
        return frame;
    const int below = visible.bottom() - bar.bottom() - kToolBarGap;
    const int above = bar.top() - visible.top() - kToolBarGap;
    if (frame.height() <= below || below >= above) {
        frame.moveTop(bar.bottom() + 1 + kToolBarGap);
        frame.setBottom(std::min(frame.bottom(), visible.bottom()));
    } else {
        frame.moveBottom(bar.top() - 1 - kToolBarGap);
        frame.setTop(std::max(frame.top(), visible.top()));
    }
    return frame;
}

} // namespace

void setToolBar(QWidget* toolBar)
{
    toolBarSlot() = toolBar;
}

QRect expectedFrame(const QWidget* window)
{
    QRect frame = window->frameGeometry();
    const bool titled = window->isWindow() && !window->windowFlags().testFlag(Qt::FramelessWindowHint);
    // The window's position is its frame's: a title bar the window manager adds pushes the content
    // down, so the frame reaches below the window as it stands now.
    if (titled && frame == window->geometry())
        frame.setBottom(frame.bottom() + kTitleBarAllowance);
    return frame;
}

void resizeToFit(QWidget* window)
{
    const QRect frame = expectedFrame(window);
    const QScreen* screen = QGuiApplication::screenAt(window->geometry().center());
    if (!screen)
        return;
    const QRect visible = screen->availableGeometry();
    if (visible.contains(frame))
        return;
    const double width = frame.width();
    const double height = frame.height();
    QSize size;
    if (width > visible.width()) {
        size = QSize(visible.width(), static_cast<int>(std::ceil(height * visible.width() / width)));
    } else {
        size = QSize(static_cast<int>(std::ceil(width * visible.height() / height)), visible.height());
    }
    QRect placed(QPoint(), size);
    placed.moveCenter(visible.center());
    setFrame(window, placed);
}

QRect preferWindowSizeForVerticalGap(const QWidget* window, unsigned gap)
{
    const QRect frame = expectedFrame(window);
    const QScreen* screen = QGuiApplication::screenAt(window->geometry().center());
    if (!screen)
        return frame;
    const QRect visible = screen->availableGeometry();
    if (visible.contains(frame))
        return frame;
    const double width = frame.width();
    const double height = frame.height();
    if (visible.width() < width)
        return {frame.topLeft(), QSize(visible.width(), static_cast<int>(std::ceil(height * visible.width() / width)))};
    return {frame.topLeft(), QSize(frame.width(), std::max(0, visible.height() - static_cast<int>(gap)))};
}

void resizeToFitForVerticalGap(QWidget* window, unsigned gap)
{
    const QRect frame = expectedFrame(window);
    const QRect preferred = preferWindowSizeForVerticalGap(window, gap);
    if (preferred == frame)
        return;
    const QScreen* screen = QGuiApplication::screenAt(window->geometry().center());
    QRect placed(QPoint(), preferred.size());
    placed.moveCenter(screen ? screen->availableGeometry().center() : frame.center());
    setFrame(window, placed);
}

void center(QWidget* window)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect visible = screen->availableGeometry();
    // The size the window shows with, as showing it would make it.
    if (!window->testAttribute(Qt::WA_Resized))
        window->adjustSize();
    QRect frame = expectedFrame(window);
    frame.moveCenter(visible.center());
    const QRect placed = clearOfToolBar(frame, visible);
    setFrame(window, placed);
}

} // namespace WindowSize
