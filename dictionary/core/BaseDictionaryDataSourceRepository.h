#pragma once

// Where the engines' data lies and which engines are offered: the repository that the application
// injects into CXDictionaryTranslationController. A repository keeps no state; each concrete one has
// a shared instance that lives until the process ends, and every member may be called from any
// thread.
//
// This base answers as a repository that knows nothing: language lists unchanged, no engine valid,
// no paths (with the error "subclass should override this method."). Subclasses override what they
// know (DefaultDictionaryDataSourceRepository, OrvantaMacRepository).
//
// Errors are code 2, "Parameter Invalidity", with the detail as the attached object, in the domain
// className(); a path operation sets one only when the slot is given and still empty, unless its
// header says otherwise.

#include "platform/core/Error.h"

#include <QString>
#include <QStringList>

class BaseDictionaryDataSourceRepository {
public:
    virtual ~BaseDictionaryDataSourceRepository() = default;

    static const BaseDictionaryDataSourceRepository& sharedInstance();

    virtual QString className() const { return QStringLiteral("BaseDictionaryDataSourceRepository"); }

    // The languages of the list for which the repository has data: as sources when isFromLanguages,
    // else as targets of sourceLanguageID.
    virtual QStringList arrayOfAvailableLanguagesWithEngineType(
        qint32 engineType, const QStringList& languages, bool isFromLanguages, const QString& sourceLanguageID) const;
    // The database of an engine for a language pair; null when there is none.
    virtual QString dbPathWithEngineType(
        qint32 engineType, const QString& fromLanguage, const QString& toLanguage, ErrorPtr* error) const;
    // The folder of an imported StarDict (or LD2) dictionary; null when there is none.
    virtual QString dbPathOfStarDictWithDictionaryID(const QString& dictionaryID, ErrorPtr* error) const;
    virtual QString dbPathOfLingoesWithDictionaryID(const QString& dictionaryID, ErrorPtr* error) const;
    // Whether the engine is offered (for the language).
    virtual bool isDictoinaryValidWithEngineType(qint32 engineType) const;
    virtual bool isDictoinaryValidWithEngineType(qint32 engineType, const QString& language) const;

protected:
    BaseDictionaryDataSourceRepository() = default;

    // Sets the error described above when the slot is given and empty; answers null.
    QString failWithDetail(ErrorPtr* error, const QString& detail, quint64 line) const;
    // documentsFolder/relativeFolder/dictionaryID. An identifier that is not one plain folder name
    // ("", ".", "..", or holding a "/") could lead outside the dictionaries' folder: it gives null and
    // the error "dictionaryID:<identifier> is not a folder name".
    QString dictionaryFolder(const QString& documentsFolder, const QString& relativeFolder, const QString& dictionaryID,
        ErrorPtr* error) const;
};
