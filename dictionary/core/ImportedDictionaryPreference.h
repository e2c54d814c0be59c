#pragma once

// The imported offline dictionaries of one kind (StarDict or LD2), in the order they were added, and
// the identifier of the one that look-ups use. Its operations change the list in memory only: they
// neither delete a dictionary's files nor save the preference (its owner saves it through
// CXDictionaryTranslationController).
//
// Stored as a keyed archive of the class "CXSpecialDictionaryPreference" with the fields
// "dictionaryModelArray" (a list of model objects, ImportedDictionaryModels.h) and "currentDictionaryID"
// (a text, or none). A plain object without locking, changed on the main thread.

#include "dictionary/core/ImportedDictionaryModels.h"
#include "platform/core/KeyedArchive.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>

class CXSpecialDictionaryPreference {
public:
    using ModelList = QList<std::shared_ptr<BaseSpecialDictionaryModel>>;

    static inline const QString kClassName = QStringLiteral("CXSpecialDictionaryPreference");

    const ModelList& dictionaryModelArray() const { return m_dictionaryModelArray; }
    void setDictionaryModelArray(const ModelList& models) { m_dictionaryModelArray = models; }
    // Null when no dictionary is chosen.
    QString currentDictionaryID() const { return m_currentDictionaryID; }
    void setCurrentDictionaryID(const QString& dictionaryID) { m_currentDictionaryID = dictionaryID; }

    // The display name of the first model that carries the current identifier; null when none does.
    QString currentDictionaryName() const;
    // Remove the first model with the identifier (or display name); when it was the current one,
    // nothing is current any more. No match changes nothing.
    void removeDictionaryModelWithID(const QString& dictionaryID);
    void removeDictionaryModelWithDisplayName(const QString& displayName);
    bool isDictionaryNameExisted(const QString& displayName) const;

    KeyedArchive::Object encodeWithCoder() const;
    // The preference an archived object holds; none, with the reason in *errorMessage, for an object
    // of another class, a model of an unknown kind or a field of the wrong kind.
    static std::optional<CXSpecialDictionaryPreference> initWithCoder(
        const KeyedArchive::Object& object, QString* errorMessage = nullptr);

private:
    ModelList m_dictionaryModelArray;
    QString m_currentDictionaryID;
};
