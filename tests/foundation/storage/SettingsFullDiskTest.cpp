// The settings file on a disk that fills up: a change that cannot be written is kept in memory and
// pending, the file on disk stays the old whole one, and every later write tries the change again, so
// that it reaches the disk once there is room (at the latest when the file is released at the end).

#include "foundation/storage/SettingsFile.h"

#include "tests/support/SmallTmpfs.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <memory>

namespace {

// A tmpfs of 64 KiB mounted for the test, and a file that fills it.
class FullDisk : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        MOUNT_SMALL_TMPFS_OR_SKIP(m_folder.path(), "size=64k");
        m_mounted = true;
    }

    void TearDown() override
    {
        if (m_mounted)
            unmountSmallTmpfs(m_folder.path());
    }

    QString path(const QString& name) const { return m_folder.path() + u'/' + name; }

    // Writes until the disk takes nothing more.
    void fill()
    {
        QFile filler(path(QStringLiteral("filler")));
        ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
        const QByteArray block(4096, 'f');
        while (filler.write(block) == block.size() && filler.flush()) { }
    }

    void makeRoom() { ASSERT_TRUE(QFile::remove(path(QStringLiteral("filler")))); }

    // The values on the disk, as the next start of the program reads them: from a copy, since QSettings
    // keeps what this process set in a file in memory, written or not.
    QVariant onDisk(const QString& key)
    {
        const QString copy = m_copies.path() + QStringLiteral("/copy-%1.conf").arg(++m_copyCount);
        if (!QFile::copy(path(QStringLiteral("settings.conf")), copy))
            return QVariant();
        const QVariant value = QSettings(copy, QSettings::IniFormat).value(key);
        return value.typeId() == QMetaType::QVariantList ? value.toList().value(0) : value;
    }

private:
    QTemporaryDir m_folder;
    QTemporaryDir m_copies;
    int m_copyCount = 0;
    bool m_mounted = false;
};

TEST_F(FullDisk, AChangeThatCannotBeWrittenIsKeptAndWrittenOnceThereIsRoom)
{
    std::shared_ptr<SettingsFile> file = SettingsFile::open(path(QStringLiteral("settings.conf")));
    file->set(QStringLiteral("kept"), 1);
    ASSERT_TRUE(file->synchronize());
    fill();

    const QString large(8192, u'x');
    file->set(QStringLiteral("large"), large);
    EXPECT_FALSE(file->synchronize());
    EXPECT_EQ(file->value(QStringLiteral("large")).toString(), large);
    // The old file is whole and has no part of the change.
    EXPECT_EQ(onDisk(QStringLiteral("kept")).toInt(), 1);
    EXPECT_FALSE(onDisk(QStringLiteral("large")).isValid());

    // A later change while the disk is still full fails with it and loses neither.
    file->set(QStringLiteral("later"), 2);
    EXPECT_FALSE(file->synchronize());

    makeRoom();
    EXPECT_TRUE(file->synchronize());
    EXPECT_EQ(onDisk(QStringLiteral("large")).toString(), large);
    EXPECT_EQ(onDisk(QStringLiteral("later")).toInt(), 2);
    EXPECT_EQ(onDisk(QStringLiteral("kept")).toInt(), 1);
}

TEST_F(FullDisk, TheReleaseAtTheEndTriesWhatIsLeftOnceMore)
{
    std::shared_ptr<SettingsFile> file = SettingsFile::open(path(QStringLiteral("settings.conf")));
    fill();
    file->set(QStringLiteral("last"), QString(8192, u'y'));
    EXPECT_FALSE(file->synchronize());
    makeRoom();
    file.reset();
    EXPECT_EQ(onDisk(QStringLiteral("last")).toString(), QString(8192, u'y'));
}

} // namespace
