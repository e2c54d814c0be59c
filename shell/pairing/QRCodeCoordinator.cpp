/*
 * Turns the values of the infos into a pairing window, hands it to the base coordinator and shows
 * it without waiting. Closing from outside finds the window again through the base.
 */
#include "shell/pairing/QRCodeCoordinator.h"

#include "shell/pairing/QRCodeConnectWindowController.h"
#include "shell/windows/WindowSize.h"

#include <QImage>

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
    WindowSize::center(controller);
    // Captured by value below, so the closing step does not need this coordinator to exist any
    // more.
    const auto closed = infos().value(CoordinatorInfoKey::kClosedHandler).value<WindowClosedHandler>();
    QObject::connect(controller, &QDialog::finished, controller, [closed] {
        if (closed)
            closed();
    });
    controller->show();
}

void QRCodeCoordinator::closeWindow()
{
    if (QRCodeConnectWindowController* controller = window())
        controller->closeWindow();
}
