// Feeds arbitrary bytes to the string-table reader: an error it reports lies within the text.

#include "platform/core/StringsFile.h"

#include <QByteArray>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const StringsFile::Table table = StringsFile::parse(bytes);
    if (table.error.isEmpty() && table.errorLine != 0)
        __builtin_trap();
    if (table.errorLine < 0 || table.errorLine > bytes.count('\n') + bytes.count('\r') + 1)
        __builtin_trap(); // no line past the end of the text
    return 0;
}
