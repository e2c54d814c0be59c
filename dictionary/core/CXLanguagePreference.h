#pragma once

// The user's engine and language pairs for one use, dictionary look-up or translation: the engine
// chosen now and, per engine type, the source and target language last chosen with it, so a type
// keeps its pair when the user switches to another engine and back. Pairs are overwritten, never
// removed.
//
// Stored as a keyed archive (KeyedArchive.h) of the class "CXLanguagePreference" with the fields
// "engineType" (integer), "fromLanguageDictionary" and "toLanguageDictionary" (maps from the engine
// type as decimal text to an MLSLanguageID). The class and field names are the stored format.
//
// A plain object without locking: the controller's owner changes it on the main thread.

#include "platform/core/KeyedArchive.h"

#include <QMap>
#include <QString>

#include <optional>

class CXLanguagePreference {
public:
    using LanguageByEngineType = QMap<qint32, QString>;

    static inline const QString kClassName = QStringLiteral("CXLanguagePreference");

    qint32 engineType() const { return m_engineType; }
    void setEngineType(qint32 engineType) { m_engineType = engineType; }

    // Store a language for a type; a null language or type 0 changes nothing.
    void setFromLanguage(const QString& language, qint32 engineType);
    void setToLanguage(const QString& language, qint32 engineType);
    // The stored language of a type; null when none is stored.
    QString fromLanguageOfEngineType(qint32 engineType) const;
    QString toLanguageOfEngineType(qint32 engineType) const;

    // The same for the current engine type (nothing is stored while it is 0).
    QString fromLanguage() const { return fromLanguageOfEngineType(m_engineType); }
    QString toLanguage() const { return toLanguageOfEngineType(m_engineType); }
    void setFromLanguage(const QString& language) { setFromLanguage(language, m_engineType); }
    void setToLanguage(const QString& language) { setToLanguage(language, m_engineType); }

    const LanguageByEngineType& fromLanguageDictionary() const { return m_fromLanguageDictionary; }
    void setFromLanguageDictionary(const LanguageByEngineType& dictionary) { m_fromLanguageDictionary = dictionary; }
    const LanguageByEngineType& toLanguageDictionary() const { return m_toLanguageDictionary; }
    void setToLanguageDictionary(const LanguageByEngineType& dictionary) { m_toLanguageDictionary = dictionary; }

    KeyedArchive::Object encodeWithCoder() const;
    // The preference an archived object holds. A missing field stays empty; an object of another
    // class or a field of the wrong kind gives none, with the reason in *errorMessage.
    static std::optional<CXLanguagePreference> initWithCoder(
        const KeyedArchive::Object& object, QString* errorMessage = nullptr);

    bool operator==(const CXLanguagePreference& other) const = default;

private:
    qint32 m_engineType = 0;
    LanguageByEngineType m_fromLanguageDictionary;
    LanguageByEngineType m_toLanguageDictionary;
};
