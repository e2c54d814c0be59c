#pragma once

// The order of two version texts as people read them: runs of digits compare as numbers ("1.10" is
// after "1.9"), every other character as itself.

#include <QString>

namespace NumericVersionOrder {

// -1, 0 or 1.
int compare(const QString& a, const QString& b);

} // namespace NumericVersionOrder
