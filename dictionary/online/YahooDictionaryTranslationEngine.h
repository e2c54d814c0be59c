#pragma once

// Engine type 3: word look-ups in Yahoo's two dictionary sites, the Japanese site for the Japanese and
// English pairs and the Chinese (Taiwan) site for the Traditional Chinese and English pairs. The
// site's result page is fetched directly and its entries are cut out as an HTML fragment, which the
// styled page ("Header_YahooTW", "BodyDictionary_Yahoo") escapes and keeps to entry markup. No
// translation. The sites' origins are settings (OnlineEngineHosts.h).
//
// Stateless: calls block for the fetch (up to 15 seconds), run off the main thread and may run at once.

#include "dictionary/core/DictionaryEngineProtocols.h"
#include "dictionary/core/SharedDictionaryEngine.h"
#include "dictionary/online/OnlineBaseDictionaryTranslationEngine.h"

#include <QUrl>

class YahooDictionaryTranslationEngine : public OnlineBaseDictionaryTranslationEngine,
                                         public SharedDictionaryEngine<YahooDictionaryTranslationEngine>,
                                         public DictionaryProtocol {
public:
    static inline const QString kClassName = QStringLiteral("YahooDictionaryTranslationEngine");
    // Seconds a dictionary page may take.
    static constexpr double kPageTimeout = 15.0;

    QString className() const override { return kClassName; }
    QString fileNameOfPlist() const override { return QStringLiteral("YahooEngine"); }
    QString engineName() const override { return QStringLiteral("MLS_Yahoo"); }
    QString dictionaryHTMLHeaderFileName() const override { return QStringLiteral("Header_YahooTW"); }
    QString dictionaryHTMLBodyFileName() const override { return QStringLiteral("BodyDictionary_Yahoo"); }

    // The entries of the site that serves the pair; null without an error when the site knows no entry.
    // A pair no site serves gives code 2 with the attached text "unsupported language".
    QString dictionaryWithString(
        const QString& text, const QString& fromLanguage, const QString& toLanguage, ErrorPtr* error) override;
    QString jpDictionaryWithString(
        const QString& text, const QString& fromLanguage, const QString& toLanguage, ErrorPtr* error) const;
    QString twDictionaryWithString(
        const QString& text, const QString& fromLanguage, const QString& toLanguage, ErrorPtr* error) const;
    // The query page of the site for the pair of codes (the Japanese site for the Japanese and English
    // codes, else the Chinese one); invalid when the site is unreachable (code 3) or the address cannot
    // be formed (no error).
    QUrl dictionaryURLWithString(
        const QString& text, const QString& fromLanguageCode, const QString& toLanguageCode, ErrorPtr* error) const;

    // The entries of a fetched page of either site; null when the page holds none. Public for the fuzz
    // target and the tests: these read outside bytes.
    static QString jpEntriesFromPage(const QString& page, const QString& toLanguage);
    static QString twEntriesFromPage(const QString& page);

private:
    enum class Site { Japan, Taiwan };
    QString lookUp(
        Site site, const QString& text, const QString& fromLanguage, const QString& toLanguage, ErrorPtr* error) const;
};
