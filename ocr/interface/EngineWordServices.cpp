/*
 * Answers the dictionary's word requests by turning Qt strings into the UTF-16 text and encoded
 * file names the engine takes, and the engine's return codes into booleans, empty optionals and
 * filled error slots. Arguments are checked before the engine lock is taken; the lock is then held
 * until the method returns, so results are copied out before another engine call can start. A
 * look-up depends on the mapping made by the open call and ended by the close call. The mask
 * look-up works on a constant table and takes no lock.
 */
#include "ocr/interface/EngineWordServices.h"

#include "foundation/errors/ErrorCustom.h"
#include "foundation/text/StringAdditions.h"
#include "ocr/entry/WordServices.h"
#include "ocr/interface/OcrEngineLock.h"
#include "ocr/words/StarDictIndex.h"

#include <QFile>
#include <QFileInfo>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

struct LanguageKeyMask {
    // Views a string literal, so a row owns nothing and stays valid for the life of the program.
    std::u16string_view key;
    uint32_t mask;
};

// The keys in the order they are compared. Korean and the alphabetic languages carry bit 12
// (horizontal text); Hong Kong Chinese bits 16 and 17, Korean with Hanja bit 17.
constexpr auto kLanguageKeyMasks = std::to_array<LanguageKeyMask>({
    {u"MLS_ChineseHongKong", 0x30001},
    {u"MLS_ChineseHongKong(Landscape)", 0x31001},
    {u"MLS_ChineseHongKong(Portrait)", 0x32001},
    {u"MLS_ChineseTraditional", 1},
    {u"MLS_ChineseTraditional(Landscape)", 0x1001},
    {u"MLS_ChineseTraditional(Portrait)", 0x2001},
    {u"MLS_ChineseSimplified", 2},
    {u"MLS_ChineseSimplified(Landscape)", 0x1002},
    {u"MLS_ChineseSimplified(Portrait)", 0x2002},
    {u"MLS_Czech", 0x1016},
    // 11
    {u"MLS_Danish", 0x100E},
    {u"MLS_Dutch", 0x1008},
    {u"MLS_English", 0x1005},
    {u"MLS_Finnish", 0x100F},
    {u"MLS_French", 0x1006},
    {u"MLS_German", 0x1007},
    {u"MLS_Greek", 0x1019},
    {u"MLS_Hungarian", 0x1013},
    {u"MLS_Indonesian", 0x101B},
    {u"MLS_Italian", 0x1009},
    // 21
    {u"MLS_Japanese", 0x10003},
    {u"MLS_Japanese(Landscape)", 0x11003},
    {u"MLS_Japanese(Portrait)", 0x12003},
    {u"MLS_Korean", 0x1004},
    {u"MLS_Korean+Hanja", 0x21004},
    {u"MLS_Norwegian", 0x100D},
    {u"MLS_Polish", 0x1012},
    {u"MLS_Portuguese", 0x100C},
    {u"MLS_Romanian", 0x1015},
    {u"MLS_Russian", 0x1011},
    // 31
    {u"MLS_Slovak", 0x1017},
    {u"MLS_Spanish", 0x100A},
    {u"MLS_Swedish", 0x100B},
    {u"MLS_Thai", 0x1020},
    {u"MLS_Vietnamese", 0x101E},
    {u"MLS_Arabic", 0x101C},
    {u"MLS_Croatian", 0x1018},
    {u"MLS_Slovenian", 0x1014},
    {u"MLS_Turkish", 0x1010},
    {u"MLS_Malay", 0x101F},
    // 41
    {u"MLS_Hindi", 0x1021},
});
// The array takes its size from the rows, so this stops a build in which a row was lost or added
// by mistake.
static_assert(kLanguageKeyMasks.size() == 41);

// Compares each pair of rows once at compile time. The walk in modeMaskFromString stops at the
// first match, so a repeated key would leave its later row unreachable.
constexpr bool keysAreUnique()
{
    for (size_t i = 0; i < kLanguageKeyMasks.size(); ++i)
        for (size_t j = i + 1; j < kLanguageKeyMasks.size(); ++j)
            if (kLanguageKeyMasks[i].key == kLanguageKeyMasks[j].key)
                return false;
    return true;
}
static_assert(keysAreUnique());

// The engine writes a base form of at most this many units with its terminator.
constexpr size_t kBaseFormUnits = 1024;
// A look-up hands back the entries of at most this many equal words.
constexpr size_t kLookUpRecords = 3;

// Passes the length along, since a string view does not promise a terminator.
QString keyOf(const LanguageKeyMask& entry)
{
    return QString::fromUtf16(entry.key.data(), static_cast<qsizetype>(entry.key.size()));
}

// The result is false in every case, so a caller returning bool can fill the slot and leave in one
// statement. The line is a parameter because __LINE__ written here would give this function's
// line, not the caller's.
template <typename... Args> bool fail(ErrorPtr* error, int line, const QString& format, const Args&... args)
{
    ErrorCustom::makeError(error, QStringLiteral("CXOCRController"), ErrorCustom::kCodeParameterInvalidity,
        static_cast<quint64>(line), QVariant(), false, false, format, args...);
    return false;
}

// The checks a file handed to the engine passes: named, existing, not a folder. `name` is the
// argument's name in the messages.
bool checkFile(const QString& path, const char* name, ErrorPtr* error)
{
    // The name is joined to the format text itself, so it must not contain a percent sign.
    const QString argument = QString::fromLatin1(name);
    // Tested first, because an empty path would otherwise be reported as a file that does not
    // exist.
    if (path.isEmpty())
        return fail(error, __LINE__, argument + QStringLiteral(":%@ is nil or length 0"), path);
    const QFileInfo info(path);
    if (!info.exists())
        return fail(error, __LINE__, argument + QStringLiteral(":%@ does not exist."), path);
    if (info.isDir())
        return fail(error, __LINE__, argument + QStringLiteral(":%@ is directory."), path);
    return true;
}

// Copies the UTF-16 units unchanged, a surrogate pair staying two units. The copy's c_str() ends
// in a null and stays valid as long as the copy does.
std::u16string unitsOf(const QString& text)
{
    return std::u16string(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<size_t>(text.size()));
}

} // namespace

qint32 EngineWordServices::modeMaskFromString(const QString& mlsLanguageID)
{
    const QString name = StringAdditions::localized(mlsLanguageID);
    // The row keys are localised one at a time as the walk reaches them, so a name that matches
    // nothing costs 41 look-ups besides its own. Where two keys share a display name, the earlier
    // row answers.
    for (const LanguageKeyMask& entry : kLanguageKeyMasks)
        if (StringAdditions::localized(keyOf(entry)) == name)
            return static_cast<qint32>(entry.mask);
    return 0;
}

std::optional<QString> EngineWordServices::prototypeWordFromString(const QString& word, qint32 modeMask)
{
    const std::u16string input = unitsOf(word);
    // Filled with zeros because the result is read back up to the first null, without a length.
    std::vector<char16_t> output(kBaseFormUnits, 0);
    const std::lock_guard lock(ocrEngineLock());
    // Zero and negative answers both become an empty optional, so a caller cannot tell a missing
    // base form from a failure.
    if (OcrPrototypeWord(static_cast<OcrModeMask>(modeMask), input.c_str(), output) < 1)
        return std::nullopt;
    return QString::fromUtf16(output.data());
}

bool EngineWordServices::convertStarDictIdxFile(
    const QString& sourceIdxFilePath, const QString& targetIdxFilePath, ErrorPtr* error)
{
    if (!checkFile(sourceIdxFilePath, "sourceIdxFilePath", error))
        return false;
    // The target needs only a name, since it is the file to be written; whether it exists is not
    // tested.
    if (targetIdxFilePath.isEmpty())
        return fail(error, __LINE__, QStringLiteral("targetIdxFilePath:%@ is nil or length 0"), targetIdxFilePath);
    const std::lock_guard lock(ocrEngineLock());
    // The encoded names are temporaries that live until the end of this whole statement, which
    // keeps both pointers valid during the call. Splitting the pointers off into variables would
    // leave them dangling.
    const int result = ConvertStarDictIndex(
        QFile::encodeName(sourceIdxFilePath).constData(), QFile::encodeName(targetIdxFilePath).constData());
    if (result != 0)
        return fail(error, __LINE__, QStringLiteral("error while converting idx file, errorCode:%i"), result);
    return true;
}

bool EngineWordServices::openStarDictFileMappingWithIdxFile(
    const QString& idxFilePath, const QString& dictFilePath, ErrorPtr* error)
{
    // Evaluation stops at the first bad file, so when both are bad the error describes the index
    // file.
    if (!checkFile(idxFilePath, "idxFilePath", error) || !checkFile(dictFilePath, "dictFilePath", error))
        return false;
    const std::lock_guard lock(ocrEngineLock());
    // Success is 1 here, whereas the conversion above reports success as 0.
    return OpenStarDictMapping(QFile::encodeName(idxFilePath).constData(), QFile::encodeName(dictFilePath).constData())
        == 1;
}

std::optional<QStringList> EngineWordServices::dictionaryResultArrayFromStarDictWithSourcePhrase(
    const QString& sourcePhrase, ErrorPtr* error)
{
    if (sourcePhrase.isEmpty()) {
        fail(error, __LINE__, QStringLiteral("sourcePhrase:%@ is nil or length 0"), sourcePhrase);
        return std::nullopt;
    }
    const std::u16string phrase = unitsOf(sourcePhrase);
    std::array<StarDictIndexRecord, kLookUpRecords> records {};
    // Held across the look-up and the reads below: the offsets in the records belong to the
    // mapping open now, and a close or reopen in between would make them meaningless.
    const std::lock_guard lock(ocrEngineLock());
    const int found = LookupStarDictWordAll(phrase.c_str(), records);
    // A word that is not in the dictionary also lands here, so it fills the error slot just as a
    // failed search does.
    if (found < 1) {
        fail(error, __LINE__, QStringLiteral("error while searching StarDict"));
        return std::nullopt;
    }
    QStringList entries;
    // Bounded by both counts: a found of 2 gives two entries, and a found of 5 would still stop
    // after the three records held.
    for (size_t i = 0; i < static_cast<size_t>(found) && i < records.size(); ++i)
        entries.append(
            QString::fromStdString(ReadStarDictDefinition(records[i].definitionOffset, records[i].definitionSize)));
    return entries;
}

void EngineWordServices::closeStarDictFileMapping()
{
    // Makes the close wait for a look-up on another thread to finish reading its definitions.
    const std::lock_guard lock(ocrEngineLock());
    CloseStarDictMapping();
}
