#pragma once

// The 7z AES-256 method: its coder properties (power of the key-derivation rounds, salt and the
// initial vector of the CBC chain), the SHA-256 key derivation from the UTF-16LE password, and
// the CBC cipher as a sink (encryption, zero-padded to whole blocks) and a source (decryption,
// cut to the coder's output size).

#include "foundation/archive/sevenzip/SevenZipStreams.h"

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

using SevenZipAesKey = std::array<uint8_t, 32>;
using SevenZipAesIv = std::array<uint8_t, 16>;

// 2^19 hashing rounds of the key derivation, as 7-Zip writes by default.
inline constexpr unsigned kSevenZipAesCyclesPower = 19;

// The AES-256-CBC context of OpenSSL, without padding.
class SevenZipAesCbc;

struct SevenZipAesParameters {
    unsigned cyclesPower = kSevenZipAesCyclesPower;
    std::vector<uint8_t> salt;
    SevenZipAesIv iv {};
};

std::vector<uint8_t> encodeSevenZipAesProperties(const SevenZipAesParameters& parameters);
// Throws SevenZipFailure for damaged properties or a round count beyond what 7z allows.
SevenZipAesParameters decodeSevenZipAesProperties(std::span<const uint8_t> properties);

SevenZipAesKey deriveSevenZipAesKey(
    const std::u16string& password, std::span<const uint8_t> salt, unsigned cyclesPower);

// A fresh random initial vector.
SevenZipAesIv randomSevenZipAesIv();

class SevenZipAesEncryptor : public SevenZipSink {
public:
    SevenZipAesEncryptor(SevenZipSink& next, const SevenZipAesKey& key, const SevenZipAesIv& iv);
    ~SevenZipAesEncryptor() override;

    void write(std::span<const uint8_t> bytes) override;
    void finish() override;
    // Bytes given to the encryptor, before padding: the coder's output size.
    uint64_t plainSize() const { return m_plainSize; }

private:
    void encryptBlocks(std::span<const uint8_t> blocks);

    std::unique_ptr<SevenZipAesCbc> m_cipher;
    SevenZipSink& m_next;
    std::vector<uint8_t> m_pending; // less than one block, waiting for the rest
    std::vector<uint8_t> m_output;
    uint64_t m_plainSize = 0;
};

class SevenZipAesDecryptor : public SevenZipSource {
public:
    SevenZipAesDecryptor(
        SevenZipSource& previous, const SevenZipAesKey& key, const SevenZipAesIv& iv, uint64_t outputSize);
    ~SevenZipAesDecryptor() override;

    size_t read(std::span<uint8_t> buffer) override;

private:
    std::unique_ptr<SevenZipAesCbc> m_cipher;
    SevenZipSource& m_previous;
    uint64_t m_remaining;
    std::vector<uint8_t> m_input;
    size_t m_inputFill = 0;
    std::vector<uint8_t> m_plain;
    size_t m_plainStart = 0;
};
