/*
 * Turns an image name into an icon through the main bundle's resource lookup.
 */
#include "foundation/widgets/IconNamed.h"

#include "platform/core/Bundle.h"

QIcon iconNamed(const QString& name)
{
    const QString path = Bundle::mainBundle().pathForResource(name, QStringLiteral("svg"));
    return path.isEmpty() ? QIcon() : QIcon(path);
}
