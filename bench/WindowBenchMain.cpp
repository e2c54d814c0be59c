// Entry of the benchmark programs that measure windows: a QApplication on the offscreen platform,
// private config and data folders so that nothing written while measuring reaches the user's own,
// the build tree's resources, and no analytics.

#include "shell/analytics/CXMatomoController.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>

int main(int argc, char** argv)
{
    QTemporaryDir home;
    if (!home.isValid())
        return 2;
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/config")).toUtf8());
    qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/data")).toUtf8());
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("LORIMEL_RESOURCES_DIR"))
        qputenv("LORIMEL_RESOURCES_DIR", LORIMEL_RESOURCES_DIR);
    QApplication application(argc, argv);
    CXMatomoController::setEnabled(false);

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
