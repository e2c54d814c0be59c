// From a pen message pushed by the loopback relay to the notification the relay client posts on the
// main thread: the client's socket thread, the frame reader (outer frame and the pen's own JSON) and
// the hop to the main queue. The reference is a bare QWebSocket on the main thread that receives the
// same frames from a second loopback relay and parses them the same two levels deep. Both must hand
// over the same texts; the counters give the median and 99th percentile of each and their ratio.

#include "foundation/storage/CXSettingsController.h"
#include "penlink/TQCommHostController.h"
#include "penlink/TQSocketPackageHelper.h"
#include "platform/core/NotificationCenter.h"
#include "tests/support/EventLoopWait.h"
#include "tests/support/RelayPeer.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QWebSocket>

#include <algorithm>
#include <atomic>
#include <vector>

namespace {

QByteArray voiceMessage(int i)
{
    const QJsonObject value {
        {QStringLiteral("mode"), 0}, {QStringLiteral("text"), QStringLiteral("sentence %1").arg(i)}};
    return QJsonDocument(QJsonObject {{QStringLiteral("Type"), 204}, {QStringLiteral("Value"), value}})
        .toJson(QJsonDocument::Compact);
}

// The text of a voice message as the reference reads it: the frame, then the pen's JSON inside it.
QString referenceText(const QString& frame)
{
    const QJsonObject outer = QJsonDocument::fromJson(frame.toUtf8()).object();
    const QJsonObject pen = QJsonDocument::fromJson(outer.value(QLatin1String("Data")).toString().toUtf8()).object();
    return pen.value(QLatin1String("Value")).toObject().value(QLatin1String("text")).toString();
}

double percentile(std::vector<double> samples, double fraction)
{
    std::sort(samples.begin(), samples.end());
    const auto index = static_cast<size_t>(fraction * static_cast<double>(samples.size() - 1));
    return samples[index];
}

void BM_RelayFrameToMainThreadNotification(benchmark::State& state)
{
    RelayPeer relayPeer(TQSocketPackageHelper::kDefaultAccessText);
    RelayPeer referencePeer(TQSocketPackageHelper::kDefaultAccessText);
    CXSettingsController::sharedInstance().setStringValue(
        relayPeer.url().toString(), TQSocketPackageHelper::kKeyServerURL);

    QString received;
    NotificationObserver observer = NotificationCenter::defaultCenter().addObserverForName(
        TQCommHostController::kNotificationName, [&](const Notification& notification) {
            received = notification.userInfo.value(TQCommHostController::kKeyContent)
                           .toMap()
                           .value(QStringLiteral("text"))
                           .toString();
        });
    TQCommHostController relay;
    std::atomic<bool> connected {false};
    relay.connectWithDeviceID(QStringLiteral("PEN-BENCH"), false, false,
        [&](const std::optional<TQDeviceInfoModel>&, const ErrorPtr& error) { connected = !error; });

    QWebSocket reference;
    QString referenceReceived;
    QObject::connect(&reference, &QWebSocket::textMessageReceived,
        [&](const QString& frame) { referenceReceived = referenceText(frame); });
    reference.open(referencePeer.url());
    if (!spinEventLoopUntil([&] { return connected.load() && reference.state() == QAbstractSocket::ConnectedState; })) {
        state.SkipWithError("the loopback relays did not connect");
        return;
    }

    std::vector<double> ours;
    std::vector<double> bare;
    int i = 0;
    for (auto _ : state) {
        const QByteArray message = voiceMessage(++i);
        const QString expected = QStringLiteral("sentence %1").arg(i);
        QElapsedTimer timer;

        timer.start();
        relayPeer.pushPenMessage(message);
        const bool ourArrived = spinEventLoopUntil([&] { return received == expected; });
        ours.push_back(static_cast<double>(timer.nsecsElapsed()) / 1000.0);

        timer.restart();
        referencePeer.pushPenMessage(message);
        const bool referenceArrived = spinEventLoopUntil([&] { return referenceReceived == expected; });
        bare.push_back(static_cast<double>(timer.nsecsElapsed()) / 1000.0);

        if (!ourArrived || !referenceArrived) {
            state.SkipWithError("a message was lost or changed on its way");
            return;
        }
    }
    state.counters["median_us"] = percentile(ours, 0.5);
    state.counters["p99_us"] = percentile(ours, 0.99);
    state.counters["ref_median_us"] = percentile(bare, 0.5);
    state.counters["ref_p99_us"] = percentile(bare, 0.99);
    state.counters["median_ratio"] = percentile(ours, 0.5) / percentile(bare, 0.5);
    relay.disconnect();
}
BENCHMARK(BM_RelayFrameToMainThreadNotification)->Iterations(2000)->Unit(benchmark::kMicrosecond);

} // namespace
