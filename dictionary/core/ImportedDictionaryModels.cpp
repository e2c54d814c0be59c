/*
 * Builds, describes and archives the records of imported dictionaries. Encoding and decoding
 * mirror each other: encodeWithCoder stores an object under the model's own class name, and
 * initWithCoder uses that name to create the right kind before it fills in the fields. The field
 * keys are shared by both directions, so a changed key would leave stored archives unreadable
 * under the new one.
 */
#include "dictionary/core/ImportedDictionaryModels.h"

#include "dictionary/core/ArchiveFields.h"
#include "foundation/text/StringAdditions.h"
#include "platform/core/StringFormat.h"

namespace {

const QString kKeyDisplayName = QStringLiteral("displayName");
const QString kKeyDictionaryID = QStringLiteral("dictionaryID");
const QString kKeyDictFileName = QStringLiteral("dictFileName");

// Creates an empty model of the kind a stored class name stands for; initWithCoder fills it. The
// match is exact, and an unknown name gives nullptr. A new kind of model needs a branch here, or
// its archives are refused.
std::shared_ptr<BaseSpecialDictionaryModel> modelOfClass(const QString& className)
{
    if (className == BaseSpecialDictionaryModel::kClassName)
        return std::make_shared<BaseSpecialDictionaryModel>();
    if (className == LingoesDictionaryModel::kClassName)
        return std::make_shared<LingoesDictionaryModel>();
    if (className == StarDictDictionaryModel::kClassName)
        return std::make_shared<StarDictDictionaryModel>();
    return nullptr;
}

} // namespace

std::shared_ptr<BaseSpecialDictionaryModel> BaseSpecialDictionaryModel::modelWithDisplayName(
    const QString& displayName, const QString& dictionaryID)
{
    auto model = std::make_shared<BaseSpecialDictionaryModel>();
    model->m_displayName = displayName;
    model->m_dictionaryID = dictionaryID;
    return model;
}

QString BaseSpecialDictionaryModel::description() const
{
    return QStringLiteral("<%1>").arg(StringAdditions::objectAddress(this));
}

QString BaseSpecialDictionaryModel::debugDescription() const
{
    // className() is virtual, so a derived model prints its own class name here, whereas
    // description() gives the address alone.
    return StringFormat::format(QStringLiteral("<%@: %@:\":%@\", ID:%@>"), className(),
        StringAdditions::objectAddress(this), m_displayName, m_dictionaryID);
}

KeyedArchive::Object BaseSpecialDictionaryModel::encodeWithCoder() const
{
    // The virtual className() makes the object carry the derived class name even when a subclass
    // calls this base version.
    return KeyedArchive::Object {className(),
        {{kKeyDisplayName, ArchiveFields::archivedText(m_displayName)},
            {kKeyDictionaryID, ArchiveFields::archivedText(m_dictionaryID)}}};
}

std::shared_ptr<BaseSpecialDictionaryModel> BaseSpecialDictionaryModel::initWithCoder(
    const KeyedArchive::Object& object, QString* errorMessage)
{
    std::shared_ptr<BaseSpecialDictionaryModel> model = modelOfClass(object.className);
    if (!model) {
        if (errorMessage)
            *errorMessage = QStringLiteral("%1 is not a kind of dictionary model").arg(object.className);
        return nullptr;
    }
    const std::optional<QString> displayName = ArchiveFields::text(object, kKeyDisplayName, errorMessage);
    const std::optional<QString> dictionaryID = ArchiveFields::text(object, kKeyDictionaryID, errorMessage);
    // The optional is tested, not the text in it: an empty optional means the field could not be
    // read, while a null text inside one is a valid value.
    if (!displayName || !dictionaryID)
        return nullptr;
    model->m_displayName = *displayName;
    model->m_dictionaryID = *dictionaryID;
    // Only the StarDict kind has a further field. The cast gives null for the other kinds, which
    // are complete at this point.
    if (auto starDict = std::dynamic_pointer_cast<StarDictDictionaryModel>(model)) {
        const std::optional<QString> dictFileName = ArchiveFields::text(object, kKeyDictFileName, errorMessage);
        if (!dictFileName)
            return nullptr;
        // Replaces the "dict" that a new model starts with, even by a null text, so a model
        // archived without a file name does not come back with the default one.
        starDict->m_dictFileName = *dictFileName;
    }
    return model;
}

std::shared_ptr<StarDictDictionaryModel> StarDictDictionaryModel::modelWithDisplayName(
    const QString& displayName, const QString& dictionaryID, const QString& dictFileName)
{
    auto model = std::make_shared<StarDictDictionaryModel>();
    // The setters are needed because the two fields are private to the base class; the friendship
    // runs only the other way, letting the base's initWithCoder set m_dictFileName.
    model->setDisplayName(displayName);
    model->setDictionaryID(dictionaryID);
    model->m_dictFileName = dictFileName;
    return model;
}

KeyedArchive::Object StarDictDictionaryModel::encodeWithCoder() const
{
    // The base call already yields an object with this class's name and the two common fields, so
    // only the file name has to be added.
    KeyedArchive::Object object = BaseSpecialDictionaryModel::encodeWithCoder();
    object.fields.insert(kKeyDictFileName, ArchiveFields::archivedText(m_dictFileName));
    return object;
}
