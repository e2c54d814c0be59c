// Feeds arbitrary text to the readers of the pages the online engines fetch: the Yahoo dictionary
// sites' entry scrapers, the Google mobile page's translation scraper and the text division the
// translations start with. The division must give the whole text back.

#include "dictionary/online/GoogleMobilePage.h"
#include "dictionary/online/OnlineTextParsing.h"
#include "dictionary/online/YahooDictionaryTranslationEngine.h"

#include <QString>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString page = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    (void)YahooDictionaryTranslationEngine::jpEntriesFromPage(page, QStringLiteral("MLS_Arabic"));
    (void)YahooDictionaryTranslationEngine::twEntriesFromPage(page);
    (void)GoogleMobilePage::translatedText(page);
    for (const char* language : {"MLS_Japanese", "MLS_English"}) {
        const QStringList parts = OnlineTextParsing::divideString(page, QString::fromLatin1(language), 37);
        if (parts.join(QString()) != page)
            __builtin_trap();
        for (const QString& part : parts) {
            if (part.isEmpty() || part.size() > 37)
                __builtin_trap();
        }
    }
    return 0;
}
