// The online engines: the Baidu reply formatter on a 1 MB reply, and a Yahoo dictionary look-up
// against a page served on 127.0.0.1. Each runs its reference in the same program on the same input,
// checks that both agree, and reports ours over the reference as "ratio".

#include "dictionary/online/BaiduJsonFormatter.h"
#include "dictionary/online/OnlineEngineHosts.h"
#include "dictionary/online/YahooDictionaryTranslationEngine.h"
#include "foundation/storage/CXSettingsController.h"
#include "platform/system/NetworkReachability.h"
#include "tests/support/WebPagePeer.h"

#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <chrono>
#include <functional>

namespace {

// The reference is averaged over this fixed number of runs, while the library chooses how often
// our side runs.
constexpr int kReferenceRuns = 20;

// Seconds per run of the block, over a few runs.
double secondsPerRun(const std::function<void()>& block)
{
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kReferenceRuns; ++i)
        block();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / kReferenceRuns;
}

// A reply of about 1 MB: a long translation and many example sentence pairs and dictionary entries.
QByteArray oneMegabyteReply()
{
    QJsonArray data;
    QJsonArray pairs;
    QJsonArray items;
    // The three arrays grow by one entry per turn, so the reply holds 6000 of each.
    for (int i = 0; data.size() < 6000; ++i) {
        // The markup characters show whether a text comes through unchanged: the plain loop leaves
        // them as they are, and the formatter's translation must equal its result.
        data.append(
            QJsonObject {{QStringLiteral("dst"), QStringLiteral("translated sentence number %1 <b>&</b>").arg(i)}});
        pairs.append(
            QJsonArray {QJsonArray {QJsonArray {QStringLiteral("word%1").arg(i), 0, 0, 0, QStringLiteral(" ")}},
                QJsonArray {QJsonArray {QStringLiteral("詞%1").arg(i)}}, QStringLiteral("source")});
        items.append(QJsonObject {{QStringLiteral("pos"), QStringLiteral("noun")},
            {QStringLiteral("tr_group"),
                QJsonArray {QJsonObject {{QStringLiteral("tr"), QJsonArray {QStringLiteral("meaning %1").arg(i)}},
                    {QStringLiteral("example"), QJsonArray {QStringLiteral("an example")}}}}}});
    }
    // The sentence pairs go in as a string that itself holds compact JSON, not as a nested array,
    // so reading them takes a second parse.
    const QJsonObject reply {{QStringLiteral("trans_result"), QJsonObject {{QStringLiteral("data"), data}}},
        {QStringLiteral("liju_result"),
            QJsonObject {
                {QStringLiteral("double"), QString::fromUtf8(QJsonDocument(pairs).toJson(QJsonDocument::Compact))}}},
        {QStringLiteral("edict"), QJsonObject {{QStringLiteral("item"), items}}}};
    return QJsonDocument(reply).toJson(QJsonDocument::Compact);
}

// The reference: Qt's JSON parser alone, and a plain loop over the translation's texts.
QString plainTranslation(const QByteArray& reply)
{
    QStringList texts;
    // A missing key or a value of another type yields an empty object or array in Qt, so a
    // malformed reply gives an empty string, not an error.
    for (const QJsonValue& entry :
        QJsonDocument::fromJson(reply).object().value(u"trans_result").toObject().value(u"data").toArray())
        texts.append(entry.toObject().value(u"dst").toString());
    return texts.join(u'\n');
}

// The check compares the translation text alone, while the timed call builds the formatter's
// result for the whole reply. Parsing the bytes is inside the timing on both sides, so the ratio
// shows what formatting costs on top of the parse.
void BM_BaiduReplyFormatter(benchmark::State& state)
{
    const QByteArray reply = oneMegabyteReply();
    const QString reference = plainTranslation(reply);
    if (BaiduJsonFormatter::baiduTranslateTextWithJsonDict(QJsonDocument::fromJson(reply).object()) != reference) {
        state.SkipWithError("the formatter's translation differs from the plain loop's");
        return;
    }
    const double referenceSeconds = secondsPerRun([&] { benchmark::DoNotOptimize(plainTranslation(reply)); });
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        benchmark::DoNotOptimize(BaiduJsonFormatter::baiduResultWithJsonDict(QJsonDocument::fromJson(reply).object()));
    // Wall-clock time of the whole loop over its iterations, the same measure as secondsPerRun, so
    // the two can be divided.
    const double ours = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count()
        / static_cast<double>(state.iterations());
    state.SetBytesProcessed(state.iterations() * reply.size());
    state.counters["ratio"] = ours / referenceSeconds;
}
BENCHMARK(BM_BaiduReplyFormatter)->Unit(benchmark::kMillisecond);

// The write callback for libcurl, which may deliver a page in several pieces, so each is appended.
// The data has no terminating zero, hence the explicit length. Returning anything but the full
// byte count would make libcurl abort the transfer.
size_t appendBody(char* data, size_t size, size_t count, void* body)
{
    static_cast<QByteArray*>(body)->append(data, static_cast<qsizetype>(size * count));
    return size * count;
}

// The reference: one bare libcurl GET of the same page, and the first entry block cut out by hand.
QString bareLookUp(const QByteArray& url)
{
    QByteArray body;
    // A new handle for each call means a new connection each time, so the reference's time
    // includes connecting.
    CURL* easy = curl_easy_init();
    curl_easy_setopt(easy, CURLOPT_URL, url.constData());
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, appendBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &body);
    // The result is not looked at: if nothing arrives the page is empty, the start marker is not
    // found and the function returns an empty string.
    curl_easy_perform(easy);
    curl_easy_cleanup(easy);
    const QString page = QString::fromUtf8(body);
    const qsizetype start = page.indexOf(u"<!-- DSm1 -->");
    const QString end = QStringLiteral("<!-- /DSm1 -->");
    const qsizetype stop = page.indexOf(end, start);
    // Both markers are part of the cut. With the start at 100 and the end marker, 14 characters
    // long, at 300, the length is 300 + 14 - 100 = 214.
    return start < 0 || stop < 0 ? QString() : page.mid(start, stop + end.size() - start);
}

void BM_YahooLookUp(benchmark::State& state)
{
    WebPagePeer peer;
    peer.setPage("/search/dsearch", WebPagePeer::yahooJapanPage({"DSm1"}));
    // Points the engine's dictionary host at the local peer; this must come before the first
    // look-up.
    CXSettingsController::sharedInstance().setStringValue(
        peer.origin().toString(), OnlineEngineHosts::kKeyYahooJapanDictionary);
    // Reports the network as reachable whatever the machine's real state, so the benchmark also
    // runs offline.
    NetworkReachability::setFlagsProvider(
        [](const NetworkReachability&) -> std::optional<quint32> { return NetworkReachabilityFlag::kReachable; });
    YahooDictionaryTranslationEngine& engine = YahooDictionaryTranslationEngine::sharedInstance();
    const auto lookUp = [&] {
        return engine.dictionaryWithString(
            QStringLiteral("run"), QStringLiteral("MLS_English"), QStringLiteral("MLS_Japanese"), nullptr);
    };
    // The bare fetch asks the same peer for the same page, with the word "run" that the engine is
    // given.
    const QByteArray url = peer.origin().toString().toUtf8() + "/search/dsearch?p=run&dic_id=ejje&stype=full&b=1";
    if (lookUp() != bareLookUp(url)) {
        state.SkipWithError("the engine's entries differ from the bare fetch's");
        return;
    }
    // The reference is timed after the comparison, so both sides have already fetched the page
    // once.
    const double referenceSeconds = secondsPerRun([&] { benchmark::DoNotOptimize(bareLookUp(url)); });
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        benchmark::DoNotOptimize(lookUp());
    const double ours = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count()
        / static_cast<double>(state.iterations());
    state.counters["ratio"] = ours / referenceSeconds;
    // Removes the provider set above, so that code running later in this process does not get its
    // fixed answer.
    NetworkReachability::setFlagsProvider({});
}
BENCHMARK(BM_YahooLookUp)->Unit(benchmark::kMicrosecond);

} // namespace
