/*
 * Checks how records are read from JSON text and written back through the mapping their class
 * declares. Reading goes through initWithJsonString, which returns null and reports an error for
 * text it cannot use; writing goes through jsonStringWithError. Copying and the comparison of
 * mappings are checked separately, without JSON.
 */
#include "foundation/rest/CXRestObject.h"
#include "foundation/errors/ErrorCustom.h"
#include "tests/foundation/rest/RestTestRecords.h"

#include <gtest/gtest.h>

#include <QJsonDocument>

namespace {

TEST(CXRestObject, FillsEveryKindOfFieldFromJson)
{
    ErrorPtr error;
    // Values are converted to the field's type: the string "7" fills a number and 1 fills a flag.
    // The unknown key is ignored, and the 3 among the children is skipped, so "y" lands at index
    // 1.
    const auto record = TestRecord::initWithJsonString(
        QStringLiteral(R"({"title":"T","count":-3,"size":"7","flag":1,"tags":["a","b"],"unknown":5,
                          "child":{"name":"c"},"children":[{"name":"x"},3,{"name":"y"}]})"),
        &error);
    ASSERT_TRUE(record) << error->description().toStdString();
    EXPECT_EQ(record->title, QStringLiteral("T"));
    EXPECT_EQ(record->count, -3);
    EXPECT_EQ(record->size, 7u);
    EXPECT_TRUE(record->flag);
    EXPECT_EQ(record->tags, (QStringList {QStringLiteral("a"), QStringLiteral("b")}));
    ASSERT_TRUE(record->child);
    EXPECT_EQ(record->child->name, QStringLiteral("c"));
    ASSERT_EQ(record->children.size(), 2);
    EXPECT_EQ(record->children[1]->name, QStringLiteral("y"));
}

TEST(CXRestObject, MissingAndNullKeysLeaveFieldsEmpty)
{
    // A child that is text and not an object leaves the field empty; it does not fail the whole
    // record.
    const auto record = TestRecord::initWithJsonString(QStringLiteral(R"({"title":null,"child":"text"})"), nullptr);
    ASSERT_TRUE(record);
    EXPECT_TRUE(record->title.isNull());
    EXPECT_FALSE(record->child);
    EXPECT_EQ(record->count, 0);
}

TEST(CXRestObject, RefusesTextThatIsNotAJsonObject)
{
    ErrorPtr error;
    EXPECT_FALSE(TestRecord::initWithJsonString(QString(), &error));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), ErrorCustom::kCodeParameterInvalidity);
    EXPECT_EQ(error->localizedFailureReason(), ErrorCustom::kReasonParameterInvalidity);

    // The earlier error is kept, nested in the next.
    const ErrorPtr earlier = error;
    // The error argument is read as well as written: the one already in it becomes the nested
    // object of the new one. [1,2] is valid JSON, so it fails for not being an object, unlike the
    // malformed text below.
    EXPECT_FALSE(TestRecord::initWithJsonString(QStringLiteral("[1,2]"), &error));
    EXPECT_EQ(error->code(), ErrorCustom::kCodeOperationFailed);
    EXPECT_EQ(errorFromVariant(error->userInfo().value(ErrorCustom::kKeyObject)), earlier);

    EXPECT_FALSE(TestRecord::initWithJsonString(QStringLiteral("{not json"), &error));
    EXPECT_EQ(error->domain(), QStringLiteral("NSCocoaErrorDomain"));
    EXPECT_EQ(error->code(), 3840);
}

TEST(CXRestObject, WritesItselfBackThroughItsMapping)
{
    TestRecord record;
    record.title = QStringLiteral("T");
    record.count = 2;
    record.child = TestChild();
    record.child->name = QStringLiteral("c");
    record.children = {std::make_shared<TestChild>()};
    const QString text = record.jsonStringWithError(nullptr);
    const QJsonObject json = QJsonDocument::fromJson(text.toUtf8()).object();
    EXPECT_EQ(json.value("title").toString(), QStringLiteral("T"));
    EXPECT_EQ(json.value("count").toInteger(), 2);
    EXPECT_TRUE(json.value("size").isDouble());
    EXPECT_EQ(json.value("child").toObject().value("name").toString(), QStringLiteral("c"));
    // A missing key would read as undefined, not null, so this shows that an unset name is written
    // out as an explicit null.
    EXPECT_TRUE(json.value("children").toArray().at(0).toObject().value("name").isNull());

    const auto reread = TestRecord::initWithJsonString(text, nullptr);
    ASSERT_TRUE(reread);
    EXPECT_EQ(reread->jsonStringWithError(nullptr), text);
}

TEST(CXRestObject, CopyDuplicatesRecordFieldsAndSharesListElements)
{
    TestRecord record;
    record.child = TestChild();
    record.children = {std::make_shared<TestChild>()};
    const auto copy = std::static_pointer_cast<TestRecord>(record.copy());
    copy->child->name = QStringLiteral("changed");
    // The copy has its own child, so renaming that one leaves the original alone. List elements
    // are the same objects in both records, and a change to one would show in the other.
    EXPECT_TRUE(record.child->name.isNull());
    EXPECT_EQ(copy->children.value(0), record.children.value(0));
    EXPECT_TRUE(copy->description().startsWith(QStringLiteral("<TestRecord: 0x")));
}

TEST(RestObjectMapping, EqualWhenClassAndPropertiesMatch)
{
    EXPECT_EQ(TestRecord::responseMapping(), TestRecord::responseMapping());
    EXPECT_FALSE(TestRecord::responseMapping() == TestChild::responseMapping());
    RestObjectMapping longer = TestChild::responseMapping();
    // The extra attribute fills the same member as an existing one, yet the longer property list
    // alone makes the mappings differ.
    longer.addAttribute(QStringLiteral("other"), &TestChild::name);
    EXPECT_FALSE(longer == TestChild::responseMapping());
    EXPECT_FALSE(RestObjectMapping().isValid());
}

} // namespace
