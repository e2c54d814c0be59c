#include "shell/pairing/QRCodeCoordinator.h"

#include "shell/pairing/QRCodeConnectWindowController.h"

#include <QGuiApplication>
#include <QImage>
#include <QScreen>

QRCodeCoordinator::QRCodeCoordinator(CoordinatorInfos infos)
    : BaseCoordinator(std::move(infos))
{
}

QRCodeConnectWindowController* QRCodeCoordinator::window() const
{
    return qobject_cast<QRCodeConnectWindowController*>(workWindowController());
}

void QRCodeCoordinator::presentWindow()
{
    auto* controller = new QRCodeConnectWindowController(infos().value(CoordinatorInfoKey::kImage).value<QImage>(),
        infos().value(CoordinatorInfoKey::kString).toString());
    setWorkWindowController(controller);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        controller->move(screen->availableGeometry().center() - controller->rect().center());
    controller->exec();
    setWorkWindowController(nullptr);
}

void QRCodeCoordinator::closeWindow()
{
    if (QRCodeConnectWindowController* controller = window())
        controller->closeWindow();
}
