/*
 * Builds the groups of the eight styles from small functions, some written out and some generated
 * from ranges, and keeps them in one array whose position is the style number. A lookup walks the
 * groups of a style and searches the member text of each for the unit. The array is built on first
 * use and not changed afterwards, so the spans handed out stay valid without a lock.
 */
#include "translation/indexing/IndexLetterTables.h"

#include "translation/indexing/CjkIndex.h"

#include <array>
#include <vector>

namespace {

using Groups = std::vector<IndexLetterGroup>;

Groups accentedLatin()
{
    return {{u'A', u"aAāĀáÁàÀâÂåÅäÄãÃąĄæÆ"}, {u'B', u"bB"}, {u'C', u"cCćĆčČçÇ"}, {u'D', u"dD"},
        {u'E', u"eEēĒéÉèÈeEêÊëËėĖęĘ"}, {u'F', u"fF"}, {u'G', u"gG"}, {u'H', u"hH"}, {u'I', u"iIīĪíÍìÌîÎïÏįĮ"},
        {u'J', u"jJ"}, {u'K', u"kK"}, {u'L', u"lLłŁ"}, {u'M', u"mM"}, {u'N', u"nNńŃñÑ"}, {u'O', u"oOōŌóÓòÒôÔöÖõÕøØœŒ"},
        {u'P', u"pP"}, {u'Q', u"qQ"}, {u'R', u"rR"}, {u'S', u"sSśŚšŠß"}, {u'T', u"tT"}, {u'U', u"uUūŪúÚùÙûÛüÜ"},
        {u'V', u"vV"}, {u'W', u"wW"}, {u'X', u"xX"}, {u'Y', u"yYÿŸ"}, {u'Z', u"zZźŹžŽżŻ"}};
}

Groups plainLatin()
{
    Groups groups;
    // The inner braces make a text of two units, the small letter 32 above the capital and then
    // the capital, as in "aA".
    for (char16_t letter = u'A'; letter <= u'Z'; ++letter)
        groups.push_back({letter, {static_cast<char16_t>(letter + (u'a' - u'A')), letter}});
    return groups;
}

// Style 2 with the Swedish and Finnish letters; the small é files under E as the capital does.
Groups nordicLatin()
{
    Groups groups = plainLatin();
    // The positions 0, 4 and 20 are A, E and U in the alphabetical order of plainLatin, so they
    // hold only while that order does. Accented forms not listed here, such as ñ, have no letter
    // in this style.
    groups[0].members = u"aAÀà";
    groups[4].members = u"eEÉËÊèëêé";
    groups[20].members = u"uUÜü";
    // Added after Z as separate groups, so Ä is filed under itself here while style 0 folds it
    // into A.
    groups.push_back({u'Å', u"Åå"});
    groups.push_back({u'Ä', u"Ää"});
    groups.push_back({u'Ö', u"Öö"});
    return groups;
}

Groups eachOwnMember(char16_t first, char16_t last)
{
    Groups groups;
    // Needs last below 0xFFFF, since a char16_t would wrap round to 0 and the loop would not end.
    for (char16_t unit = first; unit <= last; ++unit)
        groups.push_back({unit, std::u16string(1, unit)});
    return groups;
}

Groups thaiConsonants()
{
    Groups groups;
    // Taken from ThaiConsonantOfIndex so that the group order equals the index order of
    // ThaiIndexOfWord.
    for (int index = 0; index < kThaiConsonantCount; ++index) {
        const char16_t consonant = ThaiConsonantOfIndex(index);
        groups.push_back({consonant, std::u16string(1, consonant)});
    }
    return groups;
}

// The half-width ﾕ, ﾖ and ｬ file with their rows like the other half-width kana.
Groups kanaRows()
{
    return {{u'あ', u"ぁあァアｧｱ"}, {u'い', u"ぃいィイｨｲ"}, {u'う', u"ぅうゥウｩｳ"}, {u'え', u"ぇえェエｪｴ"},
        {u'お', u"ぉおォオｫｵ"}, {u'か', u"かがカガｶ"}, {u'き', u"きぎキギｷ"}, {u'く', u"くぐクグｸ"},
        {u'け', u"けげケゲｹ"}, {u'こ', u"こごコゴｺ"}, {u'さ', u"さざサザｻ"}, {u'し', u"しじシジｼ"},
        {u'す', u"すずスズｽ"}, {u'せ', u"せぜセゼｾ"}, {u'そ', u"そぞソゾｿ"}, {u'た', u"ただタダﾀ"},
        {u'ち', u"ちぢチヂﾁ"}, {u'つ', u"っつづッツヅｯﾂ"}, {u'て', u"てでテデﾃ"}, {u'と', u"とどトドﾄ"},
        {u'な', u"なナﾅ"}, {u'に', u"にニﾆ"}, {u'ぬ', u"ぬヌﾇ"}, {u'ね', u"ねネﾈ"}, {u'の', u"のノﾉ"},
        {u'は', u"はばぱハバパﾊ"}, {u'ひ', u"ひびぴヒビピﾋ"}, {u'ふ', u"ふぶぷフブプﾌ"}, {u'へ', u"へべぺヘベペﾍ"},
        {u'ほ', u"ほぼぽホボポﾎ"}, {u'ま', u"まマﾏ"}, {u'み', u"みミﾐ"}, {u'む', u"むムﾑ"}, {u'め', u"めメﾒ"},
        {u'も', u"もモﾓ"}, {u'や', u"ゃやャヤﾔｬ"}, {u'ゆ', u"ゅゆュユｭﾕ"}, {u'よ', u"ょよョヨｮﾖ"}, {u'ら', u"らラﾗ"},
        {u'り', u"りリﾘ"}, {u'る', u"るルﾙ"}, {u'れ', u"れレﾚ"}, {u'ろ', u"ろロﾛ"}, {u'わ', u"ゎわヮワﾜ"},
        {u'ゐ', u"ゐヰ"}, {u'ゑ', u"ゑヱ"}, {u'を', u"をヲｦ"}, {u'ん', u"んンﾝ"}};
}

Groups hangulInitials()
{
    // Each letter is a conjoining jamo, and its members add the compatibility and the half-width
    // form. The compatibility form is needed for syllables, because HangulIndexLetter returns ㄱ
    // and the lookup turns it into ᄀ. Half-width forms get no letter there and are matched as they
    // stand.
    return {{u'ᄀ', u"ᄀㄱﾡ"}, {u'ᄁ', u"ᄁㄲﾢ"}, {u'ᄂ', u"ᄂㄴﾤ"}, {u'ᄃ', u"ᄃㄷﾧ"}, {u'ᄄ', u"ᄄㄸﾨ"},
        {u'ᄅ', u"ᄅㄹﾩ"}, {u'ᄆ', u"ᄆㅁﾱ"}, {u'ᄇ', u"ᄇㅂﾲ"}, {u'ᄈ', u"ᄈㅃﾳ"}, {u'ᄉ', u"ᄉㅅﾵ"},
        {u'ᄊ', u"ᄊㅆﾶ"}, {u'ᄋ', u"ᄋㅇﾷ"}, {u'ᄌ', u"ᄌㅈﾸ"}, {u'ᄍ', u"ᄍㅉﾹ"}, {u'ᄎ', u"ᄎㅊﾺ"},
        {u'ᄏ', u"ᄏㅋﾻ"}, {u'ᄐ', u"ᄐㅌﾼ"}, {u'ᄑ', u"ᄑㅍﾽ"}, {u'ᄒ', u"ᄒㅎﾾ"}};
}

// Ideographs with more strokes than this belong to no group and so get no letter.
constexpr char16_t kMostStrokes = 28;

const std::array<Groups, kIndexStyleCount>& allGroups()
{
    // The order of the initialisers is the style number. A local static is initialised once even
    // when several threads arrive together.
    static const std::array<Groups, kIndexStyleCount> groups
        = {accentedLatin(), eachOwnMember(kZhuyinFirst, kZhuyinFirst + kZhuyinCount - 1), plainLatin(),
            eachOwnMember(1, kMostStrokes), kanaRows(), hangulInitials(), thaiConsonants(), nordicLatin()};
    return groups;
}

} // namespace

std::span<const IndexLetterGroup> indexLetterGroups(int style)
{
    // Has to come before the cast, which would turn a negative style into a huge position.
    if (style < 0 || style >= kIndexStyleCount)
        return {};
    return allGroups()[static_cast<std::size_t>(style)];
}

char16_t indexLetterOfMember(int style, char16_t unit)
{
    // The first group that holds the unit wins. An unknown style gives an empty span, so the loop
    // is skipped and the answer is none.
    for (const IndexLetterGroup& group : indexLetterGroups(style)) {
        if (group.members.find(unit) != std::u16string::npos)
            return group.letter;
    }
    return kNoIndexLetter;
}
