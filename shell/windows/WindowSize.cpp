#include "shell/windows/WindowSize.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace WindowSize {

void resizeToFit(QWidget* window)
{
    const QRect frame = window->frameGeometry();
    const QScreen* screen = QGuiApplication::screenAt(frame.center());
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
    window->resize(size - (frame.size() - window->size()));
    window->move(visible.center() - QPoint(size.width() / 2, size.height() / 2));
}

QRect preferWindowSizeForVerticalGap(const QWidget* window, unsigned gap)
{
    const QRect frame = window->frameGeometry();
    const QScreen* screen = QGuiApplication::screenAt(frame.center());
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
    const QRect frame = window->frameGeometry();
    const QRect preferred = preferWindowSizeForVerticalGap(window, gap);
    if (preferred == frame)
        return;
    window->resize(preferred.size() - (frame.size() - window->size()));
    if (const QScreen* screen = QGuiApplication::screenAt(frame.center()))
        window->move(screen->availableGeometry().center() - QPoint(preferred.width() / 2, preferred.height() / 2));
}

void center(QWidget* window)
{
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        window->move(screen->availableGeometry().center() - window->rect().center());
}

} // namespace WindowSize
