#include "shell/MainWindowController.h"

#include <QGuiApplication>
#include <QScreen>

namespace {
constexpr int kToolBarWidth = 360;
constexpr int kToolBarHeight = 56;
} // namespace

MainWindowController::MainWindowController(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("MainWindow"));
    setWindowTitle(QStringLiteral("AI Lorimel"));
    setFixedSize(kToolBarWidth, kToolBarHeight);
    setAutoFillBackground(true);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.center().x() - kToolBarWidth / 2, area.top() + area.height() / 8);
    }
}
