/*
 * Checks that language preferences and dictionary lists keep their contents through an archive,
 * and that archives of the wrong shape are refused. Round trips go through throughBytes, which
 * turns the archived object into bytes and back before it is decoded, so the serialized form is
 * tested and not just the object in memory. The removal and lookup tests start from the list of
 * threeDictionaries, where two entries share a name, so that removal by identifier and removal by
 * name give different results.
 */
#include "dictionary/core/CXLanguagePreference.h"
#include "dictionary/core/ImportedDictionaryModels.h"
#include "dictionary/core/ImportedDictionaryPreference.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

namespace {

// An object as it comes back from stored bytes.
KeyedArchive::Object throughBytes(const KeyedArchive::Object& object)
{
    // A failed step yields an object without a class name instead of an access to an empty
    // optional. EXPECT is used because the fatal ASSERT macros only work in functions that return
    // void.
    const std::optional<QByteArray> data = KeyedArchive::archivedData(object);
    EXPECT_TRUE(data.has_value());
    return KeyedArchive::unarchivedObject(data.value_or(QByteArray())).value_or(KeyedArchive::Object {});
}

// The setters without an engine type write to the entry of the current type, and engine type 0 has
// no entry at all.
TEST(LanguagePreference, StoresPairsPerEngineType)
{
    CXLanguagePreference preference;
    preference.setFromLanguage(QStringLiteral("MLS_English"));
    EXPECT_TRUE(preference.fromLanguageDictionary().isEmpty()) << "nothing is stored for engine type 0";

    // The type goes from 9 to 10 and back to 9, so English must still be found under 9 after
    // Korean was stored under 10.
    preference.setEngineType(9);
    preference.setFromLanguage(QStringLiteral("MLS_English"));
    preference.setToLanguage(QString());
    preference.setEngineType(10);
    preference.setFromLanguage(QStringLiteral("MLS_Korean"));
    preference.setEngineType(9);
    EXPECT_EQ(preference.fromLanguage(), QStringLiteral("MLS_English"));
    EXPECT_TRUE(preference.toLanguage().isNull());
    EXPECT_EQ(preference.fromLanguageOfEngineType(10), QStringLiteral("MLS_Korean"));
    // An explicit type 0 is ignored just like a current type of 0. The empty map also shows that
    // the null target set for type 9 above left no entry behind.
    preference.setToLanguage(QStringLiteral("MLS_German"), 0);
    EXPECT_TRUE(preference.toLanguageDictionary().isEmpty());
}

TEST(LanguagePreference, RoundTripsThroughTheArchive)
{
    // The current type 4 differs from the types of most entries, so a mix-up of the two would
    // show. The entry for -3 checks that a negative key survives, as the archive holds these keys
    // as text.
    CXLanguagePreference preference;
    preference.setEngineType(4);
    preference.setFromLanguage(QStringLiteral("MLS_English"), 9);
    preference.setToLanguage(QStringLiteral("MLS_ChineseTraditional(Landscape)"), 9);
    preference.setToLanguage(QStringLiteral("MLS_ChineseSimplified"), 4);
    preference.setFromLanguage(QStringLiteral("MLS_Japanese"), -3);

    const KeyedArchive::Object object = throughBytes(preference.encodeWithCoder());
    EXPECT_EQ(object.className, QStringLiteral("CXLanguagePreference"));
    const std::optional<CXLanguagePreference> restored = CXLanguagePreference::initWithCoder(object);
    ASSERT_TRUE(restored.has_value());
    EXPECT_EQ(*restored, preference);
    // One value is read directly as well, so the test does not rest on the comparison operator
    // alone.
    EXPECT_EQ(restored->toLanguageOfEngineType(9), QStringLiteral("MLS_ChineseTraditional(Landscape)"));
}

TEST(LanguagePreference, RefusesArchivesItCannotRead)
{
    // Each case spoils one thing in a copy of an archive that is otherwise good, so the refusal
    // can only come from that change.
    const KeyedArchive::Object good = CXLanguagePreference().encodeWithCoder();
    struct Case {
        const char* what;
        KeyedArchive::Object object;
    };
    KeyedArchive::Object otherClass = good;
    otherClass.className = QStringLiteral("CXSpecialDictionaryPreference");
    // The text "9" could be converted to a number, but the stored type itself has to be a number.
    KeyedArchive::Object textType = good;
    textType.fields.insert(QStringLiteral("engineType"), QStringLiteral("9"));
    // 1 << 40 has only zeros in its low 32 bits, so plain narrowing would turn it into engine type
    // 0 without notice. It must be refused instead.
    KeyedArchive::Object wideType = good;
    wideType.fields.insert(QStringLiteral("engineType"), qint64(1) << 40);
    KeyedArchive::Object badKey = good;
    // Keys are text that has to spell a number: "9" is accepted as a key, "nine" is not.
    badKey.fields.insert(QStringLiteral("fromLanguageDictionary"),
        QVariantMap {{QStringLiteral("nine"), QStringLiteral("MLS_English")}});
    KeyedArchive::Object badValue = good;
    badValue.fields.insert(QStringLiteral("toLanguageDictionary"), QVariantMap {{QStringLiteral("9"), qint64(3)}});
    for (const Case& c :
        {Case {"another class", otherClass}, Case {"a text type", textType}, Case {"a type past 32 bits", wideType},
            Case {"a key that is no number", badKey}, Case {"a language that is no text", badValue}}) {
        // The message is declared inside the loop, so each refusal has to fill it anew.
        QString message;
        EXPECT_FALSE(CXLanguagePreference::initWithCoder(c.object, &message).has_value()) << c.what;
        EXPECT_FALSE(message.isEmpty()) << c.what;
    }

    // Only the class name is required. Without any fields the result equals a freshly constructed
    // preference.
    KeyedArchive::Object empty {QStringLiteral("CXLanguagePreference"), {}};
    const std::optional<CXLanguagePreference> fromEmpty = CXLanguagePreference::initWithCoder(empty);
    ASSERT_TRUE(fromEmpty.has_value()) << "missing fields read as empty";
    EXPECT_EQ(*fromEmpty, CXLanguagePreference());
}

// The identifiers are unique while "Oxford" occurs twice, as id-1 and id-3, with id-2 between
// them.
CXSpecialDictionaryPreference threeDictionaries()
{
    CXSpecialDictionaryPreference preference;
    preference.setDictionaryModelArray({
        StarDictDictionaryModel::modelWithDisplayName(QStringLiteral("Oxford"), QStringLiteral("id-1")),
        StarDictDictionaryModel::modelWithDisplayName(QStringLiteral("Collins"), QStringLiteral("id-2")),
        StarDictDictionaryModel::modelWithDisplayName(QStringLiteral("Oxford"), QStringLiteral("id-3")),
    });
    return preference;
}

// Lists the identifiers in stored order, so a comparison covers both which models are left and how
// they are ordered.
QStringList identifiers(const CXSpecialDictionaryPreference& preference)
{
    QStringList ids;
    for (const auto& model : preference.dictionaryModelArray())
        ids.append(model->dictionaryID());
    return ids;
}

TEST(SpecialDictionaryPreference, RemovingTheCurrentDictionaryClearsTheChoice)
{
    CXSpecialDictionaryPreference preference = threeDictionaries();
    preference.setCurrentDictionaryID(QStringLiteral("id-2"));
    EXPECT_EQ(preference.currentDictionaryName(), QStringLiteral("Collins"));

    // Removing a model that is not the current one keeps the choice, and the unknown id-9 removes
    // nothing.
    preference.removeDictionaryModelWithID(QStringLiteral("id-1"));
    EXPECT_EQ(preference.currentDictionaryID(), QStringLiteral("id-2"));
    preference.removeDictionaryModelWithID(QStringLiteral("id-9"));
    EXPECT_EQ(identifiers(preference), (QStringList {QStringLiteral("id-2"), QStringLiteral("id-3")}));

    // Once the chosen model is gone the identifier becomes null, so the choice does not move on to
    // id-3.
    preference.removeDictionaryModelWithID(QStringLiteral("id-2"));
    EXPECT_TRUE(preference.currentDictionaryID().isNull());
    EXPECT_EQ(identifiers(preference), QStringList {QStringLiteral("id-3")});
}

TEST(SpecialDictionaryPreference, RemovingByNameTakesTheFirstMatch)
{
    CXSpecialDictionaryPreference preference = threeDictionaries();
    preference.setCurrentDictionaryID(QStringLiteral("id-3"));
    EXPECT_TRUE(preference.isDictionaryNameExisted(QStringLiteral("Oxford")));
    EXPECT_FALSE(preference.isDictionaryNameExisted(QStringLiteral("Larousse")));

    // The current dictionary is named "Oxford" too, so the choice goes although another model left.
    preference.removeDictionaryModelWithDisplayName(QStringLiteral("Oxford"));
    EXPECT_EQ(identifiers(preference), (QStringList {QStringLiteral("id-2"), QStringLiteral("id-3")}));
    EXPECT_TRUE(preference.currentDictionaryID().isNull());

    // The choice was cleared above and has to be set again. "Collins" is not the name of id-3, so
    // this removal keeps it.
    preference.setCurrentDictionaryID(QStringLiteral("id-3"));
    preference.removeDictionaryModelWithDisplayName(QStringLiteral("Collins"));
    EXPECT_EQ(preference.currentDictionaryID(), QStringLiteral("id-3"));
}

// The name is looked up in the list by the current identifier, so it is null both before a choice
// is made and when no model has that identifier.
TEST(SpecialDictionaryPreference, CurrentNameOfAnUnknownIdentifierIsNone)
{
    CXSpecialDictionaryPreference preference = threeDictionaries();
    EXPECT_TRUE(preference.currentDictionaryName().isNull());
    preference.setCurrentDictionaryID(QStringLiteral("gone"));
    EXPECT_TRUE(preference.currentDictionaryName().isNull());
}

TEST(SpecialDictionaryPreference, RoundTripsEveryKindOfModel)
{
    CXSpecialDictionaryPreference preference;
    // The null file name is passed on purpose: without the third argument the model would get
    // "dict". Decoding must bring back null and not that default.
    auto withoutFile
        = StarDictDictionaryModel::modelWithDisplayName(QStringLiteral("Old"), QStringLiteral("id-0"), QString());
    // The list mixes three classes, and each model must come back as its own class. The second one
    // has no display name, which must stay null.
    preference.setDictionaryModelArray({
        StarDictDictionaryModel::modelWithDisplayName(
            QStringLiteral("Wörterbuch"), QStringLiteral("id-1"), QStringLiteral("german")),
        std::make_shared<LingoesDictionaryModel>(),
        BaseSpecialDictionaryModel::modelWithDisplayName(QStringLiteral("Base"), QStringLiteral("id-3")),
        withoutFile,
    });
    preference.setCurrentDictionaryID(QStringLiteral("id-1"));

    const std::optional<CXSpecialDictionaryPreference> restored
        = CXSpecialDictionaryPreference::initWithCoder(throughBytes(preference.encodeWithCoder()));
    ASSERT_TRUE(restored.has_value());
    EXPECT_EQ(restored->currentDictionaryID(), QStringLiteral("id-1"));
    const auto& models = restored->dictionaryModelArray();
    // Fatal, because the lines below index the list up to 3.
    ASSERT_EQ(models.size(), 4);
    EXPECT_EQ(models[0]->className(), QStringLiteral("StarDictDictionaryModel"));
    EXPECT_EQ(models[0]->displayName(), QStringLiteral("Wörterbuch"));
    EXPECT_EQ(std::dynamic_pointer_cast<StarDictDictionaryModel>(models[0])->dictFileName(), QStringLiteral("german"));
    EXPECT_EQ(models[1]->className(), QStringLiteral("LingoesDictionaryModel"));
    EXPECT_TRUE(models[1]->displayName().isNull());
    EXPECT_EQ(models[2]->className(), QStringLiteral("BaseSpecialDictionaryModel"));
    EXPECT_TRUE(std::dynamic_pointer_cast<StarDictDictionaryModel>(models[3])->dictFileName().isNull());
}

TEST(SpecialDictionaryPreference, RefusesModelsOfUnknownKinds)
{
    KeyedArchive::Object object = CXSpecialDictionaryPreference().encodeWithCoder();
    // A single model of an unknown class makes the whole preference unreadable, and the message
    // names that class.
    object.fields.insert(QStringLiteral("dictionaryModelArray"),
        QVariantList {QVariant::fromValue(KeyedArchive::Object {QStringLiteral("NSObject"), {}})});
    QString message;
    EXPECT_FALSE(CXSpecialDictionaryPreference::initWithCoder(object, &message).has_value());
    EXPECT_TRUE(message.contains(QStringLiteral("NSObject")));

    // This insert replaces the earlier array. An element that is no archived object is refused
    // too, and the message argument may be left out.
    object.fields.insert(QStringLiteral("dictionaryModelArray"), QVariantList {QStringLiteral("not a model")});
    EXPECT_FALSE(CXSpecialDictionaryPreference::initWithCoder(object).has_value());
}

TEST(SpecialDictionaryModel, NewStarDictModelsUseTheFileNameDict)
{
    EXPECT_EQ(StarDictDictionaryModel().dictFileName(), QStringLiteral("dict"));
    EXPECT_EQ(StarDictDictionaryModel::modelWithDisplayName(QStringLiteral("a"), QStringLiteral("b"))->dictFileName(),
        QStringLiteral("dict"));
    // The address differs from run to run, so the text is matched by a pattern. Everything else,
    // including the colon inside the quotes, has to match exactly.
    const auto model = BaseSpecialDictionaryModel::modelWithDisplayName(QStringLiteral("Oxford"), QStringLiteral("7"));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^<BaseSpecialDictionaryModel: 0x[0-9a-f]+:\":Oxford\", ID:7>$"))
                    .match(model->debugDescription())
                    .hasMatch())
        << model->debugDescription().toStdString();
}

} // namespace
