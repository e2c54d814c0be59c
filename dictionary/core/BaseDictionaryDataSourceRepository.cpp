/*
 * Supplies the fallback answers of a data source and the helpers its subclasses use. The path
 * lookups fail through failWithDetail(), which reports the error and gives the null path in one
 * expression; dictionaryFolder() takes the same route when it refuses an identifier. There is no
 * mutable state, so the shared instance can be const.
 */
#include "dictionary/core/BaseDictionaryDataSourceRepository.h"

#include "foundation/errors/ErrorCustom.h"
#include "platform/core/StringFormat.h"

#include <QDir>

namespace {

const QString kSubclassShouldOverride = QStringLiteral("subclass should override this method.");

// "a/b" and ".." are refused, while "..a" is an ordinary name and passes.
bool isFolderName(const QString& name)
{
    return !name.isEmpty() && name != u"." && name != u".." && !name.contains(u'/');
}

} // namespace

const BaseDictionaryDataSourceRepository& BaseDictionaryDataSourceRepository::sharedInstance()
{
    // Built on the first call; C++ guarantees that concurrent first callers get one finished
    // instance.
    static const BaseDictionaryDataSourceRepository instance;
    return instance;
}

QStringList BaseDictionaryDataSourceRepository::arrayOfAvailableLanguagesWithEngineType(qint32 /*engineType*/,
    const QStringList& languages, bool /*isFromLanguages*/, const QString& /*sourceLanguageID*/) const
{
    return languages;
}

QString BaseDictionaryDataSourceRepository::dbPathWithEngineType(
    qint32 /*engineType*/, const QString& /*fromLanguage*/, const QString& /*toLanguage*/, ErrorPtr* error) const
{
    // __LINE__ is expanded here at the call, so the error tells which lookup was not overridden.
    return failWithDetail(error, kSubclassShouldOverride, __LINE__);
}

QString BaseDictionaryDataSourceRepository::dbPathOfStarDictWithDictionaryID(
    const QString& /*dictionaryID*/, ErrorPtr* error) const
{
    return failWithDetail(error, kSubclassShouldOverride, __LINE__);
}

QString BaseDictionaryDataSourceRepository::dbPathOfLingoesWithDictionaryID(
    const QString& /*dictionaryID*/, ErrorPtr* error) const
{
    return failWithDetail(error, kSubclassShouldOverride, __LINE__);
}

bool BaseDictionaryDataSourceRepository::isDictoinaryValidWithEngineType(qint32 /*engineType*/) const
{
    return false;
}

bool BaseDictionaryDataSourceRepository::isDictoinaryValidWithEngineType(
    qint32 /*engineType*/, const QString& /*language*/) const
{
    return false;
}

QString BaseDictionaryDataSourceRepository::failWithDetail(ErrorPtr* error, const QString& detail, quint64 line) const
{
    ErrorCustom::makeErrorWithReason(error, className(), ErrorCustom::kCodeParameterInvalidity, line, detail, true,
        ErrorCustom::kReasonParameterInvalidity);
    return QString();
}

QString BaseDictionaryDataSourceRepository::dictionaryFolder(
    const QString& documentsFolder, const QString& relativeFolder, const QString& dictionaryID, ErrorPtr* error) const
{
    // Tested before joining: with relativeFolder "Dicts", an identifier of ".." would resolve to
    // documentsFolder itself.
    if (!isFolderName(dictionaryID))
        return failWithDetail(error,
            StringFormat::format(QStringLiteral("dictionaryID:%@ is not a folder name"), dictionaryID), __LINE__);
    // relativeFolder must be relative, because filePath() returns an absolute argument without
    // documentsFolder. Whether the folder exists is not checked here.
    return QDir(documentsFolder).filePath(relativeFolder + u'/' + dictionaryID);
}
