#pragma once

// Decodes one folder of an archive: the tree of coders (LZMA2, LZMA, the branch-call and delta
// filters, BCJ2, BZip2, Deflate, AES-256, copy) from the folder's pack streams in the file to the
// folder's output, which this source yields.

#include "foundation/archive/sevenzip/SevenZipAes.h"
#include "foundation/archive/sevenzip/SevenZipFile.h"
#include "foundation/archive/sevenzip/SevenZipHeader.h"
#include "foundation/archive/sevenzip/SevenZipStreams.h"

#include <functional>
#include <memory>
#include <span>
#include <vector>

// Answers the key for an AES coder's parameters; throws SevenZipFailure (passwordRequired) when
// there is no password.
using SevenZipKeyProvider = std::function<SevenZipAesKey(const SevenZipAesParameters&)>;

class SevenZipFolderDecoder : public SevenZipSource {
public:
    // packOffsets and packSizes give the file range of each of the folder's pack streams, in the
    // order of its packed streams. The file, the folder and the key provider outlive the decoder.
    SevenZipFolderDecoder(const SevenZipFile& file, const SevenZipFolder& folder, std::span<const uint64_t> packOffsets,
        std::span<const uint64_t> packSizes, const SevenZipKeyProvider& keys);
    ~SevenZipFolderDecoder() override;

    // Failures of an encrypted folder's data are reported as a wrong password: a wrong key turns
    // the data into garbage that the decompressor or the checksum refuses.
    size_t read(std::span<uint8_t> buffer) override;
    bool isEncrypted() const { return m_encrypted; }

private:
    SevenZipSource& coderOutput(size_t coder);
    SevenZipSource& coderInput(uint64_t input);

    const SevenZipFile& m_file;
    const SevenZipFolder& m_folder;
    std::span<const uint64_t> m_packOffsets;
    std::span<const uint64_t> m_packSizes;
    const SevenZipKeyProvider& m_keys;
    std::vector<std::unique_ptr<SevenZipSource>> m_stages; // each reads only stages made before it
    uint64_t m_dictionaryLimit = 0; // of its LZMA decoders
    SevenZipSource* m_output = nullptr;
    bool m_encrypted = false;
};
