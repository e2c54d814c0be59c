#pragma once

// A temporary work folder and a dictionary repository that keeps imported dictionaries inside it,
// for the dictionary tests and benchmarks (Qt Core, dictionary_core).

#include "dictionary/core/BaseDictionaryDataSourceRepository.h"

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
