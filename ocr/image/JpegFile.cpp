#include "ocr/image/JpegFile.h"

#include "ocr/image/EngineBitmaps.h"
#include "ocr/image/PackedDib.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <utility>

// jpeglib.h needs size_t and FILE declared first.
#include <jerror.h>
#include <jpeglib.h>

namespace {

constexpr int32_t kJpegDpi = 72;
constexpr size_t kPieceBytes = 4096; // what the memory source hands the decoder at a time

constexpr int kRowsPerRead = 16; // rows offered to libjpeg per call; it fills those it has decoded

struct JpegErrors {
    jpeg_error_mgr library;
    std::jmp_buf recovery;
    char message[JMSG_LENGTH_MAX];
    void (*libraryEmit)(j_common_ptr, int);
    // Data that ends before the decoder's output reaches this scanline is an error. libjpeg would
    // only warn and fill the rest of the picture with grey, which lets a few hundred bytes that
    // claim a huge picture cost seconds and hundreds of megabytes.
    int64_t endToleratedFrom;
};

constexpr int64_t kNoEndTolerated = INT64_MAX;

void keepMessageQuiet(j_common_ptr codec)
{
    auto* errors = reinterpret_cast<JpegErrors*>(codec->err);
    (*codec->err->format_message)(codec, errors->message);
}

void stopAtEarlyEnd(j_common_ptr codec, int level)
{
    auto* errors = reinterpret_cast<JpegErrors*>(codec->err);
    // The data ends at the end of the bytes, or at a marker where the scan still needs data.
    const bool endedEarly = codec->err->msg_code == JWRN_JPEG_EOF || codec->err->msg_code == JWRN_HIT_MARKER;
    if (level < 0 && endedEarly && codec->is_decompressor
        && reinterpret_cast<j_decompress_ptr>(codec)->output_scanline < errors->endToleratedFrom)
        (*codec->err->error_exit)(codec);
    errors->libraryEmit(codec, level);
}

void setUpErrors(JpegErrors& errors)
{
    jpeg_std_error(&errors.library);
    errors.libraryEmit = errors.library.emit_message;
    errors.library.error_exit = JpegErrorTrap;
    errors.library.output_message = keepMessageQuiet;
    errors.library.emit_message = stopAtEarlyEnd;
    errors.message[0] = 0;
    errors.endToleratedFrom = kNoEndTolerated;
}

// The memory source: the data in pieces of up to 4096 bytes; at the end an end-of-image marker
// with a warning, as the file source does at the end of a file; no data at all is an error.
struct MemorySource {
    jpeg_source_mgr library;
    const uint8_t* data;
    size_t length;
    size_t position;
};

const JOCTET kEndOfImage[2] = {0xFF, JPEG_EOI};

void initSource(j_decompress_ptr)
{
}

boolean fillInputBuffer(j_decompress_ptr decoder)
{
    auto* source = reinterpret_cast<MemorySource*>(decoder->src);
    if (source->position >= source->length) {
        if (source->length == 0)
            ERREXIT(decoder, JERR_INPUT_EMPTY);
        WARNMS(decoder, JWRN_JPEG_EOF);
        source->library.next_input_byte = kEndOfImage;
        source->library.bytes_in_buffer = sizeof kEndOfImage;
        return TRUE;
    }
    const size_t piece = std::min(kPieceBytes, source->length - source->position);
    source->library.next_input_byte = source->data + source->position;
    source->library.bytes_in_buffer = piece;
    source->position += piece;
    return TRUE;
}

void skipInputData(j_decompress_ptr decoder, long count)
{
    if (count <= 0)
        return;
    jpeg_source_mgr* source = decoder->src;
    auto remaining = static_cast<size_t>(count);
    while (remaining > source->bytes_in_buffer) {
        remaining -= source->bytes_in_buffer;
        fillInputBuffer(decoder);
    }
    source->next_input_byte += remaining;
    source->bytes_in_buffer -= remaining;
}

void termSource(j_decompress_ptr)
{
}

void attachMemorySource(j_decompress_ptr decoder, MemorySource& source, const uint8_t* data, size_t length)
{
    source.library.init_source = initSource;
    source.library.fill_input_buffer = fillInputBuffer;
    source.library.skip_input_data = skipInputData;
    source.library.resync_to_restart = jpeg_resync_to_restart;
    source.library.term_source = termSource;
    source.library.bytes_in_buffer = 0;
    source.library.next_input_byte = nullptr;
    source.data = data;
    source.length = length;
    source.position = 0;
    decoder->src = &source.library;
}

// The memory destination: appends what the encoder writes to a vector and counts it.
struct VectorDestination {
    jpeg_destination_mgr library;
    std::vector<uint8_t>* out;
    size_t written;
    JOCTET buffer[kPieceBytes];
};

void flushPiece(j_compress_ptr encoder, size_t bytes)
{
    auto* destination = reinterpret_cast<VectorDestination*>(encoder->dest);
    bool stored = true;
    try {
        destination->out->insert(destination->out->end(), destination->buffer, destination->buffer + bytes);
    } catch (const std::bad_alloc&) {
        stored = false;
    }
    if (!stored)
        ERREXIT(encoder, JERR_OUT_OF_MEMORY);
    destination->written += bytes;
    destination->library.next_output_byte = destination->buffer;
    destination->library.free_in_buffer = kPieceBytes;
}

void initDestination(j_compress_ptr encoder)
{
    auto* destination = reinterpret_cast<VectorDestination*>(encoder->dest);
    destination->library.next_output_byte = destination->buffer;
    destination->library.free_in_buffer = kPieceBytes;
}

boolean emptyOutputBuffer(j_compress_ptr encoder)
{
    flushPiece(encoder, kPieceBytes);
    return TRUE;
}

void termDestination(j_compress_ptr encoder)
{
    auto* destination = reinterpret_cast<VectorDestination*>(encoder->dest);
    flushPiece(encoder, kPieceBytes - destination->library.free_in_buffer);
}

// Everything a decode owns, kept off the stack frame that holds the recovery point so that a jump
// back loses nothing.
struct Decoding {
    jpeg_decompress_struct decoder;
    JpegErrors errors;
    MemorySource memory;
    std::FILE* file = nullptr;
    bool created = false;
    uint8_t* block = nullptr;
};

void convertCmykRow(const JSAMPLE* cmyk, uint8_t* bgr, JDIMENSION width)
{
    for (JDIMENSION x = 0; x < width; ++x, cmyk += 4, bgr += 3) {
        const unsigned k = cmyk[3];
        bgr[0] = static_cast<uint8_t>(cmyk[2] * k / 255);
        bgr[1] = static_cast<uint8_t>(cmyk[1] * k / 255);
        bgr[2] = static_cast<uint8_t>(cmyk[0] * k / 255);
    }
}

// PrepareJpegDib with the block from the allocator: calloc for a zero-filled one, or one that is not
// cleared for a decoder that writes every byte itself.
template <typename Allocate>
BitmapInfoHeader* allocateJpegDib(int32_t width, int32_t height, int32_t requestedDepth, JpegImageRecord& record,
    BitmapInfoHeader& header, Allocate allocate)
{
    const int32_t depth = requestedDepth < 2 ? 1 : requestedDepth < 5 ? 4 : requestedDepth < 9 ? 8 : 24;
    const std::optional<size_t> size = dibBlockSize(width, height, depth);
    if (!size)
        return nullptr;
    const int32_t colours = dibColours(depth);
    record.stride = static_cast<int32_t>(dibStride(width, depth));
    header = {};
    header.size = kBitmapInfoHeaderSize;
    header.width = width;
    header.height = height;
    header.planes = 1;
    header.bitCount = static_cast<uint16_t>(depth);
    header.sizeImage = static_cast<uint32_t>(int64_t {record.stride} * height);
    header.clrUsed = static_cast<uint32_t>(colours);
    SetHorizontalDpi(kJpegDpi, record, header);
    SetVerticalDpi(kJpegDpi, record, header);
    auto* block = static_cast<BitmapInfoHeader*>(allocate(1, *size));
    if (block != nullptr)
        *block = header;
    return block;
}

// Decodes into a new block and answers it; none on any failure (everything is released).
BitmapInfoHeader* decode(Decoding& d, int scaleDenominator, bool grey, JpegImageRecord& record)
{
    if (setjmp(d.errors.recovery) != 0) {
        if (d.created)
            jpeg_destroy_decompress(&d.decoder);
        std::free(d.block);
        d.block = nullptr;
        return nullptr;
    }
    jpeg_decompress_struct& decoder = d.decoder;
    d.errors.endToleratedFrom = kNoEndTolerated;
    jpeg_read_header(&decoder, TRUE);
    if (int64_t {decoder.image_width} * decoder.image_height > kMaxJpegPixels)
        ERREXIT(&decoder, JERR_IMAGE_TOO_BIG);
    decoder.scale_num = 1;
    decoder.scale_denom = static_cast<unsigned>(scaleDenominator);
    if (grey)
        decoder.out_color_space = JCS_GRAYSCALE;
    else if (decoder.out_color_space == JCS_RGB)
        decoder.out_color_space = JCS_EXT_BGR; // the bitmap's own order, so rows need no second pass
    jpeg_start_decompress(&decoder);
    const int components = decoder.output_components;
    if (components != 1 && components != 3 && components != 4)
        ERREXIT(&decoder, JERR_CONVERSION_NOTIMPL);
    // The decoder reads ahead into the end marker and decodes a row of blocks ahead of its output,
    // so a sequential file that lacks only its end marker runs out during its last two rows of
    // blocks; such a picture is whole. (A progressive file reads all its data before the first row.)
    const int64_t rowsOfBlocks = int64_t {decoder.max_v_samp_factor} * decoder.min_DCT_scaled_size;
    d.errors.endToleratedFrom = int64_t {decoder.output_height} - 2 * rowsOfBlocks;

    BitmapInfoHeader header {};
    // Not cleared: every row is written below, with its padding, and a failed decode frees the block.
    const auto uncleared = [](size_t count, size_t bytes) { return std::malloc(count * bytes); };
    d.block = reinterpret_cast<uint8_t*>(allocateJpegDib(static_cast<int32_t>(decoder.output_width),
        static_cast<int32_t>(decoder.output_height), 8 * components, record, header, uncleared));
    if (d.block == nullptr)
        ERREXIT(&decoder, JERR_OUT_OF_MEMORY);
    const bool greyOutput = decoder.out_color_space == JCS_GRAYSCALE || decoder.jpeg_color_space == JCS_GRAYSCALE;
    auto* stored = reinterpret_cast<BitmapInfoHeader*>(d.block);
    if (greyOutput) {
        stored->clrUsed = 256;
        std::memset(d.block + kBitmapInfoHeaderSize, 0, 4 * 256); // the ramp leaves each fourth byte
        SetGreyRampPalette(d.block + kBitmapInfoHeaderSize, *stored);
    } else {
        stored->clrUsed = 0;
    }
    uint8_t* rows = d.block + kBitmapInfoHeaderSize + 4 * stored->clrUsed;
    const JDIMENSION width = decoder.output_width;
    const JDIMENSION height = decoder.output_height;
    const int64_t stride = record.stride;
    const size_t sampleBytes = size_t {width} * static_cast<size_t>(components);
    // CMYK goes through a sample row to be weighed into blue, green and red; every other output is
    // decoded straight into the bitmap's rows (its stride holds a whole scanline).
    JSAMPARRAY cmykRow = components == 4 ? (*decoder.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&decoder),
                             JPOOL_IMAGE, static_cast<JDIMENSION>(4 * size_t {width}), 1)
                                         : nullptr;
    const bool swapRedAndBlue = components == 3 && decoder.out_color_space != JCS_EXT_BGR;
    JSAMPROW targets[kRowsPerRead];
    while (decoder.output_scanline < height) {
        const JDIMENSION first = decoder.output_scanline;
        if (cmykRow != nullptr) {
            jpeg_read_scanlines(&decoder, cmykRow, 1);
            uint8_t* row = rows + (int64_t {height} - 1 - first) * stride;
            convertCmykRow(cmykRow[0], row, width);
            std::memset(row + 3 * size_t {width}, 0, static_cast<size_t>(stride) - 3 * size_t {width});
            continue;
        }
        const JDIMENSION wanted = std::min<JDIMENSION>(kRowsPerRead, height - first);
        for (JDIMENSION i = 0; i < wanted; ++i)
            targets[i] = rows + (int64_t {height} - 1 - first - i) * stride;
        const JDIMENSION read = jpeg_read_scanlines(&decoder, targets, wanted);
        for (JDIMENSION i = 0; i < read; ++i) {
            if (swapRedAndBlue)
                for (uint8_t* pixel = targets[i]; pixel < targets[i] + sampleBytes; pixel += 3)
                    std::swap(pixel[0], pixel[2]);
            std::memset(targets[i] + sampleBytes, 0, static_cast<size_t>(stride) - sampleBytes);
        }
    }
    d.errors.endToleratedFrom = 0; // every row is in
    jpeg_finish_decompress(&decoder);
    jpeg_destroy_decompress(&decoder);
    d.created = false;
    uint8_t* block = d.block;
    d.block = nullptr;
    return reinterpret_cast<BitmapInfoHeader*>(block);
}

// Sets up a decoding over the file or the bytes and decodes it.
BitmapInfoHeader* decodeFrom(std::FILE* file, const uint8_t* data, size_t length, int scaleDenominator, bool grey)
{
    std::unique_ptr<Decoding> d(new (std::nothrow) Decoding);
    if (!d)
        return nullptr;
    setUpErrors(d->errors);
    d->decoder.err = &d->errors.library;
    if (setjmp(d->errors.recovery) != 0) {
        if (d->created)
            jpeg_destroy_decompress(&d->decoder);
        return nullptr;
    }
    jpeg_create_decompress(&d->decoder);
    d->created = true;
    if (file != nullptr)
        jpeg_stdio_src(&d->decoder, file);
    else
        attachMemorySource(&d->decoder, d->memory, data, length);
    JpegImageRecord record {};
    return decode(*d, scaleDenominator, grey, record);
}

BitmapPTR* recordOver(BitmapInfoHeader* block)
{
    if (block == nullptr)
        return nullptr;
    auto* record = new (std::nothrow) BitmapPTR(bitmapOfPackedDib(block));
    if (record == nullptr)
        std::free(block);
    return record;
}

int32_t pixelsPerMetre(int32_t dpi)
{
    return static_cast<int32_t>(dpi * 10000.0 / 254 + 0.5);
}

// Everything an encode owns, off the frame that holds the recovery point.
struct Encoding {
    jpeg_compress_struct encoder;
    JpegErrors errors;
    VectorDestination memory;
    bool created = false;
};

// Encodes the bitmap through the destination the caller attaches; 1, or 0 on any failure.
template <typename AttachDestination> int encode(const BitmapInfoHeader* block, AttachDestination attach)
{
    if (block == nullptr || block->width < 1 || block->height < 1)
        return 0;
    const auto* bytes = reinterpret_cast<const uint8_t*>(block);
    const bool grey = block->bitCount == 8 && block->clrUsed == 256 && IsGreyRampPalette(bytes, *block) == 1;
    const bool colour = block->bitCount == 24 && block->clrUsed == 0;
    if (!grey && !colour)
        return 0;
    std::unique_ptr<Encoding> e(new (std::nothrow) Encoding);
    if (!e)
        return 0;
    setUpErrors(e->errors);
    e->encoder.err = &e->errors.library;
    if (setjmp(e->errors.recovery) != 0) {
        if (e->created)
            jpeg_destroy_compress(&e->encoder);
        return 0;
    }
    jpeg_compress_struct& encoder = e->encoder;
    jpeg_create_compress(&encoder);
    e->created = true;
    attach(encoder, e->memory);
    encoder.image_width = static_cast<JDIMENSION>(block->width);
    encoder.image_height = static_cast<JDIMENSION>(block->height);
    encoder.input_components = grey ? 1 : 3;
    encoder.in_color_space = grey ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&encoder);
    jpeg_set_quality(&encoder, 75, TRUE);
    jpeg_start_compress(&encoder, TRUE);
    const int64_t stride = dibStride(block->width, block->bitCount);
    const uint8_t* rows = bytes + kBitmapInfoHeaderSize + 4 * block->clrUsed;
    JSAMPARRAY sample = (*encoder.mem->alloc_sarray)(
        reinterpret_cast<j_common_ptr>(&encoder), JPOOL_IMAGE, static_cast<JDIMENSION>(stride + 8), 1);
    while (encoder.next_scanline < encoder.image_height) {
        std::memcpy(sample[0], rows + (int64_t {block->height} - 1 - encoder.next_scanline) * stride,
            static_cast<size_t>(stride));
        if (colour)
            for (JSAMPLE* pixel = sample[0]; pixel < sample[0] + 3 * int64_t {block->width}; pixel += 3)
                std::swap(pixel[0], pixel[2]);
        jpeg_write_scanlines(&encoder, sample, 1);
    }
    jpeg_finish_compress(&encoder);
    jpeg_destroy_compress(&encoder);
    e->created = false;
    return 1;
}

} // namespace

void JpegErrorTrap(jpeg_common_struct* codec)
{
    auto* errors = reinterpret_cast<JpegErrors*>(codec->err);
    (*codec->err->format_message)(codec, errors->message);
    std::longjmp(errors->recovery, 1);
}

int32_t SetHorizontalDpi(int32_t dpi, JpegImageRecord& record, BitmapInfoHeader& header)
{
    record.horizontalDpi = dpi;
    header.xPelsPerMeter = pixelsPerMetre(dpi);
    return header.xPelsPerMeter;
}

int32_t SetVerticalDpi(int32_t dpi, JpegImageRecord& record, BitmapInfoHeader& header)
{
    record.verticalDpi = dpi;
    header.yPelsPerMeter = pixelsPerMetre(dpi);
    return header.yPelsPerMeter;
}

BitmapInfoHeader* PrepareJpegDib(
    int32_t width, int32_t height, int32_t requestedDepth, JpegImageRecord& record, BitmapInfoHeader& header)
{
    return allocateJpegDib(width, height, requestedDepth, record, header, std::calloc);
}

BitmapPTR* ReadJpegFile(const char* path, int scaleDenominator, bool grey)
{
    if (path == nullptr)
        return nullptr;
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr)
        return nullptr;
    BitmapInfoHeader* block = decodeFrom(file, nullptr, 0, scaleDenominator, grey);
    std::fclose(file);
    return recordOver(block);
}

BitmapPTR* ReadJpegMemory(const uint8_t* data, size_t length, int scaleDenominator, bool grey)
{
    if (data == nullptr)
        return nullptr;
    return recordOver(decodeFrom(nullptr, data, length, scaleDenominator, grey));
}

BitmapInfoHeader* ReadJpegMemoryInto(
    BitmapPTR& bitmap, const uint8_t* data, size_t length, int scaleDenominator, bool grey)
{
    if (data == nullptr)
        return nullptr;
    BitmapInfoHeader* block = decodeFrom(nullptr, data, length, scaleDenominator, grey);
    if (block != nullptr)
        bitmap = bitmapOfPackedDib(block);
    return block;
}

int WriteJpegFile(const BitmapInfoHeader* block, const char* path)
{
    if (block == nullptr || path == nullptr)
        return 0;
    std::FILE* file = std::fopen(path, "wb");
    if (file == nullptr)
        return 0;
    const int result
        = encode(block, [file](jpeg_compress_struct& encoder, VectorDestination&) { jpeg_stdio_dest(&encoder, file); });
    const bool closed = std::fclose(file) == 0;
    return result == 1 && closed ? 1 : 0;
}

size_t WriteJpegMemory(const BitmapInfoHeader* block, std::vector<uint8_t>& destination)
{
    size_t written = 0;
    const size_t before = destination.size();
    const int result = encode(block, [&](jpeg_compress_struct& encoder, VectorDestination& memory) {
        memory.library.init_destination = initDestination;
        memory.library.empty_output_buffer = emptyOutputBuffer;
        memory.library.term_destination = termDestination;
        memory.out = &destination;
        memory.written = 0;
        encoder.dest = &memory.library;
    });
    if (result == 1)
        written = destination.size() - before;
    else
        destination.resize(before);
    return written;
}
