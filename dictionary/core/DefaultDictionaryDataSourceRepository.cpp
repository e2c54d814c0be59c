/*
 * Finds the folder of a dictionary database for an engine and a language pair, and the folders of
 * imported dictionaries. The engine type picks a helper, the helper looks the pair up in its own
 * fixed table, and the folder found is joined to the resource path. Only the entry point that
 * takes an engine type then tests whether the result exists on disk. Imported dictionaries take
 * another route, from the user's documents folder and a dictionary ID.
 */
#include "dictionary/core/DefaultDictionaryDataSourceRepository.h"

#include "dictionary/core/DictionaryTranslationEngineType.h"
#include "dictionary/core/UniversalLanguageIDTranslateController.h"
#include "foundation/errors/ErrorCustom.h"
#include "foundation/storage/CXPathController.h"
#include "platform/core/Bundle.h"
#include "platform/core/StringFormat.h"

#include <QDir>
#include <QFileInfo>

#include <array>

namespace {

// These IDs are compared for exact equality with the reduced languages, so a change in spelling
// makes the rows that use them unreachable.
const QString kEnglish = QStringLiteral("MLS_English");
const QString kChineseTraditional = QStringLiteral("MLS_ChineseTraditional");
const QString kChineseSimplified = QStringLiteral("MLS_ChineseSimplified");
const QString kJapanese = QStringLiteral("MLS_Japanese");
const QString kSpanish = QStringLiteral("MLS_Spanish");

// One table row. It covers both directions unless bothWays is false; then only first to second
// matches.
struct PairFolder {
    QString first;
    QString second;
    QString folder;
    bool bothWays = true;
};

bool matches(const PairFolder& row, const QString& from, const QString& to)
{
    return (from == row.first && to == row.second) || (row.bothWays && from == row.second && to == row.first);
}

// The first matching row wins. No match gives a null string, which the callers detect with
// isEmpty(), so a row needs a folder that is not empty.
template <std::size_t Size>
QString folderOfPair(const std::array<PairFolder, Size>& rows, const QString& from, const QString& to)
{
    for (const PairFolder& row : rows) {
        if (matches(row, from, to))
            return row.folder;
    }
    return QString();
}

// Tested in this order.
const std::array<PairFolder, 15>& collinsFolders()
{
    // No pair is listed twice, so at most one row matches. English to Arabic finds collins.enar,
    // while Arabic to English finds nothing because that row is one-way. The array size must equal
    // the number of rows: a larger one would be filled up with rows of empty strings.
    static const std::array<PairFolder, 15> rows {{
        {kEnglish, kSpanish, QStringLiteral("collins.enes")},
        {kEnglish, kChineseTraditional, QStringLiteral("collins.encht")},
        {kEnglish, kChineseSimplified, QStringLiteral("collins.enchs")},
        {kEnglish, QStringLiteral("MLS_Italian"), QStringLiteral("collins.enit")},
        {kEnglish, QStringLiteral("MLS_German"), QStringLiteral("collins.ende")},
        {kEnglish, QStringLiteral("MLS_French"), QStringLiteral("collins.enfr")},
        {kEnglish, QStringLiteral("MLS_Portuguese"), QStringLiteral("collins.enpt")},
        {kEnglish, QStringLiteral("MLS_Polish"), QStringLiteral("collins.enpl")},
        {kEnglish, QStringLiteral("MLS_Norwegian"), QStringLiteral("collins.enno")},
        {kEnglish, QStringLiteral("MLS_Arabic"), QStringLiteral("collins.enar"), false},
        {kEnglish, kJapanese, QStringLiteral("collins.enja")},
        {kEnglish, QStringLiteral("MLS_Korean"), QStringLiteral("collins.enko")},
        {kEnglish, QStringLiteral("MLS_Russian"), QStringLiteral("collins.enru")},
        {kSpanish, kChineseSimplified, QStringLiteral("collins.eschs")},
        {kSpanish, kJapanese, QStringLiteral("collins.esja")},
    }};
    return rows;
}

} // namespace

const DefaultDictionaryDataSourceRepository& DefaultDictionaryDataSourceRepository::sharedInstance()
{
    // Built on the first call; C++ guarantees that this happens once even when several threads
    // arrive together.
    static const DefaultDictionaryDataSourceRepository instance;
    return instance;
}

QString DefaultDictionaryDataSourceRepository::dbPathWithEngineType(
    qint32 engineType, const QString& fromLanguage, const QString& toLanguage, ErrorPtr* error) const
{
    // The tables list only the prototype IDs, so both languages are reduced before a helper sees
    // them. A caller that goes straight to a helper has to pass prototypes itself.
    const QString from = UniversalLanguageIDTranslateController::protoLanguageCodeFromMLSLanguageID(fromLanguage);
    const QString to = UniversalLanguageIDTranslateController::protoLanguageCodeFromMLSLanguageID(toLanguage);
    QString path;
    switch (engineType) {
    case EngineTypeDrEye:
        path = dbPathWithDrEyeFromLanguage(from, to, error);
        break;
    case EngineTypeTranStar:
        path = dbPathWithTranStarFromLanguage(from, to, error);
        break;
    case EngineTypeCollins:
        path = dbPathWithCollinsFromLanguage(from, to, error);
        break;
    default:
        // Returns from inside the switch, so an unknown type never reaches the existence test
        // below.
        return failWithDetail(
            error, StringFormat::format(QStringLiteral("unknown engineType:%i, break."), engineType), __LINE__);
    }
    // The helpers only compose a path and do not look at the disk; this is the one place where a
    // missing folder is noticed. The empty test comes first because there is then no path to ask
    // about.
    if (path.isEmpty() || !QFileInfo::exists(path))
        return failWithDetail(error, StringFormat::format(QStringLiteral("dbPath:%@ does not exist"), path), __LINE__);
    return path;
}

QString DefaultDictionaryDataSourceRepository::dbPathWithDrEyeFromLanguage(
    const QString& fromLanguage, const QString& toLanguage, ErrorPtr* error) const
{
    static const std::array<PairFolder, 2> rows {{
        {kEnglish, kChineseTraditional, QStringLiteral("CHTData")},
        {kEnglish, kChineseSimplified, QStringLiteral("CHSData")},
    }};
    // Both directions share a folder: English to Traditional Chinese and the reverse both give
    // CHTData.
    const QString folder = folderOfPair(rows, fromLanguage, toLanguage);
    if (folder.isEmpty())
        return failWithDetail(error,
            StringFormat::format(
                QStringLiteral("unknown Dr.Eye fromLanguage:%@, toLanguage:%@"), fromLanguage, toLanguage),
            __LINE__);
    return QDir(Bundle::mainBundle().resourcePath()).filePath(folder);
}

QString DefaultDictionaryDataSourceRepository::dbPathWithTranStarFromLanguage(
    const QString& fromLanguage, const QString& toLanguage, ErrorPtr* error) const
{
    static const std::array<PairFolder, 2> rows {{
        {kEnglish, kChineseSimplified, QStringLiteral("EnChs")},
        {kJapanese, kChineseSimplified, QStringLiteral("JpChs")},
    }};
    // Simplified Chinese is on one side of both rows, so English with Japanese is an unlisted pair
    // and fails below.
    const QString folder = folderOfPair(rows, fromLanguage, toLanguage);
    if (folder.isEmpty())
        return failWithDetail(error,
            StringFormat::format(
                QStringLiteral("unknown TranStar fromLanguage:%@, toLanguage:%@"), fromLanguage, toLanguage),
            __LINE__);
    return QDir(Bundle::mainBundle().resourcePath()).filePath(folder);
}

QString DefaultDictionaryDataSourceRepository::dbPathWithCollinsFromLanguage(
    const QString& fromLanguage, const QString& toLanguage, ErrorPtr* error) const
{
    const QString folder = folderOfPair(collinsFolders(), fromLanguage, toLanguage);
    if (folder.isEmpty())
        return failWithDetail(error,
            StringFormat::format(
                QStringLiteral("unknown Collins fromLanguage:%@, toLanguage:%@"), fromLanguage, toLanguage),
            __LINE__);
    // The folder names the pair and the code below it names the source, so the direction still
    // matters: English to Spanish and Spanish to English share collins.enes but end in different
    // codes.
    const QString code = UniversalLanguageIDTranslateController::cxLanguageIDbyMLSLanguageID(
        UniversalLanguageIDTranslateController::protoLanguageCodeFromMLSLanguageID(fromLanguage));
    return QDir(Bundle::mainBundle().resourcePath()).filePath(folder + u'/' + code);
}

QString DefaultDictionaryDataSourceRepository::dbPathOfStarDictWithDictionaryID(
    const QString& dictionaryID, ErrorPtr* error) const
{
    // The folder name, with its spelling, is part of the path on disk; changing it would lose
    // sight of dictionaries already stored there.
    return importedDictionaryFolder(QStringLiteral("Dictionarys/starDict"), dictionaryID, error);
}

QString DefaultDictionaryDataSourceRepository::dbPathOfLingoesWithDictionaryID(
    const QString& dictionaryID, ErrorPtr* error) const
{
    return importedDictionaryFolder(QStringLiteral("Dictionarys/lingoes"), dictionaryID, error);
}

// The type is ignored, so the answer is true even for a type that dbPathWithEngineType rejects. It
// does not say that a database exists.
bool DefaultDictionaryDataSourceRepository::isDictoinaryValidWithEngineType(qint32 /*engineType*/) const
{
    return true;
}

bool DefaultDictionaryDataSourceRepository::isDictoinaryValidWithEngineType(
    qint32 /*engineType*/, const QString& /*language*/) const
{
    return true;
}

QString DefaultDictionaryDataSourceRepository::importedDictionaryFolder(
    const QString& relativeFolder, const QString& dictionaryID, ErrorPtr* error) const
{
    const QString documents = CXPathController::documentsDirectory();
    // Without this test the relative folder would be joined to an empty base and no longer point
    // into the user's documents.
    if (documents.isEmpty()) {
        ErrorCustom::makeErrorWithReason(error, className(), ErrorCustom::kCodeParameterInvalidity, __LINE__,
            QStringLiteral("document path is nil"), false, ErrorCustom::kReasonParameterInvalidity);
        return QString();
    }
    return dictionaryFolder(documents, relativeFolder, dictionaryID, error);
}
