/*
 * Converts between bytes and base64 text for a caller's alphabet or one of the two built-in ones.
 * Encoding indexes the 64-character alphabet directly, while decoding needs the inverse table from
 * convertBase64EncodingTable. Both directions work through 24-bit groups, three bytes against four
 * characters. The standard and web-safe calls only supply their table to the general ones.
 */
#include "foundation/crypto/DataAES256.h"

#include <algorithm>

namespace DataAES256 {

namespace {

constexpr qsizetype kAlphabetSize = 64;
constexpr char kPadding = '=';

bool isAlphabet(QByteArrayView table)
{
    if (table.size() != kAlphabetSize)
        return false;
    for (const char character : table) {
        // Codes below 128 keep the index into the 128-entry decoding table within bounds.
        if (static_cast<unsigned char>(character) >= 128)
            return false;
    }
    return true;
}

} // namespace

std::optional<QString> base64EncodedStringWithTable(const QByteArray& data, QByteArrayView encodingTable)
{
    if (!isAlphabet(encodingTable))
        return std::nullopt;
    QString text;
    text.reserve((data.size() + 2) / 3 * 4);
    for (qsizetype i = 0; i < data.size(); i += 3) {
        const qsizetype count = std::min<qsizetype>(3, data.size() - i);
        quint32 group = 0;
        // Missing bytes count as zero and the first byte ends up highest. The single byte 0x4D
        // gives the group 0x4D0000, whose leading 6-bit values 19 and 16 become "TQ", followed by
        // "==".
        for (qsizetype k = 0; k < 3; ++k)
            group = group << 8 | (k < count ? static_cast<quint8>(data[i + k]) : 0u);
        for (qsizetype k = 0; k < 4; ++k) {
            const bool present = k <= count; // n bytes fill n + 1 characters
            text.append(present ? QChar(encodingTable[(group >> (18 - 6 * k)) & 0x3F]) : QChar(kPadding));
        }
    }
    return text;
}

QString base64EncodedStandardString(const QByteArray& data)
{
    // The dereference relies on the built-in table passing isAlphabet: a view of a character array
    // stops at the terminating null, which leaves 64 characters.
    return *base64EncodedStringWithTable(data, kBase64StandardTable);
}

QString base64EncodedWebSafeString(const QByteArray& data)
{
    return *base64EncodedStringWithTable(data, kBase64WebSafeTable);
}

std::optional<Base64DecodingTable> convertBase64EncodingTable(QByteArrayView encodingTable)
{
    if (!isAlphabet(encodingTable))
        return std::nullopt;
    Base64DecodingTable table;
    table.fill(kBase64NotInTable);
    // If a character occurs twice in the alphabet, its later position wins.
    for (qsizetype position = 0; position < kAlphabetSize; ++position)
        table[static_cast<quint8>(encodingTable[position])] = static_cast<quint8>(position);
    return table;
}

std::optional<QByteArray> dataWithBase64EncodedString(const QString& text, const Base64DecodingTable& table)
{
    if (text.isNull() || text.size() % 4 != 0)
        return std::nullopt;
    qsizetype length = text.size();
    while (length > 0 && text[length - 1] == QLatin1Char(kPadding))
        --length;

    // The size comes from the characters left without padding: "TQ==" leaves 2, and 2 * 3 / 4 = 1
    // byte. It also stops the write loop below, so the filler bits of a last group are not output.
    QByteArray data(length * 3 / 4, Qt::Uninitialized);
    qsizetype written = 0;
    for (qsizetype i = 0; i < length; i += 4) {
        quint32 group = 0;
        for (qsizetype k = 0; k < 4; ++k) {
            quint32 value = 0; // a missing third or fourth character counts as zero
            if (i + k < length) {
                const char16_t character = text[i + k].unicode();
                // The range test must come first, since a character beyond 127 would index past
                // the table.
                if (character >= table.size() || table[character] == kBase64NotInTable)
                    return std::nullopt;
                value = table[character];
            }
            group = group << 6 | value;
        }
        for (qsizetype k = 0; k < 3 && written < data.size(); ++k)
            data[written++] = static_cast<char>(group >> (16 - 8 * k));
    }
    return data;
}

std::optional<QByteArray> dataWithBase64EncodedStandardString(const QString& text)
{
    // Built once, on the first call, and only read afterwards.
    static const Base64DecodingTable table = *convertBase64EncodingTable(kBase64StandardTable);
    return dataWithBase64EncodedString(text, table);
}

std::optional<QByteArray> dataWithBase64EncodedWebSafeString(const QString& text)
{
    static const Base64DecodingTable table = *convertBase64EncodingTable(kBase64WebSafeTable);
    return dataWithBase64EncodedString(text, table);
}

} // namespace DataAES256
