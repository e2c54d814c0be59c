/*
 * Converts hexadecimal text to bytes and runs two keyed byte transforms. The scrambler masks the
 * source, then makes one chained XOR pass per key byte while summing what goes into each pass.
 * Decoding undoes the passes from the last key byte back to the first and compares the sum. For
 * RC4 the caller holds the state: RC4Init must succeed before RC4Works, whose successive calls
 * continue one key stream.
 */
#include "foundation/crypto/CXEncodeController.h"

#include "platform/core/StringFormat.h"

#include <QDebug>

#include <algorithm>
#include <utility>

namespace {

// Fixed masks of the scrambler, shared by encoding and decoding; changing them breaks every
// scrambled text already written.
constexpr quint8 kKeyMask = 0x5C;
constexpr quint8 kDataMask = 0xA7;

bool isHexDigit(char character)
{
    return (character >= '0' && character <= '9') || (character >= 'a' && character <= 'f')
        || (character >= 'A' && character <= 'F');
}

quint8 maskedKeyByte(char keyByte)
{
    return static_cast<quint8>(keyByte) ^ kKeyMask;
}

} // namespace

int CXEncodeController::intValueOfHexChar(quint8 character)
{
    if (character >= '0' && character <= '9')
        return character - '0';
    if (character >= 'a' && character <= 'z')
        return character - 'a' + 10;
    if (character >= 'A' && character <= 'Z')
        return character - 'A' + 10;
    return character;
}

// A null view fails, while an empty view that is not null passes and converts to an empty array.
bool CXEncodeController::isValidHexCharData(QByteArrayView data)
{
    return !data.isNull() && data.size() % 2 == 0 && std::all_of(data.begin(), data.end(), isHexDigit);
}

std::optional<QByteArray> CXEncodeController::allocHexBytesFromHexCharData(QByteArrayView data)
{
    if (!isValidHexCharData(data))
        return std::nullopt;
    QByteArray bytes(data.size() / 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        // The digits were checked above, so both values lie in 0 to 15 and fit one byte: "4F"
        // gives 4 << 4 | 15 = 0x4F.
        const int high = intValueOfHexChar(static_cast<quint8>(data[2 * i]));
        const int low = intValueOfHexChar(static_cast<quint8>(data[2 * i + 1]));
        bytes[i] = static_cast<char>(high << 4 | low);
    }
    return bytes;
}

std::optional<QByteArray> CXEncodeController::allocEncodeDataWithSource(QByteArrayView source, QByteArrayView keyByte)
{
    if (source.isEmpty() || keyByte.isEmpty())
        return std::nullopt;
    QByteArray buffer(source.size() + 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < source.size(); ++i)
        buffer[i] = static_cast<char>(static_cast<quint8>(source[i]) ^ kDataMask);

    quint16 sum = 0;
    for (const char key : keyByte) {
        // A pass starts from the masked key byte, and an output byte is that start XORed with the
        // pass's input bytes so far. Source 0x41 with key 0x6B: the data mask gives 0xE6, the
        // start is 0x37, so the output is 0xD1 followed by the checksum 00 E6.
        quint8 carry = maskedKeyByte(key);
        for (qsizetype i = 0; i < source.size(); ++i) {
            const auto byte = static_cast<quint8>(buffer[i]);
            sum = static_cast<quint16>(sum + byte);
            carry = static_cast<quint8>(carry ^ byte);
            buffer[i] = static_cast<char>(carry);
        }
    }
    buffer[source.size()] = static_cast<char>(sum >> 8);
    buffer[source.size() + 1] = static_cast<char>(sum & 0xFF);
    return buffer;
}

std::optional<QByteArray> CXEncodeController::allocDecodeDataWithSource(QByteArrayView source, QByteArrayView keyByte)
{
    if (source.size() < 2 || keyByte.isEmpty())
        return std::nullopt;
    const qsizetype length = source.size() - 2;
    const auto checksum
        = static_cast<quint16>(static_cast<quint8>(source[length]) << 8 | static_cast<quint8>(source[length + 1]));
    QByteArray buffer = source.first(length).toByteArray();

    quint16 sum = 0;
    // Passes are undone last key byte first, because each worked on the output of the one before
    // it. The sum does not depend on that order, so it can still be compared with the encoder's.
    for (auto key = keyByte.rbegin(); key != keyByte.rend(); ++key) {
        quint8 carry = maskedKeyByte(*key);
        for (qsizetype i = 0; i < length; ++i) {
            // The stored byte must be read before it is overwritten, since it is the carry for the
            // next position.
            const auto old = static_cast<quint8>(buffer[i]);
            const auto byte = static_cast<quint8>(carry ^ old);
            sum = static_cast<quint16>(sum + byte);
            buffer[i] = static_cast<char>(byte);
            carry = old;
        }
    }
    if (sum != checksum)
        return std::nullopt;
    for (char& byte : buffer)
        byte = static_cast<char>(static_cast<quint8>(byte) ^ kDataMask);
    return buffer;
}

bool CXEncodeController::RC4Init(RC4State& state, QByteArrayView key)
{
    if (key.isEmpty() || key[0] == 0)
        return false;
    const qsizetype keyLength = std::min<qsizetype>(key.size(), 256);
    for (int i = 0; i < 256; ++i)
        state.permutation[i] = static_cast<quint8>(i);
    quint8 j = 0;
    for (int i = 0; i < 256; ++i) {
        j = static_cast<quint8>(j + state.permutation[i] + static_cast<quint8>(key[i % keyLength]));
        std::swap(state.permutation[i], state.permutation[j]);
    }
    state.i = 0;
    state.j = 0;
    return true;
}

bool CXEncodeController::RC4Works(QByteArray& data, RC4State& state)
{
    if (data.isEmpty())
        return false;
    quint8 i = state.i;
    quint8 j = state.j;
    for (char& byte : data) {
        i = static_cast<quint8>(i + 1);
        j = static_cast<quint8>(j + state.permutation[i]);
        std::swap(state.permutation[i], state.permutation[j]);
        const quint8 stream = state.permutation[static_cast<quint8>(state.permutation[i] + state.permutation[j])];
        byte = static_cast<char>(static_cast<quint8>(byte) ^ stream);
    }
    // Saving the indices lets data be handled in pieces: two calls give the same bytes as one call
    // over the joined data.
    state.i = i;
    state.j = j;
    return true;
}

void CXEncodeController::logBuf(QByteArrayView buffer)
{
    for (qsizetype i = 0; i < buffer.size(); ++i)
        qInfo().noquote() << StringFormat::format(QStringLiteral("[%d] %d"), i, static_cast<quint8>(buffer[i]));
}
