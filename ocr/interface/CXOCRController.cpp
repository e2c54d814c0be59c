#include "ocr/interface/CXOCRController.h"

#include "foundation/errors/ErrorCustom.h"
#include "ocr/core/OcrEngineState.h"
#include "ocr/core/Utf16.h"
#include "ocr/entry/WordServices.h"
#include "ocr/interface/OcrLanguageTables.h"
#include "ocr/words/StarDictIndex.h"
#include "platform/core/Bundle.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace {

const QString kDomain = QStringLiteral("CXOCRController");

// The engine writes a base form of at most this many units with its terminator.
constexpr size_t kBaseFormUnits = 1024;
// A look-up hands back the entries of at most this many index words that match.
constexpr size_t kLookUpRecords = 3;
// The most predictions one call asks for: the engine counts them in 16 signed bits.
constexpr qint64 kMostPredictions = 32767;
// Room for one prediction: its count unit and the units of the longest word any source holds (25
// for the 8-bit dictionaries, 40 for the StarDict index; the UTF-16 dictionaries and phrase data
// hold shorter ones). A longer word is not predicted rather than written past the list.
constexpr size_t kPredictionUnits = 1 + 64;
// The engine's version text and its terminator.
constexpr size_t kVersionBytes = 128;

constexpr uint32_t kEnglishMask = 5;

template <typename... Args> bool fail(ErrorPtr* error, int line, const QString& format, const Args&... args)
{
    ErrorCustom::makeError(error, kDomain, ErrorCustom::kCodeParameterInvalidity, static_cast<quint64>(line),
        QVariant(), false, false, format, args...);
    return false;
}

// The checks a file handed to the engine passes: named, existing, not a folder. `name` is the
// argument's name in the messages.
bool checkFile(const QString& path, const char* name, ErrorPtr* error)
{
    const QString argument = QString::fromLatin1(name);
    if (path.isEmpty())
        return fail(error, __LINE__, argument + QStringLiteral(":%@ is nil or length 0"), path);
    const QFileInfo info(path);
    if (!info.exists())
        return fail(error, __LINE__, argument + QStringLiteral(":%@ does not exist."), path);
    if (info.isDir())
        return fail(error, __LINE__, argument + QStringLiteral(":%@ is directory."), path);
    return true;
}

bool checkPhrase(const QString& phrase, ErrorPtr* error)
{
    if (phrase.isEmpty())
        return fail(error, __LINE__, QStringLiteral("sourcePhrase:%@ is nil or length 0"), phrase);
    return true;
}

// The text's UTF-16 units, zero-terminated (QString keeps its terminator).
const char16_t* unitsOf(const QString& text)
{
    return reinterpret_cast<const char16_t*>(text.utf16());
}

QString definitionText(const StarDictIndexRecord& record)
{
    return QString::fromStdString(ReadStarDictDefinition(record.definitionOffset, record.definitionSize));
}

} // namespace

CXOCRController::CXOCRController()
    : m_entries(OcrRecognitionEntries::notAvailable())
{
    const std::lock_guard lock(m_lock);
    OcrSetDataFolder(QFile::encodeName(dataFolderPath()).constData());
}

CXOCRController& CXOCRController::sharedInstance()
{
    static CXOCRController controller;
    return controller;
}

QString CXOCRController::dataFolderPath()
{
    return Bundle::mainBundle().resourcePath() + u'/';
}

const QMap<QString, uint32_t>& CXOCRController::dictionaryOfAvailableOCRLanguages() const
{
    return OcrLanguageTables::availableLanguages();
}

const QStringList& CXOCRController::arrayOfAvailableOCRLanguages()
{
    return OcrLanguageTables::availableLanguageKeys();
}

uint32_t CXOCRController::modeMaskFromLanguageID(const QString& mlsLanguageID)
{
    return sharedInstance().dictionaryOfAvailableOCRLanguages().value(mlsLanguageID, kEnglishMask);
}

QString CXOCRController::stringFromModeMask(uint32_t modeMask)
{
    return OcrLanguageTables::stringFromModeMask(modeMask);
}

qint32 CXOCRController::modeMaskFromString(const QString& mlsLanguageID)
{
    return static_cast<qint32>(OcrLanguageTables::modeMaskFromString(mlsLanguageID));
}

std::optional<QString> CXOCRController::prototypeWordFromString(const QString& word, qint32 modeMask)
{
    std::vector<char16_t> output(kBaseFormUnits, 0);
    const std::lock_guard lock(m_lock);
    if (OcrPrototypeWord(static_cast<OcrModeMask>(modeMask), unitsOf(word), output) < 1)
        return std::nullopt;
    return QString::fromUtf16(output.data());
}

std::optional<QStringList> CXOCRController::prefixStringWithString(
    const QString& prefix, quint32 modeMask, qint64 maxPredictionCount)
{
    const qint64 count = std::clamp<qint64>(maxPredictionCount, 0, kMostPredictions);
    if (count == 0)
        return QStringList();
    std::vector<char16_t> list(static_cast<size_t>(count) * kPredictionUnits + 1, 0);
    const std::lock_guard lock(m_lock);
    if (OcrPrefixPrediction(static_cast<OcrModeMask>(modeMask), unitsOf(prefix), list, static_cast<int32_t>(count)) < 0)
        return std::nullopt;
    // Records of a unit count and that many units, ended by a zero count.
    QStringList predictions;
    for (size_t at = 0; at < list.size() && list[at] != 0;) {
        const size_t length = std::min<size_t>(list[at], list.size() - at - 1);
        predictions.append(QString::fromUtf16(list.data() + at + 1, static_cast<qsizetype>(length)));
        at += 1 + length;
    }
    return predictions;
}

std::optional<QString> CXOCRController::stringConvertedToSurrogateFromWord(char16_t word)
{
    std::array<char32_t, 1> codePoint {};
    std::array<char16_t, 4> units {};
    const std::lock_guard lock(m_lock);
    if (PrivateUseToCodePoints(std::span<const char16_t>(&word, 1), codePoint) != 0)
        return std::nullopt;
    if (CodePointsToUtf16(codePoint, units) < 0)
        return std::nullopt;
    // The code 0 is written as a zero unit: the text is the units before the first zero.
    return QString::fromUtf16(units.data());
}

QString CXOCRController::versionNumber()
{
    std::array<char, kVersionBytes> text {};
    const std::lock_guard lock(m_lock);
    const int length = OcrGetVersionText(text.data(), text.size());
    return QString::fromLatin1(text.data(), std::max(length, 0));
}

bool CXOCRController::convertStarDictIdxFile(
    const QString& sourceIdxFilePath, const QString& targetIdxFilePath, ErrorPtr* error)
{
    const std::lock_guard lock(m_lock);
    if (!checkFile(sourceIdxFilePath, "sourceIdxFilePath", error))
        return false;
    if (targetIdxFilePath.isEmpty())
        return fail(error, __LINE__, QStringLiteral("targetIdxFilePath:%@ is nil or length 0"), targetIdxFilePath);
    const int result = ConvertStarDictIndex(
        QFile::encodeName(sourceIdxFilePath).constData(), QFile::encodeName(targetIdxFilePath).constData());
    if (result != 0)
        return fail(error, __LINE__, QStringLiteral("error while converting idx file, errorCode:%i"), result);
    return true;
}

bool CXOCRController::openStarDictFileMappingWithIdxFile(
    const QString& idxFilePath, const QString& dictFilePath, ErrorPtr* error)
{
    const std::lock_guard lock(m_lock);
    if (!checkFile(idxFilePath, "idxFilePath", error) || !checkFile(dictFilePath, "dictFilePath", error))
        return false;
    if (OpenStarDictMapping(QFile::encodeName(idxFilePath).constData(), QFile::encodeName(dictFilePath).constData())
        != 1)
        return fail(error, __LINE__,
            QStringLiteral("idxFilePath:%@ is not a sorted index or dictFilePath:%@ cannot be mapped."), idxFilePath,
            dictFilePath);
    return true;
}

void CXOCRController::closeStarDictFileMapping()
{
    const std::lock_guard lock(m_lock);
    CloseStarDictMapping();
}

std::optional<QString> CXOCRController::dictionaryResultFromStarDictWithSourcePhrase(
    const QString& sourcePhrase, ErrorPtr* error)
{
    const std::lock_guard lock(m_lock);
    if (!checkPhrase(sourcePhrase, error))
        return std::nullopt;
    StarDictIndexRecord record;
    const int result = LookupStarDictWord(unitsOf(sourcePhrase), record);
    if (result != 0) {
        fail(error, __LINE__, QStringLiteral("error while searching StarDict, errorCode:%i"), result);
        return std::nullopt;
    }
    return definitionText(record);
}

std::optional<QStringList> CXOCRController::dictionaryResultArrayFromStarDictWithSourcePhrase(
    const QString& sourcePhrase, ErrorPtr* error)
{
    const std::lock_guard lock(m_lock);
    if (!checkPhrase(sourcePhrase, error))
        return std::nullopt;
    std::array<StarDictIndexRecord, kLookUpRecords> records {};
    const int found = LookupStarDictWordAll(unitsOf(sourcePhrase), records);
    if (found < 1) {
        fail(error, __LINE__, QStringLiteral("error while searching StarDict"));
        return std::nullopt;
    }
    QStringList entries;
    for (size_t i = 0; i < std::min(static_cast<size_t>(found), records.size()); ++i)
        entries.append(definitionText(records[i]));
    return entries;
}
