// Feeds arbitrary text to the version number reader, as the version query's reply and the program's
// own version meet there: a version must read back from its own text, and the comparison must be a
// consistent order.

#include "foundation/text/CXVersionInfo.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const qsizetype split = bytes.indexOf('\n');
    const CXVersionInfo first(QString::fromUtf8(split < 0 ? bytes : bytes.left(split)));
    const CXVersionInfo second(QString::fromUtf8(split < 0 ? QByteArray() : bytes.mid(split + 1)));
    if (CXVersionInfo(first.versionString()) != first)
        std::abort();
    if (first.compare(second) != -second.compare(first) || (first.compare(second) == 0) != (first == second))
        std::abort();
    return 0;
}
