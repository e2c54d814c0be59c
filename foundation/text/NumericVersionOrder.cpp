/*
 * Walks both texts in step and lets the first difference decide. Where both have a digit, the
 * whole runs are compared as numbers; elsewhere single units are compared. The runs stay text, so
 * a number of any length works without overflow.
 */
#include "foundation/text/NumericVersionOrder.h"

#include <QStringView>

namespace NumericVersionOrder {

int compare(const QString& a, const QString& b)
{
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < a.size() && j < b.size()) {
        if (a.at(i).isDigit() && b.at(j).isDigit()) {
            qsizetype endA = i;
            qsizetype endB = j;
            while (endA < a.size() && a.at(endA).isDigit())
                ++endA;
            while (endB < b.size() && b.at(endB).isDigit())
                ++endB;
            // Leading zeros do not count; then the longer run is the greater number.
            QStringView runA = QStringView(a).mid(i, endA - i);
            QStringView runB = QStringView(b).mid(j, endB - j);
            // The last digit stays, so "000" compares as "0" and not as an empty run.
            while (runA.size() > 1 && runA.front() == u'0')
                runA = runA.mid(1);
            while (runB.size() > 1 && runB.front() == u'0')
                runB = runB.mid(1);
            if (runA.size() != runB.size())
                return runA.size() < runB.size() ? -1 : 1;
            if (const int order = runA.compare(runB); order != 0)
                return order < 0 ? -1 : 1;
            // Equal numbers may differ in length, so each index skips its own run: "1.01" and
            // "1.1" compare equal.
            i = endA;
            j = endB;
            continue;
        }
        if (a.at(i) != b.at(j))
            return a.at(i) < b.at(j) ? -1 : 1;
        ++i;
        ++j;
    }
    // One text is the beginning of the other in value; the one with units left is greater, so
    // "1.2" comes before "1.2.0".
    if (i < a.size())
        return 1;
    return j < b.size() ? -1 : 0;
}

} // namespace NumericVersionOrder
