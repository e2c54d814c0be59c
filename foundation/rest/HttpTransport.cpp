#include "foundation/rest/HttpTransport.h"

#include "foundation/rest/UrlError.h"

#include <curl/curl.h>

#include <chrono>
#include <memory>

namespace HttpTransport {

namespace {

constexpr int kPollMilliseconds = 50;

struct Transfer {
    HttpResponse* response;
    curl_off_t bytesSeen = 0;
};

size_t onBody(char* data, size_t size, size_t count, void* context)
{
    auto* transfer = static_cast<Transfer*>(context);
    transfer->response->body.append(data, static_cast<qsizetype>(size * count));
    transfer->bytesSeen += static_cast<curl_off_t>(size * count);
    return size * count;
}

size_t onHeader(char* data, size_t size, size_t count, void* context)
{
    auto* transfer = static_cast<Transfer*>(context);
    const QByteArray line = QByteArray(data, static_cast<qsizetype>(size * count)).trimmed();
    transfer->bytesSeen += static_cast<curl_off_t>(size * count);
    // A status line starts the headers of a new reply (after a redirect or an interim 100 Continue).
    if (line.startsWith("HTTP/"))
        transfer->response->headers.clear();
    const qsizetype colon = line.indexOf(':');
    if (colon > 0)
        transfer->response->headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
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

// Runs the transfer, stopping it when it is cancelled or has been idle longer than the time-out.
CURLcode run(
    CURLM* multi, CURL* easy, Transfer& transfer, double timeoutInterval, const std::function<bool()>& cancelled)
{
    using Clock = std::chrono::steady_clock;
    const auto idleLimit = std::chrono::duration<double>(timeoutInterval);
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
        if (bytes != lastBytes) {
            lastBytes = bytes;
            lastActivity = Clock::now();
        } else if (Clock::now() - lastActivity > idleLimit) {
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
    Transfer transfer {&reply};

    std::unique_ptr<CURL, EasyDeleter> easy(curl_easy_init());
    std::unique_ptr<CURLM, MultiDeleter> multi(curl_multi_init());
    if (!easy || !multi) {
        if (error)
            *error = UrlError::errorFromCurlCode(CURLE_FAILED_INIT, urlText);
        return false;
    }
    const QByteArray url = urlText.toUtf8();
    curl_easy_setopt(easy.get(), CURLOPT_URL, url.constData());
    curl_easy_setopt(easy.get(), CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy.get(), CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy.get(), CURLOPT_MAXREDIRS, 10L);
    curl_easy_setopt(easy.get(), CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(easy.get(), CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(request.timeoutInterval * 1000.0));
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

    const CURLcode result = run(multi.get(), easy.get(), transfer, request.timeoutInterval, cancelled);
    if (result != CURLE_OK) {
        if (error)
            *error = UrlError::errorFromCurlCode(result, urlText);
        return false;
    }
    long status = 0;
    curl_easy_getinfo(easy.get(), CURLINFO_RESPONSE_CODE, &status);
    reply.statusCode = static_cast<int>(status);
    if (const char* effective = nullptr;
        curl_easy_getinfo(easy.get(), CURLINFO_EFFECTIVE_URL, &effective) == CURLE_OK && effective)
        reply.url = QUrl(QString::fromUtf8(effective));
    if (response)
        *response = std::move(reply);
    return true;
}

} // namespace HttpTransport
