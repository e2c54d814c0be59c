/*
 * Keeps the list of imported dictionaries and the identifier of the current one consistent, and
 * converts both to and from an archive. The current dictionary is held as an identifier, not as a
 * pointer or index, so its name is looked up in the list on request and the removal methods clear
 * the identifier when they take that dictionary out. Decoding is all or nothing: one unreadable
 * model makes the whole preference fail.
 */
#include "dictionary/core/ImportedDictionaryPreference.h"

#include "dictionary/core/ArchiveFields.h"

#include <QVariantList>

#include <algorithm>

namespace {

const QString kKeyDictionaryModelArray = QStringLiteral("dictionaryModelArray");
const QString kKeyCurrentDictionaryID = QStringLiteral("currentDictionaryID");

} // namespace

QString CXSpecialDictionaryPreference::currentDictionaryName() const
{
    // QString compares a null and an empty text as equal, so without this check a model with an
    // empty identifier would pass for the current one when none is chosen.
    if (m_currentDictionaryID.isNull())
        return QString();
    for (const auto& model : m_dictionaryModelArray) {
        if (model->dictionaryID() == m_currentDictionaryID)
            return model->displayName();
    }
    // Reached when the current identifier belongs to no model in the list, which
    // setCurrentDictionaryID does not prevent.
    return QString();
}

void CXSpecialDictionaryPreference::removeDictionaryModelWithID(const QString& dictionaryID)
{
    const auto found = std::find_if(m_dictionaryModelArray.begin(), m_dictionaryModelArray.end(),
        [&](const auto& model) { return model->dictionaryID() == dictionaryID; });
    if (found == m_dictionaryModelArray.end())
        return;
    // This comparison has to come before the erase, which invalidates the iterator.
    if ((*found)->dictionaryID() == m_currentDictionaryID)
        m_currentDictionaryID = QString();
    m_dictionaryModelArray.erase(found);
}

void CXSpecialDictionaryPreference::removeDictionaryModelWithDisplayName(const QString& displayName)
{
    const auto found = std::find_if(m_dictionaryModelArray.begin(), m_dictionaryModelArray.end(),
        [&](const auto& model) { return model->displayName() == displayName; });
    if (found == m_dictionaryModelArray.end())
        return;
    if (currentDictionaryName() == displayName)
        m_currentDictionaryID = QString();
    m_dictionaryModelArray.erase(found);
}

bool CXSpecialDictionaryPreference::isDictionaryNameExisted(const QString& displayName) const
{
    return std::any_of(m_dictionaryModelArray.begin(), m_dictionaryModelArray.end(),
        [&](const auto& model) { return model->displayName() == displayName; });
}

KeyedArchive::Object CXSpecialDictionaryPreference::encodeWithCoder() const
{
    QVariantList models;
    // Each model encodes itself through the virtual method, so a StarDict model keeps its file
    // name although the list holds base pointers. The list order is the archive order.
    for (const auto& model : m_dictionaryModelArray)
        models.append(QVariant::fromValue(model->encodeWithCoder()));
    return KeyedArchive::Object {kClassName,
        {{kKeyDictionaryModelArray, models},
            {kKeyCurrentDictionaryID, ArchiveFields::archivedText(m_currentDictionaryID)}}};
}

std::optional<CXSpecialDictionaryPreference> CXSpecialDictionaryPreference::initWithCoder(
    const KeyedArchive::Object& object, QString* errorMessage)
{
    if (!ArchiveFields::checkClass(object, kClassName, errorMessage))
        return std::nullopt;
    const std::optional<QString> currentDictionaryID
        = ArchiveFields::text(object, kKeyCurrentDictionaryID, errorMessage);
    if (!currentDictionaryID)
        return std::nullopt;
    CXSpecialDictionaryPreference preference;
    preference.m_currentDictionaryID = *currentDictionaryID;
    const QVariant models = object.fields.value(kKeyDictionaryModelArray);
    // An archive without the list field is accepted as a preference with no models; the current
    // identifier read above is kept.
    if (!models.isValid())
        return preference;
    // toList() gives an empty list for a value it cannot convert, so without this check a damaged
    // field would read as "no dictionaries" instead of failing.
    if (models.typeId() != QMetaType::QVariantList) {
        if (errorMessage)
            *errorMessage = QStringLiteral("The field \"%1\" of the %2 archive is not a list")
                                .arg(kKeyDictionaryModelArray, kClassName);
        return std::nullopt;
    }
    for (const QVariant& item : models.toList()) {
        // value() would hand back a default-constructed object for another type, so the type is
        // checked first to report the real cause.
        if (item.metaType() != QMetaType::fromType<KeyedArchive::Object>()) {
            if (errorMessage)
                *errorMessage = QStringLiteral("The dictionary list holds a value that is not a model");
            return std::nullopt;
        }
        std::shared_ptr<BaseSpecialDictionaryModel> model
            = BaseSpecialDictionaryModel::initWithCoder(item.value<KeyedArchive::Object>(), errorMessage);
        // The model's own decoder has been given errorMessage, so its reason is passed on
        // unchanged.
        if (!model)
            return std::nullopt;
        preference.m_dictionaryModelArray.append(std::move(model));
    }
    return preference;
}
