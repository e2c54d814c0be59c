// Entry of the benchmark programs that need Qt: a QCoreApplication, a private home with its own XDG
// folders so that the settings and files written while measuring (also by a program a benchmark
// starts, which inherits them) never reach the user's own, and the build tree's resources.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

int main(int argc, char** argv)
{
    QTemporaryDir home;
    if (!home.isValid())
        return 2;
    qputenv("HOME", home.path().toUtf8());
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"}) {
        const QString path = home.path() + u'/' + QString::fromLatin1(name);
        QDir().mkpath(path);
        qputenv(name, path.toUtf8());
    }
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
