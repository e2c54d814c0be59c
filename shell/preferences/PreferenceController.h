#pragma once

// The application's own preferences: one typed getter and setter per key, the defaults registered at
// start-up (setDefaultPreference) and the reset after an upgrade to 2.0.0 (checkUpdateSettings). The
// pen link's keys (the paired pen, its record and language, the protocol version) are PenSettings',
// which this class extends, so they read under either name.
// Class operations only, over the shared settings store; every one may be called from any thread
// except setDefaultPreference and checkUpdateSettings, which run once on the main thread at start-up.
//
// Value kinds: integers answer CXSettingsController::kNoIntegerValue (-99) when nothing is stored and
// the key has no default. Integer flags read the low byte of the stored integer; a flag with nothing
// stored reads its default, and NO without one. Number-kind keys read their number's integer, boolean
// or double value, 0 or NO when missing. Setters of texts marked "removes" remove the key for an
// empty or null text, so the getter then answers null (or the registered default).

#include "penlink/PenSettings.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

class DictionaryTranslationSetup;

class PreferenceController : public PenSettings {
public:
    static inline const QString kKeyAppVersion = QStringLiteral("SetSettingKey_AppVersiontingKey_ShowGuide");
    static inline const QString kKeyIsAlreadyRun = QStringLiteral("KeyNameIsAreadyRun");
    static inline const QString kKeyDictOnlineType = QStringLiteral("KeyNameDictOnlineType");
    static inline const QString kKeyShowBluetoothConnectGuide = QStringLiteral("kIsShowBluetoothConnectTutorial");
    static inline const QString kKeyHideScanGuide = QStringLiteral("KeyNameHideScanGuide");
    static inline const QString kKeyHideClickDictionaryGuide = QStringLiteral("KeyNameHideClickDictionaryGuide");
    static inline const QString kKeyPenKeyValue = QStringLiteral("KeyNamePenKeyValue");
    static inline const QString kKeyWikiSource = QStringLiteral("KeyNameWikiSource");
    static inline const QString kKeyScanDirection = QStringLiteral("KeyNameScanDirection");
    static inline const QString kKeyLeftRightHand = QStringLiteral("KeyNameLeftRightHand");
    static inline const QString kKeyScanMoveDirection = QStringLiteral("KeyNameScanMoveDirection");
    static inline const QString kKeyOutputCharSC = QStringLiteral("KeyNameOutputCharSC");
    static inline const QString kKeyFullWide = QStringLiteral("KeyNameFullWide");
    static inline const QString kKeySetHK = QStringLiteral("KeyNameSetHK");
    static inline const QString kKeySetJIS = QStringLiteral("KeyNameSetJIS");
    static inline const QString kKeyInsertSpace = QStringLiteral("KeyNameInsertSpace");
    static inline const QString kKeyBTPenAddress = QStringLiteral("KeyNameBTPenAddress");
    static inline const QString kKeyPreferLang = QStringLiteral("KeyPreferLang");
    static inline const QString kKeyButtonADefine = QStringLiteral("KeyButtonADefine");
    static inline const QString kKeyButtonBDefine = QStringLiteral("KeyButtonBDefine");
    static inline const QString kKeyWordSizeDefine = QStringLiteral("KeyWordSizeDefine");
    static inline const QString kKeyWorkAreaSizeDefine = QStringLiteral("KeyWorkAreaSizeDefine");
    static inline const QString kKeyWorkAreaText = QStringLiteral("KeyWorkAreaText");
    static inline const QString kKeyAutoUpdate = QStringLiteral("KeyAutoUpdate");
    static inline const QString kKeyBookmarkLastDownloadDate = QStringLiteral("KeyNameBookmarkLastDownloadDate");
    static inline const QString kKeyBookmarkLastRecordTime = QStringLiteral("KeyNameBookmarkLastRecordTime");
    static inline const QString kKeyChatMasterLanguage = QStringLiteral("SettingKey_ChatMasterLanguage");
    static inline const QString kKeyChatMasterName = QStringLiteral("SettingKey_ChatMasterName");
    static inline const QString kKeyChatPeopleCount = QStringLiteral("SettingKey_ChatPeopleCount");
    static inline const QString kKeyRecentLanguageIDs = QStringLiteral("SettingKey_RecentLanguageIDs");
    static inline const QString kKeyChatLanguages = QStringLiteral("SettingKey_ChatLanguages");
    static inline const QString kKeyTranslationLanguageID = QStringLiteral("SettingKey_TranslationLanguageID");
    static inline const QString kKeyShowConnectionGuide = QStringLiteral("SettingKey_ShowConnectionGuide");
    static inline const QString kKeyAppGuide = QStringLiteral("SettingKey_AppGuide");
    static inline const QString kKeyChatAsistantGuide = QStringLiteral("SettingKey_ChatAsistantGuide");

    static inline const QString kDefaultAppVersion = QStringLiteral("1.0.0");
    static inline const QString kDefaultBTPenAddress = QStringLiteral("8C-59-8B-01-00-00");
    // The version whose first start clears the paired identifiers and shows the guides again.
    static inline const QString kResetVersion = QStringLiteral("2.0.0");
    static constexpr qsizetype kRecentLanguageCount = 5;
    static constexpr quint32 kLogMask = 16;

    // Registers the defaults (the pen link's too), empties the work-area text and configures the
    // dictionary and translation controller through the setup (skipped when it is null).
    static void setDefaultPreference(DictionaryTranslationSetup* dictionary);
    // Steps of setDefaultPreference.
    static void initlaizeCXDictionaryTranslationController(DictionaryTranslationSetup& dictionary);
    static void setDefaultLanguagePreference(DictionaryTranslationSetup& dictionary);
    // After a change of the application's version (QCoreApplication::applicationVersion): stores the
    // new version, and for 2.0.0 clears both device identifiers and turns the three guides on.
    static void checkUpdateSettings();
    // The default translation target for an interface language number (an MLS language identifier).
    static QString stringOfDictionaryTranslationLanguageBySystemLanguage(qint64 language);

    static bool isAlreadyRun();
    static void setIsAlreadyRun(bool run);
    static qint64 dictOnlineType();
    static void setDictOnlineType(qint64 type);
    static bool showBlueToothConnectGuide();
    static void setShowBlueToothConnectGuide(bool show);
    static bool hideScanGuide();
    static void setHideScanGuide(bool hide);
    static bool hideClickDictionaryGuide();
    static void setHideClickDictionaryGuide(bool hide);
    static qint64 penKeyValue();
    static void setPenKeyValue(qint64 value);
    static qint64 wikiSource();
    static void setWikiSource(qint64 source);
    static qint64 scanDirection();
    static void setScanDirection(qint64 direction);
    static qint64 leftRightHand();
    static void setLeftRightHand(qint64 hand);
    static qint64 scanMoveDirection();
    static void setScanMoveDirection(qint64 direction);
    static qint64 fullWidthCharacterOutput();
    static void setFullWidthCharacterOutput(qint64 output);
    static qint64 useHongKongCharacter();
    static void setUseHongKongCharacter(qint64 use);
    static qint64 useJIS2Character();
    static void setUseJIS2Character(qint64 use);
    static bool insertSpaceAfterRecognize();
    static void setInsertSpaceAfterRecognize(bool insert);
    static QString blueToothPenAddress();
    static void setBlueToothPenAddress(const QString& address);
    static QString preferLang();
    static void setPreferLang(const QString& language); // removes
    static qint64 buttonADefine();
    static void setButtonADefine(qint64 value);
    static qint64 buttonBDefine();
    static void setButtonBDefine(qint64 value);
    // Recognition word size: 0 large, 1 medium, 2 small.
    static qint64 wordSizeDefine();
    static void setWordSizeDefine(qint64 size);
    static qint64 workAreaSizeDefine();
    static void setWorkAreaSizeDefine(qint64 size);
    static QString workAreaText();
    static void setWorkAreaText(const QString& text); // a null text stores the empty text
    static bool autoUpdate();
    static void setAutoUpdate(bool update);
    static QDateTime bookmarkLastDownloadDate();
    static void setBookmarkLastDownloadDate(const QDateTime& date); // an invalid date removes
    static double bookmarkLastRecordTime();
    static void setBookmarkLastRecordTime(double time);
    static QString chatMasterLanguageID();
    static void setChatMasterLanguageID(const QString& language); // removes
    static QString masterName();
    static void setChatMasterName(const QString& name); // removes
    static quint64 chatPeopleCount();
    static void setChatPeopleCount(quint64 count);
    // Most recent first, at most kRecentLanguageCount.
    static QStringList recentLangaugeIDs();
    static void addRecentLanguageID(const QString& language);
    static std::optional<QStringList> chatLanguageIDs();
    static void setChatLanguageIDs(const std::optional<QStringList>& languages); // none removes
    static QString translationLangaugeID();
    static void setTranslationLangaugeID(const QString& language); // removes
    static bool connectionShowGuide();
    static void setShowConnectionGuide(bool show);
    static bool appGuide();
    static void setAppGuide(bool show);
    static bool chatAsistantGuide();
    static void setChatAsistantGuide(bool show);
};
