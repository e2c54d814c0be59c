/*
 * Turns a password into an AES-256 key and runs data through CBC in whole 16-byte blocks, either
 * as a sink that pushes ciphertext onward or as a source that decrypts on demand. The coder
 * properties carry the cycles power, salt and initial vector from writing to reading; decryption
 * gives the plain data back only with the same values and password. Each encryptor or decryptor
 * owns one cipher whose chain continues from call to call, so bytes must pass through in order and
 * once. Failures of OpenSSL surface as SevenZipFailure.
 */
#include "foundation/archive/sevenzip/SevenZipAes.h"

#include "foundation/archive/sevenzip/SevenZipError.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <algorithm>
#include <cstring>

namespace {

constexpr size_t kBlockSize = 16;
// A multiple of the block size, so pieces of this length end on a block boundary, and small enough
// for the int length OpenSSL takes.
constexpr size_t kChunkSize = size_t {1} << 16;
// The round count 2^63 marks a key made of salt and password without hashing.
constexpr unsigned kCyclesPowerNoHash = 0x3F;
// 7z refuses more than 2^24 rounds; a damaged header must not make the derivation run for hours.
constexpr unsigned kCyclesPowerMax = 24;

[[noreturn]] void cryptoFailure()
{
    throw SevenZipFailure(SevenZipErrorKind::io, "The encryption library failed");
}

std::vector<uint8_t> utf16LittleEndian(const std::u16string& text)
{
    // The low byte goes first: u"A" becomes 41 00. The order is spelled out by shifts, so the key
    // does not depend on the machine's byte order.
    std::vector<uint8_t> bytes;
    bytes.reserve(text.size() * 2);
    for (const char16_t unit : text) {
        bytes.push_back(static_cast<uint8_t>(unit));
        bytes.push_back(static_cast<uint8_t>(unit >> 8));
    }
    return bytes;
}

} // namespace

class SevenZipAesCbc {
public:
    // Padding is switched off so that each update gives back as many bytes as it takes. With it
    // on, decryption would hold back the latest block and the length check in update would fail.
    SevenZipAesCbc(const SevenZipAesKey& key, const SevenZipAesIv& iv, bool encrypt)
        : m_context(EVP_CIPHER_CTX_new())
    {
        if (m_context == nullptr
            || EVP_CipherInit_ex(m_context, EVP_aes_256_cbc(), nullptr, key.data(), iv.data(), encrypt ? 1 : 0) != 1
            || EVP_CIPHER_CTX_set_padding(m_context, 0) != 1) {
            // The destructor does not run for a constructor that throws, so the context is
            // released here; freeing a null one does nothing.
            EVP_CIPHER_CTX_free(m_context);
            cryptoFailure();
        }
    }
    ~SevenZipAesCbc() { EVP_CIPHER_CTX_free(m_context); }
    // The context is a raw owning pointer; a copy would free it a second time.
    SevenZipAesCbc(const SevenZipAesCbc&) = delete;
    SevenZipAesCbc& operator=(const SevenZipAesCbc&) = delete;

    // input.size() is a multiple of the block size; output has room for as many bytes.
    void update(std::span<const uint8_t> input, uint8_t* output)
    {
        size_t done = 0;
        while (done < input.size()) {
            const int part = static_cast<int>(std::min(input.size() - done, kChunkSize));
            int written = 0;
            if (EVP_CipherUpdate(m_context, output + done, &written, input.data() + done, part) != 1 || written != part)
                cryptoFailure();
            done += static_cast<size_t>(part);
        }
    }

private:
    EVP_CIPHER_CTX* m_context;
};

std::vector<uint8_t> encodeSevenZipAesProperties(const SevenZipAesParameters& parameters)
{
    const size_t saltSize = parameters.salt.size();
    const size_t ivSize = parameters.iv.size();
    // The first byte holds the power and one unit of each size; the second the rest of each size.
    std::vector<uint8_t> properties(2 + saltSize + ivSize);
    // Each size is stored as a flag bit here plus a nibble in the next byte, so neither may exceed
    // 16. Power 19 with no salt and a 16-byte vector gives 53 0F; a 16-byte salt makes it D3 FF.
    properties[0] = static_cast<uint8_t>(parameters.cyclesPower | (saltSize > 0 ? 0x80 : 0) | 0x40);
    properties[1] = static_cast<uint8_t>(((saltSize > 0 ? saltSize - 1 : 0) << 4) | (ivSize - 1));
    std::copy(parameters.salt.begin(), parameters.salt.end(), properties.begin() + 2);
    std::copy(
        parameters.iv.begin(), parameters.iv.end(), properties.begin() + 2 + static_cast<std::ptrdiff_t>(saltSize));
    return properties;
}

SevenZipAesParameters decodeSevenZipAesProperties(std::span<const uint8_t> properties)
{
    const SevenZipFailure damaged(SevenZipErrorKind::damaged, "The archive's encryption properties are damaged");
    if (properties.empty())
        throw damaged;
    SevenZipAesParameters parameters;
    const uint8_t first = properties[0];
    parameters.cyclesPower = first & 0x3Fu;
    if (parameters.cyclesPower > kCyclesPowerMax && parameters.cyclesPower != kCyclesPowerNoHash)
        throw SevenZipFailure(SevenZipErrorKind::unsupported, "The archive's key derivation is too slow to be run");
    // With neither flag set the power stands alone: the salt stays empty, the vector keeps its
    // default, and any further byte counts as damage.
    if ((first & 0xC0u) == 0) {
        if (properties.size() != 1)
            throw damaged;
        return parameters;
    }
    if (properties.size() < 2)
        throw damaged;
    // The reverse of the encoding: 53 0F gives a salt of 0 + 0 bytes and a vector of 1 + 15, so 18
    // bytes are expected in all.
    const size_t saltSize = ((first >> 7) & 1u) + (properties[1] >> 4);
    const size_t ivSize = ((first >> 6) & 1u) + (properties[1] & 0x0Fu);
    if (properties.size() != 2 + saltSize + ivSize)
        throw damaged;
    parameters.salt.assign(properties.begin() + 2, properties.begin() + 2 + static_cast<std::ptrdiff_t>(saltSize));
    // The size is at most 1 + 15 = 16, so the copy cannot overrun the array; a shorter vector
    // leaves zeros in the remaining bytes.
    std::copy_n(properties.begin() + 2 + static_cast<std::ptrdiff_t>(saltSize), ivSize, parameters.iv.begin());
    return parameters;
}

SevenZipAesKey deriveSevenZipAesKey(const std::u16string& password, std::span<const uint8_t> salt, unsigned cyclesPower)
{
    const std::vector<uint8_t> passwordBytes = utf16LittleEndian(password);
    SevenZipAesKey key {};
    if (cyclesPower == kCyclesPowerNoHash) {
        std::vector<uint8_t> material(salt.begin(), salt.end());
        material.insert(material.end(), passwordBytes.begin(), passwordBytes.end());
        // Material longer than 32 bytes is cut off, and shorter material leaves the rest of the
        // key zero.
        std::copy_n(material.begin(), std::min(material.size(), key.size()), key.begin());
        return key;
    }

    // Every round hashes salt, password and the round number (64-bit little-endian) into one
    // SHA-256; rounds are laid out in batches so that the digest is fed in large pieces.
    const size_t unit = salt.size() + passwordBytes.size() + 8;
    // The power 63 has returned above, and decoded properties allow at most 24 otherwise, so the
    // shift stays within 64 bits.
    const uint64_t rounds = uint64_t {1} << cyclesPower;
    // Both numbers are powers of two, so whole batches add up to the exact round count: power 19
    // makes 524,288 rounds in 128 batches of 4096, power 3 a single batch of 8.
    const size_t batch = static_cast<size_t>(std::min<uint64_t>(rounds, 4096));
    std::vector<uint8_t> buffer(unit * batch);
    // Salt and password are the same in every round, so they are laid out once; the loop below
    // rewrites only the counters.
    for (size_t i = 0; i < batch; ++i) {
        std::copy(salt.begin(), salt.end(), buffer.begin() + static_cast<std::ptrdiff_t>(unit * i));
        std::copy(passwordBytes.begin(), passwordBytes.end(),
            buffer.begin() + static_cast<std::ptrdiff_t>(unit * i + salt.size()));
    }

    EVP_MD_CTX* context = EVP_MD_CTX_new();
    if (context == nullptr || EVP_DigestInit_ex(context, EVP_sha256(), nullptr) != 1) {
        EVP_MD_CTX_free(context);
        cryptoFailure();
    }
    bool ok = true;
    for (uint64_t done = 0; done < rounds && ok; done += batch) {
        for (size_t i = 0; i < batch; ++i) {
            uint64_t counter = done + i;
            // The counter fills the last 8 bytes of its unit; round 4097 is stored as 01 10
            // followed by six zero bytes.
            uint8_t* target = buffer.data() + unit * i + unit - 8;
            for (int b = 0; b < 8; ++b, counter >>= 8)
                target[b] = static_cast<uint8_t>(counter);
        }
        ok = EVP_DigestUpdate(context, buffer.data(), buffer.size()) == 1;
    }
    unsigned int length = 0;
    ok = ok && EVP_DigestFinal_ex(context, key.data(), &length) == 1 && length == key.size();
    // Released before a failure is thrown, since nothing else owns the context.
    EVP_MD_CTX_free(context);
    if (!ok)
        cryptoFailure();
    return key;
}

SevenZipAesIv randomSevenZipAesIv()
{
    SevenZipAesIv iv {};
    if (RAND_bytes(iv.data(), static_cast<int>(iv.size())) != 1)
        cryptoFailure();
    return iv;
}

SevenZipAesEncryptor::SevenZipAesEncryptor(SevenZipSink& next, const SevenZipAesKey& key, const SevenZipAesIv& iv)
    : m_cipher(std::make_unique<SevenZipAesCbc>(key, iv, true))
    , m_next(next)
{
}

SevenZipAesEncryptor::~SevenZipAesEncryptor() = default;

void SevenZipAesEncryptor::write(std::span<const uint8_t> bytes)
{
    m_plainSize += bytes.size();
    // With 10 bytes pending, a write of 30 gives 6 to complete that block, encrypts one more whole
    // block and keeps the last 8 for later.
    if (!m_pending.empty()) {
        const size_t take = std::min(kBlockSize - m_pending.size(), bytes.size());
        m_pending.insert(m_pending.end(), bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(take));
        bytes = bytes.subspan(take);
        // The write was too short to complete the block; its bytes wait in m_pending.
        if (m_pending.size() < kBlockSize)
            return;
        encryptBlocks(m_pending);
        m_pending.clear();
    }
    const size_t whole = bytes.size() - bytes.size() % kBlockSize;
    encryptBlocks(bytes.first(whole));
    m_pending.assign(bytes.begin() + static_cast<std::ptrdiff_t>(whole), bytes.end());
}

void SevenZipAesEncryptor::finish()
{
    if (!m_pending.empty()) {
        // 20 plain bytes leave as 32. The zeros are not marked in the data, so a reader needs the
        // plain size to cut them off.
        m_pending.resize(kBlockSize, 0);
        encryptBlocks(m_pending);
        m_pending.clear();
    }
    m_next.finish();
}

void SevenZipAesEncryptor::encryptBlocks(std::span<const uint8_t> blocks)
{
    // A write that completes no block ends up here with nothing to pass on.
    if (blocks.empty())
        return;
    m_output.resize(blocks.size());
    m_cipher->update(blocks, m_output.data());
    m_next.write(m_output);
}

SevenZipAesDecryptor::SevenZipAesDecryptor(
    SevenZipSource& previous, const SevenZipAesKey& key, const SevenZipAesIv& iv, uint64_t outputSize)
    : m_cipher(std::make_unique<SevenZipAesCbc>(key, iv, false))
    , m_previous(previous)
    , m_remaining(outputSize)
    , m_input(kChunkSize)
{
}

SevenZipAesDecryptor::~SevenZipAesDecryptor() = default;

size_t SevenZipAesDecryptor::read(std::span<uint8_t> buffer)
{
    // Once the plain size is reached, the padding is left undelivered and 0 tells the caller that
    // the data has ended.
    if (m_remaining == 0 || buffer.empty())
        return 0;
    if (m_plainStart == m_plain.size()) {
        // Gather whole blocks; the encrypted stream is padded to a multiple of the block size.
        while (m_inputFill < kBlockSize) {
            // Fewer than 16 bytes are held at this point, so the span is never empty and a result
            // of 0 can only mean the end of the source.
            const size_t got = m_previous.read(std::span(m_input).subspan(m_inputFill));
            if (got == 0)
                throw SevenZipFailure(SevenZipErrorKind::damaged, "The encrypted data ends too early");
            m_inputFill += got;
        }
        const size_t whole = m_inputFill - m_inputFill % kBlockSize;
        m_plain.resize(whole);
        m_cipher->update(std::span(m_input).first(whole), m_plain.data());
        // The cut-off part of a block moves to the front for the next read: of 40 gathered bytes,
        // 32 are decrypted and 8 are kept.
        std::memmove(m_input.data(), m_input.data() + whole, m_inputFill - whole);
        m_inputFill -= whole;
        m_plainStart = 0;
    }
    // All three limits are above zero here, so a read with room returns 0 only at the end;
    // m_remaining is the one that drops the padding.
    const size_t count
        = static_cast<size_t>(std::min<uint64_t>({buffer.size(), m_plain.size() - m_plainStart, m_remaining}));
    std::copy_n(m_plain.begin() + static_cast<std::ptrdiff_t>(m_plainStart), count, buffer.begin());
    m_plainStart += count;
    m_remaining -= count;
    return count;
}
