// Entry of the benchmark programs that need Qt: a QCoreApplication, a private config folder so that
// the settings written while measuring never reach the user's own, and the build tree's resources.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>

int main(int argc, char** argv)
{
    QTemporaryDir config;
    if (!config.isValid())
        return 2;
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    if (qEnvironmentVariableIsEmpty("LORIMEL_RESOURCES_DIR"))
        qputenv("LORIMEL_RESOURCES_DIR", LORIMEL_RESOURCES_DIR);
    QCoreApplication application(argc, argv);

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
