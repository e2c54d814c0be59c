#pragma once

// The dictionary's first configuration as the program runs it: the preferences' start-up steps
// (DictionaryTranslationSetup) carried out on the dictionary and translation controller and the pen
// service. The language steps change the controller's current preference objects in place, which its
// saves then archive; the repository is this product's (OrvantaMacRepository). It sits with the
// tool-bar window, which hands it in, because the preferences below link no dictionary target.
//
// Holds references only: the controller and the pen service outlive it (in the program both are
// shared instances). Main thread, as the start-up.

#include "shell/preferences/DictionaryTranslationSetup.h"

class CXDictionaryTranslationController;
class CXLanguagePreference;
class ORVPenService;

class DictionaryTranslationSetupAdapter final : public DictionaryTranslationSetup {
public:
    DictionaryTranslationSetupAdapter(CXDictionaryTranslationController& controller, const ORVPenService& penService);

    void useProductDataSourceRepository() override;
    QStringList ocrSupportLanguageIDsWithVersion(const QString& firmwareVersion) override;
    void setArrayOfAvailableOCRLanguages(const QStringList& languages) override;

    QStringList supportDictionaryEngineNames() override;
    QStringList supportTranslationEngineNames() override;
    qint32 engineTypeFromEngineName(const QString& engineName) override;
    QStringList supportTranslationToLanguagesWithEngineType(qint32 engineType, const QString& fromLanguage) override;

    void setFromLanguage(LanguagePreference preference, const QString& language, qint32 engineType) override;
    void setToLanguage(LanguagePreference preference, const QString& language, qint32 engineType) override;
    void setCurrentEngineType(LanguagePreference preference, qint32 engineType) override;

    void saveDictionaryLanguagePreferenceAsDefault() override;
    void saveTranslationLanguagePreferenceAsDefault() override;
    void loadAllSharedPreferenceFromSetting() override;

private:
    CXLanguagePreference& languagePreference(LanguagePreference preference) const;

    CXDictionaryTranslationController& m_controller;
    const ORVPenService& m_penService;
};
