#pragma once

// Byte-level encodings: hexadecimal text to bytes, a keyed byte scrambler with a 16-bit checksum,
// and the RC4 stream cipher. Results that the caller owns come back as QByteArray values; "nothing"
// is an empty optional. All operations are reentrant; an RC4 state must not be shared between
// threads.

#include <QByteArray>
#include <QByteArrayView>

#include <array>
#include <optional>

class CXEncodeController {
public:
    // The caller-owned RC4 state: the permutation, then the two indices.
    struct RC4State {
        std::array<quint8, 256> permutation;
        quint8 i;
        quint8 j;
    };

    CXEncodeController() = delete;

    // '0'-'9' give 0-9, 'a'-'z' and 'A'-'Z' give 10-35; any other byte comes back unchanged.
    static int intValueOfHexChar(quint8 character);

    // True for present bytes of even count that are all hexadecimal digits.
    static bool isValidHexCharData(QByteArrayView data);

    // One byte per pair of digits, high digit first; nothing for text that is not valid.
    static std::optional<QByteArray> allocHexBytesFromHexCharData(QByteArrayView data);

    // The scrambled source followed by its 16-bit checksum (high byte first): two bytes longer.
    // Nothing for an empty source or key.
    static std::optional<QByteArray> allocEncodeDataWithSource(QByteArrayView source, QByteArrayView keyByte);

    // The source again, two bytes shorter, when the checksum matches; nothing for a wrong key or
    // damaged data, a source shorter than the checksum, or an empty key.
    static std::optional<QByteArray> allocDecodeDataWithSource(QByteArrayView source, QByteArrayView keyByte);

    // RC4 key scheduling (a key longer than 256 bytes uses its first 256); false for an empty key
    // or one whose first byte is 0.
    static bool RC4Init(RC4State& state, QByteArrayView key);

    // Encrypts or decrypts the data in place and advances the state; false for empty data.
    static bool RC4Works(QByteArray& data, RC4State& state);

    // One diagnostic line "[index] value" per byte.
    static void logBuf(QByteArrayView buffer);
};

static_assert(sizeof(CXEncodeController::RC4State) == 258);
