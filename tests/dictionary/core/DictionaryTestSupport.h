/*
 * Answers the base engine's virtual queries from a TestEngineFacts value, and redirects the
 * resources folder through an environment variable. The variable belongs to the whole process, so
 * ScopedResourcesFolder objects must be nested and not overlap in any other way.
 */
#pragma once

// Doubles shared by the dictionary tests: an engine whose facts the test chooses, and a resources
// folder of the test's own in place of the program's.

#include "dictionary/core/BaseDictionaryTranslationEngine.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

// The factories below change a single fact and leave the rest at these defaults, where the engine
// name and plist name are null strings.
struct TestEngineFacts {
    QString className = QStringLiteral("TestDictionaryTranslationEngine");
    QString engineName;
    QString fileNameOfPlist;
    bool isSpecialDictionary = false;
    bool dictionaryResultIsPageAddress = false;

    static TestEngineFacts withPlist(const QString& fileNameOfPlist)
    {
        TestEngineFacts facts;
        facts.fileNameOfPlist = fileNameOfPlist;
        return facts;
    }
    static TestEngineFacts withClassName(const QString& className)
    {
        TestEngineFacts facts;
        facts.className = className;
        return facts;
    }
    static TestEngineFacts givingPageAddresses()
    {
        TestEngineFacts facts;
        facts.dictionaryResultIsPageAddress = true;
        return facts;
    }
};

class TestEngine : public BaseDictionaryTranslationEngine {
public:
    explicit TestEngine(TestEngineFacts facts)
        : m_facts(std::move(facts))
    {
    }

    QString className() const override { return m_facts.className; }
    QString engineName() const override { return m_facts.engineName; }
    QString fileNameOfPlist() const override { return m_facts.fileNameOfPlist; }
    bool isSpecialDictionary() const override { return m_facts.isSpecialDictionary; }
    bool dictionaryResultIsPageAddress() const override { return m_facts.dictionaryResultIsPageAddress; }

private:
    TestEngineFacts m_facts;
};

// Points the main bundle at a fresh folder for the object's life.
class ScopedResourcesFolder {
public:
    // The old value is saved in the initialiser list, before the body overwrites the variable.
    ScopedResourcesFolder()
        : m_previous(qgetenv("LORIMEL_RESOURCES_DIR"))
    {
        qputenv("LORIMEL_RESOURCES_DIR", m_folder.path().toUtf8());
    }
    // Runs before the members are destroyed, so the variable stops naming the folder before the
    // folder is deleted.
    ~ScopedResourcesFolder() { qputenv("LORIMEL_RESOURCES_DIR", m_previous); }
    ScopedResourcesFolder(const ScopedResourcesFolder&) = delete;
    ScopedResourcesFolder& operator=(const ScopedResourcesFolder&) = delete;

    QString path() const { return m_folder.path(); }

    // Replaces a file of the same name. A name with a subfolder needs that folder made first, as
    // QFile creates none.
    void write(const QString& name, const QByteArray& content) const
    {
        QFile file(QDir(m_folder.path()).filePath(name));
        if (file.open(QIODevice::WriteOnly))
            file.write(content);
    }

private:
    QTemporaryDir m_folder;
    QByteArray m_previous;
};
