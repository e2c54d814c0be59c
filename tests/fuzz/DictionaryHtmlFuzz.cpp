// Feeds arbitrary text to the filter that dictionary entries and translations pass on their way into
// our pages. What comes out must be stable (filtering it again changes nothing) and hold no element
// that runs code or loads another document.

#include "dictionary/core/DictionaryHtmlSanitizer.h"

#include <QString>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString input = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QString output = DictionaryHtmlSanitizer::sanitizedFragment(input);
    if (DictionaryHtmlSanitizer::sanitizedFragment(output) != output)
        __builtin_trap();
    for (const char* forbidden : {"<script", "<iframe", "<svg", "<object", "<embed", "<style", "<img"}) {
        if (output.contains(QLatin1StringView(forbidden), Qt::CaseInsensitive))
            __builtin_trap();
    }
    return 0;
}
