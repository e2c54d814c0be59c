/*
 * Inflates a gzip file into another file through zlib with two fixed buffers, so memory use does
 * not grow with the data. Input is read when zlib has used up the last block, and the output is
 * written after each call. The target is a QSaveFile: an early return drops the temporary file and
 * leaves an existing target as it was.
 */
#include "dictionary/stardict/DictZip.h"

#include <QFile>
#include <QSaveFile>

#include <zlib.h>

#include <memory>
#include <vector>

namespace DictZip {
namespace {

constexpr qint64 kBlock = 1 << 18;

// Frees only zlib's internal state; the z_stream itself lives on the stack of inflateFile().
struct InflateEnd {
    void operator()(z_stream* stream) const { inflateEnd(stream); }
};

} // namespace

bool inflateFile(const QString& sourcePath, const QString& targetPath, QString* failure, qint64 maxSize)
{
    const auto fail = [&](const QString& reason) {
        if (failure)
            *failure = reason;
        return false;
    };
    QFile source(sourcePath);
    if (!source.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("the file cannot be read: ") + source.errorString());
    QSaveFile target(targetPath);
    if (!target.open(QIODevice::WriteOnly))
        return fail(QStringLiteral("the file cannot be written: ") + target.errorString());

    // Zeroed fields select zlib's default allocator and tell it that no input is present yet.
    z_stream stream {};
    // 16 + the largest window: gzip wrapping only, so a raw deflate or zlib stream is refused.
    if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK)
        return fail(QStringLiteral("zlib cannot start"));
    // Created only after a successful start, so inflateEnd() runs on a stream that was set up, on
    // every return below.
    const std::unique_ptr<z_stream, InflateEnd> ending(&stream);
    std::vector<char> input(kBlock);
    std::vector<char> output(kBlock);
    qint64 produced = 0;
    int status = Z_OK;
    // Every other status returns from inside the loop, so it is left only at Z_STREAM_END, when
    // zlib has also checked the member's checksum and length. Bytes after the member are ignored.
    while (status == Z_OK) {
        // Input can be left over when the output buffer fills first; it must be used up before the
        // buffer is overwritten.
        if (stream.avail_in == 0) {
            const qint64 read = source.read(input.data(), kBlock);
            if (read < 0)
                return fail(QStringLiteral("the file cannot be read: ") + source.errorString());
            // The source ended before the member did; an empty file ends up here too.
            if (read == 0)
                return fail(QStringLiteral("the data is cut short"));
            stream.next_in = reinterpret_cast<Bytef*>(input.data());
            stream.avail_in = static_cast<uInt>(read);
        }
        stream.next_out = reinterpret_cast<Bytef*>(output.data());
        stream.avail_out = static_cast<uInt>(kBlock);
        status = inflate(&stream, Z_NO_FLUSH);
        if (status != Z_OK && status != Z_STREAM_END)
            return fail(stream.msg ? QString::fromUtf8(stream.msg) : QStringLiteral("zlib error %1").arg(status));
        // With 62,144 bytes of the 262,144 still free, the call produced 200,000. Zero is
        // possible, for instance while a long header is read, and then nothing is written.
        const qint64 count = kBlock - static_cast<qint64>(stream.avail_out);
        produced += count;
        if (produced > maxSize)
            return fail(QStringLiteral("the data inflates to more than %1 bytes").arg(maxSize));
        if (target.write(output.data(), count) != count)
            return fail(QStringLiteral("the file cannot be written: ") + target.errorString());
    }
    if (!target.commit())
        return fail(QStringLiteral("the file cannot be written: ") + target.errorString());
    return true;
}

} // namespace DictZip
