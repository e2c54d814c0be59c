/*
 * Decodes the first video frame of a file into a QImage turned the way it should be shown.
 * firstFrame() opens the container, picks a video stream and its decoder, feeds packets until a
 * frame comes out, converts that to RGBA and applies the stream's display rotation. The FFmpeg
 * objects sit in unique_ptrs with matching deleters, so the error paths can simply return. A
 * failure leaves as a Result with a null image, an FFmpeg error code and its text; success carries
 * code 0.
 */
#include "platform/system/VideoFrameGrabber.h"

#include <QTransform>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/display.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include <cmath>
#include <memory>

namespace VideoFrameGrabber {
namespace {

// FFmpeg's freeing functions take the address of a pointer in order to null it; here that is only
// the operator's own parameter.
struct FormatCloser {
    void operator()(AVFormatContext* context) const { avformat_close_input(&context); }
};
struct CodecFreer {
    void operator()(AVCodecContext* context) const { avcodec_free_context(&context); }
};
struct FrameFreer {
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
struct PacketFreer {
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};
struct ScaleFreer {
    void operator()(SwsContext* context) const { sws_freeContext(context); }
};

Result failed(int code)
{
    char message[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, message, sizeof message);
    return Result {QImage(), code, QString::fromUtf8(message)};
}

QImage toImage(const AVFrame& frame)
{
    // Source and target have the same size, so only the pixel format changes.
    std::unique_ptr<SwsContext, ScaleFreer> scale(
        sws_getContext(frame.width, frame.height, static_cast<AVPixelFormat>(frame.format), frame.width, frame.height,
            AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr));
    if (!scale)
        return {};
    QImage image(frame.width, frame.height, QImage::Format_RGBA8888);
    if (image.isNull())
        return {};
    uint8_t* planes[4] = {image.bits(), nullptr, nullptr, nullptr};
    // RGBA is packed into one plane. The stride comes from the image, whose rows may be longer
    // than the pixels in them.
    const int strides[4] = {static_cast<int>(image.bytesPerLine()), 0, 0, 0};
    if (sws_scale(scale.get(), frame.data, frame.linesize, 0, frame.height, planes, strides) != frame.height)
        return {};
    return image;
}

// The clockwise turn the stream asks for on display, in degrees.
double displayRotation(const AVStream& stream)
{
    const auto* matrix
        = reinterpret_cast<const int32_t*>(av_stream_get_side_data(&stream, AV_PKT_DATA_DISPLAYMATRIX, nullptr));
    if (!matrix)
        return 0;
    // FFmpeg gives the angle counterclockwise and QTransform turns an image clockwise, hence the
    // sign: -90 becomes 90. A matrix that cannot be read as a rotation gives NaN, which counts as
    // no turn.
    const double rotation = -av_display_rotation_get(matrix);
    return std::isnan(rotation) ? 0 : rotation;
}

} // namespace

Result firstFrame(const QString& path)
{
    AVFormatContext* rawFormat = nullptr;
    int code = avformat_open_input(&rawFormat, path.toUtf8().constData(), nullptr, nullptr);
    if (code < 0)
        return failed(code);
    // Ownership starts only here, because avformat_open_input frees the context itself when it
    // fails.
    std::unique_ptr<AVFormatContext, FormatCloser> format(rawFormat);
    if ((code = avformat_find_stream_info(format.get(), nullptr)) < 0)
        return failed(code);
    const AVCodec* codec = nullptr;
    const int streamIndex = av_find_best_stream(format.get(), AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
    if (streamIndex < 0)
        return failed(streamIndex);
    const AVStream& stream = *format->streams[streamIndex];

    std::unique_ptr<AVCodecContext, CodecFreer> decoder(avcodec_alloc_context3(codec));
    if (!decoder)
        return failed(AVERROR(ENOMEM));
    if ((code = avcodec_parameters_to_context(decoder.get(), stream.codecpar)) < 0
        || (code = avcodec_open2(decoder.get(), codec, nullptr)) < 0)
        return failed(code);

    std::unique_ptr<AVPacket, PacketFreer> packet(av_packet_alloc());
    std::unique_ptr<AVFrame, FrameFreer> frame(av_frame_alloc());
    if (!packet || !frame)
        return failed(AVERROR(ENOMEM));
    bool draining = false;
    // The decoder is asked for a frame first and gets another packet only when it answers EAGAIN,
    // since it may need several packets before the first frame is ready.
    for (;;) {
        code = avcodec_receive_frame(decoder.get(), frame.get());
        if (code == 0)
            break;
        // No more packets follow once draining has begun, so a further EAGAIN would loop for ever;
        // it is reported as end of file.
        if (code != AVERROR(EAGAIN) || draining)
            return failed(code == AVERROR(EAGAIN) ? AVERROR_EOF : code);
        code = av_read_frame(format.get(), packet.get());
        if (code == AVERROR_EOF) {
            draining = true;
            // A null packet tells the decoder that the input has ended, so it gives out frames it
            // was still holding back. A very short file may yield its first frame only this way.
            avcodec_send_packet(decoder.get(), nullptr);
            continue;
        }
        if (code < 0)
            return failed(code);
        if (packet->stream_index == streamIndex)
            code = avcodec_send_packet(decoder.get(), packet.get());
        // Released on each round, also for packets of other streams, and before the error return
        // below.
        av_packet_unref(packet.get());
        if (code < 0 && code != AVERROR(EAGAIN))
            return failed(code);
    }

    QImage image = toImage(*frame);
    if (image.isNull())
        return failed(AVERROR(ENOMEM));
    const double rotation = displayRotation(stream);
    // A quarter turn swaps the sides: 1920 x 1080 becomes 1080 x 1920.
    if (rotation != 0)
        image = image.transformed(QTransform().rotate(rotation));
    return Result {image, 0, QString()};
}

} // namespace VideoFrameGrabber
