// Feeds arbitrary bytes, read as the web translator's JSON reply, to the reply formatter. Whatever
// the reply holds, its texts must come out escaped: the fragment may carry no markup of the reply's own.

#include "dictionary/online/BaiduJsonFormatter.h"

#include <QJsonDocument>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QJsonObject reply
        = QJsonDocument::fromJson(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)))
              .object();
    const QString html = BaiduJsonFormatter::baiduResultWithJsonDict(reply);
    (void)BaiduJsonFormatter::baiduTranslateTextWithJsonDict(reply);
    for (const char* forbidden : {"<script", "<img", "<iframe", "<a ", "<style"}) {
        if (html.contains(QLatin1StringView(forbidden), Qt::CaseInsensitive))
            __builtin_trap();
    }
    return 0;
}
