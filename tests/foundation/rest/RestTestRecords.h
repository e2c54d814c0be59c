#pragma once

// Small records for the tests of the REST client base: a parent with every kind of field, a child
// record and a list of them.

#include "foundation/rest/CXRestObject.h"

class TestChild : public RestRecord<TestChild> {
public:
    QString name;

    static RestObjectMapping responseMapping()
    {
        return RestObjectMapping::of<TestChild>(QStringLiteral("TestChild"))
            .addAttribute(QStringLiteral("name"), &TestChild::name);
    }
};

class TestRecord : public RestRecord<TestRecord> {
public:
    QString title;
    qint64 count = 0;
    quint64 size = 0;
    bool flag = false;
    QStringList tags;
    std::optional<TestChild> child;
    QList<std::shared_ptr<TestChild>> children;

    static RestObjectMapping responseMapping()
    {
        RestObjectMapping mapping = RestObjectMapping::of<TestRecord>(QStringLiteral("TestRecord"));
        mapping.addAttribute(QStringLiteral("title"), &TestRecord::title)
            .addAttribute(QStringLiteral("count"), &TestRecord::count)
            .addAttribute(QStringLiteral("size"), &TestRecord::size)
            .addAttribute(QStringLiteral("flag"), &TestRecord::flag)
            .addAttribute(QStringLiteral("tags"), &TestRecord::tags)
            .addRelationship(QStringLiteral("child"), &TestRecord::child)
            .addRelationship(QStringLiteral("children"), &TestRecord::children);
        return mapping;
    }
};
