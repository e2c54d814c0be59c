/*
 * Checks the AES coder of 7z archives from three sides: the properties that carry round power,
 * salt and initial vector, the derivation of a key from a password, and the cipher itself. The
 * cipher runs through in-memory streams: an encryptor pushes its output into a sink, and a
 * decryptor pulls those bytes back out of a source that hands them over in small pieces. Keys are
 * compared with fixed values, while the cipher is checked by a round trip because its initial
 * vector is random.
 */
#include "foundation/archive/sevenzip/SevenZipAes.h"

#include "foundation/archive/sevenzip/SevenZipError.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

std::string hex(const SevenZipAesKey& key)
{
    static const char* digits = "0123456789abcdef";
    std::string text;
    // The high half of a byte comes first, so 0xA5 gives "a5" and the text reads in the order of
    // the key bytes.
    for (const uint8_t byte : key) {
        text.push_back(digits[byte >> 4]);
        text.push_back(digits[byte & 15]);
    }
    return text;
}

class VectorSink : public SevenZipSink {
public:
    void write(std::span<const uint8_t> bytes) override { data.insert(data.end(), bytes.begin(), bytes.end()); }
    void finish() override { finished = true; }
    std::vector<uint8_t> data;
    bool finished = false;
};

class VectorSource : public SevenZipSource {
public:
    explicit VectorSource(std::vector<uint8_t> bytes, size_t piece)
        : m_bytes(std::move(bytes))
        , m_piece(piece)
    {
    }
    size_t read(std::span<uint8_t> buffer) override
    {
        // At most m_piece bytes leave per call, even into a larger buffer, so a reader that
        // expects full blocks from one call fails here. At the end the count is 0.
        const size_t count = std::min({buffer.size(), m_bytes.size() - m_position, m_piece});
        std::copy_n(m_bytes.begin() + static_cast<std::ptrdiff_t>(m_position), count, buffer.begin());
        m_position += count;
        return count;
    }

private:
    std::vector<uint8_t> m_bytes;
    size_t m_piece;
    size_t m_position = 0;
};

TEST(SevenZipAesTest, PropertiesMatchWhat7ZipWrites)
{
    // Written by 7-Zip: 2^19 rounds, no salt, a 16-byte initial vector.
    std::vector<uint8_t> properties = {0x53, 0x0F};
    // In 0x53 the low six bits are the power (0x13 = 19) and bit 0x40 announces an initial vector;
    // the low half of 0x0F gives its size less one, 15 + 1 = 16.
    for (uint8_t i = 0; i < 16; ++i)
        properties.push_back(static_cast<uint8_t>(0xA0 + i));
    const SevenZipAesParameters parameters = decodeSevenZipAesProperties(properties);
    EXPECT_EQ(parameters.cyclesPower, 19u);
    EXPECT_TRUE(parameters.salt.empty());
    EXPECT_EQ(parameters.iv[0], 0xA0);
    EXPECT_EQ(parameters.iv[15], 0xAF);
    EXPECT_EQ(encodeSevenZipAesProperties(parameters), properties);

    const SevenZipAesParameters salted {7, {1, 2, 3}, parameters.iv};
    const SevenZipAesParameters decoded = decodeSevenZipAesProperties(encodeSevenZipAesProperties(salted));
    EXPECT_EQ(decoded.cyclesPower, 7u);
    EXPECT_EQ(decoded.salt, salted.salt);
    EXPECT_EQ(decoded.iv, salted.iv);
}

TEST(SevenZipAesTest, RefusesDamagedPropertiesAndEndlessKeyDerivation)
{
    // In turn: nothing at all, an announced vector without its size byte, 2 bytes of a 16-byte
    // vector, and a second byte although neither salt nor vector is announced.
    const std::vector<std::vector<uint8_t>> damaged = {{}, {0x53}, {0x53, 0x0F, 1, 2}, {0x13, 0x00}};
    for (const auto& properties : damaged)
        EXPECT_THROW(decodeSevenZipAesProperties(properties), SevenZipFailure) << properties.size();
    // 0x3E is complete by itself: power 62 without salt or vector. It must therefore be refused as
    // unsupported, not as damaged, and before a round is computed.
    try {
        decodeSevenZipAesProperties(std::vector<uint8_t> {0x3E});
        FAIL() << "2^62 rounds accepted";
    } catch (const SevenZipFailure& failure) {
        EXPECT_EQ(failure.kind(), SevenZipErrorKind::unsupported);
    }
}

TEST(SevenZipAesTest, DerivesTheKeyFromSaltPasswordAndRoundCounter)
{
    // SHA-256 over 2^power rounds of salt, UTF-16LE password and the 64-bit round number.
    EXPECT_EQ(hex(deriveSevenZipAesKey(u"Secret", {}, 19)),
        "efd7602a52ab9e8e6d80d2cd37e97d6b7658c8e4cf1bfbe02d942081365e420f");
    const std::vector<uint8_t> salt = {1, 2, 3, 4};
    EXPECT_EQ(
        hex(deriveSevenZipAesKey(u"pw", salt, 4)), "1cb16e1559b0a7d2adc256f6d27f31779c4e553b669a61fbdebaab4e52799334");
    // Power 63 takes salt and password as the key itself.
    const SevenZipAesKey raw = deriveSevenZipAesKey(u"A", salt, 0x3F);
    // Eight key bytes are 16 digits: the salt 01 02 03 04, "A" in UTF-16LE as 41 00, then zeros as
    // filling.
    EXPECT_EQ(hex(raw).substr(0, 16), "0102030441000000");
}

TEST(SevenZipAesTest, CipherPadsToBlocksAndCutsBackToTheOutputSize)
{
    const SevenZipAesKey key = deriveSevenZipAesKey(u"k", {}, 1);
    const SevenZipAesIv iv = randomSevenZipAesIv();
    std::vector<uint8_t> plain(1000);
    for (size_t i = 0; i < plain.size(); ++i)
        plain[i] = static_cast<uint8_t>(i * 13);

    VectorSink sink;
    SevenZipAesEncryptor encryptor(sink, key, iv);
    // 1000 is 142 * 7 + 6, so the last piece is shorter and min keeps subspan inside the vector.
    for (size_t start = 0; start < plain.size(); start += 7) // pieces that straddle the blocks
        encryptor.write(std::span(plain).subspan(start, std::min<size_t>(7, plain.size() - start)));
    encryptor.finish();
    EXPECT_TRUE(sink.finished);
    // 1000 bytes fill 62 blocks of 16 and half of another, which is padded: 63 * 16 = 1008.
    EXPECT_EQ(sink.data.size(), 1008u);
    EXPECT_EQ(encryptor.plainSize(), plain.size());

    // Pieces of 5 never align with the 16-byte blocks for long, and 1008 leaves a last piece of 3.
    // The decryptor needs the plain size to drop the 8 bytes of padding.
    VectorSource source(sink.data, 5);
    SevenZipAesDecryptor decryptor(source, key, iv, plain.size());
    std::vector<uint8_t> decoded;
    uint8_t buffer[100];
    while (const size_t got = decryptor.read(buffer))
        decoded.insert(decoded.end(), buffer, buffer + got);
    EXPECT_EQ(decoded, plain);
}

} // namespace
