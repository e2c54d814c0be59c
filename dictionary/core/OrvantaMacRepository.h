#pragma once

// The repository this application injects into CXDictionaryTranslationController. It offers the
// engines that exist here (Google 2, Yahoo 3, Baidu 4, the default online engine 9, StarDict 10,
// LD2 11 and speech 12, whatever the language) and keeps imported dictionaries under
// Documents/Corvalis/<application name>/Dictionary/StarDict (or Lingoes)/<identifier>. The
// application's name stands for the bundle identifier of the platform the design came from, so the
// folder sits beside the application's other documents. It has no language databases: the language
// filter passes lists unchanged and dbPathWithEngineType fails, as in the base.

#include "dictionary/core/BaseDictionaryDataSourceRepository.h"

class OrvantaMacRepository : public BaseDictionaryDataSourceRepository {
public:
    static const OrvantaMacRepository& sharedInstance();

    QString className() const override { return QStringLiteral("OrvantaMacRepository"); }

    bool isDictoinaryValidWithEngineType(qint32 engineType) const override;
    // The language is not considered.
    bool isDictoinaryValidWithEngineType(qint32 engineType, const QString& language) const override;
    // A null path, with *error left untouched, when the user's files folder is unknown.
    QString dbPathOfStarDictWithDictionaryID(const QString& dictionaryID, ErrorPtr* error) const override;
    QString dbPathOfLingoesWithDictionaryID(const QString& dictionaryID, ErrorPtr* error) const override;

private:
    QString importedDictionaryFolder(const QString& kindFolder, const QString& dictionaryID, ErrorPtr* error) const;
};
