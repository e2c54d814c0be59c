// Feeds arbitrary bytes to the hub protocol's readers: as a stream cut into records, as a negotiation
// reply and as a handshake answer. Cutting keeps every byte: the records, their separators and the
// unfinished rest add up to the input.

#include "penlink/HubProtocol.h"

#include <QByteArray>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QByteArray buffer = bytes;
    const QList<QByteArray> records = HubProtocol::takeRecords(buffer);
    qsizetype total = buffer.size();
    for (const QByteArray& record : records) {
        total += record.size() + 1;
        HubProtocol::parseMessage(record);
        HubProtocol::parseHandshakeResponse(record);
    }
    if (total != bytes.size())
        std::abort();
    if (const auto reply = HubProtocol::parseNegotiateReply(bytes);
        reply && reply->error.isEmpty() && reply->redirectUrl.isEmpty() && reply->connectionId.isEmpty())
        std::abort(); // a usable reply always names its connection or where to go
    return 0;
}
