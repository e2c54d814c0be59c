// Feeds arbitrary bytes to the relay frame reader twice: as a frame from the relay, and as the pen's
// own JSON carried inside a pen message, which is where raw control characters are repaired. Text
// without control characters must come through the repair unchanged, and a repaired text must need no
// further repair.

#include "penlink/RelayFrame.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QString client = QStringLiteral("client-7");
    readRelayFrame(bytes, client);

    const QJsonObject frame {
        {QStringLiteral("Command"), QStringLiteral("SVR_BOARDCAST")},
        {QStringLiteral("ConnectionID"), client},
        {QStringLiteral("Request"), QStringLiteral("DEVICE_SEND_TO_APP")},
        {QStringLiteral("Data"), QString::fromUtf8(bytes)},
    };
    if (!readRelayFrame(QJsonDocument(frame).toJson(QJsonDocument::Compact), client))
        std::abort(); // a pen message with text data is never dropped

    const QByteArray escaped = escapeControlCharactersInStrings(bytes);
    const bool hasControl
        = std::any_of(bytes.cbegin(), bytes.cend(), [](char c) { return static_cast<unsigned char>(c) < 0x20; });
    if ((!hasControl && escaped != bytes) || escapeControlCharactersInStrings(escaped) != escaped)
        std::abort();
    return 0;
}
