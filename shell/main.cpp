#include "shell/MainWindowController.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Corvalis"));
    QApplication::setApplicationName(QStringLiteral("AI Lorimel"));
    QApplication::setQuitOnLastWindowClosed(true);

    MainWindowController toolBar;
    toolBar.show();
    return QApplication::exec();
}
