// The pair table of the corrections: neighbouring pieces that are parts of one character or mark
// (言 舌 is 話, two commas high up are a quote mark, "9" over "." on a turned line is "?").

#include "ocr/cjk/chinese/ChineseClasses.h"
#include "ocr/cjk/chinese/ChineseCorrectionEdits.h"
#include "ocr/cjk/chinese/ChineseCorrectionRules.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <initializer_list>
#include <optional>

namespace {

// Two halves and the character they make, in character-set order.
struct PairRow {
    bool gb;
    uint16_t a;
    uint16_t b;
    uint16_t result;
};

constexpr std::array<PairRow, 11> kPairRows {{
    {false, 0xA8A5, 0xA5E8, 0xB8D3}, // 言 亥 該
    {false, 0xA8A5, 0xA451, 0xAD70}, // 言 十 計
    {false, 0xA8AE, 0xB14D, 0xC2E0}, // 車 專 轉
    {false, 0xA8A5, 0xA476, 0xB04F}, // 言 己 記
    {false, 0xA8A5, 0xA6DE, 0xB8DC}, // 言 舌 話
    {false, 0xA5D5, 0xA463, 0xAABA}, // 白 勺 的
    {false, 0xA6DB, 0xA463, 0xAABA}, // 自 勺 的
    {false, 0xA8BB, 0xA476, 0xB074}, // 酉 己 配
    {true, 0xD3CF, 0xBCBA, 0xC5E4}, // 酉 己 配
    {false, 0xA44F, 0xA466, 0xA55B}, // 力 口 加
    {true, 0xC1A6, 0xBFDA, 0xBCD3}, // 力 口 加
}};

// What a row does: positions first..last merge into one reading the code (0: as read), the
// promoted code then comes first (0: none), and ends stops the table. With onlyIfRead the merge
// is made only when the merged piece itself reads the code.
struct PairEdit {
    size_t first;
    size_t last;
    uint16_t code = 0;
    uint16_t promote = 0;
    bool ends = false;
    bool onlyIfRead = false;
};

bool turnedLine(const ChineseLineWork& work)
{
    return (work.direction == 1 && work.rotation == 0) || (work.direction == 0 && work.rotation == 1);
}

bool quoteMark(const ChineseLineWork& work, uint16_t code)
{
    if (code == '\'' || code == ',' || code == '`')
        return true;
    return work.gbCodes ? IsOneOfChineseCodes(code, {0xA1AF}) : IsOneOfChineseCodes(code, {0xA141, 0xA1A5, 0xA1A6});
}

// A mark high against its neighbour: its bottom above the neighbour's top less 40 % of its height.
bool highAgainst(const ChinesePiece& mark, const ChinesePiece& neighbour)
{
    return 10 * mark.box.bottom > 10 * neighbour.box.top - 4 * neighbour.height;
}

// Two pieces standing before and after a character that are the halves of one (股份有 公司).
std::optional<PairEdit> halvesBeside(const ChineseLineWork& work, size_t first)
{
    const ChinesePiece p = ChinesePieceAt(work, first);
    const ChinesePiece q = ChinesePieceAt(work, first + 1);
    const PageBox both = ChineseUnion(p.box, q.box);
    const bool tall = 3 * p.height > 2 * work.cjkHeight && 3 * q.height > 2 * work.cjkHeight;
    if (tall && 10 * both.width() < 13 * ChineseBoxHeight(both))
        return PairEdit {first, first + 1};
    return std::nullopt;
}

std::optional<PairEdit> characterRow(const ChineseLineWork& work, size_t i)
{
    const bool gb = work.gbCodes;
    const uint16_t a = ChineseCodeAt(work, i);
    const uint16_t b = ChineseCodeAt(work, i + 1);
    const ChinesePiece pa = ChinesePieceAt(work, i);
    if (gb && a == ',' && 2 * pa.height >= static_cast<int32_t>(work.charSize) && (b == storedCode(0xB4A8) || b == 't'))
        return PairEdit {i, i + 1};
    for (const PairRow& row : kPairRows)
        if (row.gb == gb && storedCode(row.a) == a && storedCode(row.b) == b)
            return PairEdit {i, i + 1, storedCode(row.result)};
    if ((a == 'J' || a == 'j' || a == '|') && (b == 'k' || b == 't')) {
        // Between Latin letters the pair is more likely a word's letters than 北.
        const bool latinBeside = (i > 0 && IsSingleByteReading(ChineseCodeAt(work, i - 1)))
            || IsSingleByteReading(ChineseCodeAt(work, i + 2));
        return PairEdit {i, i + 1, storedCode(gb ? 0xB1B1 : 0xA55F), 0, false, latinBeside};
    }
    if (!gb && a == storedCode(0xAAEA) && i > 0) {
        const ChinesePiece before = ChinesePieceAt(work, i - 1);
        const PageBox both = ChineseUnion(before.box, pa.box);
        if (6 * before.width < 5 * before.height && 10 * both.width() < 12 * pa.height)
            return PairEdit {i - 1, i};
    }
    if ((gb ? IsOneOfChineseCodes(a, {0xC9E0, 0xCCA8}) : IsOneOfChineseCodes(a, {0xA6DE, 0xA578})) && i >= 2
        && ChineseCodeAt(work, i - 2) == ',' && IsOneOfChineseCodes(ChineseCodeAt(work, i - 1), {'1', 'I', 'l'}))
        return PairEdit {i - 2, i};
    if (a == '\\' && i >= 2) {
        const ChinesePiece before = ChinesePieceAt(work, i - 1);
        const ChinesePiece twoBack = ChinesePieceAt(work, i - 2);
        if (2 * before.width < before.height && 3 * pa.height < 2 * before.height
            && 3 * twoBack.height < 2 * before.height)
            return PairEdit {i - 2, i};
    }
    if (a == storedCode(gb ? 0xD3D0 : 0xA6B3)) {
        if (i >= 3 && ChineseCodeAt(work, i - 3) == storedCode(gb ? 0xB9C9 : 0xAAD1))
            if (const auto edit = halvesBeside(work, i - 2))
                return edit;
        if (i + 3 < work.chosenPath.size() && ChineseCodeAt(work, i + 3) == storedCode(gb ? 0xB9AB : 0xA4BD))
            if (const auto edit = halvesBeside(work, i + 1))
                return edit;
    }
    return std::nullopt;
}

std::optional<PairEdit> markRow(const ChineseLineWork& work, size_t i)
{
    const uint16_t a = ChineseCodeAt(work, i);
    const uint16_t b = ChineseCodeAt(work, i + 1);
    const ChinesePiece pa = ChinesePieceAt(work, i);
    const ChinesePiece pb = ChinesePieceAt(work, i + 1);
    const bool hasAfter = i + 2 < work.chosenPath.size();
    if ((a == '-' || a == '.') && i > 0 && IsChineseReading(ChineseCodeAt(work, i - 1))
        && (b == 'F' || b == 'L' || b == 'f') && hasAfter && IsChineseReading(ChineseCodeAt(work, i + 2))) {
        const uint16_t promote = work.gbCodes ? uint16_t {0} : storedCode(b == 'L' ? 0xA457 : 0xA455);
        return PairEdit {i, i + 1, 0, promote};
    }
    if (quoteMark(work, a) && quoteMark(work, b)) {
        const bool high = (i > 0 && highAgainst(pa, ChinesePieceAt(work, i - 1)))
            || (hasAfter && highAgainst(pb, ChinesePieceAt(work, i + 2)));
        if (high && std::abs(pa.box.bottom - pb.box.bottom) <= 4)
            return PairEdit {i, i + 1, 0, 0, true};
    }
    if (!turnedLine(work))
        return std::nullopt;
    if ((a == '9' || a == '?') && (b == '.' || b == ':'))
        return PairEdit {i, i + 1, '?'};
    if ((((a == '\'' || a == ',') && 3 * pa.height < pa.width) || a == 'I' || a == 'l' || a == '1') && b == '.')
        return PairEdit {i, i + 1, '!'};
    const bool stop = work.gbCodes ? IsOneOfChineseCodes(b, {0xA1AF}) : IsOneOfChineseCodes(b, {0xA141, 0xA1A6});
    if ((a == '.' || (!work.gbCodes && a == storedCode(0xA440))) && (b == '\'' || b == ',' || stop)) {
        const PageBox both = ChineseUnion(pa.box, pb.box);
        if (pb.width + 3 >= pa.height && pb.width + 3 >= pa.width
            && 10.0f * static_cast<float>(both.width()) < 12.0f * work.charSize)
            return PairEdit {i, i + 1, pb.height + 3 < pb.width ? uint16_t {';'} : uint16_t {':'}, 0, true};
    }
    return std::nullopt;
}

std::optional<PairEdit> pairRow(ChineseLineWork& work, size_t i)
{
    if (auto edit = characterRow(work, i))
        return edit;
    if (auto edit = markRow(work, i))
        return edit;
    const uint16_t a = ChineseCodeAt(work, i);
    const uint16_t b = ChineseCodeAt(work, i + 1);
    if ((a == 'V' || a == 'v') && (b == 'V' || b == 'v'))
        return PairEdit {i, i + 1, 'w'};
    return std::nullopt;
}

// A merge that the merged piece's own reading must confirm.
bool confirmed(ChineseLineWork& work, const PairEdit& edit)
{
    if (!edit.onlyIfRead)
        return true;
    const int32_t index = MergeChosenRange(work, edit.first, edit.last, 0);
    const CandidateList* list = index >= 0 ? &work.segment(index).candidates : nullptr;
    return list != nullptr && list->count > 0 && list->codes[0] == edit.code;
}

} // namespace

void ApplyChinesePairTable(ChineseLineWork& work)
{
    if (work.chosenPath.size() < 5)
        return;
    for (size_t i = 0; i + 1 < work.chosenPath.size(); ++i) {
        const std::optional<PairEdit> edit = pairRow(work, i);
        if (!edit || !confirmed(work, *edit))
            continue;
        const int32_t index = ReplaceChosenRange(work, edit->first, edit->last, edit->code);
        if (index < 0)
            continue;
        if (edit->promote != 0)
            PromoteChineseCandidate(work.segment(index).candidates, edit->promote, 0);
        if (edit->ends)
            return;
        i = edit->first;
    }
}
