/*
 * Keeps one source and one target language per engine type and turns the whole state into an
 * archive object and back. Both setters pass through the same filter before they touch their map,
 * and the getters are plain look-ups in those maps. Encoding and decoding share the key constants
 * and the class name, so what is written here is read back under the same names.
 */
#include "dictionary/core/CXLanguagePreference.h"

#include "dictionary/core/ArchiveFields.h"

#include <QVariantMap>

namespace {

const QString kKeyEngineType = QStringLiteral("engineType");
const QString kKeyFromLanguageDictionary = QStringLiteral("fromLanguageDictionary");
const QString kKeyToLanguageDictionary = QStringLiteral("toLanguageDictionary");

// Inserting under an existing type replaces its language. Only a null string is refused: an empty
// string that is not null is stored and replaces the earlier one.
void store(CXLanguagePreference::LanguageByEngineType& dictionary, const QString& language, qint32 engineType)
{
    if (language.isNull() || engineType == 0)
        return;
    dictionary.insert(engineType, language);
}

// The keys become text because QVariantMap takes only string keys; type 5 is written under "5".
QVariantMap archived(const CXLanguagePreference::LanguageByEngineType& dictionary)
{
    QVariantMap map;
    for (auto it = dictionary.constBegin(); it != dictionary.constEnd(); ++it)
        map.insert(QString::number(it.key()), it.value());
    return map;
}

} // namespace

void CXLanguagePreference::setFromLanguage(const QString& language, qint32 engineType)
{
    store(m_fromLanguageDictionary, language, engineType);
}

void CXLanguagePreference::setToLanguage(const QString& language, qint32 engineType)
{
    store(m_toLanguageDictionary, language, engineType);
}

QString CXLanguagePreference::fromLanguageOfEngineType(qint32 engineType) const
{
    return m_fromLanguageDictionary.value(engineType);
}

QString CXLanguagePreference::toLanguageOfEngineType(qint32 engineType) const
{
    return m_toLanguageDictionary.value(engineType);
}

KeyedArchive::Object CXLanguagePreference::encodeWithCoder() const
{
    return KeyedArchive::Object {kClassName,
        {
            {kKeyEngineType, static_cast<qint64>(m_engineType)},
            {kKeyFromLanguageDictionary, archived(m_fromLanguageDictionary)},
            {kKeyToLanguageDictionary, archived(m_toLanguageDictionary)},
        }};
}

std::optional<CXLanguagePreference> CXLanguagePreference::initWithCoder(
    const KeyedArchive::Object& object, QString* errorMessage)
{
    if (!ArchiveFields::checkClass(object, kClassName, errorMessage))
        return std::nullopt;
    const std::optional<qint32> engineType = ArchiveFields::integer(object, kKeyEngineType, errorMessage);
    const auto from = ArchiveFields::textByInteger(object, kKeyFromLanguageDictionary, errorMessage);
    const auto to = ArchiveFields::textByInteger(object, kKeyToLanguageDictionary, errorMessage);
    // The object is built only after all three reads gave a value, so a failed read never hands
    // out a half-filled preference.
    if (!engineType || !from || !to)
        return std::nullopt;
    CXLanguagePreference preference;
    preference.m_engineType = *engineType;
    preference.m_fromLanguageDictionary = *from;
    preference.m_toLanguageDictionary = *to;
    return preference;
}
