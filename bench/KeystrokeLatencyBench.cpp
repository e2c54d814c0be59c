// From a final voice text handed to the tool bar's view model to the paste it makes in another
// application's window: the delivery's decision, the clipboard, the scripts-folder and key-press
// checks, the hop to a background thread, reading and parsing the paste script and the XTEST key
// presses, until a plain X11 text window on a private Xvfb has pasted the text. The reference puts the
// same text on the clipboard and sends the same Control-V through bare XTEST calls on an open display
// connection. Both must paste the same texts; the counters give the median and 99th percentile of
// each and their ratio.
//
// The program has its own entry: the delivery needs a QApplication (the clipboard) and a display.

#include "platform/core/Bundle.h"
#include "shell/analytics/CXMatomoController.h"
#include "shell/coordination/MainWindowViewModel.h"
#include "shell/delivery/AppleScriptUserAuthenticationController.h"
#include "shell/delivery/KeyPressScripts.h"
#include "tests/support/VirtualDisplay.h"
#include "tests/support/XTextWindow.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QClipboard>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <algorithm>
#include <vector>

namespace {

using Scripts = AppleScriptUserAuthenticationController;

double percentile(std::vector<double> samples, double fraction)
{
    std::sort(samples.begin(), samples.end());
    const auto index = static_cast<size_t>(fraction * static_cast<double>(samples.size() - 1));
    return samples[index];
}

// Turns this process's events and reads the window without sleeping, so that neither side waits
// on a timer; false when the text did not arrive within seconds.
bool waitForPaste(XTextWindow& window, const QString& expected)
{
    QDeadlineTimer deadline(5000);
    while (window.text() != expected) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents();
        if (!window.readEvents())
            QThread::yieldCurrentThread();
    }
    return true;
}

bool prepareScriptsFolder()
{
    bool prepared = false;
    Scripts::prepareDataWithCompletion([&](const ErrorPtr&) { prepared = true; });
    QDeadlineTimer deadline(5000);
    while (!prepared && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    // The scripts the user's grant would copy, without its messages.
    for (const QString& name : KeyPressScripts::currentScriptNames()) {
        QFile::copy(Bundle::mainBundle().pathForResource(name, QString()),
            Scripts::applicationScriptDirectoryPath() + u'/' + name);
    }
    return Scripts::appleScriptAuthenticationState();
}

void BM_FinalTextToKeystroke(benchmark::State& state)
{
    XTextWindow window([] { return QApplication::clipboard()->text(); });
    Display* reference = XOpenDisplay(nullptr);
    if (!window.open() || !reference || !prepareScriptsFolder()) {
        state.SkipWithError("no display with XTEST, or no scripts folder");
        return;
    }
    const KeyCode control = XKeysymToKeycode(reference, XK_Control_L);
    const KeyCode v = XKeysymToKeycode(reference, XK_v);
    MainWindowViewModel model;

    std::vector<double> ours;
    std::vector<double> bare;
    int i = 0;
    for (auto _ : state) {
        const QString text = QStringLiteral("sentence %1 from the pen").arg(++i);
        QElapsedTimer timer;

        window.clear();
        timer.start();
        model.sendStringToCurrentActivatedApplication(text);
        const bool ourArrived = waitForPaste(window, text);
        ours.push_back(static_cast<double>(timer.nsecsElapsed()) / 1000.0);

        window.clear();
        timer.restart();
        QApplication::clipboard()->setText(text);
        XTestFakeKeyEvent(reference, control, True, CurrentTime);
        XTestFakeKeyEvent(reference, v, True, CurrentTime);
        XTestFakeKeyEvent(reference, v, False, CurrentTime);
        XTestFakeKeyEvent(reference, control, False, CurrentTime);
        XSync(reference, False);
        const bool referenceArrived = waitForPaste(window, text);
        bare.push_back(static_cast<double>(timer.nsecsElapsed()) / 1000.0);

        if (!ourArrived || !referenceArrived) {
            state.SkipWithError("a text was not pasted, or pasted changed");
            break;
        }
    }
    XCloseDisplay(reference);
    if (ours.empty())
        return;
    state.counters["median_us"] = percentile(ours, 0.5);
    state.counters["p99_us"] = percentile(ours, 0.99);
    state.counters["ref_median_us"] = percentile(bare, 0.5);
    state.counters["ref_p99_us"] = percentile(bare, 0.99);
    state.counters["median_ratio"] = percentile(ours, 0.5) / percentile(bare, 0.5);
}
BENCHMARK(BM_FinalTextToKeystroke)->Iterations(500)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    // Private data and config folders keep the scripts and settings away from the user's own.
    QTemporaryDir home;
    if (!home.isValid())
        return 2;
    qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/data")).toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/config")).toUtf8());
    qputenv("QT_QPA_PLATFORM", "offscreen");
    VirtualDisplay display;
    if (!display.start()) {
        qWarning("%s", qPrintable(display.failure()));
        return 1;
    }
    QApplication application(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Corvalis"));
    QApplication::setApplicationName(QStringLiteral("AI Lorimel"));
    CXMatomoController::setEnabled(false);

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
