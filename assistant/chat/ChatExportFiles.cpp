/*
 * Covers the steps of writing an export, as separate functions that keep no state and do not call
 * each other. A caller joins folder and file name itself, and makes the folder before saveText,
 * which creates no directories. Failures come back as an error in one shared domain.
 */
#include "assistant/chat/ChatExportFiles.h"

#include "foundation/errors/ErrorCustom.h"
#include "foundation/storage/CXPathController.h"

#include <QDir>
#include <QSaveFile>

namespace ChatExportFiles {

QString defaultFolder()
{
    const QString documents = CXPathController::documentsDirectory();
    return documents.isEmpty() ? QString() : documents + u'/' + kFolderName;
}

ErrorPtr makeFolder(const QString& path)
{
    // A folder that is already there is accepted as it stands; its permissions are not changed.
    const QFileInfo folder(path);
    if (folder.isDir())
        return nullptr;
    // mkpath makes the folders above with default permissions; only the last mkdir sets the
    // owner's.
    if (path.isEmpty() || !QDir().mkpath(folder.absolutePath())
        || !QDir().mkdir(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner)) {
        return ErrorCustom::errorWithDomain(kErrorDomain, ErrorCustom::kCodeOperationFailed, __LINE__,
            QStringLiteral("The folder \"%1\" could not be created.").arg(path));
    }
    return nullptr;
}

QString safeFileName(const QString& name, const QString& fallback)
{
    QString plain = name.section(u'/', -1);
    // Control characters go before trimming, so spaces they enclosed are trimmed too, and " .. "
    // is still caught below.
    plain.removeIf([](QChar c) { return c.category() == QChar::Other_Control; });
    plain = plain.trimmed();
    if (plain.isEmpty() || plain == QLatin1String(".") || plain == QLatin1String(".."))
        return fallback;
    return plain;
}

ErrorPtr saveText(const QString& text, const QString& path)
{
    QSaveFile file(path);
    // When open or write fails, commit is not reached and the temporary file is dropped.
    if (file.open(QIODevice::WriteOnly) && file.write(text.toUtf8()) >= 0 && file.commit())
        return nullptr;
    return ErrorCustom::errorWithDomain(kErrorDomain, ErrorCustom::kCodeOperationFailed, __LINE__,
        QStringLiteral("\"%1\" could not be written: %2").arg(QFileInfo(path).fileName(), file.errorString()));
}

} // namespace ChatExportFiles
