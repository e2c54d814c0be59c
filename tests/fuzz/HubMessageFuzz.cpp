// Feeds arbitrary bytes to the hub protocol's readers: as a stream cut into records (with the default
// record limit and a small one), each record read as a message and as a handshake answer, and as a
// negotiation reply. Cutting keeps every byte: the records, their separators and the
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
        // One reading of a record agrees with the two it stands for.
        const HubProtocol::Record read = HubProtocol::readRecord(record);
        if (read.message.has_value() != HubProtocol::parseMessage(record).has_value()
            || read.handshakeRefusal != HubProtocol::parseHandshakeResponse(record))
            std::abort();
    }
    // A small record limit refuses every record longer than it, ended or not.
    QByteArray limited = bytes;
    bool overflow = false;
    for (const QByteArray& record : HubProtocol::takeRecords(limited, &overflow, 16)) {
        if (record.size() > 16)
            std::abort();
    }
    if (total != bytes.size())
        std::abort();
    if (const auto reply = HubProtocol::parseNegotiateReply(bytes);
        reply && reply->error.isEmpty() && reply->redirectUrl.isEmpty() && reply->connectionId.isEmpty())
        std::abort(); // a usable reply always names its connection or where to go
    return 0;
}
