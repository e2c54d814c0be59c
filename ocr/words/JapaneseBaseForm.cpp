#include "ocr/words/BaseForms.h"
#include "ocr/words/StarDictIndex.h"

#include <array>
#include <optional>

namespace {

enum class KanaRow { A, I, U, E, O };

// The hiragana grid, columns a k s t n h m y r w and the voiced g z d b p; 0 where a column has no
// kana in that row. The w column's u-row is う: a verb in -わない has its dictionary form in -う.
constexpr size_t kColumns = 15;
constexpr std::array<std::array<char16_t, kColumns>, 5> kGrid = {{
    {u'あ', u'か', u'さ', u'た', u'な', u'は', u'ま', u'や', u'ら', u'わ', u'が', u'ざ', u'だ', u'ば', u'ぱ'},
    {u'い', u'き', u'し', u'ち', u'に', u'ひ', u'み', 0, u'り', 0, u'ぎ', u'じ', u'ぢ', u'び', u'ぴ'},
    {u'う', u'く', u'す', u'つ', u'ぬ', u'ふ', u'む', u'ゆ', u'る', u'う', u'ぐ', u'ず', u'づ', u'ぶ', u'ぷ'},
    {u'え', u'け', u'せ', u'て', u'ね', u'へ', u'め', 0, u'れ', 0, u'げ', u'ぜ', u'で', u'べ', u'ぺ'},
    {u'お', u'こ', u'そ', u'と', u'の', u'ほ', u'も', u'よ', u'ろ', u'を', u'ご', u'ぞ', u'ど', u'ぼ', u'ぽ'},
}};
constexpr size_t kFirstVoicedColumn = 10;

std::optional<size_t> columnOf(char16_t kana, KanaRow row, bool voiced)
{
    const auto& kanas = kGrid[static_cast<size_t>(row)];
    for (size_t column = 0; column < (voiced ? kColumns : kFirstVoicedColumn); ++column)
        if (kanas[column] == kana && kana != 0)
            return column;
    return std::nullopt;
}

char16_t toURow(size_t column)
{
    return kGrid[static_cast<size_t>(KanaRow::U)][column];
}

bool isIdeograph(char16_t unit)
{
    return unit >= 0x4E00 && unit <= 0x9FA5;
}

bool isHiragana(char16_t unit)
{
    return unit >= 0x3040 && unit <= 0x309F;
}

// A row rule: the ending follows a kana of the row directly after the stem; the result is the stem
// and that kana moved to the u-row. Voiced kana count in the a- and o-rows, whose verbs (泳がない,
// 泳ごう) are never of the other conjugation; in the i- and e-rows they would turn 食べる into 食ぶ.
struct RowRule {
    std::u16string_view ending;
    KanaRow row;
};

constexpr auto kRowRules = std::to_array<RowRule>({
    {u"ない", KanaRow::A},
    {u"せる", KanaRow::A},
    {u"れる", KanaRow::A},
    {u"される", KanaRow::A},
    {u"ます", KanaRow::I},
    {u"たい", KanaRow::I},
    {u"ば", KanaRow::E},
    {u"る", KanaRow::E},
    {u"う", KanaRow::O},
});

// Adjective endings directly after the stem, and what follows the stem in the dictionary form.
struct AdjectiveRule {
    std::u16string_view ending;
    std::u16string_view result;
};

constexpr auto kAdjectiveRules = std::to_array<AdjectiveRule>({
    {u"かろ", u"い"},
    {u"かっ", u"い"},
    {u"けれ", u"い"},
    {u"くなる", u"い"},
    {u"くない", u"い"},
    {u"しい", u"しい"}, // 美しい is its own dictionary form
    {u"い", u"い"},
    {u"く", u"い"},
    {u"な", u"な"},
});

constexpr auto kUnchangedEndings
    = std::to_array<std::u16string_view>({u"である", u"だった", u"ではない", u"でした", u"です", u"たち"});

constexpr auto kIchidanEndings = std::to_array<std::u16string_view>(
    {u"ます", u"たい", u"ない", u"させる", u"られる", u"させられる", u"れば", u"られる", u"ろ", u"て"});

// The conjugated word minus its stem is a dictionary word of its own form (見える from 見えます).
bool indexHoldsRest(std::u16string_view word, size_t stem)
{
    const size_t kana = word.size() - stem;
    if (kana < 2 || !starDictIndexIsOpen())
        return false;
    const char16_t first = word[stem];
    const bool firstFits = (columnOf(first, KanaRow::I, true) && first != u'に') || columnOf(first, KanaRow::E, true);
    if (!firstFits)
        return false;
    const char16_t next = word[stem + 1];
    const bool endFits = isIdeograph(next) ? columnOf(word.back(), KanaRow::U, true).has_value() : word.back() == u'る';
    if (!endFits)
        return false;
    const std::u16string rest(word.substr(stem + 1));
    StarDictIndexRecord record;
    return LookupStarDictWord(rest.c_str(), record) == 0;
}

} // namespace

int DeriveJapaneseBaseForm(uint16_t language, std::u16string_view word, std::u16string& output)
{
    if (language != OcrJapanese || word.size() < 2 || word.size() > 8)
        return -1;
    if (!isIdeograph(word[0]))
        return 1;
    if (!isIdeograph(word[1]) && !isHiragana(word[1]))
        return 2;
    const size_t stem = isIdeograph(word[1]) ? 2 : 1;
    if (stem == 2 && word.size() > 2 && !isHiragana(word[2]))
        return 3;
    const std::u16string_view stemText = word.substr(0, stem);
    if (indexHoldsRest(word, stem)) {
        output = word;
        return 0;
    }
    for (const RowRule& rule : kRowRules) {
        if (!word.ends_with(rule.ending) || word.size() != stem + 1 + rule.ending.size())
            continue;
        const bool voiced = rule.row == KanaRow::A || rule.row == KanaRow::O;
        if (const std::optional<size_t> column = columnOf(word[stem], rule.row, voiced)) {
            output = std::u16string(stemText) + toURow(*column);
            return 0;
        }
    }
    for (const AdjectiveRule& rule : kAdjectiveRules) {
        if (word.size() == stem + rule.ending.size() && word.ends_with(rule.ending)) {
            output = std::u16string(stemText) + std::u16string(rule.result);
            return 0;
        }
    }
    if (word.ends_with(u'る') && (word.size() == stem + 1 || word.size() == stem + 2)) {
        output = word;
        return 0;
    }
    for (const std::u16string_view ending : kUnchangedEndings) {
        if (word.size() == stem + ending.size() && word.ends_with(ending)) {
            output = word;
            return 0;
        }
    }
    for (const std::u16string_view ending : kIchidanEndings) {
        if (word.ends_with(ending)
            && (word.size() == stem + ending.size() || word.size() == stem + 1 + ending.size())) {
            output = std::u16string(word.substr(0, word.size() - ending.size())) + u"る";
            return 0;
        }
    }
    return 4;
}
