#pragma once

// Decodes one folder of an archive: a chain of coders (LZMA2, LZMA, AES-256, copy) from the
// folder's pack stream in the file to the folder's output, which this source yields.

#include "foundation/archive/sevenzip/SevenZipAes.h"
#include "foundation/archive/sevenzip/SevenZipFile.h"
#include "foundation/archive/sevenzip/SevenZipHeader.h"
#include "foundation/archive/sevenzip/SevenZipStreams.h"

#include <functional>
#include <memory>
#include <vector>

// Answers the key for an AES coder's parameters; throws SevenZipFailure (passwordRequired) when
// there is no password.
using SevenZipKeyProvider = std::function<SevenZipAesKey(const SevenZipAesParameters&)>;

class SevenZipFolderDecoder : public SevenZipSource {
public:
    // packOffset is the file offset of the folder's pack stream. The file, the folder and the key
    // provider outlive the decoder.
    SevenZipFolderDecoder(const SevenZipFile& file, const SevenZipFolder& folder, uint64_t packOffset,
        uint64_t packSize, const SevenZipKeyProvider& keys);
    ~SevenZipFolderDecoder() override;

    // Failures of an encrypted folder's data are reported as a wrong password: a wrong key turns
    // the data into garbage that the decompressor or the checksum refuses.
    size_t read(std::span<uint8_t> buffer) override;
    bool isEncrypted() const { return m_encrypted; }

private:
    std::vector<std::unique_ptr<SevenZipSource>> m_stages; // from the pack stream to the output
    bool m_encrypted = false;
};
