#pragma once

// The product's analytics events: feature, dictionary, language, destination, search-engine,
// file-type, speak-source and share-source numbers become the parts of a tracked path such as
// "http://AiLorimel/Mac/v<version>/Translate/OpenAI/From_en/To_zh-TW", sent with the second request
// form to site 15, with the paired pen's identifier as custom dimension "userId".
//
// The version is the application's (QCoreApplication::applicationVersion). Language identifiers
// become short codes through the converter the program installs (the dictionary's language tables);
// until one is installed they pass unchanged. The pen identifier and the converter are process-wide
// and may be set from any thread.

#include "shell/analytics/CXMatomoController.h"

#include <QString>

#include <functional>

class LorimelMacMatomoController : public CXMatomoController {
public:
    enum Feature : qint64 {
        FeatureLaunch = 0,
        FeatureLaunchDaily = 1,
        FeatureBufferMode = 2,
        FeatureDictionaryMode = 3,
        FeatureTranslateMode = 4,
        FeatureOCR = 5,
        FeatureDictionary = 6,
        FeatureTranslate = 7,
        FeatureSpeak = 8,
        FeatureDownloadFile = 9,
        FeatureInsertFile = 10,
        FeatureSendButton = 11,
        FeatureSendTextToApp = 12,
        FeatureShare = 13,
        FeatureDownloadBookmark = 14,
        FeatureOpenBookmark = 15,
        FeatureSearch = 16,
        FeaturePopupMenu = 17,
    };
    enum Destination : qint64 { DestinationNone = 0, DestinationBuffer = 1, DestinationApp = 2 };
    enum SpeakFrom : qint64 {
        SpeakFromNone = 0,
        SpeakFromBuffer = 1,
        SpeakFromDictionary = 2,
        SpeakFromTranslationSource = 3,
        SpeakFromTranslationTarget = 4,
    };
    static constexpr qint64 kPlatformMac = 1;

    // MLS language identifier -> short code ("MLS_English" -> "en"); a text it does not know passes
    // unchanged.
    using LanguageCodeConverter = std::function<QString(const QString& mlsLanguageID)>;

    explicit LorimelMacMatomoController(qint64 userDefineIDSite);

    // Site 15; created on first use, lives until the process ends.
    static LorimelMacMatomoController& sharedController();

    qint64 userDefineIDSite() const { return m_userDefineIDSite; }

    // The paired pen's identifier, sent as "userId" while not empty.
    static void setPenID(const QString& penID);
    static QString penID();
    static void setLanguageCodeConverter(LanguageCodeConverter converter);

    // The tracked path; a number missing from its table adds no part.
    static QString matomoURLWithFeature(qint64 feature, qint64 dictionary, const QString& fromLanguage,
        const QString& toLanguage, qint64 destination, qint64 engine, qint64 fileType, qint64 speakFrom,
        qint64 shareFrom);

    // One table look-up each; a null text for a number the table lacks.
    static QString urlStringFromPlatform(qint64 platform);
    static QString urlStringFromFeature(qint64 feature);
    static QString urlStringFromDictionary(qint64 dictionary);
    static QString urlStringFromDestination(qint64 destination);
    static QString urlStringFromSearchEngine(qint64 engine);
    static QString urlStringFromFileType(qint64 fileType);
    static QString urlStringFromSpeakFrom(qint64 speakFrom);
    static QString urlStringFromShareFrom(qint64 shareFrom);
    static QString urlStringOfCurrentPlatform();
    // "v" and the application's version.
    static QString urlStringOfCurrentVersion();
    // Null for null; "he" for "MLS_Hebrew"; else the short code of the identifier's prototype, or "--"
    // when that is empty.
    static QString urlStringFromMLSLanguage(const QString& language);

    // The path with the pen's identifier as "userId" when there is one, to this instance's site.
    void sendMatomoV2RequestWithUrl(const QString& url);
    void sendLogWithFeature(qint64 feature);
    void sendTranslationFeatureLogWithFromLanguage(const QString& fromLanguage, const QString& toLanguage);
    void sendSpeakFeatureLogWithLanguage(const QString& language, qint64 speakFrom);
    void sendOCRFeatureLogWithLanguage(const QString& language, qint64 destination);

private:
    qint64 m_userDefineIDSite;
};
