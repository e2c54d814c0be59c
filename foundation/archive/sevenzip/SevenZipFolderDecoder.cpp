/*
 * Builds a chain of pull-based sources for one folder and reads the decoded bytes from its last
 * stage. The constructor starts at the folder's main output; coderOutput makes the stage for a
 * coder and asks coderInput for what it reads, which is either another coder's output or a range
 * of the file. This recursion ends at the pack streams, and m_stages owns every stage made on the
 * way. It relies on the checks made when the header was parsed: the indices are not tested again,
 * and a loop among the coders would recurse without end.
 */
#include "foundation/archive/sevenzip/SevenZipFolderDecoder.h"

#include "foundation/archive/sevenzip/SevenZipBcj2.h"
#include "foundation/archive/sevenzip/SevenZipBzip2.h"
#include "foundation/archive/sevenzip/SevenZipDeflate.h"
#include "foundation/archive/sevenzip/SevenZipError.h"
#include "foundation/archive/sevenzip/SevenZipLzma.h"
#include "foundation/archive/sevenzip/SevenZipMethod.h"

#include <algorithm>
#include <numeric>

namespace {

// Reads a range of the archive file.
class PackStreamSource : public SevenZipSource {
public:
    PackStreamSource(const SevenZipFile& file, uint64_t offset, uint64_t size)
        : m_file(file)
        , m_offset(offset)
        , m_remaining(size)
    {
    }

    // A range of 10 bytes read with an 8-byte buffer yields 8, 2 and then 0. A file that ends
    // inside the range makes readAt throw, so a short count only means the range is used up.
    size_t read(std::span<uint8_t> buffer) override
    {
        const size_t count = static_cast<size_t>(std::min<uint64_t>(buffer.size(), m_remaining));
        m_file.readAt(m_offset, buffer.first(count));
        m_offset += count;
        m_remaining -= count;
        return count;
    }

private:
    const SevenZipFile& m_file;
    uint64_t m_offset;
    uint64_t m_remaining;
};

// The copy method: the data as it is, cut to the coder's output size.
class CopySource : public SevenZipSource {
public:
    CopySource(SevenZipSource& previous, uint64_t size)
        : m_previous(previous)
        , m_remaining(size)
    {
    }

    size_t read(std::span<uint8_t> buffer) override
    {
        const size_t wanted = static_cast<size_t>(std::min<uint64_t>(buffer.size(), m_remaining));
        // Answered before asking the previous stage, so that a finished stream is not taken for
        // one that ended early. Bytes the previous stage has beyond the size are left unread.
        if (wanted == 0)
            return 0;
        const size_t got = m_previous.read(buffer.first(wanted));
        if (got == 0)
            throw SevenZipFailure(SevenZipErrorKind::damaged, "The stored data ends too early");
        m_remaining -= got;
        return got;
    }

private:
    SevenZipSource& m_previous;
    uint64_t m_remaining;
};

[[noreturn]] void notRead(uint64_t methodId)
{
    throw SevenZipFailure(SevenZipErrorKind::unsupported,
        "The archive uses the method " + sevenZipMethodName(methodId) + ", which this program does not read");
}

} // namespace

SevenZipFolderDecoder::SevenZipFolderDecoder(const SevenZipFile& file, const SevenZipFolder& folder,
    std::span<const uint64_t> packOffsets, std::span<const uint64_t> packSizes, const SevenZipKeyProvider& keys)
    : m_file(file)
    , m_folder(folder)
    , m_packOffsets(packOffsets)
    , m_packSizes(packSizes)
    , m_keys(keys)
{
    // Every coder's output ends up in the folder's, and none can be more than its packed bytes
    // expand to, so no dictionary needs more history than the smaller of the two.
    const uint64_t packed = std::accumulate(packSizes.begin(), packSizes.end(), uint64_t {0});
    // The division tests for overflow before multiplying; a product too large for 64 bits counts
    // as no limit, which leaves the unpack size to decide. The value must be set before
    // coderOutput runs, since the LZMA stages receive it.
    m_dictionaryLimit = std::min(folder.unpackSize(),
        packed > UINT64_MAX / kSevenZipLzmaMaxExpansion ? UINT64_MAX : packed * kSevenZipLzmaMaxExpansion);
    // The parser checked that the coders form a tree towards the main output, each with one output.
    m_output = &coderOutput(static_cast<size_t>(folder.mainOutStream()));
}

SevenZipFolderDecoder::~SevenZipFolderDecoder() = default;

SevenZipSource& SevenZipFolderDecoder::coderInput(uint64_t input)
{
    const auto bound = std::find_if(m_folder.bindPairs.begin(), m_folder.bindPairs.end(),
        [input](const SevenZipBindPair& pair) { return pair.inIndex == input; });
    if (bound != m_folder.bindPairs.end())
        return coderOutput(static_cast<size_t>(bound->outIndex));
    // The position in packedStreams, not the input's number, selects the range: with packedStreams
    // {2, 5}, input 5 reads packOffsets[1].
    const auto packed
        = static_cast<size_t>(std::find(m_folder.packedStreams.begin(), m_folder.packedStreams.end(), input)
            - m_folder.packedStreams.begin());
    m_stages.push_back(std::make_unique<PackStreamSource>(m_file, m_packOffsets[packed], m_packSizes[packed]));
    // The reference stays valid when m_stages grows, because the vector moves the pointers and not
    // the stages.
    return *m_stages.back();
}

SevenZipSource& SevenZipFolderDecoder::coderOutput(size_t index)
{
    const SevenZipCoder& coder = m_folder.coders[index];
    const SevenZipMethod* method = findSevenZipMethod(coder.methodId);
    if (!method)
        notRead(coder.methodId);
    const uint64_t outputSize = m_folder.unpackSizes[index];
    // Inputs are numbered across the whole folder, so a coder's own inputs start after those of
    // the coders before it.
    const uint64_t first = m_folder.firstInStream(index);

    std::unique_ptr<SevenZipSource> stage;
    switch (method->kind) {
    case SevenZipMethodKind::copy:
        stage = std::make_unique<CopySource>(coderInput(first), outputSize);
        break;
    case SevenZipMethodKind::lzma:
    case SevenZipMethodKind::filter:
        stage = makeSevenZipLzmaDecoder(
            coderInput(first), coder.methodId, coder.properties, outputSize, m_dictionaryLimit);
        break;
    case SevenZipMethodKind::bcj2:
        // The four inputs exist because the header check holds BCJ2 to exactly four input streams.
        stage = std::make_unique<SevenZipBcj2Decoder>(
            std::array {&coderInput(first), &coderInput(first + 1), &coderInput(first + 2), &coderInput(first + 3)},
            outputSize);
        break;
    case SevenZipMethodKind::bzip2:
        stage = std::make_unique<SevenZipBzip2Decoder>(coderInput(first), outputSize);
        break;
    case SevenZipMethodKind::deflate:
        stage = std::make_unique<SevenZipDeflateDecoder>(coderInput(first), outputSize);
        break;
    case SevenZipMethodKind::aes: {
        const SevenZipAesParameters parameters = decodeSevenZipAesProperties(coder.properties);
        // The key is requested here, while the constructor runs, so a missing password is reported
        // on construction and not by the first read.
        stage
            = std::make_unique<SevenZipAesDecryptor>(coderInput(first), m_keys(parameters), parameters.iv, outputSize);
        m_encrypted = true;
        break;
    }
    case SevenZipMethodKind::notRead:
        notRead(coder.methodId);
    }
    m_stages.push_back(std::move(stage));
    return *m_stages.back();
}

size_t SevenZipFolderDecoder::read(std::span<uint8_t> buffer)
{
    try {
        return m_output->read(buffer);
    } catch (const SevenZipFailure& failure) {
        // Only damage is reported as a wrong password; I/O errors and unsupported methods keep
        // their own kind.
        if (m_encrypted && failure.kind() == SevenZipErrorKind::damaged)
            throw SevenZipFailure(SevenZipErrorKind::wrongPassword, "Wrong password, or the archive is damaged");
        throw;
    }
}
