// Images from the bundle and from videos.

#include "foundation/image/ImageAdditions.h"

#include "foundation/errors/ErrorCustom.h"
#include "platform/core/Bundle.h"
#include "platform/core/PropertyList.h"
#include "platform/system/VideoFrameGrabber.h"

#include <QFileInfo>

#include <array>

namespace ImageAdditions {

// The type comes from the name: "icon" is looked up as a png, "icon.jpg" as resource "icon" of
// type "jpg". An empty name, one with two dots such as "a.b.png", or a resource not found gives a
// null image.
QImage imageWithName(const QString& name)
{
    const qsizetype dots = name.count(u'.');
    if (name.isEmpty() || dots > 1)
        return {};
    const QString path = dots == 0
        ? Bundle::mainBundle().pathForResource(name, QStringLiteral("png"))
        : Bundle::mainBundle().pathForResource(name.section(u'.', 0, 0), name.section(u'.', 1));
    return path.isEmpty() ? QImage() : QImage(path);
}

// Only local files are read; a null image signals failure, and the error then holds the details.
QImage thumbnailImageFromUrl(const QUrl& url, ErrorPtr* error)
{
    static const QString domain = QStringLiteral("ImageAdditions");
    if (!url.isLocalFile()) {
        ErrorCustom::makeError(error, domain, ErrorCustom::kCodeParameterInvalidity, __LINE__, {}, false, false,
            ErrorCustom::kReasonParameterInvalidity);
        return {};
    }
    const VideoFrameGrabber::Result frame = VideoFrameGrabber::firstFrame(url.toLocalFile());
    // The grabber's own code and text are passed on, with the path of the video.
    if (frame.image.isNull())
        ErrorCustom::makeError(error, domain, frame.code, __LINE__, url.toLocalFile(), false, false, frame.failure);
    return frame.image;
}

QMarginsF capInsetsForImageName(const QString& name)
{
    const QString path = Bundle::mainBundle().pathForResource(name, QStringLiteral("plist"));
    const std::optional<QVariant> list = path.isEmpty() ? std::nullopt : PropertyList::readFile(path);
    if (!list)
        return {};
    const QVariantMap values = list->toMap();
    const std::array<QString, 4> keys {QStringLiteral("CapInsetsTop"), QStringLiteral("CapInsetsLeft"),
        QStringLiteral("CapInsetsBottom"), QStringLiteral("CapInsetsRight")};
    std::array<double, 4> insets {};
    for (size_t i = 0; i < keys.size(); ++i) {
        bool ok = false;
        insets[i] = values.value(keys[i]).toDouble(&ok);
        // One missing or non-numeric inset voids all four, so a half-read set is never returned.
        if (!ok)
            return {};
    }
    // QMarginsF takes left, top, right, bottom, while the array holds top, left, bottom, right;
    // hence the exchanged indices.
    return QMarginsF(insets[1], insets[0], insets[3], insets[2]);
}

} // namespace ImageAdditions
