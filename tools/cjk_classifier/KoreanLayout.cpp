#include "tools/cjk_classifier/KoreanLayout.h"

#include "ocr/cjk/korean/KoreanClasses.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <string>

namespace {

constexpr uint16_t kKsType = 4;

// The jamo codes of Unicode's initial consonants, in Unicode's order (ㄱ ㄲ ㄴ ㄷ ㄸ ㄹ ㅁ ㅂ ㅃ ㅅ ㅆ ㅇ ㅈ
// ㅉ ㅊ ㅋ ㅌ ㅍ ㅎ).
constexpr std::array<uint8_t, 19> kInitials
    = {40, 54, 41, 42, 55, 43, 44, 45, 56, 46, 57, 47, 48, 58, 49, 50, 51, 52, 53};

struct JamoParts {
    uint8_t first;
    uint8_t second; // 0 for none
};

// The vowels in Unicode's order (ㅏ ㅐ ㅑ ㅒ ㅓ ㅔ ㅕ ㅖ ㅗ ㅘ ㅙ ㅚ ㅛ ㅜ ㅝ ㅞ ㅟ ㅠ ㅡ ㅢ ㅣ): a compound vowel
// is its horizontal part and its vertical part.
constexpr std::array<JamoParts, 21> kVowels = {{{1, 0}, {5, 0}, {0, 0}, {6, 0}, {3, 0}, {8, 0}, {4, 0}, {7, 0}, {20, 0},
    {20, 1}, {20, 5}, {20, 2}, {21, 0}, {23, 0}, {23, 3}, {23, 8}, {23, 2}, {24, 0}, {22, 0}, {22, 2}, {2, 0}}};

// The final consonants in Unicode's order (none, ㄱ ㄲ ㄳ ㄴ ㄵ ㄶ ㄷ ㄹ ㄺ ㄻ ㄼ ㄽ ㄾ ㄿ ㅀ ㅁ ㅂ ㅄ ㅅ ㅆ ㅇ ㅈ ㅊ
// ㅋ ㅌ ㅍ ㅎ): a double final is its two consonants.
constexpr std::array<JamoParts, 28> kFinals = {{{0, 0}, {40, 0}, {54, 0}, {40, 46}, {41, 0}, {41, 48}, {41, 53},
    {42, 0}, {43, 0}, {43, 40}, {43, 44}, {43, 45}, {43, 46}, {43, 51}, {43, 52}, {43, 53}, {44, 0}, {45, 0}, {45, 46},
    {46, 0}, {57, 0}, {47, 0}, {48, 0}, {49, 0}, {50, 0}, {51, 0}, {52, 0}, {53, 0}}};

bool horizontal(uint8_t vowel)
{
    return vowel >= 20;
}

// The arrangement of the components: a vertical vowel first (units 1 or 3 by the count), a
// horizontal one second, a compound vowel its own.
uint8_t layoutType(size_t count, const JamoParts& vowel, bool hasFinal)
{
    const bool compound = vowel.second != 0;
    switch (count) {
    case 2:
        return horizontal(vowel.first) ? 22 : 21;
    case 3:
        if (!hasFinal)
            return 31;
        return horizontal(vowel.first) ? 32 : 33;
    case 4:
        if (compound)
            return 42;
        return horizontal(vowel.first) ? 43 : 41;
    default:
        return 50;
    }
}

// Faces drawn by hand or with a brush: not the print the recogniser reads.
bool handwritten(const std::string& name)
{
    static constexpr const char* kHand[] = {"Pen", "Brush", "Pilgi", "Gungseo", "Nakseo", "Barunpen"};
    return std::any_of(
        std::begin(kHand), std::end(kHand), [&](const char* word) { return name.find(word) != std::string::npos; });
}

std::vector<std::string> koreanFontPaths()
{
    static constexpr const char* kFolders[]
        = {"/usr/share/fonts/truetype/nanum", "/usr/share/fonts/truetype/unfonts-core",
            "/usr/share/fonts/truetype/baekmuk", "/usr/share/fonts/truetype/alee"};
    std::vector<std::string> paths;
    for (const char* folder : kFolders) {
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
            const std::string name = entry.path().filename().string();
            if (entry.path().extension() == ".ttf" && !handwritten(name))
                paths.push_back(entry.path().string());
        }
    }
    std::sort(paths.begin(), paths.end());
    paths.push_back("/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc");
    paths.push_back("/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf");
    return paths;
}

} // namespace

std::array<uint8_t, 6> JamoLayoutOf(char32_t syllable)
{
    std::array<uint8_t, 6> entry {};
    if (syllable < 0xAC00 || syllable > 0xD7A3)
        return entry;
    const uint32_t s = syllable - 0xAC00;
    const JamoParts& vowel = kVowels[s % 588 / 28];
    const JamoParts& final = kFinals[s % 28];
    std::vector<uint8_t> parts {kInitials[s / 588], vowel.first};
    for (const uint8_t part : {vowel.second, final.first, final.second})
        if (part != 0)
            parts.push_back(part);
    entry[0] = layoutType(parts.size(), vowel, final.first != 0);
    std::copy(parts.begin(), parts.end(), entry.begin() + 1);
    return entry;
}

KoreanTrainingSet KoreanTraining(const CjkCodeTable& table)
{
    KoreanTrainingSet set;
    for (uint32_t cls = 0; cls < KoreanClasses::Count; ++cls) {
        const uint16_t code = KoreanClassCode(cls);
        const uint16_t unicode = code < 0x80 ? code : table.toUnicode(code, kKsType, 0);
        const bool drawable = unicode != 0 && unicode != 0x25A1 && (unicode < 0xE000 || unicode > 0xF8FF);
        set.codes.push_back(code);
        set.characters.push_back(drawable ? unicode : 0);
        set.common.push_back(cls < KoreanClasses::Hangul || cls >= KoreanClasses::HanjaEnd);
        if (cls < KoreanClasses::Hangul) {
            const std::array<uint8_t, 6> entry = JamoLayoutOf(set.characters.back());
            set.jamoLayouts.insert(set.jamoLayouts.end(), entry.begin(), entry.end());
        }
    }
    return set;
}

std::span<const TrainingFont> KoreanTrainingFonts()
{
    static const std::vector<std::string> paths = koreanFontPaths();
    static const std::vector<TrainingFont> fonts = [] {
        std::vector<TrainingFont> list;
        for (const std::string& path : paths)
            list.push_back({path.c_str(), 0, 0, false});
        for (const char* latin :
            {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf",
                "/usr/share/fonts/truetype/freefont/FreeSans.ttf", "/usr/share/fonts/truetype/freefont/FreeSerif.ttf"})
            list.push_back({latin, 0, 0, true});
        return list;
    }();
    return fonts;
}
