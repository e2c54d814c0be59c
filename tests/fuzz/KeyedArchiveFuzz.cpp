// Feeds arbitrary bytes to the keyed-archive reader. An archive it accepts must archive again into
// bytes that read back as the same object.

#include "platform/core/KeyedArchive.h"

#include <QByteArray>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QString message;
    const std::optional<KeyedArchive::Object> object = KeyedArchive::unarchivedObject(bytes, &message);
    if (!object) {
        if (message.isEmpty())
            __builtin_trap(); // every refusal says why
        return 0;
    }
    const std::optional<QByteArray> again = KeyedArchive::archivedData(*object);
    if (!again)
        __builtin_trap();
    const std::optional<KeyedArchive::Object> reread = KeyedArchive::unarchivedObject(*again);
    if (!reread || KeyedArchive::archivedData(*reread) != again)
        __builtin_trap();
    return 0;
}
