#include "foundation/storage/LogTimestamp.h"

#include "foundation/text/DateFormat.h"

#include <gtest/gtest.h>

#include <QDateTime>

#include <string>

namespace {

// The stamp must read exactly as the date formatting of the logger's pattern does, across
// seconds, minutes, days, years and the milliseconds' edges.
TEST(LogTimestamp, ReadsAsTheDateFormatterDoes)
{
    LogTimestamp stamp;
    const qint64 starts[] = {0, 999, 1'714'555'805'123, 1'714'555'805'999, 1'714'555'806'000, 1'735'689'599'999,
        1'735'689'600'000, 4'102'444'799'500};
    for (const qint64 milliseconds : starts) {
        const LogTimestamp::Clock::time_point moment {std::chrono::milliseconds(milliseconds)};
        const QString expected = DateFormat::stringWithFormat(
            QDateTime::fromMSecsSinceEpoch(milliseconds), QStringLiteral("yy/MM/dd HH:mm:ss:SSS"));
        EXPECT_EQ(QString::fromStdString(std::string(stamp.at(moment))), expected) << milliseconds;
    }
}

} // namespace
