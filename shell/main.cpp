#include "penlink/pairing/QRCodeCoordinator.h"
#include "shell/MainWindowController.h"
#include "shell/startup/AppDelegate.h"
#include "shell/startup/SingleInstance.h"

#include <QApplication>

namespace {

// The "aitq:" link the desktop started the program with; empty when none.
QString linkArgument(const QStringList& arguments)
{
    for (const QString& argument : arguments.mid(1)) {
        if (argument.startsWith(QStringLiteral("aitq:"), Qt::CaseInsensitive))
            return argument;
    }
    return QString();
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Corvalis"));
    QApplication::setApplicationName(QStringLiteral("AI Lorimel"));
    QApplication::setApplicationVersion(QStringLiteral(LORIMEL_VERSION));
    QApplication::setQuitOnLastWindowClosed(false);

    // A second start hands its link to the running program and ends.
    const QString link = linkArgument(QApplication::arguments());
    SingleInstance instance(SingleInstance::defaultName());
    if (instance.sendToRunningInstance(link))
        return 0;

    MainWindowController toolBar;
    ShellWindowServices services;
    services.qrCode = [](const CoordinatorInfos& infos) { return std::make_shared<QRCodeCoordinator>(infos); };
    toolBar.viewModel().setWindowServices(std::move(services));
    AppDelegate delegate(&toolBar);
    toolBar.awakeFromNib();
    toolBar.windowDidLoad();
    delegate.applicationWillFinishLaunching();
    instance.listen([&](const QString& message) {
        if (message.isEmpty())
            toolBar.mainViewControllerDidMaximizeWindow();
        else
            delegate.handleURLEvent(message);
    });
    toolBar.show();
    delegate.applicationDidFinishLaunching();
    if (!link.isEmpty())
        delegate.handleURLEvent(link);
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &delegate, [&] { delegate.applicationWillTerminate(); });
    return QApplication::exec();
}
