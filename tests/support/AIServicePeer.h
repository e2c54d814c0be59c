#pragma once

// The operator's AI web service played on the loopback interface. Every endpoint of the service answers
// with a plausible default; a test scripts the replies it needs (JSON, event streams with error events
// or cut short, HTTP failures with a JSON body, slow replies) per method and path, first in first out.

#include "tests/support/LoopbackHttpPeer.h"

#include <QMap>
#include <QString>

#include <mutex>

class AIServicePeer {
public:
    // Paths as the client sends them, under the base URL's "/lorimel".
    static inline const QByteArray kTokenPath = "/lorimel/api/ai/get_token_for_test";
    static inline const QByteArray kTestPath = "/lorimel/api/ai/test";
    static inline const QByteArray kProofreadPath = "/lorimel/api/ai/proofread-article";
    static inline const QByteArray kRewritePath = "/lorimel/api/ai/rewrite-article";
    static inline const QByteArray kSummarizePath = "/lorimel/api/ai/summarize-article";
    static inline const QByteArray kPublishPath = "/lorimel/api/ai/publish-article";
    static inline const QByteArray kCreateEmailPath = "/lorimel/api/ai/create-email";
    static inline const QByteArray kAskPath = "/lorimel/api/ai/ask-question";
    static inline const QByteArray kTranslatePath = "/lorimel/api/ai/translate";
    static inline const QByteArray kRoomPath = "/lorimel/api/tchat";
    static inline const QByteArray kVersionPath = "/lorimel/api/latest_client_version";
    static inline const QByteArray kTestToken = "peer-test-token";

    AIServicePeer();

    // The service's base URL: "http://127.0.0.1:<port>/lorimel".
    QUrl baseURL() const;
    LoopbackHttpPeer& http() { return m_http; }
    const LoopbackHttpPeer& http() const { return m_http; }

    // The requests to one path so far, in arrival order.
    QList<PeerRequest> requestsTo(const QByteArray& path) const;

    // Queues a reply for the next request of that method and path (room paths with their identifier).
    void script(const QByteArray& method, const QByteArray& path, const PeerReply& reply);
    // Queues the answer to the program's version check: this version, supported from system 1.0 on.
    void scriptVersion(const QString& version);

    // An event stream of "data" events, each a JSON object of "status" and "message", each ended by a
    // blank line.
    static QByteArray eventStream(const QList<QPair<int, QString>>& events);
    static PeerReply streamReply(const QList<QPair<int, QString>>& events);
    // The same stream announced in full but cut in the middle of its last event.
    static PeerReply cutStreamReply(const QList<QPair<int, QString>>& events);
    static PeerReply delayed(PeerReply reply, int milliseconds);

    // A room record as the service sends it, for room creation and room information.
    static QByteArray roomJson(const QString& roomID, int status = 200);

private:
    PeerReply answer(const PeerRequest& request);
    static PeerReply defaultReply(const PeerRequest& request);

    std::mutex m_mutex; // guards m_scripts
    QMap<QByteArray, QList<PeerReply>> m_scripts;
    LoopbackHttpPeer m_http; // last: its threads call answer() until it is destroyed
};
