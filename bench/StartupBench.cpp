// Start-up and pairing, in the program's own process on the offscreen platform.
//
// BM_StartToToolBarShown: from nothing to the tool bar on screen (its view with the pen service's
// handlers, the reachability notifier, the frameless window shown and laid out), against a bare Qt
// window of the same size and flags. Both must end visible at their size.
//
// BM_OpenToPaired: from opening the pairing window for a pen paired before to the pen found and the
// window closed, on the loopback relay, against the relay client's own connect sequence with the
// find-device step on a second loopback relay. Both must end paired.

#include "foundation/storage/CXSettingsController.h"
#include "penlink/ORVPenService.h"
#include "penlink/TQCommHostController.h"
#include "penlink/TQSocketPackageHelper.h"
#include "shell/MainWindowController.h"
#include "shell/pairing/QRCodeConnectWindowController.h"
#include "shell/preferences/PreferenceController.h"
#include "tests/support/EventLoopWait.h"
#include "tests/support/RelayPeer.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <atomic>
#include <chrono>

namespace {

// Only guards against a hang; a busy machine may take long for a pairing.
constexpr std::chrono::seconds kPatience {60};

bool shownAt(const QWidget& window, const QSize& size)
{
    return spinEventLoopUntil([&] { return window.isVisible() && window.size() == size; });
}

void BM_StartToToolBarShown(benchmark::State& state)
{
    double ours = 0;
    double bare = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        bool ok = false;
        QSize size;
        {
            MainWindowController toolBar;
            toolBar.windowDidLoad();
            toolBar.show();
            size = toolBar.size();
            ok = shownAt(toolBar, size);
        }
        ours += double(timer.nsecsElapsed());

        timer.restart();
        bool referenceOk = false;
        {
            QWidget window(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
            window.setFixedSize(size);
            window.show();
            referenceOk = shownAt(window, size);
        }
        bare += double(timer.nsecsElapsed());
        if (!ok || !referenceOk) {
            state.SkipWithError("a window did not come up");
            return;
        }
    }
    state.counters["us"] = benchmark::Counter(ours / 1000.0, benchmark::Counter::kAvgIterations);
    state.counters["ref_us"] = benchmark::Counter(bare / 1000.0, benchmark::Counter::kAvgIterations);
    state.counters["ratio"] = ours / bare;
}
BENCHMARK(BM_StartToToolBarShown)->Iterations(50)->Unit(benchmark::kMillisecond);

void BM_OpenToPaired(benchmark::State& state)
{
    RelayPeer relay(TQSocketPackageHelper::kDefaultAccessText);
    RelayPeer referenceRelay(TQSocketPackageHelper::kDefaultAccessText);
    const QString serial = QStringLiteral("0A1B2C3D4E5F");
    int finished = 0;
    NotificationObserver observer = NotificationCenter::defaultCenter().addObserverForName(
        QRCodeConnectWindowController::kFinishConnection, [&](const Notification&) { ++finished; });
    TQCommHostController reference;

    double ours = 0;
    double bare = 0;
    for (auto _ : state) {
        CXSettingsController::sharedInstance().setStringValue(
            relay.url().toString(), TQSocketPackageHelper::kKeyServerURL);
        PreferenceController::setConnectDongleID(serial);
        ORVPenService::sharedInstance().setInfoModel(std::nullopt);
        const int before = finished;
        QElapsedTimer timer;
        timer.start();
        bool paired = false;
        {
            QRCodeConnectWindowController window(QImage(), serial);
            window.show();
            paired = spinEventLoopUntil([&] { return finished == before + 1 && !window.isVisible(); }, kPatience);
        }
        ours += double(timer.nsecsElapsed());
        ORVPenService::sharedInstance().disconnect();

        CXSettingsController::sharedInstance().setStringValue(
            referenceRelay.url().toString(), TQSocketPackageHelper::kKeyServerURL);
        std::atomic<bool> done {false};
        std::atomic<bool> referencePaired {false};
        timer.restart();
        reference.connectWithDeviceID(
            serial, false, true, [&](const std::optional<TQDeviceInfoModel>& info, const ErrorPtr& error) {
                referencePaired = !error && info.has_value();
                done = true;
            });
        const bool referenceDone = spinEventLoopUntil([&] { return done.load(); }, kPatience);
        bare += double(timer.nsecsElapsed());
        reference.disconnect();
        if (!paired || !referenceDone || !referencePaired) {
            state.SkipWithError(paired ? "the relay client did not pair" : "the pairing window did not pair");
            return;
        }
    }
    state.counters["ms"] = benchmark::Counter(ours / 1e6, benchmark::Counter::kAvgIterations);
    state.counters["ref_ms"] = benchmark::Counter(bare / 1e6, benchmark::Counter::kAvgIterations);
    state.counters["ratio"] = ours / bare;
}
BENCHMARK(BM_OpenToPaired)->Iterations(30)->Unit(benchmark::kMillisecond);

} // namespace

// Widgets need a QApplication; the offscreen platform keeps the measurement off any screen, and a
// private home keeps the settings written here away from the user's.
int main(int argc, char** argv)
{
    QTemporaryDir home;
    if (!home.isValid())
        return 2;
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/config")).toUtf8());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Corvalis"));
    QApplication::setApplicationName(QStringLiteral("AI Lorimel"));

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
