#include "foundation/archive/ArchiveItemSelection.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

#include <algorithm>

namespace {

bool isExcluded(const QString& folderName, const QStringList& excludePatterns)
{
    for (const QString& pattern : excludePatterns) {
        if (!pattern.isEmpty() && folderName.contains(pattern, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

} // namespace

QList<ArchiveItem> selectArchiveItems(const QString& sourceFolder, const QStringList& excludePatterns)
{
    // A relative folder is resolved first: relative paths below it would keep its own path.
    const QString root = QDir::cleanPath(QFileInfo(sourceFolder).absoluteFilePath());
    const QDir rootDir(root);

    QList<ArchiveItem> items;
    QDirIterator iterator(
        root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (iterator.hasNext()) {
        const QFileInfo info = iterator.nextFileInfo();
        if (!info.isFile() || info.fileName().startsWith(u'.'))
            continue;
        const QString relativePath = rootDir.relativeFilePath(info.filePath());
        const qsizetype slash = relativePath.lastIndexOf(u'/');
        if (slash >= 0) {
            const QString folderName = relativePath.left(slash).section(u'/', -1);
            if (isExcluded(folderName, excludePatterns))
                continue;
        }
        items.append({info.absoluteFilePath(), relativePath, info.size()});
    }
    // In the order of their paths, as 7-Zip packs them: files of a folder sit together in the solid
    // stream, and the same folder gives the same archive whatever order its file system lists it in.
    std::sort(items.begin(), items.end(),
        [](const ArchiveItem& a, const ArchiveItem& b) { return a.relativePath < b.relativePath; });
    return items;
}
