/*
 * Checks that requesting a folder returns an existing folder's path unchanged and an empty string
 * for anything that is not a folder.
 */
#include "platform/core/FolderPermission.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace {

TEST(FolderPermission, GrantsTheUsersOwnFolderAtOnce)
{
    // The test relies on this: a build that asked the user could not be answered here.
    static_assert(!FolderPermission::kAsksUser);
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    EXPECT_EQ(FolderPermission::requestFolder(folder.path()), folder.path());
}

TEST(FolderPermission, RefusesWhatIsNoFolderAsACancelledPanel)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QFile file(folder.filePath(QStringLiteral("file")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    for (const QString& path : {QString(), folder.filePath(QStringLiteral("missing")), file.fileName()})
        EXPECT_EQ(FolderPermission::requestFolder(path), QString()) << path.toStdString();
}

} // namespace
