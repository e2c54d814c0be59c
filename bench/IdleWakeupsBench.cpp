// The paired program at rest: how often its main thread wakes per minute while nothing happens (the
// tool bar alone, the pen paired, no text coming), read from the kernel's count of the thread's
// context switches. The program is started on a private X server against the loopback relay, AI
// service and hub, as a user's session would start it.
//
// The reference is a thread of this process that wakes once a second, counted the same way over the
// same stretch: the ratio says how the program's rest compares with one wake a second (at most 1 is
// the aim). Both must have been counted: the program running and paired, the reference awake.

#include "aiservice/CXAIAsistantPreferenceController.h"
#include "foundation/storage/CXSettingsController.h"
#include "penlink/TQSocketPackageHelper.h"
#include "shell/preferences/PreferenceController.h"
#include "tests/support/AIServicePeer.h"
#include "tests/support/EventLoopWait.h"
#include "tests/support/HubPeer.h"
#include "tests/support/RelayPeer.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QProcess>

#include <atomic>
#include <chrono>
#include <optional>
#include <thread>

#include <sys/syscall.h>
#include <unistd.h>

// Last: Xlib defines names such as None and Bool as macros.
#include "tests/support/ProgramOnDisplay.h"
#include "tests/support/VirtualDisplay.h"

namespace {

constexpr std::chrono::seconds kPatience {60};
// The stretch of rest that is counted; a minute's rate is scaled from it.
constexpr std::chrono::seconds kRest {20};

// The context switches of one thread so far (voluntary and not), from /proc; none when unreadable.
std::optional<qint64> contextSwitches(qint64 process, qint64 thread)
{
    QFile status(QStringLiteral("/proc/%1/task/%2/status").arg(process).arg(thread));
    if (!status.open(QIODevice::ReadOnly))
        return std::nullopt;
    qint64 total = 0;
    int found = 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("voluntary_ctxt_switches:") || line.startsWith("nonvoluntary_ctxt_switches:")) {
            total += line.mid(line.indexOf(':') + 1).trimmed().toLongLong();
            ++found;
        }
    }
    return found == 2 ? std::optional<qint64>(total) : std::nullopt;
}

void BM_PairedIdleWakeupsPerMinute(benchmark::State& state)
{
    VirtualDisplay display;
    if (!VirtualDisplay::isInstalled() || !display.start(QSize(1024, 768))) {
        state.SkipWithError("no private X server (Xvfb)");
        return;
    }
    RelayPeer relay(TQSocketPackageHelper::kDefaultAccessText);
    AIServicePeer service;
    HubPeer hub;
    const QString serial = QStringLiteral("0A1B2C3D4E5F");
    CXSettingsController::sharedInstance().setStringValue(relay.url().toString(), TQSocketPackageHelper::kKeyServerURL);
    CXAIAsistantPreferenceController::setConnectURLLink(service.baseURL().toString());
    PreferenceController::setCurrentDeviceID(serial);
    PreferenceController::setConnectDongleID(serial);
    PreferenceController::setAppGuide(false);
    PreferenceController::setAutoUpdate(false);
    service.scriptVersion(QStringLiteral(LORIMEL_VERSION_TEXT));
    CXSettingsController::sharedInstance().synchronize();

    QProcess program;
    if (!startProgramOnDisplay(program, QStringLiteral(LORIMEL_PROGRAM), display.name())
        || !spinEventLoopUntil(
            [&] { return !relay.receivedRequests(QStringLiteral("APP_SEND_TO_DEVICE")).isEmpty(); }, kPatience)) {
        state.SkipWithError("the program did not pair");
        return;
    }
    const qint64 pid = program.processId();
    // The pairing window's close and the tool bar's first paints settle before the rest is counted.
    (void)runQueuedWork();
    std::this_thread::sleep_for(std::chrono::seconds(2));

    double programPerMinute = 0;
    double referencePerMinute = 0;
    for (auto _ : state) {
        std::atomic<qint64> referenceThread {0};
        std::atomic<bool> resting {true};
        std::thread reference([&] {
            referenceThread = qint64(syscall(SYS_gettid));
            while (resting)
                std::this_thread::sleep_for(std::chrono::seconds(1));
        });
        while (referenceThread == 0)
            std::this_thread::yield();
        const std::optional<qint64> programBefore = contextSwitches(pid, pid);
        const std::optional<qint64> referenceBefore = contextSwitches(getpid(), referenceThread);
        // This process sleeps through the rest: its peers run on their own threads and answer nothing
        // unless asked.
        std::this_thread::sleep_for(kRest);
        const std::optional<qint64> programAfter = contextSwitches(pid, pid);
        const std::optional<qint64> referenceAfter = contextSwitches(getpid(), referenceThread);
        resting = false;
        reference.join();
        if (!programBefore || !programAfter || !referenceBefore || !referenceAfter
            || program.state() != QProcess::Running || *referenceAfter <= *referenceBefore) {
            state.SkipWithError("a thread could not be counted");
            return;
        }
        const double minutes = std::chrono::duration<double, std::ratio<60>>(kRest).count();
        programPerMinute += double(*programAfter - *programBefore) / minutes;
        referencePerMinute += double(*referenceAfter - *referenceBefore) / minutes;
    }
    program.terminate();
    program.waitForFinished(10000);
    const double iterations = double(state.iterations());
    state.counters["wakeups_per_min"] = programPerMinute / iterations;
    state.counters["ref_wakeups_per_min"] = referencePerMinute / iterations;
    state.counters["ratio"] = referencePerMinute > 0 ? programPerMinute / referencePerMinute : 0;
}
BENCHMARK(BM_PairedIdleWakeupsPerMinute)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace
