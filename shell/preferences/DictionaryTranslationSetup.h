#pragma once

// What the preferences' start-up needs of the dictionary and translation controller and of the pen
// service: the steps of their first configuration, which PreferenceController::setDefaultPreference
// drives in its order. The tool-bar window hands in DictionaryTranslationSetupAdapter (shell/), over
// CXDictionaryTranslationController and ORVPenService, which the preferences do not link; tests of the
// preferences hand in a recording double.
//
// Main thread, as the start-up.

#include <QString>
#include <QStringList>

class DictionaryTranslationSetup {
public:
    // The controller's two archived language preferences.
    enum class LanguagePreference { Dictionary, Translation };

    virtual ~DictionaryTranslationSetup() = default;

    // The controller's data-source repository becomes the product's own (OrvantaMacRepository).
    virtual void useProductDataSourceRepository() = 0;
    // The OCR languages the pen service offers for a firmware version (null when no pen is known).
    virtual QStringList ocrSupportLanguageIDsWithVersion(const QString& firmwareVersion) = 0;
    virtual void setArrayOfAvailableOCRLanguages(const QStringList& languages) = 0;

    virtual QStringList supportDictionaryEngineNames() = 0;
    virtual QStringList supportTranslationEngineNames() = 0;
    virtual qint32 engineTypeFromEngineName(const QString& engineName) = 0;
    virtual QStringList supportTranslationToLanguagesWithEngineType(qint32 engineType, const QString& fromLanguage) = 0;

    virtual void setFromLanguage(LanguagePreference preference, const QString& language, qint32 engineType) = 0;
    virtual void setToLanguage(LanguagePreference preference, const QString& language, qint32 engineType) = 0;
    virtual void setCurrentEngineType(LanguagePreference preference, qint32 engineType) = 0;

    virtual void saveDictionaryLanguagePreferenceAsDefault() = 0;
    virtual void saveTranslationLanguagePreferenceAsDefault() = 0;
    virtual void loadAllSharedPreferenceFromSetting() = 0;
};
