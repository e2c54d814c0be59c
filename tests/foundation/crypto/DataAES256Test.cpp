/*
 * Exercises the AES helpers from three sides: fixed ciphertexts, round trips, and input that has
 * to be refused. The calls return an optional, and an empty one means refusal, so a result that is
 * used further is mostly asserted first. The tests share one key for each key size, one
 * sixteen-byte vector and one message of exactly one block. Only the shared vector outlives a
 * call, and its test clears it again.
 */
#include "foundation/crypto/DataAES256.h"

#include <gtest/gtest.h>

namespace {

using namespace DataAES256;

// All three keys are plain ASCII, so characters and bytes agree: 32, 24 and 16 of each.
const QString kKey32 = QStringLiteral("0123456789abcdef0123456789abcdef");
const QString kKey24 = QStringLiteral("0123456789abcdef01234567");
const QString kKey16 = QStringLiteral("abcdefghijklmnop");
const QByteArray kVector("fedcba9876543210");
// Exactly one block, so padding has to add a whole second block and each padded ciphertext is 32
// bytes long.
const QByteArray kSixteen("Sixteen byte msg");

TEST(DataAES256, KeySizeFollowsTheKeysByteLength)
{
    // The size follows the encoded length, not the number of characters: eight characters U+00E9
    // take two bytes each, which makes 16. Lengths that match no size, such as 8 or 10, fall
    // through to 32.
    const struct {
        QString key;
        int size;
    } cases[] = {
        {kKey16, 16}, {kKey24, 24}, {kKey32, 32},
        {QStringLiteral("12345678"), 32}, // too short for any size: refused later, never padded
        {QStringLiteral("0123456789"), 32}, {QString(8, QChar(0xE9)), 16}, // eight two-byte characters
    };
    for (const auto& c : cases)
        EXPECT_EQ(keysizeForKey(c.key), c.size) << c.key.toStdString();
}

TEST(DataAES256, MatchesKnownCiphertexts)
{
    // Fixed bytes catch a change made to encryption and decryption alike, which a round trip would
    // miss. The vector has to be passed, since without one a fresh vector would change the output
    // on each run.
    const std::optional<QByteArray> chained = AES256EncryptDataWithKey(kSixteen, kKey32, kVector);
    ASSERT_TRUE(chained);
    EXPECT_EQ(chained->toHex(), "4c0b91a5b68d1bf8e1a28a24b9abf3245d8dbddce91bd66eadcc872489f1d50a");

    // Codebook mode uses no vector, so the result is repeatable without one and consists of the
    // two cipher blocks alone.
    const std::optional<QByteArray> codebook
        = AESEncryptDataWithKey(kSixteen, kKey16, kOptionPKCS7Padding | kOptionECBMode);
    ASSERT_TRUE(codebook);
    EXPECT_EQ(codebook->toHex(), "f4f8e0aa2db6fbe53fb79a347dee183f8e64ce873f174dbb2423fcd814580e15");
}

TEST(DataAES256, RoundTripsEveryKeySizeAndMode)
{
    // The text has 67 bytes, that is four blocks and three bytes over, so padding has to fill the
    // last block up to 80.
    const QByteArray plain("A message that spans more than three blocks of sixteen bytes each!!");
    ASSERT_NE(plain.size() % kBlockSize, 0);
    const QByteArray aligned = plain.left(4 * kBlockSize);
    for (const QString& key : {kKey16, kKey24, kKey32}) {
        for (const quint32 options : {quint32(kOptionPKCS7Padding), quint32(kOptionPKCS7Padding | kOptionECBMode),
                 quint32(0), quint32(kOptionECBMode)}) {
            // Without padding only whole blocks can be encrypted, so those options get the 64-byte
            // cut instead of the 67-byte text.
            const QByteArray& data = (options & kOptionPKCS7Padding) ? plain : aligned;
            // The empty vector covers the path where the vector travels inside the data;
            // decryption must then be given an empty one too.
            for (const QByteArray& vector : {kVector, QByteArray()}) {
                SCOPED_TRACE(testing::Message() << key.size() << " options " << options << " vector " << vector.size());
                const auto encrypted
                    = cryptDataWithOperation(data, kOperationEncrypt, key, key.size(), options, vector);
                ASSERT_TRUE(encrypted);
                EXPECT_NE(*encrypted, data);
                const auto decrypted
                    = cryptDataWithOperation(*encrypted, kOperationDecrypt, key, key.size(), options, vector);
                ASSERT_TRUE(decrypted);
                EXPECT_EQ(*decrypted, data);
            }
        }
    }
}

TEST(DataAES256, PaddingAddsABlockToSixteenBytes)
{
    const auto encrypted = AES256EncryptDataWithKey(kSixteen, kKey32, kVector);
    ASSERT_TRUE(encrypted);
    EXPECT_EQ(encrypted->size(), 32);
    EXPECT_EQ(AES256DecryptDataWithKey(*encrypted, kKey32, kVector), kSixteen);
    // An empty message still becomes one block, made up of padding only.
    EXPECT_EQ(AES256EncryptDataWithKey(QByteArray(), kKey32, kVector)->size(), kBlockSize);
}

TEST(DataAES256, WithoutAVectorEachEncryptionDrawsAFreshOneAndCarriesIt)
{
    const auto first = AES256EncryptDataWithKey(kSixteen, kKey32);
    const auto second = AES256EncryptDataWithKey(kSixteen, kKey32);
    ASSERT_TRUE(first && second);
    // 16 bytes of vector come first, then 32 bytes of ciphertext: 48 in all.
    EXPECT_EQ(first->size(), kBlockSize + 32);
    EXPECT_NE(first->left(kBlockSize), QByteArray(kBlockSize, '\0'));
    EXPECT_NE(first->left(kBlockSize), second->left(kBlockSize));
    EXPECT_NE(*first, *second);
    EXPECT_EQ(AES256DecryptDataWithKey(*first, kKey32), kSixteen);
    EXPECT_EQ(AES256DecryptDataWithKey(*second, kKey32), kSixteen);

    // The carried vector is the one a caller would pass explicitly.
    EXPECT_EQ(AES256DecryptDataWithKey(first->mid(kBlockSize), kKey32, first->left(kBlockSize)), kSixteen);
    EXPECT_EQ(AESDecryptDataWithKey(
                  *AESEncryptDataWithKey(kSixteen, kKey24, kOptionPKCS7Padding), kKey24, kOptionPKCS7Padding),
        kSixteen);
}

TEST(DataAES256, RefusesKeysAndVectorsOfTheWrongLength)
{
    // An 8-character key would once have become a 16-byte key half of zeros.
    EXPECT_FALSE(AESEncryptDataWithKey(kSixteen, QStringLiteral("12345678"), kOptionPKCS7Padding));
    // One character short and one too many: 31 and 33 bytes are refused, neither filled up nor
    // cut.
    EXPECT_FALSE(AES256EncryptDataWithKey(kSixteen, kKey32.chopped(1), kVector));
    EXPECT_FALSE(AES256EncryptDataWithKey(kSixteen, kKey32 + u'x', kVector));
    // 20 is no AES key size at all; in the next call 24 is one, but the key has only 16 bytes.
    EXPECT_FALSE(cryptDataWithOperation(kSixteen, kOperationEncrypt, kKey16, 20, kOptionPKCS7Padding, kVector));
    EXPECT_FALSE(cryptDataWithOperation(kSixteen, kOperationEncrypt, kKey16, 24, kOptionPKCS7Padding, kVector));
    // Only an empty vector asks for a fresh one. A vector of 15 or 17 bytes is refused, not
    // replaced.
    EXPECT_FALSE(AES256EncryptDataWithKey(kSixteen, kKey32, kVector.left(15)));
    EXPECT_FALSE(AES256EncryptDataWithKey(kSixteen, kKey32, kVector + 'x'));
}

TEST(DataAES256, BadCiphertextGivesNothingOrOtherBytes)
{
    const auto encrypted = AES256EncryptDataWithKey(kSixteen, kKey32, kVector);
    ASSERT_TRUE(encrypted);
    const auto otherKey
        = AES256DecryptDataWithKey(*encrypted, QStringLiteral("fedcba9876543210fedcba9876543210"), kVector);
    // Both outcomes are allowed because a wrong key is noticed only through the padding: random
    // bytes rarely end in valid padding, but they can.
    EXPECT_TRUE(!otherKey || *otherKey != kSixteen);

    EXPECT_FALSE(AES256DecryptDataWithKey(encrypted->chopped(1), kKey32, kVector)); // not whole blocks
    // Padded ciphertext has at least one block, even for an empty message, so no bytes at all
    // cannot be valid.
    EXPECT_FALSE(AES256DecryptDataWithKey(QByteArray(), kKey32, kVector));
    EXPECT_FALSE(AES256DecryptDataWithKey(QByteArray(10, 'x'), kKey32)); // too short to carry a vector
    // 17 bytes with padding switched off leave a second block that nothing would fill.
    EXPECT_FALSE(cryptDataWithOperation(QByteArray(17, 'x'), kOperationEncrypt, kKey32, 32, 0, kVector));
}

TEST(DataAES256, GeneratedVectorsAreSixteenFreshBytes)
{
    const QByteArray first = generateInitializationVector();
    EXPECT_EQ(first.size(), kBlockSize);
    EXPECT_NE(first, generateInitializationVector());
}

TEST(DataAES256, SharedVectorIsEmptyUntilSet)
{
    EXPECT_TRUE(shareInitializationVector().isEmpty());
    setShareInitializationVector(kVector);
    EXPECT_EQ(shareInitializationVector(), kVector);
    // The value outlives the test, so a repeated run in the same process would fail its first
    // check without this.
    setShareInitializationVector({});
}

} // namespace
