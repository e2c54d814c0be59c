/*
 * Carries out the dictionary's start-up steps by passing each one to the dictionary and
 * translation controller or, for the OCR languages of a firmware version, to the pen service. It
 * keeps no settings of its own, so a step takes effect in the controller at once. The setters for
 * languages and engine type first pick one of the controller's two preference objects and edit it
 * in place, and the save calls work on the controller that owns those objects.
 */
#include "shell/DictionaryTranslationSetupAdapter.h"

#include "dictionary/core/CXDictionaryTranslationController.h"
#include "dictionary/core/OrvantaMacRepository.h"
#include "penlink/ORVPenService.h"

DictionaryTranslationSetupAdapter::DictionaryTranslationSetupAdapter(
    CXDictionaryTranslationController& controller, const ORVPenService& penService)
    : m_controller(controller)
    , m_penService(penService)
{
}

void DictionaryTranslationSetupAdapter::useProductDataSourceRepository()
{
    // The controller gets the address of a shared object, not of anything inside this adapter, so
    // the adapter can be destroyed once the set-up is done.
    m_controller.setClassOfDataSourceRepository(&OrvantaMacRepository::sharedInstance());
}

QStringList DictionaryTranslationSetupAdapter::ocrSupportLanguageIDsWithVersion(const QString& firmwareVersion)
{
    return m_penService.ocrSupportLanguageIDs(firmwareVersion);
}

void DictionaryTranslationSetupAdapter::setArrayOfAvailableOCRLanguages(const QStringList& languages)
{
    m_controller.setArrayOfAvailableOCRLanguages(languages);
}

QStringList DictionaryTranslationSetupAdapter::supportDictionaryEngineNames()
{
    return m_controller.supportDictionaryEngineNames();
}

QStringList DictionaryTranslationSetupAdapter::supportTranslationEngineNames()
{
    return m_controller.supportTranslationEngineNames();
}

qint32 DictionaryTranslationSetupAdapter::engineTypeFromEngineName(const QString& engineName)
{
    return m_controller.engineTypeFromEngineName(engineName);
}

QStringList DictionaryTranslationSetupAdapter::supportTranslationToLanguagesWithEngineType(
    qint32 engineType, const QString& fromLanguage)
{
    return m_controller.supportTranslationToLanguagesWithEngineType(engineType, fromLanguage);
}

void DictionaryTranslationSetupAdapter::setFromLanguage(
    LanguagePreference preference, const QString& language, qint32 engineType)
{
    languagePreference(preference).setFromLanguage(language, engineType);
}

void DictionaryTranslationSetupAdapter::setToLanguage(
    LanguagePreference preference, const QString& language, qint32 engineType)
{
    languagePreference(preference).setToLanguage(language, engineType);
}

void DictionaryTranslationSetupAdapter::setCurrentEngineType(LanguagePreference preference, qint32 engineType)
{
    languagePreference(preference).setEngineType(engineType);
}

void DictionaryTranslationSetupAdapter::saveDictionaryLanguagePreferenceAsDefault()
{
    m_controller.saveDictionaryLanguagePreferenceAsDefault();
}

void DictionaryTranslationSetupAdapter::saveTranslationLanguagePreferenceAsDefault()
{
    m_controller.saveTranslationLanguagePreferenceAsDefault();
}

void DictionaryTranslationSetupAdapter::loadAllSharedPreferenceFromSetting()
{
    m_controller.loadAllSharedPreferenceFromSetting();
}

CXLanguagePreference& DictionaryTranslationSetupAdapter::languagePreference(LanguagePreference preference) const
{
    // Any value other than Dictionary selects the translation preference. Both pointers are
    // dereferenced unchecked, so the controller must already have its preference objects. The
    // lookup is repeated on each call and not cached, so a step edits the object the controller
    // holds at that moment.
    return preference == LanguagePreference::Dictionary ? *m_controller.dictionaryLanguagePreference()
                                                        : *m_controller.translationLanguagePreference();
}
