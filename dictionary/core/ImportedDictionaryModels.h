#pragma once

// The records of imported offline dictionaries: BaseSpecialDictionaryModel (a display name and the
// identifier that also names the dictionary's folder) and its two kinds, StarDictDictionaryModel
// (with the base name of its ".idx" and ".dict" files) and LingoesDictionaryModel (nothing more).
//
// Each is stored as a keyed archive object of its own class name with the fields "displayName",
// "dictionaryID" and, for StarDict, "dictFileName"; class and field names are the stored format.
// Models live in the lists of CXSpecialDictionaryPreference, shared by pointer; they take no lock.

#include "platform/core/KeyedArchive.h"

#include <QString>

#include <memory>

class BaseSpecialDictionaryModel {
public:
    static inline const QString kClassName = QStringLiteral("BaseSpecialDictionaryModel");

    BaseSpecialDictionaryModel() = default;
    virtual ~BaseSpecialDictionaryModel() = default;

    // Always a BaseSpecialDictionaryModel, whichever kind asks.
    static std::shared_ptr<BaseSpecialDictionaryModel> modelWithDisplayName(
        const QString& displayName, const QString& dictionaryID);

    virtual QString className() const { return kClassName; }

    QString displayName() const { return m_displayName; }
    void setDisplayName(const QString& displayName) { m_displayName = displayName; }
    QString dictionaryID() const { return m_dictionaryID; }
    void setDictionaryID(const QString& dictionaryID) { m_dictionaryID = dictionaryID; }

    // "<0x...>", the object's address.
    QString description() const;
    // "<ClassName: 0x...:\":<display name>\", ID:<identifier>>".
    QString debugDescription() const;

    virtual KeyedArchive::Object encodeWithCoder() const;
    // The model an archived object holds, of the kind its class name says; none, with the reason in
    // *errorMessage, for an unknown class or a field of the wrong kind. Missing fields stay null.
    static std::shared_ptr<BaseSpecialDictionaryModel> initWithCoder(
        const KeyedArchive::Object& object, QString* errorMessage = nullptr);

private:
    QString m_displayName;
    QString m_dictionaryID;
};

class LingoesDictionaryModel : public BaseSpecialDictionaryModel {
public:
    static inline const QString kClassName = QStringLiteral("LingoesDictionaryModel");

    QString className() const override { return kClassName; }
};

class StarDictDictionaryModel : public BaseSpecialDictionaryModel {
public:
    static inline const QString kClassName = QStringLiteral("StarDictDictionaryModel");
    // The file name of a new model.
    static inline const QString kDefaultDictFileName = QStringLiteral("dict");

    static std::shared_ptr<StarDictDictionaryModel> modelWithDisplayName(
        const QString& displayName, const QString& dictionaryID, const QString& dictFileName = kDefaultDictFileName);

    QString className() const override { return kClassName; }

    // The base name of the index ("<name>.idx") and data ("<name>.dict") files in the dictionary's
    // folder; null for a model archived without one, whose look-up then fails.
    QString dictFileName() const { return m_dictFileName; }
    void setDictFileName(const QString& dictFileName) { m_dictFileName = dictFileName; }

    KeyedArchive::Object encodeWithCoder() const override;

private:
    friend class BaseSpecialDictionaryModel;

    QString m_dictFileName = kDefaultDictFileName;
};
