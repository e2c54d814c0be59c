// Feeds arbitrary bytes to the XML property-list reader. A value it accepts must write out as XML
// that reads back and writes out the same again.

#include "platform/core/PropertyList.h"

#include <QByteArray>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const std::optional<QVariant> value = PropertyList::fromXml(bytes);
    if (!value)
        return 0;
    const QByteArray xml = PropertyList::toXml(*value);
    if (xml.isEmpty())
        __builtin_trap(); // whatever the reader makes, the writer can write
    const std::optional<QVariant> reread = PropertyList::fromXml(xml);
    if (!reread || PropertyList::toXml(*reread) != xml)
        __builtin_trap();
    return 0;
}
