#pragma once

// A work folder for one StarDict test with dictionaries and archives made by the writers of
// tools/dictionary_fixtures, and a repository that keeps imported dictionaries inside it.

#include "dictionary/core/BaseDictionaryDataSourceRepository.h"
#include "tools/dictionary_fixtures/StarDictWriter.h"

#include <QDir>
#include <QDirIterator>
#include <QTemporaryDir>

#include <filesystem>

class FolderRepository : public BaseDictionaryDataSourceRepository {
public:
    explicit FolderRepository(QString folder)
        : m_folder(std::move(folder))
    {
    }
    QString dbPathOfStarDictWithDictionaryID(const QString& dictionaryID, ErrorPtr* error) const override
    {
        return dictionaryFolder(m_folder, QStringLiteral("StarDict"), dictionaryID, error);
    }
    QString dbPathOfLingoesWithDictionaryID(const QString& dictionaryID, ErrorPtr* error) const override
    {
        return dictionaryFolder(m_folder, QStringLiteral("Lingoes"), dictionaryID, error);
    }

private:
    QString m_folder;
};

class WorkFolder {
public:
    QString path(const QString& relative = QString()) const
    {
        return relative.isEmpty() ? m_folder.path() : m_folder.filePath(relative);
    }
    std::filesystem::path fsPath(const QString& relative = QString()) const
    {
        return std::filesystem::path(path(relative).toStdString());
    }

    // Every file below the folder, relative to it, sorted.
    QStringList filesUnder(const QString& relative) const
    {
        QStringList files;
        const QString root = path(relative);
        QDirIterator iterator(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (iterator.hasNext())
            files.append(QDir(root).relativeFilePath(iterator.next()));
        files.sort();
        return files;
    }

private:
    QTemporaryDir m_folder;
};

inline std::vector<stardictwriter::Entry> animalEntries()
{
    return {{"cat", "a small feline"}, {"dog", "a domestic canine"}, {"stop", "to halt"}, {"Go", "to move"},
        {"go", "the board game"}};
}
