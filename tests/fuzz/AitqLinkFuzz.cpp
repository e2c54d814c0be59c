// Feeds arbitrary text to the "aitq:" link reader: a room it accepts never carries a character that
// could change the room page's address.

#include "shell/startup/AitqLink.h"

#include <QString>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const std::optional<AitqLink> link = AitqLinks::parse(text);
    if (!link)
        return 0;
    for (const QChar c : link->roomID) {
        if (!(c.isLetterOrNumber() && c.unicode() < 0x80) && c != u'-')
            std::abort();
    }
    return 0;
}
