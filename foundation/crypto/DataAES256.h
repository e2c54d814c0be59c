#pragma once

// Operations on byte data: AES encryption, base64 with exchangeable alphabets, and UTF-8 decoding
// that repairs broken text instead of failing. The system keeps no key or vector of its own:
// callers supply both.
//
// AES keys are text whose UTF-8 bytes must be exactly the key size (16, 24 or 32 bytes); a key of
// another length is refused, never padded with zeros or cut. A given initialisation vector must be
// exactly 16 bytes. Without one, encryption in chained mode draws a fresh vector from the system's
// random generator and puts it in front of the encrypted bytes, and decryption takes it from there,
// so that no two encryptions share a vector and the vector-less calls still round-trip.
// Every failure answers no value.
//
// All functions are reentrant; the shared vector is guarded by a lock of its own.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <array>
#include <optional>

namespace DataAES256 {

enum Operation : int { kOperationEncrypt = 0, kOperationDecrypt = 1 };

// Option bits of the crypt operations. Without kOptionECBMode the mode is cipher block chaining.
enum Option : quint32 { kOptionPKCS7Padding = 1, kOptionECBMode = 2 };

inline constexpr int kBlockSize = 16;

// 16 or 24 for a key of exactly that many UTF-8 bytes, else 32.
int keysizeForKey(const QString& key);

std::optional<QByteArray> cryptDataWithOperation(const QByteArray& data, Operation operation, const QString& key,
    int keySize, quint32 options, const QByteArray& initializationVector);
// Key size 32 with PKCS#7 padding.
std::optional<QByteArray> cryptDataWithOperation(
    const QByteArray& data, Operation operation, const QString& key, const QByteArray& initializationVector);

// Key size 32, PKCS#7 padding, chained mode; an empty vector means none is given (see above).
std::optional<QByteArray> AES256EncryptDataWithKey(
    const QByteArray& data, const QString& key, const QByteArray& initializationVector = {});
std::optional<QByteArray> AES256DecryptDataWithKey(
    const QByteArray& data, const QString& key, const QByteArray& initializationVector = {});

// Key size from keysizeForKey, the given options, no vector given.
std::optional<QByteArray> AESEncryptDataWithKey(const QByteArray& data, const QString& key, quint32 options);
std::optional<QByteArray> AESDecryptDataWithKey(const QByteArray& data, const QString& key, quint32 options);

// 16 bytes from the system's random generator; empty when the generator fails.
QByteArray generateInitializationVector();

// A process-wide vector for callers that agree on one; empty until set.
void setShareInitializationVector(const QByteArray& initializationVector);
QByteArray shareInitializationVector();

// Base64 alphabets of RFC 4648, both used with "=" padding.
inline constexpr char kBase64StandardTable[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
inline constexpr char kBase64WebSafeTable[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

// Indexed by a character's code: its 6-bit value, or kBase64NotInTable for a character outside the
// alphabet, so that decoding can refuse it rather than read it as a zero.
using Base64DecodingTable = std::array<quint8, 128>;
inline constexpr quint8 kBase64NotInTable = 0xFF;

// No value unless the alphabet is 64 ASCII characters.
std::optional<QString> base64EncodedStringWithTable(const QByteArray& data, QByteArrayView encodingTable);
QString base64EncodedStandardString(const QByteArray& data);
QString base64EncodedWebSafeString(const QByteArray& data);

std::optional<Base64DecodingTable> convertBase64EncodingTable(QByteArrayView encodingTable);

// No value for a null text, a text that is not ASCII, a length that is not a multiple of 4, or a
// character outside the alphabet ("=" counts only at the end); the empty text gives empty data.
std::optional<QByteArray> dataWithBase64EncodedString(const QString& text, const Base64DecodingTable& table);
std::optional<QByteArray> dataWithBase64EncodedStandardString(const QString& text);
std::optional<QByteArray> dataWithBase64EncodedWebSafeString(const QString& text);

// The data as UTF-8 text; data that are not valid UTF-8 are healed first.
QString UTF8String(const QByteArray& data);

// Every invalid UTF-8 sequence replaced by U+FFFD: a well-formed sequence the decoder refuses
// (overlong, surrogate, beyond U+10FFFF, any 5- or 6-byte form) by one U+FFFD for the whole
// sequence; a lead byte without its continuation bytes, a stray continuation byte, 0xFE and 0xFF
// by one U+FFFD each. A sequence cut off by the end of the data ends the result there.
QByteArray dataByHealingUTF8Stream(const QByteArray& data);

} // namespace DataAES256
