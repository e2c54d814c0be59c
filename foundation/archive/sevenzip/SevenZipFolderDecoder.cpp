#include "foundation/archive/sevenzip/SevenZipFolderDecoder.h"

#include "foundation/archive/sevenzip/SevenZipError.h"
#include "foundation/archive/sevenzip/SevenZipFormat.h"
#include "foundation/archive/sevenzip/SevenZipLzma.h"

#include <algorithm>
#include <cstdio>

using namespace SevenZipFormat;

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

std::string methodName(uint64_t methodId)
{
    char text[32];
    std::snprintf(text, sizeof text, "%llX", static_cast<unsigned long long>(methodId));
    return text;
}

// The coders of a folder from the one next to the pack stream to the one that gives the output;
// a folder that is not one chain of simple coders is refused.
std::vector<size_t> coderChain(const SevenZipFolder& folder)
{
    const bool simple = std::all_of(folder.coders.begin(), folder.coders.end(),
        [](const SevenZipCoder& coder) { return coder.inStreams == 1 && coder.outStreams == 1; });
    if (!simple || folder.packedStreams.size() != 1)
        throw SevenZipFailure(SevenZipErrorKind::unsupported,
            "The archive uses a combination of methods that this program does not read");
    // With one input and one output per coder, stream indices are coder indices. Walk from the
    // output towards the pack stream.
    std::vector<size_t> chain;
    uint64_t coder = folder.mainOutStream();
    for (;;) {
        if (chain.size() == folder.coders.size())
            throw SevenZipFailure(SevenZipErrorKind::damaged, "The archive header is damaged (coder loop)");
        chain.push_back(static_cast<size_t>(coder));
        const auto feeding = std::find_if(folder.bindPairs.begin(), folder.bindPairs.end(),
            [coder](const SevenZipBindPair& pair) { return pair.inIndex == coder; });
        if (feeding == folder.bindPairs.end())
            break;
        coder = feeding->outIndex;
    }
    if (chain.size() != folder.coders.size() || folder.packedStreams.front() != chain.back())
        throw SevenZipFailure(SevenZipErrorKind::damaged, "The archive header is damaged (coder chain)");
    std::reverse(chain.begin(), chain.end());
    return chain;
}

} // namespace

SevenZipFolderDecoder::SevenZipFolderDecoder(const SevenZipFile& file, const SevenZipFolder& folder,
    uint64_t packOffset, uint64_t packSize, const SevenZipKeyProvider& keys)
{
    const std::vector<size_t> chain = coderChain(folder);
    m_stages.push_back(std::make_unique<PackStreamSource>(file, packOffset, packSize));
    for (const size_t index : chain) {
        const SevenZipCoder& coder = folder.coders[index];
        const uint64_t outputSize = folder.unpackSizes[index];
        SevenZipSource& previous = *m_stages.back();
        switch (coder.methodId) {
        case kMethodCopy:
            m_stages.push_back(std::make_unique<CopySource>(previous, outputSize));
            break;
        case kMethodLzma:
        case kMethodLzma2:
            m_stages.push_back(
                std::make_unique<SevenZipLzmaDecoder>(previous, coder.methodId, coder.properties, outputSize));
            break;
        case kMethodAes: {
            const SevenZipAesParameters parameters = decodeSevenZipAesProperties(coder.properties);
            m_stages.push_back(
                std::make_unique<SevenZipAesDecryptor>(previous, keys(parameters), parameters.iv, outputSize));
            m_encrypted = true;
            break;
        }
        default:
            throw SevenZipFailure(SevenZipErrorKind::unsupported,
                "The archive uses the method " + methodName(coder.methodId) + ", which this program does not read");
        }
    }
}

SevenZipFolderDecoder::~SevenZipFolderDecoder() = default;

size_t SevenZipFolderDecoder::read(std::span<uint8_t> buffer)
{
    try {
        return m_stages.back()->read(buffer);
    } catch (const SevenZipFailure& failure) {
        if (m_encrypted && failure.kind() == SevenZipErrorKind::damaged)
            throw SevenZipFailure(SevenZipErrorKind::wrongPassword, "Wrong password, or the archive is damaged");
        throw;
    }
}
