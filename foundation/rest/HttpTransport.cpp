#include "foundation/rest/HttpTransport.h"

#include "foundation/rest/UrlError.h"

#include <QStringDecoder>

#include <curl/curl.h>

#include <array>
#include <chrono>
#include <memory>
#include <mutex>

namespace HttpTransport {

namespace {

constexpr int kPollMilliseconds = 50;

// The connection cache (with name look-ups and TLS sessions) that every transfer shares, so that a
// request finds the connection the previous one to that host left open.
class SharedConnections {
public:
    static CURLSH* handle()
    {
        // Never destroyed: a transfer may still run on a worker thread while the program ends.
        static auto* const shared = new SharedConnections;
        return shared->m_share;
    }

private:
    SharedConnections()
        : m_share(curl_share_init())
    {
        curl_share_setopt(m_share, CURLSHOPT_LOCKFUNC, lock);
        curl_share_setopt(m_share, CURLSHOPT_UNLOCKFUNC, unlock);
        curl_share_setopt(m_share, CURLSHOPT_USERDATA, this);
        for (const curl_lock_data data : {CURL_LOCK_DATA_CONNECT, CURL_LOCK_DATA_DNS, CURL_LOCK_DATA_SSL_SESSION})
            curl_share_setopt(m_share, CURLSHOPT_SHARE, data);
    }

    static void lock(CURL*, curl_lock_data data, curl_lock_access, void* self)
    {
        static_cast<SharedConnections*>(self)->m_locks.at(static_cast<size_t>(data)).lock();
    }
    static void unlock(CURL*, curl_lock_data data, void* self)
    {
        static_cast<SharedConnections*>(self)->m_locks.at(static_cast<size_t>(data)).unlock();
    }

    CURLSH* m_share;
    std::array<std::mutex, CURL_LOCK_DATA_LAST> m_locks; // one per kind of shared data
};

// UTF-8 decoded piece by piece, as the bytes arrive; it tells whether the bytes so far end inside a
// character, which no whole text does.
class Utf8Text : public QStringDecoder {
public:
    Utf8Text()
        : QStringDecoder(QStringDecoder::Utf8)
    {
    }
    bool endsInsideACharacter() const { return state.remainingChars != 0; }
};

struct Transfer {
    CURL* easy;
    HttpResponse* response;
    qint64 maximumBodySize;
    bool bodyAsText;
    const std::function<void(QStringView)>* textSink; // none: the text is kept in the response
    curl_off_t bytesSeen = 0;
    qint64 bodySize = 0; // bytes of a successful body, whether kept as bytes or as text
    bool bodyTooLarge = false;
    bool errorBodyCut = false; // the head of an error reply was kept and the rest not read
    Utf8Text decoder {};
};

bool isSuccessStatus(long status)
{
    return status >= 200 && status <= 299;
}

// The body's announced size, when the peer announced one within the cap: the buffer is made that
// size at once rather than doubled as the bytes come, which would hold up to twice the body. A body
// sent compressed announces less than it inflates to, and grows from there. A peer that announces the
// cap and then stalls costs address space only: the allocator maps a buffer this large and its pages
// are touched only as the bytes arrive.
qint64 announcedBodySize(const Transfer& transfer)
{
    bool known = false;
    const qint64 size = httpHeaderValue(transfer.response->headers, "Content-Length").toLongLong(&known);
    return known && size > 0 && size <= transfer.maximumBodySize ? size : 0;
}

// Keeps the bytes of a successful body as they come: as bytes, or as text with the bytes let go.
void keepBody(Transfer& transfer, QByteArrayView bytes)
{
    HttpResponse& response = *transfer.response;
    const bool first = transfer.bodySize == 0;
    transfer.bodySize += bytes.size();
    if (!transfer.bodyAsText) {
        if (first)
            response.body.reserve(announcedBodySize(transfer));
        response.body.append(bytes);
        return;
    }
    const bool sunk = transfer.textSink != nullptr && *transfer.textSink;
    if (first) {
        // A character takes at least one byte, so the text has no more units than the body has bytes.
        response.text = QString();
        if (!sunk)
            response.text->reserve(announcedBodySize(transfer));
    }
    if (!response.text)
        return; // not UTF-8: the rest is read only to end the reply in good order
    const QString text = transfer.decoder(bytes);
    if (transfer.decoder.hasError())
        response.text.reset();
    else if (sunk)
        (*transfer.textSink)(text);
    else
        response.text->append(text);
}

size_t onBody(char* data, size_t size, size_t count, void* context)
{
    auto* transfer = static_cast<Transfer*>(context);
    const auto bytes = static_cast<qint64>(size * count);
    QByteArray& body = transfer->response->body;
    transfer->bytesSeen += bytes;
    long status = 0;
    curl_easy_getinfo(transfer->easy, CURLINFO_RESPONSE_CODE, &status);
    if (!isSuccessStatus(status)) {
        const qint64 room = HttpRequest::kErrorBodyHeadSize - body.size();
        body.append(data, static_cast<qsizetype>(qMin(room, bytes)));
        if (bytes < room)
            return size * count;
        transfer->errorBodyCut = true;
        return CURL_WRITEFUNC_ERROR;
    }
    // The bytes come here after any content encoding is undone, so the cap counts inflated bytes.
    if (transfer->bodySize + bytes > transfer->maximumBodySize) {
        transfer->bodyTooLarge = true;
        body = QByteArray();
        transfer->response->text.reset();
        return CURL_WRITEFUNC_ERROR;
    }
    keepBody(*transfer, QByteArrayView(data, static_cast<qsizetype>(bytes)));
    return size * count;
}

size_t onHeader(char* data, size_t size, size_t count, void* context)
{
    auto* transfer = static_cast<Transfer*>(context);
    transfer->bytesSeen += static_cast<curl_off_t>(size * count);
    readHttpHeaderLine(transfer->response->headers, QByteArrayView(data, static_cast<qsizetype>(size * count)));
    return size * count;
}

void ensureCurlInitialised()
{
    static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    Q_UNUSED(initialised);
}

// CURL and CURLM are both void, so each handle kind gets its own deleter.
struct EasyDeleter {
    void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};
struct MultiDeleter {
    void operator()(CURLM* multi) const { curl_multi_cleanup(multi); }
};
struct ListDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

void setMethodAndBody(CURL* easy, const HttpRequest& request)
{
    if (request.method == "GET") {
        curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    } else if (request.method == "HEAD") {
        curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
    } else {
        curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, request.method.constData());
    }
    if (!request.body.isEmpty()) {
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, request.body.constData());
    } else if (request.method == "POST" || request.method == "PUT" || request.method == "PATCH") {
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(0));
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, "");
    }
}

// Runs the transfer, stopping it when it is cancelled, has been idle longer than the time-out or has
// run past its deadline.
CURLcode run(
    CURLM* multi, CURL* easy, Transfer& transfer, const HttpRequest& request, const std::function<bool()>& cancelled)
{
    using Clock = std::chrono::steady_clock;
    const auto idleLimit = std::chrono::duration<double>(request.timeoutInterval);
    const auto deadline = Clock::now()
        + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(request.deadlineInterval));
    auto lastActivity = Clock::now();
    curl_off_t lastBytes = 0;
    curl_multi_add_handle(multi, easy);
    CURLcode result = CURLE_OK;
    for (;;) {
        int running = 0;
        if (curl_multi_perform(multi, &running) != CURLM_OK) {
            result = CURLE_FAILED_INIT;
            break;
        }
        if (running == 0) {
            int queued = 0;
            CURLMsg* message = curl_multi_info_read(multi, &queued);
            result = message && message->msg == CURLMSG_DONE ? message->data.result : CURLE_GOT_NOTHING;
            break;
        }
        if (cancelled && cancelled()) {
            result = CURLE_ABORTED_BY_CALLBACK;
            break;
        }
        curl_off_t uploaded = 0;
        curl_easy_getinfo(easy, CURLINFO_SIZE_UPLOAD_T, &uploaded);
        const curl_off_t bytes = transfer.bytesSeen + uploaded;
        const auto now = Clock::now();
        if (bytes != lastBytes) {
            lastBytes = bytes;
            lastActivity = now;
        }
        if (now - lastActivity > idleLimit || now > deadline) {
            result = CURLE_OPERATION_TIMEDOUT;
            break;
        }
        curl_multi_poll(multi, nullptr, 0, kPollMilliseconds, nullptr);
    }
    curl_multi_remove_handle(multi, easy);
    return result;
}

} // namespace

bool perform(
    const HttpRequest& request, HttpResponse* response, ErrorPtr* error, const std::function<bool()>& cancelled)
{
    ensureCurlInitialised();
    const QString urlText = request.url.toString(QUrl::FullyEncoded);
    HttpResponse reply;
    reply.url = request.url;

    std::unique_ptr<CURL, EasyDeleter> easy(curl_easy_init());
    std::unique_ptr<CURLM, MultiDeleter> multi(curl_multi_init());
    if (!easy || !multi) {
        if (error)
            *error = UrlError::errorFromCurlCode(CURLE_FAILED_INIT, urlText);
        return false;
    }
    Transfer transfer {easy.get(), &reply, request.maximumBodySize, request.bodyAsText, &request.textSink};
    const QByteArray url = urlText.toUtf8();
    const double connectSeconds = qMin(request.timeoutInterval, request.deadlineInterval);
    curl_easy_setopt(easy.get(), CURLOPT_SHARE, SharedConnections::handle());
    curl_easy_setopt(easy.get(), CURLOPT_URL, url.constData());
    curl_easy_setopt(easy.get(), CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy.get(), CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy.get(), CURLOPT_MAXREDIRS, 10L);
    curl_easy_setopt(easy.get(), CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(easy.get(), CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(connectSeconds * 1000.0));
    curl_easy_setopt(easy.get(), CURLOPT_WRITEFUNCTION, onBody);
    curl_easy_setopt(easy.get(), CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(easy.get(), CURLOPT_HEADERFUNCTION, onHeader);
    curl_easy_setopt(easy.get(), CURLOPT_HEADERDATA, &transfer);
    setMethodAndBody(easy.get(), request);

    curl_slist* rawHeaders = curl_slist_append(nullptr, "Expect:");
    for (const auto& [name, value] : request.headers) {
        // A line break inside a header would let its text start a header of its own.
        QByteArray line = name + ": " + value;
        line.replace('\r', ' ').replace('\n', ' ');
        rawHeaders = curl_slist_append(rawHeaders, line.constData());
    }
    std::unique_ptr<curl_slist, ListDeleter> headers(rawHeaders);
    curl_easy_setopt(easy.get(), CURLOPT_HTTPHEADER, headers.get());

    const CURLcode result = run(multi.get(), easy.get(), transfer, request, cancelled);
    if (transfer.bodyTooLarge) {
        if (error)
            *error = UrlError::replyTooLargeError(request.maximumBodySize, urlText);
        return false;
    }
    if (result != CURLE_OK && !(result == CURLE_WRITE_ERROR && transfer.errorBodyCut)) {
        if (error)
            *error = UrlError::errorFromCurlCode(result, urlText);
        return false;
    }
    long status = 0;
    curl_easy_getinfo(easy.get(), CURLINFO_RESPONSE_CODE, &status);
    reply.statusCode = static_cast<int>(status);
    if (request.bodyAsText && isSuccessStatus(status)) {
        if (transfer.decoder.endsInsideACharacter())
            reply.text.reset();
        else if (transfer.bodySize == 0 || (reply.text && reply.text->isNull()))
            reply.text = QStringLiteral("");
    }
    if (const char* effective = nullptr;
        curl_easy_getinfo(easy.get(), CURLINFO_EFFECTIVE_URL, &effective) == CURLE_OK && effective)
        reply.url = QUrl(QString::fromUtf8(effective));
    if (response)
        *response = std::move(reply);
    return true;
}

} // namespace HttpTransport
