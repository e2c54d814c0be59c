#pragma once

// Makes the fixture folder the main bundle, in English, while the object lives, and restores the
// resources folder and the user-defined language afterwards.

#include "foundation/text/StringAdditions.h"
#include "platform/core/PreferredLanguages.h"

#include <QSettings>
#include <QStringList>
#include <QtGlobal>

class FixtureResources {
public:
    FixtureResources()
        : m_saved(qgetenv("LORIMEL_RESOURCES_DIR"))
    {
        qputenv("LORIMEL_RESOURCES_DIR", QByteArrayLiteral(LORIMEL_STRINGS_FIXTURE));
        // The bundle keeps the language it chose at its first look-up: make that English.
        QSettings().setValue(PreferredLanguages::kSettingKey, QStringList {QStringLiteral("en")});
    }
    ~FixtureResources()
    {
        StringAdditions::setUserDefinedLanguage(QString());
        QSettings().remove(PreferredLanguages::kSettingKey);
        qputenv("LORIMEL_RESOURCES_DIR", m_saved);
    }
    FixtureResources(const FixtureResources&) = delete;
    FixtureResources& operator=(const FixtureResources&) = delete;

private:
    QByteArray m_saved;
};
