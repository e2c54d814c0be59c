#include "foundation/crypto/DataAES256.h"

#include <QStringDecoder>

#include <algorithm>
#include <utility>

namespace DataAES256 {

namespace {

constexpr char kReplacement[] = "\xEF\xBF\xBD"; // U+FFFD in UTF-8

// Byte-exact decoding: a byte-order mark stays part of the text.
QStringDecoder utf8Decoder()
{
    return QStringDecoder(
        QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
}

bool decodes(QByteArrayView bytes, QString* text = nullptr)
{
    QStringDecoder decoder = utf8Decoder();
    QString decoded = decoder.decode(bytes);
    if (decoder.hasError())
        return false;
    if (text != nullptr)
        *text = std::move(decoded);
    return true;
}

// The length of the sequence a lead byte starts, counting the 5- and 6-byte forms of the original
// definition; 0 for a byte that cannot start one (a continuation byte, 0xFE, 0xFF).
int sequenceLength(quint8 lead)
{
    if (lead < 0x80)
        return 1;
    if (lead < 0xC0)
        return 0;
    if (lead < 0xE0)
        return 2;
    if (lead < 0xF0)
        return 3;
    if (lead < 0xF8)
        return 4;
    if (lead < 0xFC)
        return 5;
    if (lead < 0xFE)
        return 6;
    return 0;
}

bool isContinuation(char byte)
{
    return (static_cast<quint8>(byte) & 0xC0) == 0x80;
}

} // namespace

QString UTF8String(const QByteArray& data)
{
    QString text;
    if (decodes(data, &text))
        return text;
    decodes(dataByHealingUTF8Stream(data), &text);
    return text;
}

QByteArray dataByHealingUTF8Stream(const QByteArray& data)
{
    if (data.isEmpty())
        return data;
    QByteArray healed;
    healed.reserve(data.size());
    qsizetype i = 0;
    while (i < data.size()) {
        const int length = sequenceLength(static_cast<quint8>(data[i]));
        if (length == 1) {
            healed.append(data[i++]);
            continue;
        }
        if (length == 0) {
            healed.append(kReplacement);
            ++i;
            continue;
        }
        if (i + length > data.size())
            break; // cut off by the end: the rest is dropped
        const QByteArrayView sequence = QByteArrayView(data).sliced(i, length);
        if (!std::all_of(sequence.begin() + 1, sequence.end(), isContinuation)) {
            healed.append(kReplacement);
            ++i;
            continue;
        }
        healed.append(decodes(sequence) ? sequence : QByteArrayView(kReplacement));
        i += length;
    }
    return healed;
}

} // namespace DataAES256
