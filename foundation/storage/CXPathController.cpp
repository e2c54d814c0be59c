/*
 * Answers each query afresh from QStandardPaths or QDir and gives back only a path: nothing here
 * creates the folder, so a caller must make it before writing.
 */
#include "foundation/storage/CXPathController.h"

#include <QDir>
#include <QStandardPaths>

QString CXPathController::documentsDirectory()
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

QString CXPathController::libraryDirectory()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

QString CXPathController::cachesDirectory()
{
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
}

QString CXPathController::homeDirectory()
{
    return QDir::homePath();
}

QString CXPathController::tempDirectory()
{
    return QDir::tempPath();
}
