#include "shell/widgets/ApplicationTerminate.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace ApplicationTerminate {

void terminate()
{
    // exit, not quit: quit first sends every window a close, which any of them may ignore.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
}

} // namespace ApplicationTerminate
