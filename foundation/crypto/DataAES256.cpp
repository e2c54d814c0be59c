/*
 * Encrypts and decrypts byte arrays with AES through OpenSSL's EVP interface. The convenience
 * calls settle key size and options and end in the general cryptDataWithOperation, which checks
 * key and vector and decides where the vector comes from. runCipher then does one complete cipher
 * run with a context of its own. The only state kept between calls is the shared vector, which the
 * crypt calls do not consult: a caller has to fetch it and pass it in.
 */
#include "foundation/crypto/DataAES256.h"

#include <QMutex>
#include <QMutexLocker>

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <limits>
#include <memory>

namespace DataAES256 {

namespace {

// A key size other than 16, 24 or 32 bytes gives nullptr, which the caller must check before
// running the cipher.
const EVP_CIPHER* cipherFor(int keySize, bool codebook)
{
    switch (keySize) {
    case 16:
        return codebook ? EVP_aes_128_ecb() : EVP_aes_128_cbc();
    case 24:
        return codebook ? EVP_aes_192_ecb() : EVP_aes_192_cbc();
    case 32:
        return codebook ? EVP_aes_256_ecb() : EVP_aes_256_cbc();
    default:
        return nullptr;
    }
}

std::optional<QByteArray> runCipher(const EVP_CIPHER* cipher, bool encrypt, const QByteArray& key,
    const QByteArray& vector, bool padding, QByteArrayView data)
{
    // EVP takes and reports lengths as int, so the data plus one extra block must stay within that
    // range.
    if (data.size() > std::numeric_limits<int>::max() - kBlockSize)
        return std::nullopt;
    const std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> context(
        EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    if (!context)
        return std::nullopt;
    const auto* keyBytes = reinterpret_cast<const unsigned char*>(key.constData());
    const auto* vectorBytes = vector.isEmpty() ? nullptr : reinterpret_cast<const unsigned char*>(vector.constData());
    if (EVP_CipherInit_ex(context.get(), cipher, nullptr, keyBytes, vectorBytes, encrypt ? 1 : 0) != 1
        || EVP_CIPHER_CTX_set_padding(context.get(), padding ? 1 : 0) != 1)
        return std::nullopt;

    // Padding can add up to a whole block, hence the extra room. Encrypting 20 bytes with padding
    // writes 16 in the update and 16 in the final step, and the array is then cut to 32.
    QByteArray output(data.size() + kBlockSize, Qt::Uninitialized);
    auto* out = reinterpret_cast<unsigned char*>(output.data());
    int written = 0;
    int finalWritten = 0;
    // The final step also fails when decryption finds bad padding or, without padding, when the
    // data are not a multiple of 16 bytes.
    if (EVP_CipherUpdate(context.get(), out, &written, reinterpret_cast<const unsigned char*>(data.data()),
            static_cast<int>(data.size()))
            != 1
        || EVP_CipherFinal_ex(context.get(), out + written, &finalWritten) != 1)
        return std::nullopt;
    output.resize(written + finalWritten);
    return output;
}

struct SharedVector {
    QMutex lock;
    QByteArray vector;
};

SharedVector& sharedVector()
{
    // A function-local static is created on first use, and the language makes that creation
    // thread-safe.
    static SharedVector shared;
    return shared;
}

} // namespace

int keysizeForKey(const QString& key)
{
    const qsizetype length = key.toUtf8().size();
    // A key of another length also gets 32 and is then refused by the length check in
    // cryptDataWithOperation: 20 bytes do not equal 32.
    return length == 16 || length == 24 ? static_cast<int>(length) : 32;
}

std::optional<QByteArray> cryptDataWithOperation(const QByteArray& data, Operation operation, const QString& key,
    int keySize, quint32 options, const QByteArray& initializationVector)
{
    const bool codebook = (options & kOptionECBMode) != 0;
    const EVP_CIPHER* cipher = cipherFor(keySize, codebook);
    const QByteArray keyBytes = key.toUtf8();
    if (cipher == nullptr || keyBytes.size() != keySize)
        return std::nullopt;
    // The vector's length is checked in codebook mode too, although the vector is not used there.
    if (!initializationVector.isEmpty() && initializationVector.size() != kBlockSize)
        return std::nullopt;
    const bool padding = (options & kOptionPKCS7Padding) != 0;
    const bool encrypt = operation == kOperationEncrypt;

    // Chained mode without a given vector: a fresh one travels in front of the encrypted bytes.
    if (!codebook && initializationVector.isEmpty()) {
        if (encrypt) {
            const QByteArray vector = generateInitializationVector();
            if (vector.isEmpty())
                return std::nullopt;
            const std::optional<QByteArray> encrypted = runCipher(cipher, true, keyBytes, vector, padding, data);
            if (!encrypted)
                return std::nullopt;
            // The result is 16 bytes longer than the cipher output: 20 bytes of data with padding
            // give 16 + 32 = 48.
            return vector + *encrypted;
        }
        // Fewer than 16 bytes cannot hold the leading vector, and taking the first block below
        // needs all of them.
        if (data.size() < kBlockSize)
            return std::nullopt;
        return runCipher(
            cipher, false, keyBytes, data.first(kBlockSize), padding, QByteArrayView(data).sliced(kBlockSize));
    }
    return runCipher(cipher, encrypt, keyBytes, codebook ? QByteArray() : initializationVector, padding, data);
}

std::optional<QByteArray> cryptDataWithOperation(
    const QByteArray& data, Operation operation, const QString& key, const QByteArray& initializationVector)
{
    return cryptDataWithOperation(data, operation, key, 32, kOptionPKCS7Padding, initializationVector);
}

std::optional<QByteArray> AES256EncryptDataWithKey(
    const QByteArray& data, const QString& key, const QByteArray& initializationVector)
{
    return cryptDataWithOperation(data, kOperationEncrypt, key, initializationVector);
}

std::optional<QByteArray> AES256DecryptDataWithKey(
    const QByteArray& data, const QString& key, const QByteArray& initializationVector)
{
    return cryptDataWithOperation(data, kOperationDecrypt, key, initializationVector);
}

std::optional<QByteArray> AESEncryptDataWithKey(const QByteArray& data, const QString& key, quint32 options)
{
    // The empty vector selects the leading-vector layout in chained mode, so both AES calls must
    // be given the same options to round-trip.
    return cryptDataWithOperation(data, kOperationEncrypt, key, keysizeForKey(key), options, {});
}

std::optional<QByteArray> AESDecryptDataWithKey(const QByteArray& data, const QString& key, quint32 options)
{
    return cryptDataWithOperation(data, kOperationDecrypt, key, keysizeForKey(key), options, {});
}

QByteArray generateInitializationVector()
{
    QByteArray vector(kBlockSize, Qt::Uninitialized);
    if (RAND_bytes(reinterpret_cast<unsigned char*>(vector.data()), kBlockSize) != 1)
        return {};
    return vector;
}

void setShareInitializationVector(const QByteArray& initializationVector)
{
    SharedVector& shared = sharedVector();
    const QMutexLocker locker(&shared.lock);
    shared.vector = initializationVector;
}

QByteArray shareInitializationVector()
{
    SharedVector& shared = sharedVector();
    const QMutexLocker locker(&shared.lock);
    // The returned copy is made before the locker goes out of scope, so it cannot overlap with a
    // setter.
    return shared.vector;
}

} // namespace DataAES256
