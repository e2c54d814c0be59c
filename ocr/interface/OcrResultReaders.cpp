/*
 * Decodes the flat arrays and records the engine writes into phrases, lines, blocks and progress
 * details. The readers of 16-bit arrays check that enough units remain before taking a record, and
 * end quietly at a cut-off one, keeping what was completed before it. Boxes arrive as left, top,
 * right, bottom and leave as a position with a size. The functions share no state, so each result
 * depends on its arguments alone.
 */
#include "ocr/interface/OcrResultReaders.h"

namespace OcrResultReaders {

namespace {

constexpr uint16_t kPhraseListEnd = 0xFFFE;
constexpr uint16_t kPhraseSeparator = 0xFFFF;
constexpr size_t kBoxUnits = 4;
constexpr size_t kRecordUnits = 5;
constexpr int16_t kLastLineCount = -2;
constexpr int16_t kKindLayoutDone = 1;
constexpr int16_t kKindBlock = 2;

QRectF rectOf(double left, double top, double right, double bottom)
{
    return QRectF(left, top, right - left, bottom - top);
}

QRectF rectOfUnits(std::span<const uint16_t> box)
{
    return rectOf(box[0], box[1], box[2], box[3]);
}

} // namespace

// Turns a box by a quarter within a picture of the given height: with height 100, a box at (10,
// 20) sized 30 x 5 becomes one at (20, 60) sized 5 x 30, where 60 is 100 - 10 - 30.
QRectF transposed(const QRectF& rect, double imageHeight)
{
    return QRectF(rect.y(), imageHeight - rect.x() - rect.width(), rect.height(), rect.width());
}

QList<CXPhraseInfo> phrasesOfCharRecords(std::span<const uint16_t> records, std::optional<double> transposeHeight,
    const std::function<QString(char16_t)>& textOfCode)
{
    QList<CXPhraseInfo> phrases;
    // A record is a character code and four box units; a zero code ends the list early. With 12
    // units, two records are read and the last two units are ignored.
    for (size_t at = 0; at + kRecordUnits <= records.size() && records[at] != 0; at += kRecordUnits) {
        QRectF rect = rectOfUnits(records.subspan(at + 1, kBoxUnits));
        if (transposeHeight)
            rect = transposed(rect, *transposeHeight);
        phrases.append(CXPhraseInfo(textOfCode(static_cast<char16_t>(records[at])), rect));
    }
    return phrases;
}

// Each phrase is four box units, its text, a zero and a separator. Skipping a separator also uses
// a step, so a maxSteps of 10 reads at most five phrases.
QList<CXPhraseInfo> phrasesOfPhraseList(std::span<const uint16_t> list, size_t maxSteps)
{
    QList<CXPhraseInfo> phrases;
    size_t at = 0;
    for (size_t step = 0; step < maxSteps && at < list.size() && list[at] != kPhraseListEnd; ++step) {
        if (list[at] == kPhraseSeparator) {
            ++at;
            continue;
        }
        if (list.size() - at < kBoxUnits)
            break;
        const QRectF rect = rectOfUnits(list.subspan(at, kBoxUnits));
        const size_t textAt = at + kBoxUnits;
        size_t end = textAt;
        // Looks for the zero and the separator together, so a zero followed by anything else stays
        // in the text.
        while (end + 1 < list.size() && !(list[end] == 0 && list[end + 1] == kPhraseSeparator))
            ++end;
        // The text ran to the end of the span without its terminator, so this phrase is dropped.
        if (end + 1 >= list.size())
            break;
        phrases.append(CXPhraseInfo(QString::fromUtf16(reinterpret_cast<const char16_t*>(list.data() + textAt),
                                        static_cast<qsizetype>(end - textAt)),
            rect));
        // Leaves the position on the separator, which the next step skips.
        at = end + 1;
    }
    return phrases;
}

// Appends to the model, so blocks already in it stay.
void readContextModel(std::span<const uint16_t> array, ContextModel& model)
{
    if (array.empty())
        return;
    // Read as signed: a count of 0x8000 or more becomes negative and yields no blocks.
    const auto blocks = static_cast<int16_t>(array[0]);
    size_t at = 1;
    // Takes the next record of five values; none when the span ends first.
    auto next = [&array, &at]() -> std::optional<std::span<const uint16_t>> {
        // The position starts at 1 in a non-empty array and moves only when a full record remains,
        // so it never passes the size and the unsigned subtraction cannot wrap.
        if (array.size() - at < kRecordUnits)
            return std::nullopt;
        const auto record = array.subspan(at, kRecordUnits);
        at += kRecordUnits;
        return record;
    };
    for (int16_t b = 0; b < blocks; ++b) {
        const auto blockRecord = next();
        if (!blockRecord)
            return;
        BlockModel block;
        block.frame = rectOfUnits(*blockRecord);
        // The fifth value counts the children of a block or line, but is the code unit of a
        // character. One block with one line of two characters takes 1 + 5 + 5 + 10 = 21 units.
        for (uint16_t l = 0; l < (*blockRecord)[4]; ++l) {
            const auto lineRecord = next();
            // Leaving here discards the unfinished block, because a block joins the model only
            // after its last line.
            if (!lineRecord)
                return;
            LineModel line;
            line.frame = rectOfUnits(*lineRecord);
            // A square frame counts as vertical.
            line.vertical = line.frame.width() <= line.frame.height();
            for (uint16_t c = 0; c < (*lineRecord)[4]; ++c) {
                const auto charRecord = next();
                if (!charRecord)
                    return;
                line.wordModels.append(WordModel {rectOfUnits(*charRecord), QString(QChar((*charRecord)[4]))});
            }
            block.lineModels.append(line);
        }
        model.blockModels.append(block);
    }
}

QList<LineModel> linesOfLineList(std::span<const OcrCharResult> list)
{
    QList<LineModel> lines;
    LineModel current;
    for (const OcrCharResult& record : list) {
        const QRectF rect = rectOf(record.left, record.top, record.right, record.bottom);
        const auto count = static_cast<int16_t>(record.count);
        // Characters come before the record that closes their line: a count of zero or more is a
        // character, a negative one is the line's own box. Characters with no closing record after
        // them are dropped.
        if (count >= 0) {
            current.wordModels.append(WordModel {rect, QString(QChar(record.codes[0]))});
            continue;
        }
        current.frame = rect;
        lines.append(current);
        current = LineModel();
        if (count == kLastLineCount)
            break;
    }
    return lines;
}

std::optional<QVariantMap> progressUserInfo(const OcrProgressRecord& record)
{
    if (record[0] == kKindLayoutDone)
        return std::nullopt;
    // The edges are inclusive here, unlike in rectOf, hence the added 1: left 10 and right 19 give
    // a width of 10.
    const QRectF rect(record[1], record[2], record[3] - record[1] + 1, record[4] - record[2] + 1);
    // A phrase without text is serialised just to obtain the box in the form phrases use for
    // theirs.
    return QVariantMap {
        {QStringLiteral("UserInfoKey_RectInfo"),
            CXPhraseInfo(QString(), rect).serialize().value(QStringLiteral("phraseRect"))},
        {QStringLiteral("UserInfoKey_RectType"),
            record[0] == kKindBlock ? QStringLiteral("RectType_Block") : QStringLiteral("RectType_Line")},
    };
}

} // namespace OcrResultReaders
