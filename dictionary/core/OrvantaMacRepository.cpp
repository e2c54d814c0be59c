/*
 * Decides which engine types the application offers and works out where imported dictionaries are
 * kept. The two public path methods differ only in the folder of their kind; a shared helper puts
 * the application's folder in front of it and leaves the final path to the inherited
 * dictionaryFolder.
 */
#include "dictionary/core/OrvantaMacRepository.h"

#include "dictionary/core/DictionaryTranslationEngineType.h"
#include "foundation/storage/CXPathController.h"
#include "platform/core/StringFormat.h"

#include <QCoreApplication>

const OrvantaMacRepository& OrvantaMacRepository::sharedInstance()
{
    static const OrvantaMacRepository instance;
    return instance;
}

bool OrvantaMacRepository::isDictoinaryValidWithEngineType(qint32 engineType) const
{
    switch (engineType) {
    case EngineTypeGoogle:
    case EngineTypeYahoo:
    case EngineTypeBaidu:
    case EngineTypeDefaultOnline:
    case EngineTypeStarDict:
    case EngineTypeLingoes:
    case EngineTypeTextToSpeech:
        return true;
    // Stored numbers may be anything, so named but unoffered types such as Bing (1) and unknown
    // ones such as 42 both end here.
    default:
        return false;
    }
}

bool OrvantaMacRepository::isDictoinaryValidWithEngineType(qint32 engineType, const QString& /*language*/) const
{
    return isDictoinaryValidWithEngineType(engineType);
}

QString OrvantaMacRepository::dbPathOfStarDictWithDictionaryID(const QString& dictionaryID, ErrorPtr* error) const
{
    return importedDictionaryFolder(QStringLiteral("Dictionary/StarDict"), dictionaryID, error);
}

QString OrvantaMacRepository::dbPathOfLingoesWithDictionaryID(const QString& dictionaryID, ErrorPtr* error) const
{
    return importedDictionaryFolder(QStringLiteral("Dictionary/Lingoes"), dictionaryID, error);
}

QString OrvantaMacRepository::importedDictionaryFolder(
    const QString& kindFolder, const QString& dictionaryID, ErrorPtr* error) const
{
    const QString documents = CXPathController::documentsDirectory();
    // Without a documents folder there is no base to build on, so the helper stops before
    // dictionaryFolder is called.
    if (documents.isEmpty())
        return QString();
    const QString applicationFolder
        = StringFormat::format(QStringLiteral("Corvalis/%@"), QCoreApplication::applicationName());
    // For an application named "Demo" and the StarDict kind, the second argument is
    // "Corvalis/Demo/Dictionary/StarDict".
    return dictionaryFolder(documents, applicationFolder + u'/' + kindFolder, dictionaryID, error);
}
