/*
 * Decides which engines and languages can be used together, and keeps the chosen languages. An
 * engine type leads through the class-name table and the registered functions to an engine; its
 * languages are narrowed by the repository and, for sources, by the OCR languages, and the support
 * checks build on that result. Registration, the repository and the OCR languages must therefore
 * be set before the checks can succeed. The mutex is held only while a member is copied or
 * replaced, so engines and the repository are called without it. Preferences are shared objects,
 * loaded on construction and stored through the save methods.
 */
#include "dictionary/core/CXDictionaryTranslationController.h"

#include "dictionary/core/DictionaryTranslationEngineType.h"
#include "dictionary/core/UniversalLanguageIDTranslateController.h"
#include "foundation/storage/CXSettingsController.h"
#include "foundation/system/CXSystemInfoController.h"
#include "platform/core/KeyedArchive.h"

#include <QMutexLocker>
#include <QSet>

#include <algorithm>
#include <array>
#include <optional>

namespace {

using Languages = UniversalLanguageIDTranslateController;

const QString kChineseSimplified = QStringLiteral("MLS_ChineseSimplified");
const QString kEnglish = QStringLiteral("MLS_English");
// Joined to a base identifier to try its landscape form, as in MLS_Japanese(Landscape).
const QString kLandscapeSuffix = QStringLiteral("(Landscape)");

// The region number of "CN".
constexpr qint64 kRegionMainlandChina = 98;

bool isOfflineDictionaryType(qint32 engineType)
{
    return engineType == EngineTypeStarDict || engineType == EngineTypeLingoes;
}

// The order matters beyond display: toLanguagesWithCurrentPreference() and setDefaultPairs() fall
// back to the first entry. With MLS_Dutch and MLS_Danish on offer, that is MLS_Danish.
QStringList sorted(QStringList languages)
{
    std::sort(languages.begin(), languages.end());
    return languages;
}

// Archives first and touches the settings only on success, so a preference that cannot be archived
// leaves the stored value as it was.
template <typename Preference>
void storePreference(const Preference& preference, bool asDefault, const QString& key, CXSettingsController& settings)
{
    QString message;
    const std::optional<QByteArray> data = KeyedArchive::archivedData(preference.encodeWithCoder(), &message);
    if (!data) {
        qWarning("The preference %s cannot be archived: %s", qPrintable(key), qPrintable(message));
        return;
    }
    // Both branches use the same key; asDefault only selects whether the bytes go in as the
    // default or as the value itself.
    if (asDefault)
        settings.setDefaultDataValue(*data, key);
    else
        settings.setDataValue(*data, key);
}

// The stored preference; nullptr when nothing is stored or what is stored cannot be read, which is
// reported, so that a damaged setting leaves the preference in memory as it was.
template <typename Preference>
std::shared_ptr<Preference> storedPreference(const QString& key, const CXSettingsController& settings)
{
    const QByteArray data = settings.dataValueWithKey(key);
    // A null array means that nothing is stored and is no error, so it passes without a warning.
    // An empty but non-null array goes on to the unarchiver.
    if (data.isNull())
        return nullptr;
    QString message;
    std::optional<Preference> preference;
    // Either step can fail, the unarchiving or the decoding of the object. Both leave preference
    // empty and share message, so the single check below covers them.
    if (const std::optional<KeyedArchive::Object> object = KeyedArchive::unarchivedObject(data, &message))
        preference = Preference::initWithCoder(*object, &message);
    if (!preference) {
        qWarning(
            "The stored preference %s cannot be read and is left as it was: %s", qPrintable(key), qPrintable(message));
        return nullptr;
    }
    return std::make_shared<Preference>(std::move(*preference));
}

} // namespace

// Keeps a reference to the settings, which must outlive the controller. The preferences start as
// default objects because a load replaces one only when something readable is stored; without them
// a first run would leave null pointers.
CXDictionaryTranslationController::CXDictionaryTranslationController(CXSettingsController& settings)
    : m_settings(settings)
    , m_dictionaryLanguagePreference(std::make_shared<CXLanguagePreference>())
    , m_translationLanguagePreference(std::make_shared<CXLanguagePreference>())
    , m_starDictPreference(std::make_shared<CXSpecialDictionaryPreference>())
    , m_lingoesPreference(std::make_shared<CXSpecialDictionaryPreference>())
{
    loadAllSharedPreferenceFromSetting();
}

CXDictionaryTranslationController& CXDictionaryTranslationController::sharedInstance()
{
    static CXDictionaryTranslationController instance(CXSettingsController::sharedInstance());
    return instance;
}

const BaseDictionaryDataSourceRepository* CXDictionaryTranslationController::classOfDataSourceRepository() const
{
    // The lock covers reading the pointer, not using it, so a repository must stay alive even
    // after another one has been set.
    QMutexLocker lock(&m_mutex);
    return m_repository;
}

void CXDictionaryTranslationController::setClassOfDataSourceRepository(
    const BaseDictionaryDataSourceRepository* repository)
{
    QMutexLocker lock(&m_mutex);
    m_repository = repository;
}

const BaseDictionaryDataSourceRepository* CXDictionaryTranslationController::repository() const
{
    return classOfDataSourceRepository();
}

QStringList CXDictionaryTranslationController::arrayOfAvailableOCRLanguages() const
{
    QMutexLocker lock(&m_mutex);
    return m_availableOCRLanguages;
}

void CXDictionaryTranslationController::setArrayOfAvailableOCRLanguages(const QStringList& languages)
{
    QMutexLocker lock(&m_mutex);
    m_availableOCRLanguages = languages;
}

// Hands out the live object, not a copy: a change made through it is seen by the controller and
// goes into the next save. The mutex protects the pointer, not the contents of the object.
std::shared_ptr<CXLanguagePreference> CXDictionaryTranslationController::dictionaryLanguagePreference() const
{
    QMutexLocker lock(&m_mutex);
    return m_dictionaryLanguagePreference;
}

void CXDictionaryTranslationController::setDictionaryLanguagePreference(
    std::shared_ptr<CXLanguagePreference> preference)
{
    // Ignoring null keeps the member usable for callers that dereference it at once, and lets the
    // load method pass on the nullptr of a failed read without a check of its own.
    if (!preference)
        return;
    QMutexLocker lock(&m_mutex);
    m_dictionaryLanguagePreference = std::move(preference);
}

std::shared_ptr<CXLanguagePreference> CXDictionaryTranslationController::translationLanguagePreference() const
{
    QMutexLocker lock(&m_mutex);
    return m_translationLanguagePreference;
}

void CXDictionaryTranslationController::setTranslationLanguagePreference(
    std::shared_ptr<CXLanguagePreference> preference)
{
    if (!preference)
        return;
    QMutexLocker lock(&m_mutex);
    m_translationLanguagePreference = std::move(preference);
}

std::shared_ptr<CXSpecialDictionaryPreference> CXDictionaryTranslationController::starDictPreference() const
{
    QMutexLocker lock(&m_mutex);
    return m_starDictPreference;
}

void CXDictionaryTranslationController::setStarDictPreference(std::shared_ptr<CXSpecialDictionaryPreference> preference)
{
    if (!preference)
        return;
    QMutexLocker lock(&m_mutex);
    m_starDictPreference = std::move(preference);
}

std::shared_ptr<CXSpecialDictionaryPreference> CXDictionaryTranslationController::lingoesPreference() const
{
    QMutexLocker lock(&m_mutex);
    return m_lingoesPreference;
}

void CXDictionaryTranslationController::setLingoesPreference(std::shared_ptr<CXSpecialDictionaryPreference> preference)
{
    if (!preference)
        return;
    QMutexLocker lock(&m_mutex);
    m_lingoesPreference = std::move(preference);
}

// Registry

const QMap<qint32, QString>& CXDictionaryTranslationController::dictionaryOfDictionaryTranslationEngine()
{
    static const QMap<qint32, QString> table {
        {EngineTypeBing, QStringLiteral("BingDictionaryTranslationEngine")},
        {EngineTypeGoogle, QStringLiteral("GoogleDictionaryTranslationEngine")},
        {EngineTypeYahoo, QStringLiteral("YahooDictionaryTranslationEngine")},
        {EngineTypeBaidu, QStringLiteral("BaiduDictionaryTranslationEngine")},
        {EngineTypeDrEye, QStringLiteral("DrEyeDictionaryTranslationEngine")},
        {EngineTypeOwnOffline, QStringLiteral("CorvalisDictionaryTranslationEngine")},
        {EngineTypeTranStar, QStringLiteral("TranStarDictionaryTranslationEngine")},
        {EngineTypeCollins, QStringLiteral("CollinsDictionaryTranslationEngine")},
        {EngineTypeDefaultOnline, QStringLiteral("DefaultOnlineDictionaryTranslationEngine")},
        {EngineTypeStarDict, QStringLiteral("StarDictDictionaryTranslationEngine")},
        {EngineTypeLingoes, QStringLiteral("LingoesDictionaryTranslationEngine")},
        {EngineTypeTextToSpeech, QStringLiteral("AppleTextToSpeechEngine")},
    };
    return table;
}

void CXDictionaryTranslationController::registerEngineClass(const QString& className, EngineInstance sharedInstance)
{
    // An empty function is refused here, so a class name found in m_engineClasses has something to
    // call. Registering the same name again replaces the earlier function.
    if (className.isEmpty() || !sharedInstance)
        return;
    QMutexLocker lock(&m_mutex);
    m_engineClasses.insert(className, std::move(sharedInstance));
}

// Resolves in two steps, from type to class name and from class name to registered function. A
// type outside the table and a class that was never registered both end in nullptr, which callers
// have to expect.
BaseDictionaryTranslationEngine* CXDictionaryTranslationController::classWithEngineType(qint32 engineType) const
{
    const QString className = dictionaryOfDictionaryTranslationEngine().value(engineType);
    if (className.isEmpty())
        return nullptr;
    EngineInstance instance;
    {
        QMutexLocker lock(&m_mutex);
        // Copied so that the function can still be called after the lock is released, even if
        // another thread registers a replacement meanwhile.
        instance = m_engineClasses.value(className);
    }
    // Outside the lock: making an engine may take its time and ask the controller in turn.
    return instance ? &instance() : nullptr;
}

bool CXDictionaryTranslationController::isOnlineEngineWithDictionaryTranslationEngineType(qint32 engineType)
{
    // The range takes in every number from EngineTypeBing to EngineTypeBaidu, so a type added
    // between those two counts as online without a change here.
    return (engineType >= EngineTypeBing && engineType <= EngineTypeBaidu) || engineType == EngineTypeDefaultOnline;
}

const QList<qint32>& CXDictionaryTranslationController::availableEngineTypes()
{
    // This order is the order of the dictionary engine name lists, and so also the order in which
    // setDefaultPairs() visits the engines. Types in the registry but not here, such as
    // EngineTypeGoogle, do not appear in those lists.
    static const QList<qint32> types {EngineTypeDefaultOnline, EngineTypeDrEye, EngineTypeBaidu, EngineTypeOwnOffline,
        EngineTypeTranStar, EngineTypeCollins, EngineTypeStarDict, EngineTypeLingoes};
    return types;
}

// Keeps the order of a and drops its duplicates: {x, y, x, z} with {z, x} gives {x, z}. The sets
// only serve the lookups, since a QSet has no defined order.
QStringList CXDictionaryTranslationController::arrayIntersectWithArray(const QStringList& a, const QStringList& b)
{
    const QSet<QString> inB(b.begin(), b.end());
    QSet<QString> seen;
    QStringList result;
    for (const QString& item : a) {
        if (inB.contains(item) && !seen.contains(item)) {
            seen.insert(item);
            result.append(item);
        }
    }
    return result;
}

// Names and validity

QString CXDictionaryTranslationController::engineNameFromEngineType(qint32 engineType) const
{
    const BaseDictionaryTranslationEngine* engine = classWithEngineType(engineType);
    return engine ? engine->engineName() : QString();
}

qint32 CXDictionaryTranslationController::engineTypeFromEngineName(const QString& engineName) const
{
    // An unregistered engine has a null name, so without this check a null argument would match
    // the first such type.
    if (engineName.isNull())
        return EngineTypeNone;
    const QList<qint32> types = dictionaryOfDictionaryTranslationEngine().keys();
    // Searches in ascending type number and stops at the first match, so of two engines with the
    // same name the lower type wins. Engines are resolved one by one until then.
    const auto found = std::find_if(
        types.begin(), types.end(), [&](qint32 type) { return engineNameFromEngineType(type) == engineName; });
    return found == types.end() ? EngineTypeNone : *found;
}

bool CXDictionaryTranslationController::isDictionaryTranslationEngineValid(qint32 engineType) const
{
    const BaseDictionaryDataSourceRepository* source = repository();
    // Without a repository no engine is valid, which also makes isEngine() refuse everything.
    return source && source->isDictoinaryValidWithEngineType(engineType);
}

QStringList CXDictionaryTranslationController::supportDictionaryEngineNames() const
{
    QStringList names;
    for (qint32 type : availableEngineTypes()) {
        if (!isDictionaryTranslationEngineValid(type))
            continue;
        // An engine that is valid but not registered, or has no name, is left out, because callers
        // turn names back into types.
        if (const QString name = engineNameFromEngineType(type); !name.isEmpty())
            names.append(name);
    }
    return names;
}

QStringList CXDictionaryTranslationController::supportedDictionaryEngineNamesWithFromLanguage(
    const QString& fromLanguage, const QString& toLanguage) const
{
    if (fromLanguage.isEmpty() || toLanguage.isEmpty())
        return {};
    QStringList names;
    for (qint32 type : availableEngineTypes()) {
        // Validity is asked first because it is the cheaper question; the pair check builds whole
        // language lists.
        if (!isDictionaryTranslationEngineValid(type) || !isDictionaryEngine(type, fromLanguage, toLanguage))
            continue;
        if (const QString name = engineNameFromEngineType(type); !name.isEmpty())
            names.append(name);
    }
    return names;
}

QStringList CXDictionaryTranslationController::supportTranslationEngineNames() const
{
    QStringList names;
    // A fixed pair that is not filtered by the repository's validity, unlike the dictionary names.
    // isTranslationEngine() still applies that test.
    for (qint32 type : {EngineTypeGoogle, EngineTypeBaidu}) {
        if (const QString name = engineNameFromEngineType(type); !name.isEmpty())
            names.append(name);
    }
    return names;
}

// Language lists

QStringList CXDictionaryTranslationController::fromLanguages(Use use, qint32 engineType) const
{
    const BaseDictionaryTranslationEngine* engine = classWithEngineType(engineType);
    if (!engine)
        return {};
    // A special dictionary has no language list of its own, so the OCR languages are answered as
    // they were set, neither sorted nor filtered by the repository.
    if (engine->isSpecialDictionary())
        return arrayOfAvailableOCRLanguages();
    QStringList languages
        = use == Use::Dictionary ? engine->supportDictionaryFromLanguages() : engine->supportTranslationFromLanguages();
    if (languages.isEmpty())
        return {};
    if (const BaseDictionaryDataSourceRepository* source = repository())
        languages = source->arrayOfAvailableLanguagesWithEngineType(engineType, languages, true, QString());
    // A source must be readable by OCR to be of use, so an empty OCR list empties this result too.
    // Engine {English, Korean, Thai} with OCR {Thai, English} leaves {English, Thai}.
    return sorted(arrayIntersectWithArray(languages, arrayOfAvailableOCRLanguages()));
}

QStringList CXDictionaryTranslationController::toLanguages(
    Use use, qint32 engineType, const QString& fromLanguage) const
{
    const BaseDictionaryTranslationEngine* engine = classWithEngineType(engineType);
    // Special dictionaries have no targets. As a consequence isEngine() is false for them whatever
    // the pair.
    if (!engine || engine->isSpecialDictionary())
        return {};
    QStringList languages = use == Use::Dictionary
        ? engine->supportDictionaryToLanguagesWithFromLanguage(fromLanguage)
        : engine->supportTranslationToLanguagesWithFromLanguage(fromLanguage);
    // Asked even when the engine has no targets for fromLanguage. Targets are not cut down to the
    // OCR languages, because only the source text has to be recognised.
    if (const BaseDictionaryDataSourceRepository* source = repository())
        languages = source->arrayOfAvailableLanguagesWithEngineType(engineType, languages, false, fromLanguage);
    return sorted(languages);
}

QStringList CXDictionaryTranslationController::supportDictionaryFromLanguagesWithEngineType(qint32 engineType) const
{
    return fromLanguages(Use::Dictionary, engineType);
}

QStringList CXDictionaryTranslationController::supportTranslationFromLanguagesWithEngineType(qint32 engineType) const
{
    return fromLanguages(Use::Translation, engineType);
}

QStringList CXDictionaryTranslationController::supportDictionaryToLanguagesWithEngineType(
    qint32 engineType, const QString& fromLanguage) const
{
    return toLanguages(Use::Dictionary, engineType, fromLanguage);
}

QStringList CXDictionaryTranslationController::supportTranslationToLanguagesWithEngineType(
    qint32 engineType, const QString& fromLanguage) const
{
    return toLanguages(Use::Translation, engineType, fromLanguage);
}

QStringList CXDictionaryTranslationController::supportTextToSpeechLanguagesWithEngineType(qint32 engineType) const
{
    const BaseDictionaryTranslationEngine* engine = classWithEngineType(engineType);
    return engine ? engine->supportTextToSpeechLanguages() : QStringList();
}

QStringList CXDictionaryTranslationController::supportDictionaryFromLanguagesWithCurrentPreference() const
{
    return fromLanguages(Use::Dictionary, dictionaryLanguagePreference()->engineType());
}

QStringList CXDictionaryTranslationController::supportDictionaryToLanguagesWithCurrentPreference() const
{
    return toLanguagesWithCurrentPreference(Use::Dictionary);
}

QStringList CXDictionaryTranslationController::supportTranslationFromLanguagesWithCurrentPreference() const
{
    return fromLanguages(Use::Translation, translationLanguagePreference()->engineType());
}

QStringList CXDictionaryTranslationController::supportTranslationToLanguagesWithCurrentPreference() const
{
    return toLanguagesWithCurrentPreference(Use::Translation);
}

// Not a pure query: when the preference has no source language yet, the first available one is
// written into the shared preference object. It is not saved to the settings by this.
QStringList CXDictionaryTranslationController::toLanguagesWithCurrentPreference(Use use) const
{
    const std::shared_ptr<CXLanguagePreference> preference
        = use == Use::Dictionary ? dictionaryLanguagePreference() : translationLanguagePreference();
    // value(0) of an empty list is a null string, so the source simply stays unset when the engine
    // offers none, and a later call tries again.
    if (preference->fromLanguage().isNull())
        preference->setFromLanguage(fromLanguages(use, preference->engineType()).value(0));
    return toLanguages(use, preference->engineType(), preference->fromLanguage());
}

// Support checks

bool CXDictionaryTranslationController::isEngine(
    Use use, qint32 engineType, const QString& fromLanguage, const QString& toLanguage) const
{
    if (engineType == EngineTypeNone || !isDictionaryTranslationEngineValid(engineType))
        return false;
    // Both sides are reduced to their base identifiers, so a pair given in a directional form is
    // checked like its base language.
    const QString from = Languages::protoLanguageCodeFromMLSLanguageID(fromLanguage);
    const QString to = Languages::protoLanguageCodeFromMLSLanguageID(toLanguage);
    const QStringList sources = fromLanguages(use, engineType);
    QString source = from;
    if (!sources.contains(source)) {
        // Engines may list a source only in its landscape form. If the base is MLS_Japanese and
        // the sources hold just MLS_Japanese(Landscape), the second spelling is the one that
        // matches.
        source = from + kLandscapeSuffix;
        if (!sources.contains(source))
            return false;
    }
    // Targets are looked up under the spelling that was found in the sources, since the engine's
    // table is keyed by it; the base form could find nothing.
    return toLanguages(use, engineType, source).contains(to);
}

bool CXDictionaryTranslationController::isDictionaryEngine(
    qint32 engineType, const QString& fromLanguage, const QString& toLanguage) const
{
    return isEngine(Use::Dictionary, engineType, fromLanguage, toLanguage);
}

bool CXDictionaryTranslationController::isTranslationEngine(
    qint32 engineType, const QString& fromLanguage, const QString& toLanguage) const
{
    return isEngine(Use::Translation, engineType, fromLanguage, toLanguage);
}

bool CXDictionaryTranslationController::isTextToSpeechEngine(qint32 engineType, const QString& language) const
{
    const BaseDictionaryTranslationEngine* engine = classWithEngineType(engineType);
    if (!engine)
        return false;
    // The exact identifier is asked first and the base identifier second, so an engine that knows
    // only the base language still accepts its variants.
    return engine->isSupportTextToSpeechWithLanguage(language)
        || engine->isSupportTextToSpeechWithLanguage(Languages::protoLanguageCodeFromMLSLanguageID(language));
}

// A pair can be switched when the target is itself a source and the old source is among its
// targets. English to Spanish passes only if Spanish is a source and its targets contain English.
bool CXDictionaryTranslationController::isSwitchable(
    Use use, const QString& fromLanguage, const QString& toLanguage, qint32 engineType, bool useProtoLanguagePair) const
{
    if (fromLanguage.isNull() || toLanguage.isNull())
        return false;
    QString from = fromLanguage;
    QString to = toLanguage;
    if (useProtoLanguagePair) {
        from = Languages::protoLanguageCodeFromMLSLanguageID(from);
        to = Languages::protoLanguageCodeFromMLSLanguageID(to);
    }
    // Offline dictionaries take no language pair, so there is nothing to exchange. This also
    // spares building the lists.
    if (isOfflineDictionaryType(engineType))
        return false;
    const QStringList sources = fromLanguages(use, engineType);
    // With base identifiers the sources may still hold the target in landscape or portrait form,
    // so these spellings count as well. Without useProtoLanguagePair only the exact identifier
    // does.
    const bool targetIsSource = sources.contains(to)
        || (useProtoLanguagePair
            && (sources.contains(Languages::landscapeMLSLanguageIDFromProtoLanguage(to))
                || sources.contains(Languages::portraitMLSLanguageIDFromProtoLanguage(to))));
    return targetIsSource && toLanguages(use, engineType, to).contains(from);
}

bool CXDictionaryTranslationController::isSwitchableDictionaryLanguagePairWithFromLangauge(
    const QString& fromLanguage, const QString& toLanguage, qint32 engineType, bool useProtoLanguagePair) const
{
    return isSwitchable(Use::Dictionary, fromLanguage, toLanguage, engineType, useProtoLanguagePair);
}

bool CXDictionaryTranslationController::isSwitchableTranslationLanguagePairWithFromLangauge(
    const QString& fromLanguage, const QString& toLanguage, qint32 engineType, bool useProtoLanguagePair) const
{
    return isSwitchable(Use::Translation, fromLanguage, toLanguage, engineType, useProtoLanguagePair);
}

// Preferences

void CXDictionaryTranslationController::saveDictionaryLanguagePreference()
{
    storePreference(*dictionaryLanguagePreference(), false, kKeyDictionaryLanguagePreference, m_settings);
}

void CXDictionaryTranslationController::saveTranslationLanguagePreference()
{
    storePreference(*translationLanguagePreference(), false, kKeyTranslationLanguagePreference, m_settings);
}

void CXDictionaryTranslationController::saveStarDictPreference()
{
    storePreference(*starDictPreference(), false, kKeyStarDictPreference, m_settings);
}

void CXDictionaryTranslationController::saveLingoesPreference()
{
    storePreference(*lingoesPreference(), false, kKeyLingoesPreference, m_settings);
}

void CXDictionaryTranslationController::saveDictionaryLanguagePreferenceAsDefault()
{
    storePreference(*dictionaryLanguagePreference(), true, kKeyDictionaryLanguagePreference, m_settings);
}

void CXDictionaryTranslationController::saveTranslationLanguagePreferenceAsDefault()
{
    storePreference(*translationLanguagePreference(), true, kKeyTranslationLanguagePreference, m_settings);
}

void CXDictionaryTranslationController::loadDictionaryLanguagePreference()
{
    // A successful load installs a new object. Whoever still holds the pointer from before keeps
    // the old one, and changes to it no longer reach the controller.
    setDictionaryLanguagePreference(
        storedPreference<CXLanguagePreference>(kKeyDictionaryLanguagePreference, m_settings));
}

void CXDictionaryTranslationController::loadTranslationLanguagePreference()
{
    setTranslationLanguagePreference(
        storedPreference<CXLanguagePreference>(kKeyTranslationLanguagePreference, m_settings));
}

void CXDictionaryTranslationController::loadStarDictPreference()
{
    setStarDictPreference(storedPreference<CXSpecialDictionaryPreference>(kKeyStarDictPreference, m_settings));
}

void CXDictionaryTranslationController::loadLingoesPreference()
{
    setLingoesPreference(storedPreference<CXSpecialDictionaryPreference>(kKeyLingoesPreference, m_settings));
}

void CXDictionaryTranslationController::saveAllSharedPreferenceToSetting()
{
    saveDictionaryLanguagePreference();
    saveTranslationLanguagePreference();
    saveLingoesPreference();
    saveStarDictPreference();
}

// Each preference is loaded on its own, so one that is missing or damaged does not keep the others
// from being replaced.
void CXDictionaryTranslationController::loadAllSharedPreferenceFromSetting()
{
    loadDictionaryLanguagePreference();
    loadTranslationLanguagePreference();
    loadLingoesPreference();
    loadStarDictPreference();
}

// Default pairs

void CXDictionaryTranslationController::setDefaultPairs(Use use, CXLanguagePreference& preference,
    const QStringList& engineNames, const QString& fromLanguage, QString& toLanguage) const
{
    for (const QString& name : engineNames) {
        const qint32 type = engineTypeFromEngineName(name);
        preference.setFromLanguage(fromLanguage, type);
        // The Baidu dictionary always gets Simplified Chinese, and continue skips the fallback so
        // that this choice does not change the target of the engines after it.
        if (use == Use::Dictionary && type == EngineTypeBaidu) {
            preference.setToLanguage(kChineseSimplified, type);
            continue;
        }
        // Offline types keep only the source set above; toLanguages() would give them an empty
        // list and turn toLanguage null for the next engine.
        if (isOfflineDictionaryType(type))
            continue;
        const QStringList targets = toLanguages(use, type, fromLanguage);
        // With MLS_Korean wanted and targets {MLS_Dutch, MLS_French}, MLS_Dutch is taken. An empty
        // list gives null, and the next engine with targets then supplies its own first one.
        if (!targets.contains(toLanguage))
            toLanguage = targets.value(0);
        preference.setToLanguage(toLanguage, type);
    }
}

void CXDictionaryTranslationController::setDefaultLanguagePreferenceWithFromLanguage(
    const QString& fromLanguage, const QString& toLanguage)
{
    // A local copy, because setDefaultPairs() may change it. The dictionary pass runs first, so a
    // target replaced there is the one the translation pass starts from.
    QString target = toLanguage;
    const std::shared_ptr<CXLanguagePreference> dictionary = dictionaryLanguagePreference();
    setDefaultPairs(Use::Dictionary, *dictionary, supportDictionaryEngineNames(), fromLanguage, target);
    dictionary->setEngineType(EngineTypeDefaultOnline);

    const std::shared_ptr<CXLanguagePreference> translation = translationLanguagePreference();
    setDefaultPairs(Use::Translation, *translation, supportTranslationEngineNames(), fromLanguage, target);
    translation->setEngineType(
        CXSystemInfoController::locale() == kRegionMainlandChina ? EngineTypeBaidu : EngineTypeGoogle);

    // The objects changed above are the controller's own, so these calls store exactly the new
    // pairs. Both must run before the reload, which replaces the objects with what the settings
    // answer.
    saveDictionaryLanguagePreferenceAsDefault();
    saveTranslationLanguagePreferenceAsDefault();
    // Reloads all four preferences, including the StarDict and Lingoes ones that were not changed
    // here.
    loadAllSharedPreferenceFromSetting();
}

void CXDictionaryTranslationController::setDefaultLanguagePreferenceWithSystem()
{
    // The source is always English, also on an English system; the table then gives Traditional
    // Chinese as the target, so the pair does not become English to English.
    setDefaultLanguagePreferenceWithFromLanguage(kEnglish, stringOfDictionaryTranslationLanguageBySystemLanguage());
}

QString CXDictionaryTranslationController::stringOfDictionaryTranslationLanguageBySystemLanguage()
{
    return dictionaryTranslationLanguageOfSystemLanguage(CXSystemInfoController::language());
}

QString CXDictionaryTranslationController::dictionaryTranslationLanguageOfSystemLanguage(qint64 systemLanguage)
{
    // By interface language number: en, zh-Hant, ko, ja, es, de, pt, it, zh-Hans, nl, fr, da, fi, nb,
    // sv, ru, pl, tr, uk, ar, hr, cs, el, he, ro, sk, th, id, ms, ca, hu, vi.
    static const std::array<QString, 32> kTargets {QStringLiteral("MLS_ChineseTraditional"),
        QStringLiteral("MLS_ChineseTraditional"), QStringLiteral("MLS_Korean"),
        QStringLiteral("MLS_Japanese(Landscape)"), QStringLiteral("MLS_Spanish"), QStringLiteral("MLS_German"),
        QStringLiteral("MLS_Portuguese"), QStringLiteral("MLS_Italian"), kChineseSimplified,
        QStringLiteral("MLS_Dutch"), QStringLiteral("MLS_French"), QStringLiteral("MLS_Danish"),
        QStringLiteral("MLS_Finnish"), QStringLiteral("MLS_Norwegian"), QStringLiteral("MLS_Swedish"),
        QStringLiteral("MLS_Russian"), QStringLiteral("MLS_Polish"), QStringLiteral("MLS_Turkish"),
        QStringLiteral("MLS_Ukrainian"), QStringLiteral("MLS_Arabic"), kEnglish, QStringLiteral("MLS_Czech"),
        QStringLiteral("MLS_Greek"), QStringLiteral("MLS_Hebrew"), QStringLiteral("MLS_Romanian"),
        QStringLiteral("MLS_Slovak"), QStringLiteral("MLS_Thai"), QStringLiteral("MLS_Indonesian"), kEnglish,
        QStringLiteral("MLS_Catalan"), QStringLiteral("MLS_Hungarian"), QStringLiteral("MLS_Vietnamese")};
    // The number is a direct index into kTargets: 3 gives MLS_Japanese(Landscape), while -1 and 32
    // fall outside and give English. A new language must be appended at its own number and the
    // array size raised with it, since unfilled places would be null strings.
    if (systemLanguage < 0 || systemLanguage >= static_cast<qint64>(kTargets.size()))
        return kEnglish;
    return kTargets[static_cast<std::size_t>(systemLanguage)];
}
