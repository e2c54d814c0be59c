#pragma once

// Engine type 9, the online dictionary the look-up falls back to ("MLS_OnlineDictionary"). It hands
// every query on: a dictionary look-up to the Yahoo engine for the pairs whose default online engine
// is Yahoo (English and Traditional Chinese), to the Google engine otherwise; every translation to the
// Google engine. Its pages take the look of the engine that answered. Stateless; calls block as the
// engine they reach does.

#include "dictionary/core/DictionaryEngineProtocols.h"
#include "dictionary/core/SharedDictionaryEngine.h"
#include "dictionary/online/OnlineBaseDictionaryTranslationEngine.h"

class DefaultOnlineDictionaryTranslationEngine
    : public OnlineBaseDictionaryTranslationEngine,
      public SharedDictionaryEngine<DefaultOnlineDictionaryTranslationEngine>,
      public DictionaryProtocol,
      public TranslationProtocol {
public:
    static inline const QString kClassName = QStringLiteral("DefaultOnlineDictionaryTranslationEngine");

    QString className() const override { return kClassName; }
    QString fileNameOfPlist() const override { return QStringLiteral("DefaultOnlineEngine"); }
    QString engineName() const override { return QStringLiteral("MLS_OnlineDictionary"); }

    // 3 (Yahoo) or 2 (Google).
    static qint32 engineTypeOfDefaultOnlineEngineWithFromLanguage(
        const QString& fromLanguage, const QString& toLanguage);

    QString dictionaryWithString(
        const QString& text, const QString& fromLanguage, const QString& toLanguage, ErrorPtr* error) override;
    QString translationWithString(
        const QString& text, const QString& fromLanguage, const QString& toLanguage, ErrorPtr* error) override;
    // Yahoo's page for a dictionary result of a pair Google does not serve by default, else Google's.
    QString styledHTMLResultWithDictionaryResult(const QString& dictionaryResult, const QString& translationResult,
        const QString& fromLanguage, const QString& toLanguage, ErrorPtr* error) const override;
};
