/*
 * Checks images, cap insets and video thumbnails that are looked up in a resources folder, then
 * screen capture and font sizes. The fixture points the program's resource lookup at a temporary
 * folder through an environment variable, each test writes the files it needs there, and the
 * folder vanishes with the fixture. The variable belongs to the whole process, so these tests must
 * not run in parallel threads.
 */
#include "foundation/errors/ErrorCustom.h"
#include "foundation/image/FontPixel.h"
#include "foundation/image/ImageAdditions.h"
#include "foundation/image/ScreenSnapshot.h"
#include "platform/core/PropertyList.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

using namespace ImageAdditions;

// A failed ASSERT here leaves only this helper; the calling test is marked as failed but runs on.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// A resources folder of the test's own, as the program's main bundle.
class BundleImages : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        // Saved before it is overwritten, so that TearDown can put the earlier value back.
        saved = qgetenv("LORIMEL_RESOURCES_DIR");
        qputenv("LORIMEL_RESOURCES_DIR", folder.path().toUtf8());
    }
    void TearDown() override { qputenv("LORIMEL_RESOURCES_DIR", saved); }
    QString path(const QString& name) const { return folder.filePath(name); }

    QTemporaryDir folder;
    QByteArray saved;
};

TEST_F(BundleImages, NamesFindPngOrTheirOwnType)
{
    // The two images differ in size, 3 by 2 against 1 by 1, so the size shows which file was
    // found.
    writeFile(path(QStringLiteral("Icon.png")), pngRepresentation(imageWithColor(Qt::red, QSizeF(3, 2))));
    writeFile(path(QStringLiteral("Photo.jpg")), jpegRepresentationWithCompressQuality(imageWithColor(Qt::red), 1));
    EXPECT_EQ(imageWithName(QStringLiteral("Icon")).size(), QSize(3, 2));
    EXPECT_EQ(imageWithName(QStringLiteral("Photo.jpg")).size(), QSize(1, 1));
    // A name without a type is looked up as PNG only, so the JPEG of that name is not found.
    EXPECT_TRUE(imageWithName(QStringLiteral("Photo")).isNull());
    EXPECT_TRUE(imageWithName(QStringLiteral("Missing")).isNull());
    EXPECT_TRUE(imageWithName(QStringLiteral("a.b.c")).isNull());
    EXPECT_TRUE(imageWithName(QString()).isNull());
}

TEST_F(BundleImages, CapInsetsNeedAllFourKeys)
{
    const QVariantMap complete {{QStringLiteral("CapInsetsTop"), 1.5}, {QStringLiteral("CapInsetsLeft"), 2},
        {QStringLiteral("CapInsetsBottom"), 3.0}, {QStringLiteral("CapInsetsRight"), 4.25}};
    ASSERT_TRUE(PropertyList::writeFileAtomically(path(QStringLiteral("Button.plist")), complete));
    // Three of four keys count as none: the result is zero on all sides, not a partly filled set.
    QVariantMap partial = complete;
    partial.remove(QStringLiteral("CapInsetsRight"));
    ASSERT_TRUE(PropertyList::writeFileAtomically(path(QStringLiteral("Partial.plist")), partial));
    writeFile(path(QStringLiteral("Broken.plist")), "<plist><dict><key>CapInsetsTop</key>");

    // QMarginsF takes left, top, right, bottom, an order different from that of the keys above.
    EXPECT_EQ(capInsetsForImageName(QStringLiteral("Button")), QMarginsF(2, 1.5, 4.25, 3));
    EXPECT_EQ(capInsetsForImageName(QStringLiteral("Partial")), QMarginsF());
    EXPECT_EQ(capInsetsForImageName(QStringLiteral("Broken")), QMarginsF());
    EXPECT_EQ(capInsetsForImageName(QStringLiteral("Missing")), QMarginsF());
}

TEST_F(BundleImages, VideoThumbnailIsTheFirstFrame)
{
    // A GIF is a short video to the decoder.
    QImage frame(24, 16, QImage::Format_RGB32);
    frame.fill(qRgb(0, 0, 255));
    writeFile(path(QStringLiteral("clip.gif")), gifRepresentation(frame));
    ErrorPtr error;
    const QImage thumbnail = thumbnailImageFromUrl(QUrl::fromLocalFile(path(QStringLiteral("clip.gif"))), &error);
    EXPECT_EQ(error, nullptr);
    ASSERT_EQ(thumbnail.size(), QSize(24, 16));
    // The mask drops the alpha byte, so only the colour is compared.
    EXPECT_EQ(thumbnail.pixel(10, 10) & 0xffffff, 0x0000ffu);
}

TEST_F(BundleImages, VideoThatCannotBeReadFillsTheSlot)
{
    writeFile(path(QStringLiteral("notes.mp4")), "plain text, no video");
    const ErrorPtr earlier = ErrorCustom::errorWithDomain(QStringLiteral("Test"), 7, 1, QStringLiteral("earlier"));
    // The slot starts out filled to prove that a failure replaces an older error instead of
    // keeping it.
    ErrorPtr error = earlier;
    EXPECT_TRUE(thumbnailImageFromUrl(QUrl::fromLocalFile(path(QStringLiteral("notes.mp4"))), &error).isNull());
    ASSERT_NE(error, earlier);
    EXPECT_LT(error->code(), 0);
    EXPECT_FALSE(error->localizedFailureReason().isEmpty());

    error.reset();
    // Only local files are accepted; a web address is reported as an invalid parameter.
    EXPECT_TRUE(thumbnailImageFromUrl(QUrl(QStringLiteral("https://example.org/a.mp4")), &error).isNull());
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), ErrorCustom::kCodeParameterInvalidity);
    // The error slot is optional: with a null pointer the failure shows only in the null image.
    EXPECT_TRUE(thumbnailImageFromUrl(QUrl::fromLocalFile(path(QStringLiteral("missing.mp4"))), nullptr).isNull());
}

TEST(ScreenSnapshot, WithoutADisplayNothingIsCaptured)
{
    const QByteArray saved = qgetenv("DISPLAY");
    // The checks below use EXPECT, which does not leave the test, so the variable is put back even
    // after a failure. It is restored only if it was set, because an empty DISPLAY is not the same
    // as none.
    qunsetenv("DISPLAY");
    EXPECT_TRUE(ScreenSnapshot::snapshotImage().isNull());
    EXPECT_TRUE(ScreenSnapshot::snapshotImageWithRect(QRectF(0, 0, 10, 10)).isNull());
    EXPECT_TRUE(ScreenSnapshot::snapshotImageBelowWindowWithID(5).isNull());
    EXPECT_FALSE(ScreenSnapshot::canScreenRecording());
    if (!saved.isNull())
        qputenv("DISPLAY", saved);
}

TEST(FontPixel, PointSizeFromPixelSize)
{
    // 10.46 pixels give 20 points, a factor of 0.523 pixels to the point.
    EXPECT_NEAR(FontPixel::systemFontOfPixel(10.46).pointSizeF(), 20.0, 1e-9);
}

} // namespace
