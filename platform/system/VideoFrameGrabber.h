#pragma once

// The first picture of a video file, decoded with FFmpeg's libavformat and libavcodec. Reentrant.

#include <QImage>
#include <QString>

namespace VideoFrameGrabber {

struct Result {
    QImage image; // null on failure
    int code = 0; // the decoder's negative error code on failure
    QString failure; // the decoder's message on failure
};

// The first frame of the video at the path with the stream's display rotation applied.
Result firstFrame(const QString& path);

} // namespace VideoFrameGrabber
