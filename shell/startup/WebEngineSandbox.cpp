#include "shell/startup/WebEngineSandbox.h"

#include <QByteArray>
#include <QtGlobal>

#include <unistd.h>

namespace WebEngineSandbox {

bool runningAsRoot()
{
    return ::geteuid() == 0;
}

bool disableForRoot(bool isRoot)
{
    // A switch the user set (either way) is theirs to keep.
    if (!isRoot || qEnvironmentVariableIsSet(kSwitch))
        return false;
    qputenv(kSwitch, QByteArrayLiteral("1"));
    qInfo("Running as root: the web engine's sandbox is off (%s=1).", kSwitch);
    return true;
}

} // namespace WebEngineSandbox
