/*
 * Puts the web engine's variables into the process environment: the sandbox switch for root first,
 * then the kEngineVariables entries.
 */
#include "shell/startup/WebEngineEnvironment.h"

#include "shell/startup/WebEngineSandbox.h"

#include <QByteArray>
#include <QtGlobal>

namespace WebEngineEnvironment {

void prepare(bool isRoot)
{
    WebEngineSandbox::disableForRoot(isRoot);
    for (const auto& [name, value] : kEngineVariables)
        qputenv(name, QByteArray(value));
}

} // namespace WebEngineEnvironment
