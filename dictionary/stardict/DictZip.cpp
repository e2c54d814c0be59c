#include "dictionary/stardict/DictZip.h"

#include <zlib.h>

#include <algorithm>

namespace DictZip {

std::optional<QByteArray> inflated(const QByteArray& gzipData, QString* failure, qint64 maxSize)
{
    const auto fail = [&](const QString& reason) -> std::optional<QByteArray> {
        if (failure)
            *failure = reason;
        return std::nullopt;
    };
    z_stream stream {};
    // 16 + the largest window: gzip wrapping only, so a raw deflate or zlib stream is refused.
    if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK)
        return fail(QStringLiteral("zlib cannot start"));
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(gzipData.constData()));
    QByteArray output;
    char buffer[1 << 16];
    qint64 remaining = gzipData.size();
    int status = Z_OK;
    while (status == Z_OK) {
        if (stream.avail_in == 0 && remaining > 0) {
            const auto chunk = static_cast<uInt>(std::min<qint64>(remaining, 1 << 30));
            stream.avail_in = chunk;
            remaining -= chunk;
        }
        stream.next_out = reinterpret_cast<Bytef*>(buffer);
        stream.avail_out = sizeof buffer;
        status = inflate(&stream, Z_NO_FLUSH);
        const qint64 produced = static_cast<qint64>(sizeof buffer - stream.avail_out);
        if (status != Z_OK && status != Z_STREAM_END)
            break;
        if (output.size() + produced > maxSize) {
            inflateEnd(&stream);
            return fail(QStringLiteral("the data inflates to more than %1 bytes").arg(maxSize));
        }
        output.append(buffer, produced);
    }
    const QString reason = stream.msg ? QString::fromUtf8(stream.msg) : QStringLiteral("zlib error %1").arg(status);
    inflateEnd(&stream);
    if (status != Z_STREAM_END)
        return fail(status == Z_BUF_ERROR ? QStringLiteral("the data is cut short") : reason);
    return output;
}

} // namespace DictZip
