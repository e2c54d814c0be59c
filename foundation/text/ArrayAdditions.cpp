/*
 * Searches a list for a text, turning Qt's -1 for a miss into kNotFound.
 */
#include "foundation/text/ArrayAdditions.h"

namespace ArrayAdditions {

qsizetype indexOfString(const QStringList& array, const QString& string)
{
    const qsizetype index = array.indexOf(string);
    return index < 0 ? kNotFound : index;
}

} // namespace ArrayAdditions
