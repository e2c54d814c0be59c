#pragma once

// The repository of a build that ships the Dr.Eye, TranStar and Collins databases in its resources
// (this application injects OrvantaMacRepository instead; no engine here reads those databases).
// Every engine is valid; imported dictionaries lie under Documents/Dictionarys/starDict and
// Documents/Dictionarys/lingoes.
//
// Database of a pair (dbPathWithEngineType): the languages are reduced to their prototypes, then
// type 5 goes to dbPathWithDrEyeFromLanguage, 7 to dbPathWithTranStarFromLanguage and 8 to
// dbPathWithCollinsFromLanguage; another type fails with "unknown engineType:<type>, break.", a path
// that does not exist with "dbPath:<path> does not exist", an unlisted pair with
// "unknown <engine> fromLanguage:<source>, toLanguage:<target>".

#include "dictionary/core/BaseDictionaryDataSourceRepository.h"

class DefaultDictionaryDataSourceRepository : public BaseDictionaryDataSourceRepository {
public:
    static const DefaultDictionaryDataSourceRepository& sharedInstance();

    QString className() const override { return QStringLiteral("DefaultDictionaryDataSourceRepository"); }

    QString dbPathWithEngineType(
        qint32 engineType, const QString& fromLanguage, const QString& toLanguage, ErrorPtr* error) const override;
    // The resources' "CHTData" (English and Traditional Chinese) or "CHSData" (English and Simplified).
    QString dbPathWithDrEyeFromLanguage(const QString& fromLanguage, const QString& toLanguage, ErrorPtr* error) const;
    // The resources' "EnChs" (English and Simplified Chinese) or "JpChs" (Japanese and Simplified).
    QString dbPathWithTranStarFromLanguage(
        const QString& fromLanguage, const QString& toLanguage, ErrorPtr* error) const;
    // The resources' Collins folder of the pair, then the source's short code ("collins.enes/en").
    QString dbPathWithCollinsFromLanguage(
        const QString& fromLanguage, const QString& toLanguage, ErrorPtr* error) const;

    // A null path, with *error saying the path is missing, when the user's files folder is unknown.
    QString dbPathOfStarDictWithDictionaryID(const QString& dictionaryID, ErrorPtr* error) const override;
    QString dbPathOfLingoesWithDictionaryID(const QString& dictionaryID, ErrorPtr* error) const override;

    bool isDictoinaryValidWithEngineType(qint32 engineType) const override;
    bool isDictoinaryValidWithEngineType(qint32 engineType, const QString& language) const override;

private:
    QString importedDictionaryFolder(const QString& relativeFolder, const QString& dictionaryID, ErrorPtr* error) const;
};
