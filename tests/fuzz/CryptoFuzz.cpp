// Feeds arbitrary bytes to the Base64 decoders, the AES decryption with its padding check and the
// UTF-8 healing. Decoded Base64 encodes and decodes back to the same bytes; whatever decrypts
// encrypts and decrypts back; healed text is valid UTF-8.

#include "foundation/crypto/DataAES256.h"

#include <QByteArray>
#include <QString>
#include <QStringDecoder>

#include <cstdint>

namespace {

// The key is 32 characters, matching the length of 32 that checkDecrypt passes, and the vector is
// 16 bytes, one AES block.
const QString kKey = QStringLiteral("0123456789abcdef0123456789abcdef");
const QByteArray kVector = QByteArrayLiteral("fedcba9876543210");

void checkBase64(const QString& text)
{
    if (const std::optional<QByteArray> decoded = DataAES256::dataWithBase64EncodedStandardString(text)) {
        // The bytes are compared, not the texts, since different Base64 spellings can decode to
        // the same bytes. A second decoding that fails gives an empty optional, which differs from
        // decoded and traps too.
        if (DataAES256::dataWithBase64EncodedStandardString(DataAES256::base64EncodedStandardString(*decoded))
            != decoded)
            __builtin_trap();
    }
    if (const std::optional<QByteArray> decoded = DataAES256::dataWithBase64EncodedWebSafeString(text)) {
        if (DataAES256::dataWithBase64EncodedWebSafeString(DataAES256::base64EncodedWebSafeString(*decoded)) != decoded)
            __builtin_trap();
    }
}

void checkDecrypt(const QByteArray& bytes, quint32 options, const QByteArray& vector)
{
    const std::optional<QByteArray> plain
        = DataAES256::cryptDataWithOperation(bytes, DataAES256::kOperationDecrypt, kKey, 32, options, vector);
    // Refused input ends the check here; only a successful decryption has a round trip to hold.
    if (!plain)
        return;
    const std::optional<QByteArray> sealed
        = DataAES256::cryptDataWithOperation(*plain, DataAES256::kOperationEncrypt, kKey, 32, options, vector);
    // The plain text came out of a decryption with the same key, options and vector, so encrypting
    // it has to succeed.
    if (!sealed)
        __builtin_trap();
    if (DataAES256::cryptDataWithOperation(*sealed, DataAES256::kOperationDecrypt, kKey, 32, options, vector) != plain)
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    // Latin-1 keeps each byte as one character up to U+00FF; the UTF-8 reading below can also give
    // characters beyond that.
    checkBase64(QString::fromLatin1(bytes));
    checkBase64(QString::fromUtf8(bytes));

    checkDecrypt(bytes, DataAES256::kOptionPKCS7Padding, kVector);
    // ECB chains no blocks, so it gets an empty vector.
    checkDecrypt(bytes, DataAES256::kOptionPKCS7Padding | DataAES256::kOptionECBMode, {});
    checkDecrypt(bytes, 0, kVector);
    if (const std::optional<QByteArray> plain = DataAES256::AES256DecryptDataWithKey(bytes, kKey)) {
        const std::optional<QByteArray> sealed = DataAES256::AES256EncryptDataWithKey(*plain, kKey);
        if (!sealed || DataAES256::AES256DecryptDataWithKey(*sealed, kKey) != plain)
            __builtin_trap();
    }

    const QByteArray healed = DataAES256::dataByHealingUTF8Stream(bytes);
    // Stateless makes a sequence cut off at the end an error instead of holding it back for a next
    // call.
    QStringDecoder strict(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // Decoding is lazy and runs on conversion to QString, so hasError() means something only after
    // this line.
    const QString text = strict.decode(healed);
    if (strict.hasError())
        __builtin_trap();
    static_cast<void>(text);
    return 0;
}
