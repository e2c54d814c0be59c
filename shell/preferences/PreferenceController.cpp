/*
 * Gives typed access to the application's preferences: getters and setters pair a value with its
 * key in the shared settings store, mostly through small helpers for integers, flags and numbers,
 * and keep no copy of their own. setDefaultPreference prepares the start-up: it configures the
 * dictionary engines when given a setup object, then sets defaults, some of them chosen by region
 * or interface language. checkUpdateSettings compares the running version with the stored one and,
 * at one particular version, clears the device identifiers and turns the guides on again.
 */
#include "shell/preferences/PreferenceController.h"

#include "foundation/storage/CXLogController.h"
#include "foundation/system/CXSystemInfoController.h"
#include "shell/preferences/DictionaryTranslationSetup.h"

#include <QCoreApplication>
#include <QVariant>

#include <array>

namespace {

CXSettingsController& settings()
{
    return CXSettingsController::sharedInstance();
}

using Prefs = PreferenceController;

// The store's number for "missing" is passed on as it is; integerFlag filters it out, the plain
// integer getters do not.
qint64 integer(const QString& key)
{
    return settings().integerValueWithKey(key);
}

void setInteger(qint64 value, const QString& key)
{
    settings().setIntegerValue(value, key);
}

// The low byte of the stored integer, as the platform's one-byte BOOL reads it; a flag with nothing
// stored and no default reads NO (the store's "missing" number would otherwise read as set).
bool integerFlag(const QString& key)
{
    // A stored 256 has a low byte of 0 and reads false, while 257 reads true.
    const qint64 value = integer(key);
    return value != CXSettingsController::kNoIntegerValue && (value & 0xff) != 0;
}

void setIntegerFlag(bool value, const QString& key)
{
    setInteger(value ? 1 : 0, key);
}

bool numberFlag(const QString& key)
{
    return settings().numberValueWithKey(key).toBool();
}

// Number flags and integer flags go through different calls of the store, so a key has to stay
// with one kind of helper in both its getter and its setter.
void setNumberFlag(bool value, const QString& key)
{
    settings().setNumberValue(QVariant(value), key);
}

quint64 unsignedNumber(const QString& key)
{
    return settings().numberValueWithKey(key).toULongLong();
}

void setUnsignedNumber(quint64 value, const QString& key)
{
    settings().setNumberValue(QVariant(value), key);
}

// Region numbers of CXSystemInfoController::locale().
constexpr qint64 kRegionTaiwan = 8;
constexpr qint64 kRegionHongKong = 85;
constexpr qint64 kRegionChina = 98;
constexpr qint64 kRegionJapan = 178;
constexpr qint64 kRegionKoreaSouth = 216;
constexpr qint64 kRegionKoreaNorth = 224;
// Interface language numbers of CXSystemInfoController::language().
constexpr qint64 kLanguageEnglish = 0;
constexpr qint64 kLanguageChineseTraditional = 1;
constexpr qint64 kLanguageJapanese = 3;
constexpr qint64 kLanguageChineseSimplified = 8;
// Engine types of the dictionary and translation controller.
constexpr qint32 kEngineGoogle = 2;
constexpr qint32 kEngineBaidu = 4;
constexpr qint32 kEngineDefaultOnline = 9;
constexpr qint32 kEngineStarDict = 10;
constexpr qint32 kEngineLingoes = 11;

const QString kEnglish = QStringLiteral("MLS_English");

// The region decides here, not the interface language: region 178 gives "ja" even under an English
// interface, and a region without a case gives "en".
QString chatMasterLanguageForRegion(qint64 region)
{
    switch (region) {
    case kRegionTaiwan:
        return QStringLiteral("zh_tw");
    case kRegionHongKong:
        return QStringLiteral("zh_hk");
    case kRegionChina:
        return QStringLiteral("zh_cn");
    case kRegionJapan:
        return QStringLiteral("ja");
    case kRegionKoreaSouth:
    case kRegionKoreaNorth:
        return QStringLiteral("ko");
    default:
        return QStringLiteral("en");
    }
}

// The target a language preference prefers over the default when an engine offers it.
QString candidateTargetForLanguage(qint64 language)
{
    switch (language) {
    case kLanguageChineseTraditional:
        return QStringLiteral("MLS_ChineseTraditional");
    case kLanguageChineseSimplified:
        return QStringLiteral("MLS_ChineseSimplified");
    // English is the source language for every engine, so an English interface needs some other
    // language as its target.
    case kLanguageEnglish:
        return QStringLiteral("MLS_Spanish");
    case kLanguageJapanese:
        return QStringLiteral("MLS_Japanese");
    default:
        // The empty string makes setLanguagesOfEngines skip the candidate and keep the default
        // target.
        return {};
    }
}

// English as source for every engine of the list, and a target: the candidate where the engine
// translates English into it, else the default so far. The offline dictionaries get a source only.
void setLanguagesOfEngines(DictionaryTranslationSetup& dictionary,
    DictionaryTranslationSetup::LanguagePreference preference, const QStringList& engineNames, const QString& candidate,
    QString& defaultTarget)
{
    // defaultTarget is changed in the caller, so the order of the engines matters. With an English
    // interface it starts as Traditional Chinese and the candidate is Spanish: engines before the
    // first one that offers Spanish get Traditional Chinese, that one and those after it Spanish.
    for (const QString& name : engineNames) {
        const qint32 type = dictionary.engineTypeFromEngineName(name);
        dictionary.setFromLanguage(preference, kEnglish, type);
        // The source is already set at this point; leaving now keeps these two from changing
        // defaultTarget for the engines that follow.
        if (type == kEngineStarDict || type == kEngineLingoes)
            continue;
        if (!candidate.isEmpty()
            && dictionary.supportTranslationToLanguagesWithEngineType(type, kEnglish).contains(candidate))
            defaultTarget = candidate;
        dictionary.setToLanguage(preference, defaultTarget, type);
    }
}

void logLine(const QString& format, const QString& argument = {})
{
    CXLogController::shareLogController().logWithMask(Prefs::kLogMask, format, argument);
}

} // namespace

// Without a dictionary object the engine set-up is skipped and the plain settings are still
// prepared. With one, the repository and the OCR languages are set before any engine names are
// asked for.
void PreferenceController::setDefaultPreference(DictionaryTranslationSetup* dictionary)
{
    settings().setDefaultIntegerValue(0, kKeyIsAlreadyRun);
    settings().setDefaultIntegerValue(0, kKeyHideScanGuide);
    settings().setDefaultIntegerValue(0, kKeyHideClickDictionaryGuide);
    // A plain set among the defaults: the work area's text is emptied each time this runs, so it
    // does not last from one start-up to the next.
    settings().setStringValue(QStringLiteral(""), kKeyWorkAreaText);
    if (dictionary) {
        initlaizeCXDictionaryTranslationController(*dictionary);
        setDefaultLanguagePreference(*dictionary);
    }
    for (const auto& [key, value] : std::array<std::pair<const QString&, qint64>, 8> {
             {{kKeyPenKeyValue, 0}, {kKeyWikiSource, 0}, {kKeyScanDirection, 0}, {kKeyOutputCharSC, 0},
                 {kKeyFullWide, 0}, {kKeySetHK, 0}, {kKeySetJIS, 1}, {kKeyInsertSpace, 1}}})
        settings().setDefaultIntegerValue(value, key);
    settings().setDefaultStringValue(kDefaultBTPenAddress, kKeyBTPenAddress);
    for (const auto& [key, value] : std::array<std::pair<const QString&, qint64>, 5> {{{kKeyButtonADefine, 1},
             {kKeyButtonBDefine, 2}, {kKeyAutoUpdate, 1}, {kKeyWordSizeDefine, 1}, {kKeyWorkAreaSizeDefine, 0}}})
        settings().setDefaultIntegerValue(value, key);
    settings().setDefaultNumberValue(QVariant(0.0), kKeyBookmarkLastRecordTime);

    // The region picks this language, the interface language the translation target after it:
    // region 98 with an English interface gives "zh_cn" and "zh_tw".
    settings().setDefaultStringValue(
        chatMasterLanguageForRegion(CXSystemInfoController::locale()), kKeyChatMasterLanguage);
    settings().setDefaultStringValue(
        CXSystemInfoController::language() == kLanguageEnglish ? QStringLiteral("zh_tw") : QStringLiteral("en"),
        kKeyTranslationLanguageID);
    settings().setDefaultNumberValue(QVariant(quint64 {2}), kKeyChatPeopleCount);
    settings().setDefaultNumberValue(QVariant(true), kKeyShowConnectionGuide);
    settings().setDefaultNumberValue(QVariant(true), kKeyAppGuide);
    settings().setDefaultNumberValue(QVariant(true), kKeyChatAsistantGuide);
    settings().setDefaultStringValue(kDefaultAppVersion, kKeyAppVersion);
    // The qualification is needed, as the bare name would find this class's own function first.
    PenSettings::setDefaultPreference();
}

void PreferenceController::initlaizeCXDictionaryTranslationController(DictionaryTranslationSetup& dictionary)
{
    dictionary.useProductDataSourceRepository();
    const std::optional<TQDeviceInfoModel> device = connectedDeviceInfoModel();
    dictionary.setArrayOfAvailableOCRLanguages(
        dictionary.ocrSupportLanguageIDsWithVersion(device ? device->firmwareVer : QString()));
}

// Sets the languages of the engines and then the current engine, first for the dictionary, then
// for translation. defaultTarget is carried from the first round into the second, so a candidate
// found among the dictionary engines is already the default for the translation engines.
void PreferenceController::setDefaultLanguagePreference(DictionaryTranslationSetup& dictionary)
{
    using Preference = DictionaryTranslationSetup::LanguagePreference;
    const qint64 language = CXSystemInfoController::language();
    const bool china = CXSystemInfoController::locale() == kRegionChina;
    // Where there is a candidate, it differs from the table's target only for English, number 0:
    // Spanish against Traditional Chinese. For 1, 3 and 8 both name the same language.
    const QString candidate = candidateTargetForLanguage(language);
    QString defaultTarget = stringOfDictionaryTranslationLanguageBySystemLanguage(language);

    setLanguagesOfEngines(
        dictionary, Preference::Dictionary, dictionary.supportDictionaryEngineNames(), candidate, defaultTarget);
    // The region selects Baidu here and for translation alike; outside China the two start with
    // different engines, types 9 and 2.
    dictionary.setCurrentEngineType(Preference::Dictionary, china ? kEngineBaidu : kEngineDefaultOnline);
    setLanguagesOfEngines(
        dictionary, Preference::Translation, dictionary.supportTranslationEngineNames(), candidate, defaultTarget);
    dictionary.setCurrentEngineType(Preference::Translation, china ? kEngineBaidu : kEngineGoogle);

    // Both saves come before the load, so that loading from the settings finds the languages and
    // engines set above.
    dictionary.saveDictionaryLanguagePreferenceAsDefault();
    dictionary.saveTranslationLanguagePreferenceAsDefault();
    dictionary.loadAllSharedPreferenceFromSetting();
}

// Acts on any difference between the running and the stored version, an older running version
// included. At kResetVersion it clears the device and dongle identifiers and turns three guides
// back on; a change to another version is just recorded.
void PreferenceController::checkUpdateSettings()
{
    const QString function = QStringLiteral("+[PreferenceController checkUpdateSettings]");
    logLine(QStringLiteral("%s in"), function);
    const QString bundleVersion = QCoreApplication::applicationVersion();
    const QString currentVersion = settings().stringValueWithKey(kKeyAppVersion);
    logLine(QStringLiteral("檢查否更新至2.0.0"));
    logLine(QStringLiteral("bundleVersion:%@"), bundleVersion);
    logLine(QStringLiteral("curVersion:%@"), currentVersion);
    if (bundleVersion == currentVersion) {
        logLine(QStringLiteral("不需要更新"));
    } else {
        if (bundleVersion == kResetVersion) {
            logLine(QStringLiteral("開始更新至2.0"));
            setCurrentDeviceID({});
            setConnectDongleID({});
            setShowConnectionGuide(true);
            setAppGuide(true);
            setChatAsistantGuide(true);
        }
        // Stored after the reset steps: a run that ends before this line finds the versions
        // unequal again and repeats them.
        settings().setStringValue(bundleVersion, kKeyAppVersion);
    }
    logLine(QStringLiteral("%s out"), function);
}

// The position in the table is the interface language number, so entries may not be reordered or
// left out: 5 gives German, 8 Simplified Chinese. Number 0, English, gives Traditional Chinese,
// since English is already the source.
QString PreferenceController::stringOfDictionaryTranslationLanguageBySystemLanguage(qint64 language)
{
    static constexpr std::array<const char16_t*, 32> kTargets {u"MLS_ChineseTraditional", u"MLS_ChineseTraditional",
        u"MLS_Korean", u"MLS_Japanese", u"MLS_Spanish", u"MLS_German", u"MLS_Portuguese", u"MLS_Italian",
        u"MLS_ChineseSimplified", u"MLS_Dutch", u"MLS_French", u"MLS_Danish", u"MLS_Finnish", u"MLS_Norwegian",
        u"MLS_Swedish", u"MLS_Russian", u"MLS_Polish", u"MLS_Turkish", u"MLS_Ukrainian", u"MLS_Arabic", u"MLS_English",
        u"MLS_Czech", u"MLS_Greek", u"MLS_Hebrew", u"MLS_Romanian", u"MLS_Slovak", u"MLS_Thai", u"MLS_Indonesian",
        u"MLS_English", u"MLS_Catalan", u"MLS_Hungarian", u"MLS_Vietnamese"};
    // The table has 32 entries, so 0 to 31 are looked up; a negative number or one from 32 up
    // gives English instead of reading outside it.
    if (language < 0 || language >= static_cast<qint64>(kTargets.size()))
        return kEnglish;
    return QString::fromUtf16(kTargets[static_cast<std::size_t>(language)]);
}

bool PreferenceController::isAlreadyRun()
{
    return integerFlag(kKeyIsAlreadyRun);
}

void PreferenceController::setIsAlreadyRun(bool run)
{
    setIntegerFlag(run, kKeyIsAlreadyRun);
}

// This key is not in the lists of setDefaultPreference, so a caller has to be ready for
// kNoIntegerValue in place of a type.
qint64 PreferenceController::dictOnlineType()
{
    return integer(kKeyDictOnlineType);
}

void PreferenceController::setDictOnlineType(qint64 type)
{
    setInteger(type, kKeyDictOnlineType);
}

bool PreferenceController::showBlueToothConnectGuide()
{
    return integerFlag(kKeyShowBluetoothConnectGuide);
}

void PreferenceController::setShowBlueToothConnectGuide(bool show)
{
    setIntegerFlag(show, kKeyShowBluetoothConnectGuide);
}

bool PreferenceController::hideScanGuide()
{
    return integerFlag(kKeyHideScanGuide);
}

void PreferenceController::setHideScanGuide(bool hide)
{
    setIntegerFlag(hide, kKeyHideScanGuide);
}

bool PreferenceController::hideClickDictionaryGuide()
{
    return integerFlag(kKeyHideClickDictionaryGuide);
}

void PreferenceController::setHideClickDictionaryGuide(bool hide)
{
    setIntegerFlag(hide, kKeyHideClickDictionaryGuide);
}

qint64 PreferenceController::penKeyValue()
{
    return integer(kKeyPenKeyValue);
}

void PreferenceController::setPenKeyValue(qint64 value)
{
    setInteger(value, kKeyPenKeyValue);
}

qint64 PreferenceController::wikiSource()
{
    return integer(kKeyWikiSource);
}

void PreferenceController::setWikiSource(qint64 source)
{
    setInteger(source, kKeyWikiSource);
}

qint64 PreferenceController::scanDirection()
{
    return integer(kKeyScanDirection);
}

void PreferenceController::setScanDirection(qint64 direction)
{
    setInteger(direction, kKeyScanDirection);
}

qint64 PreferenceController::leftRightHand()
{
    return integer(kKeyLeftRightHand);
}

void PreferenceController::setLeftRightHand(qint64 hand)
{
    setInteger(hand, kKeyLeftRightHand);
}

qint64 PreferenceController::scanMoveDirection()
{
    return integer(kKeyScanMoveDirection);
}

void PreferenceController::setScanMoveDirection(qint64 direction)
{
    setInteger(direction, kKeyScanMoveDirection);
}

qint64 PreferenceController::fullWidthCharacterOutput()
{
    return integer(kKeyFullWide);
}

void PreferenceController::setFullWidthCharacterOutput(qint64 output)
{
    setInteger(output, kKeyFullWide);
}

// Kept as a whole number, not as a flag, so a value other than 0 or 1 comes back unchanged. The
// same holds for useJIS2Character, whose default is 1 where this one's is 0.
qint64 PreferenceController::useHongKongCharacter()
{
    return integer(kKeySetHK);
}

void PreferenceController::setUseHongKongCharacter(qint64 use)
{
    setInteger(use, kKeySetHK);
}

qint64 PreferenceController::useJIS2Character()
{
    return integer(kKeySetJIS);
}

void PreferenceController::setUseJIS2Character(qint64 use)
{
    setInteger(use, kKeySetJIS);
}

bool PreferenceController::insertSpaceAfterRecognize()
{
    return integerFlag(kKeyInsertSpace);
}

void PreferenceController::setInsertSpaceAfterRecognize(bool insert)
{
    setIntegerFlag(insert, kKeyInsertSpace);
}

QString PreferenceController::blueToothPenAddress()
{
    return settings().stringValueWithKey(kKeyBTPenAddress);
}

void PreferenceController::setBlueToothPenAddress(const QString& address)
{
    settings().setStringValue(address, kKeyBTPenAddress);
}

QString PreferenceController::preferLang()
{
    return settings().stringValueWithKey(kKeyPreferLang);
}

void PreferenceController::setPreferLang(const QString& language)
{
    setTextOrRemove(language, kKeyPreferLang);
}

qint64 PreferenceController::buttonADefine()
{
    return integer(kKeyButtonADefine);
}

void PreferenceController::setButtonADefine(qint64 value)
{
    setInteger(value, kKeyButtonADefine);
}

qint64 PreferenceController::buttonBDefine()
{
    return integer(kKeyButtonBDefine);
}

void PreferenceController::setButtonBDefine(qint64 value)
{
    setInteger(value, kKeyButtonBDefine);
}

qint64 PreferenceController::wordSizeDefine()
{
    return integer(kKeyWordSizeDefine);
}

void PreferenceController::setWordSizeDefine(qint64 size)
{
    setInteger(size, kKeyWordSizeDefine);
}

qint64 PreferenceController::workAreaSizeDefine()
{
    return integer(kKeyWorkAreaSizeDefine);
}

void PreferenceController::setWorkAreaSizeDefine(qint64 size)
{
    setInteger(size, kKeyWorkAreaSizeDefine);
}

QString PreferenceController::workAreaText()
{
    return settings().stringValueWithKey(kKeyWorkAreaText);
}

void PreferenceController::setWorkAreaText(const QString& text)
{
    // A null string is stored as an empty one, the same value that setDefaultPreference writes.
    settings().setStringValue(text.isNull() ? QStringLiteral("") : text, kKeyWorkAreaText);
}

bool PreferenceController::autoUpdate()
{
    return integerFlag(kKeyAutoUpdate);
}

void PreferenceController::setAutoUpdate(bool update)
{
    setIntegerFlag(update, kKeyAutoUpdate);
}

QDateTime PreferenceController::bookmarkLastDownloadDate()
{
    return settings().dateValueWithKey(kKeyBookmarkLastDownloadDate).toDateTime();
}

void PreferenceController::setBookmarkLastDownloadDate(const QDateTime& date)
{
    // An invalid date removes the key instead of being stored, so a caller can clear the date by
    // passing a default-constructed QDateTime.
    if (date.isValid())
        settings().setDateValue(date, kKeyBookmarkLastDownloadDate);
    else
        settings().removeValueWithKey(kKeyBookmarkLastDownloadDate);
}

double PreferenceController::bookmarkLastRecordTime()
{
    return settings().numberValueWithKey(kKeyBookmarkLastRecordTime).toDouble();
}

void PreferenceController::setBookmarkLastRecordTime(double time)
{
    settings().setNumberValue(QVariant(time), kKeyBookmarkLastRecordTime);
}

QString PreferenceController::chatMasterLanguageID()
{
    return settings().stringValueWithKey(kKeyChatMasterLanguage);
}

void PreferenceController::setChatMasterLanguageID(const QString& language)
{
    setTextOrRemove(language, kKeyChatMasterLanguage);
}

QString PreferenceController::masterName()
{
    return settings().stringValueWithKey(kKeyChatMasterName);
}

void PreferenceController::setChatMasterName(const QString& name)
{
    setTextOrRemove(name, kKeyChatMasterName);
}

quint64 PreferenceController::chatPeopleCount()
{
    return unsignedNumber(kKeyChatPeopleCount);
}

void PreferenceController::setChatPeopleCount(quint64 count)
{
    setUnsignedNumber(count, kKeyChatPeopleCount);
}

QStringList PreferenceController::recentLangaugeIDs()
{
    return settings().arrayValueWithKey(kKeyRecentLanguageIDs).toStringList();
}

// Puts the language at the front of the list. With a limit of 3, adding "ja" to "en, ja, ko" gives
// "ja, en, ko"; adding "fr" instead gives "fr, en, ja", and "ko", the oldest, is dropped.
void PreferenceController::addRecentLanguageID(const QString& language)
{
    if (language.isEmpty())
        return;
    QStringList languages = recentLangaugeIDs();
    // removeOne has to run first: a language already in the list is only moved, so nothing needs
    // to be dropped. For a new one the list is cut to one less than the limit, which leaves room
    // for the prepend.
    if (!languages.removeOne(language) && languages.size() >= kRecentLanguageCount)
        languages.resize(kRecentLanguageCount - 1);
    languages.prepend(language);
    settings().setArrayValue(languages, kKeyRecentLanguageIDs);
}

// Nothing stored and an empty list are different answers: the first gives nullopt, the second a
// list without entries.
std::optional<QStringList> PreferenceController::chatLanguageIDs()
{
    const QVariant languages = settings().arrayValueWithKey(kKeyChatLanguages);
    if (!languages.isValid())
        return std::nullopt;
    return languages.toStringList();
}

// nullopt removes the key, so that the getter gives nullopt again; an empty list is stored as
// such.
void PreferenceController::setChatLanguageIDs(const std::optional<QStringList>& languages)
{
    if (languages)
        settings().setArrayValue(*languages, kKeyChatLanguages);
    else
        settings().removeValueWithKey(kKeyChatLanguages);
}

QString PreferenceController::translationLangaugeID()
{
    return settings().stringValueWithKey(kKeyTranslationLanguageID);
}

void PreferenceController::setTranslationLangaugeID(const QString& language)
{
    setTextOrRemove(language, kKeyTranslationLanguageID);
}

// On by default, like the two guide flags below, and turned on again by the reset in
// checkUpdateSettings.
bool PreferenceController::connectionShowGuide()
{
    return numberFlag(kKeyShowConnectionGuide);
}

void PreferenceController::setShowConnectionGuide(bool show)
{
    setNumberFlag(show, kKeyShowConnectionGuide);
}

bool PreferenceController::appGuide()
{
    return numberFlag(kKeyAppGuide);
}

void PreferenceController::setAppGuide(bool show)
{
    setNumberFlag(show, kKeyAppGuide);
}

bool PreferenceController::chatAsistantGuide()
{
    return numberFlag(kKeyChatAsistantGuide);
}

void PreferenceController::setChatAsistantGuide(bool show)
{
    setNumberFlag(show, kKeyChatAsistantGuide);
}
