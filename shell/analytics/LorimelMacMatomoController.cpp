/*
 * Builds a slash-separated path out of event numbers and language identifiers and hands it to the
 * base class's second request form. The event senders fill only the arguments that concern them
 * and pass zeros and null strings for the rest; matomoURLWithFeature leaves out whatever turns up
 * empty. The pen identifier and the language converter sit in one mutex-guarded state shared by
 * the whole process, while the site number belongs to the instance.
 */
#include "shell/analytics/LorimelMacMatomoController.h"

#include <QCoreApplication>
#include <QMutex>
#include <QMutexLocker>
#include <QStringList>

#include <array>
#include <utility>

namespace {

struct ProcessState {
    QMutex mutex;
    QString penID;
    LorimelMacMatomoController::LanguageCodeConverter converter;
};

// The state is built on the first call, which the language makes safe across threads, so it does
// not depend on the order in which static objects are set up.
ProcessState& processState()
{
    static ProcessState state;
    return state;
}

// The entry at index 0 answers to the number "first". With kDestinations and first 1, number 0
// gives a null text, 1 gives "To_Buffer", 2 gives "To_App", and 3 is refused because 3 - 1 reaches
// the table's size.
template <std::size_t N> QString lookUp(const std::array<const char16_t*, N>& table, qint64 number, qint64 first = 0)
{
    if (number < first || number - first >= static_cast<qint64>(N))
        return {};
    const char16_t* text = table[static_cast<std::size_t>(number - first)];
    // A null entry is a hole in the numbering and answers like a number outside the table.
    return text ? QString::fromUtf16(text) : QString();
}

// The position is the feature number, so the order must follow enum Feature: 18 entries for 0 to
// 17.
constexpr std::array<const char16_t*, 18> kFeatures {u"Launch", u"LaunchDaily", u"BufferMode", u"DictionaryMode",
    u"TranslateMode", u"OCR", u"Dictionary", u"Translate", u"Speak", u"DownloadFile", u"InsertFile", u"SendButton",
    u"SendTextToApp", u"Share", u"DownlaodBookmark", u"OpenBookmark", u"Search", u"PopupMenu"};
// Engine numbers 0-11; 1 (Bing) has no text.
constexpr std::array<const char16_t*, 12> kDictionaries {u"OpenAI", nullptr, u"Google", u"Yahoo", u"Baidu", u"DrEye",
    u"Basic", u"TranStar", u"Collins", u"Online", u"StarDict", u"Lingoes"};
constexpr std::array<const char16_t*, 2> kPlatforms {u"iOS", u"Mac"};
// This table and the ones below are read from number 1, which leaves 0 free to mean that the event
// has no such part.
constexpr std::array<const char16_t*, 2> kDestinations {u"To_Buffer", u"To_App"};
constexpr std::array<const char16_t*, 6> kSearchEngines {u"Google", u"YouTube", u"Wiki", u"Baidu", u"Baike", u"Youku"};
constexpr std::array<const char16_t*, 2> kFileTypes {u"Excerpt", u"Record"};
constexpr std::array<const char16_t*, 4> kSpeakSources {
    u"Buffer", u"Dictionary", u"TranslationSource", u"TranslationTarget"};
constexpr std::array<const char16_t*, 4> kShareSources {u"Buffer", u"Translation", u"Excerpt", u"Record"};

// An empty part would leave two slashes in a row in the joined path.
void appendPresent(QStringList& parts, const QString& part)
{
    if (!part.isEmpty())
        parts.append(part);
}

// The test is on the part without its prefix, so a missing language does not leave a bare "From_"
// or "To_".
void appendPrefixed(QStringList& parts, const QString& prefix, const QString& part)
{
    if (!part.isEmpty())
        parts.append(prefix + part);
}

} // namespace

LorimelMacMatomoController::LorimelMacMatomoController(qint64 userDefineIDSite)
    : m_userDefineIDSite(userDefineIDSite)
{
}

LorimelMacMatomoController& LorimelMacMatomoController::sharedController()
{
    static LorimelMacMatomoController instance(kDefaultIDSite);
    return instance;
}

void LorimelMacMatomoController::setPenID(const QString& penID)
{
    ProcessState& state = processState();
    QMutexLocker lock(&state.mutex);
    state.penID = penID;
}

QString LorimelMacMatomoController::penID()
{
    ProcessState& state = processState();
    QMutexLocker lock(&state.mutex);
    // The copy is made before the lock is released.
    return state.penID;
}

void LorimelMacMatomoController::setLanguageCodeConverter(LanguageCodeConverter converter)
{
    ProcessState& state = processState();
    QMutexLocker lock(&state.mutex);
    state.converter = std::move(converter);
}

QString LorimelMacMatomoController::urlStringFromPlatform(qint64 platform)
{
    return lookUp(kPlatforms, platform);
}

QString LorimelMacMatomoController::urlStringFromFeature(qint64 feature)
{
    return lookUp(kFeatures, feature);
}

QString LorimelMacMatomoController::urlStringFromDictionary(qint64 dictionary)
{
    return lookUp(kDictionaries, dictionary);
}

QString LorimelMacMatomoController::urlStringFromDestination(qint64 destination)
{
    return lookUp(kDestinations, destination, 1);
}

QString LorimelMacMatomoController::urlStringFromSearchEngine(qint64 engine)
{
    return lookUp(kSearchEngines, engine, 1);
}

QString LorimelMacMatomoController::urlStringFromFileType(qint64 fileType)
{
    return lookUp(kFileTypes, fileType, 1);
}

QString LorimelMacMatomoController::urlStringFromSpeakFrom(qint64 speakFrom)
{
    return lookUp(kSpeakSources, speakFrom, 1);
}

QString LorimelMacMatomoController::urlStringFromShareFrom(qint64 shareFrom)
{
    return lookUp(kShareSources, shareFrom, 1);
}

QString LorimelMacMatomoController::urlStringOfCurrentPlatform()
{
    return urlStringFromPlatform(kPlatformMac);
}

QString LorimelMacMatomoController::urlStringOfCurrentVersion()
{
    return u'v' + QCoreApplication::applicationVersion();
}

QString LorimelMacMatomoController::urlStringFromMLSLanguage(const QString& language)
{
    // Null means that no language was given and adds no part to the path. An empty text that is
    // not null goes on and, with no converter installed, becomes "--".
    if (language.isNull())
        return {};
    if (language == u"MLS_Hebrew")
        return QStringLiteral("he");
    // Only the text before the first bracket is converted: "MLS_X(Y)" is looked up as "MLS_X".
    const qsizetype bracket = language.indexOf(u'(');
    const QString prototype = bracket < 0 ? language : language.left(bracket);
    LanguageCodeConverter converter;
    {
        // The converter is copied under the lock and called after it is released. The mutex is not
        // recursive, so a converter that asked for penID() would otherwise block itself.
        ProcessState& state = processState();
        QMutexLocker lock(&state.mutex);
        converter = state.converter;
    }
    const QString code = converter ? converter(prototype) : prototype;
    return code.isEmpty() ? QStringLiteral("--") : code;
}

QString LorimelMacMatomoController::matomoURLWithFeature(qint64 feature, qint64 dictionary, const QString& fromLanguage,
    const QString& toLanguage, qint64 destination, qint64 engine, qint64 fileType, qint64 speakFrom, qint64 shareFrom)
{
    const QString from = urlStringFromMLSLanguage(fromLanguage);
    const QString to = urlStringFromMLSLanguage(toLanguage);
    QStringList parts {QStringLiteral("http:/"), QStringLiteral("AiLorimel"), urlStringOfCurrentPlatform(),
        urlStringOfCurrentVersion()};
    appendPresent(parts, urlStringFromFeature(feature));
    // These two concern one language, so it is added without a prefix, and the dictionary and
    // toLanguage are ignored. Speaking English from the dictionary, with "en" as its code, ends in
    // "Speak/Dictionary/en".
    if (feature == FeatureOCR || feature == FeatureSpeak) {
        appendPresent(parts, urlStringFromSpeakFrom(speakFrom));
        appendPresent(parts, from);
    } else if (feature == FeatureShare) {
        appendPresent(parts, urlStringFromShareFrom(shareFrom));
    } else {
        // Dictionary 0 is a real entry, unlike 0 in the tables read from 1, so a call passing 0
        // gets "OpenAI" here.
        appendPresent(parts, urlStringFromDictionary(dictionary));
        appendPrefixed(parts, QStringLiteral("From_"), from);
        appendPrefixed(parts, QStringLiteral("To_"), to);
    }
    appendPresent(parts, urlStringFromDestination(destination));
    appendPresent(parts, urlStringFromSearchEngine(engine));
    appendPresent(parts, urlStringFromFileType(fileType));
    return parts.join(u'/');
}

void LorimelMacMatomoController::sendMatomoV2RequestWithUrl(const QString& url)
{
    const QString pen = penID();
    CustomDimensions dimensions;
    if (!pen.isEmpty())
        dimensions.insert(QStringLiteral("userId"), pen);
    // The qualified name is needed because this class's method of the same name hides the base's.
    CXMatomoController::sendMatomoV2RequestWithUrl(url, dimensions, m_userDefineIDSite);
}

void LorimelMacMatomoController::sendLogWithFeature(qint64 feature)
{
    sendMatomoV2RequestWithUrl(matomoURLWithFeature(feature, 0, {}, {}, 0, 0, 0, 0, 0));
}

void LorimelMacMatomoController::sendTranslationFeatureLogWithFromLanguage(
    const QString& fromLanguage, const QString& toLanguage)
{
    // With codes "en" and "de" the path ends in "Translate/OpenAI/From_en/To_de".
    sendMatomoV2RequestWithUrl(matomoURLWithFeature(FeatureTranslate, 0, fromLanguage, toLanguage, 0, 0, 0, 0, 0));
}

void LorimelMacMatomoController::sendSpeakFeatureLogWithLanguage(const QString& language, qint64 speakFrom)
{
    sendMatomoV2RequestWithUrl(matomoURLWithFeature(FeatureSpeak, 0, language, {}, 0, 0, 0, speakFrom, 0));
}

void LorimelMacMatomoController::sendOCRFeatureLogWithLanguage(const QString& language, qint64 destination)
{
    sendMatomoV2RequestWithUrl(matomoURLWithFeature(FeatureOCR, 0, language, {}, destination, 0, 0, 0, 0));
}
