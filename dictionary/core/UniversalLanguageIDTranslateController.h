#pragma once

// Conversions between the two forms in which the system names languages, and the small rules built
// on them.
//
// MLSLanguageID: "MLS_" and the English name run together ("MLS_English", "MLS_HaitianCreole"); it
// is also the localisation key of the language's display name. Four prototypes have layout variants,
// the prototype followed by "(Landscape)" or "(Portrait)". CXLanguageID: the short code used towards
// services, speech and analytics ("en", "zh-TW", "iw", "ceb", "zh-TW_Portrait").
//
// A null QString is "no language": every conversion answers null for it. A text that a table does
// not hold passes through unchanged, so callers always get something they can show or send on.
//
// Class operations only. The tables are built once, on first use, and only read afterwards, so every
// operation may be called from any thread.

#include "dictionary/core/DictionaryTranslationEngineType.h"

#include <QHash>
#include <QString>

class UniversalLanguageIDTranslateController {
public:
    using LanguageTable = QHash<QString, QString>;

    // The identifier table, code to identifier (102 entries; "kn" is only known this way).
    static const LanguageTable& dictionaryOfCXLanguageIDMappingMLS();
    // The identifier table, identifier to code (102 entries; "MLS_Hausa" is only known this way).
    static const LanguageTable& dictionaryOfMLSLanguageIDMappingCX();
    // Any identifier (English name, code, MLSLanguageID, layout variant) to its plain code.
    static LanguageTable dictionaryOfLanguageIDMapping();

    static QString mLSLanguageIDbyCXLanguageID(const QString& cxLanguageID);
    static QString cxLanguageIDbyMLSLanguageID(const QString& mlsLanguageID);
    static QString languageIDbyLanguageID(const QString& languageID);

    // The text before the first "(": "MLS_Japanese(Landscape)" gives "MLS_Japanese".
    static QString protoLanguageCodeFromMLSLanguageID(const QString& mlsLanguageID);
    // The prototype with "(Landscape)" or "(Portrait)" for the four prototypes that have layout
    // variants; any other text unchanged.
    static QString landscapeMLSLanguageIDFromProtoLanguage(const QString& protoLanguage);
    static QString portraitMLSLanguageIDFromProtoLanguage(const QString& protoLanguage);

    // The data source a bookmark records for an engine. The default online engine (9) records the
    // engine that serves the pair: Yahoo for English and Traditional Chinese, else Google.
    static TranslateSourceType dataSourceTypeFromEngineType(
        qint32 engineType, const QString& fromLanguage, const QString& toLanguage);
    static TranslateSourceType dataSourceTypeFromEngineType(qint32 engineType);
    // The first form, under the name a dictionary look-up asks by.
    static TranslateSourceType dictionaryDataSourceTypeFromEngineType(
        qint32 engineType, const QString& fromLanguage, const QString& toLanguage);
    static qint32 dictionaryEngineTypeFromDataSourceType(qint32 dataSourceType);
    static qint32 translationEngineTypeFromDataSourceType(qint32 dataSourceType);

    // Yahoo (3) for English to Traditional Chinese and back, in any layout; Google (2) otherwise,
    // also when either language is missing or empty.
    static qint32 engineTypeOfDefaultOnlineEngineWithFromLanguage(
        const QString& fromLanguage, const QString& toLanguage);
};
