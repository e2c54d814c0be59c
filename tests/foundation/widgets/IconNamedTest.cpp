/*
 * Writes a small SVG into a temporary folder, makes that folder the resources folder through an
 * environment variable, and checks the icon drawn from it.
 */
#include "foundation/widgets/IconNamed.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QPixmap>
#include <QTemporaryDir>

namespace {

// Points the main bundle at a folder for the life of the object.
class ResourcesFolder {
public:
    explicit ResourcesFolder(const QString& path)
        : m_saved(qgetenv("LORIMEL_RESOURCES_DIR"))
    {
        qputenv("LORIMEL_RESOURCES_DIR", path.toUtf8());
    }
    // Puts the earlier value back, so later tests in the process do not look in the deleted
    // temporary folder.
    ~ResourcesFolder() { qputenv("LORIMEL_RESOURCES_DIR", m_saved); }

private:
    QByteArray m_saved;
};

TEST(IconNamed, DrawsTheResourcesSvgAtTheAskedSizeAndIsNullWithoutOne)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QFile file(folder.filePath(QStringLiteral("square.svg")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24">)"
               R"(<rect x="6" y="6" width="12" height="12" fill="#ff0000"/></svg>)");
    // Closing flushes the buffered text to disk before the icon is loaded.
    file.close();
    const ResourcesFolder resources(folder.path());

    const QIcon icon = iconNamed(QStringLiteral("square"));
    ASSERT_FALSE(icon.isNull());
    const QImage drawn = icon.pixmap(QSize(48, 48)).toImage();
    ASSERT_EQ(drawn.size(), QSize(48, 48));
    // Drawn at 48 pixels, the 24-unit view doubles: the square covers 12 to 36, so (24, 24) is red
    // and (2, 2) stays transparent.
    EXPECT_EQ(drawn.pixelColor(24, 24), QColor(Qt::red));
    EXPECT_EQ(drawn.pixelColor(2, 2).alpha(), 0);

    EXPECT_TRUE(iconNamed(QStringLiteral("missing")).isNull());
    EXPECT_TRUE(iconNamed(QStringLiteral("../square")).isNull());
}

} // namespace
