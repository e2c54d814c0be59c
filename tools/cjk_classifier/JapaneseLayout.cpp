#include "tools/cjk_classifier/JapaneseLayout.h"

#include "ocr/cjk/chinese/ChineseClasses.h"
#include "ocr/cjk/japanese/JapaneseClasses.h"

#include <algorithm>
#include <array>
#include <utility>

namespace {

// IPA and Takao (the IPA shapes under another name, kept as the packages give them), VL Gothic,
// Sawarabi, Motoya, Ume, M+ and Hanazono draw the kana and kanji; DejaVu and FreeFont add Latin
// letters, digits and signs.
const TrainingFont kFonts[] = {
    {"/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf", 0, 0, false},
    {"/usr/share/fonts/opentype/ipafont-mincho/ipam.ttf", 0, 0, false},
    {"/usr/share/fonts/opentype/ipaexfont-gothic/ipaexg.ttf", 0, 0, false},
    {"/usr/share/fonts/opentype/ipaexfont-mincho/ipaexm.ttf", 0, 0, false},
    {"/usr/share/fonts/truetype/vlgothic/VL-Gothic-Regular.ttf", 0, 0, false},
    {"/usr/share/fonts/truetype/takao-gothic/TakaoGothic.ttf", 0, 0, false},
    {"/usr/share/fonts/truetype/takao-mincho/TakaoMincho.ttf", 0, 0, false},
    {"/usr/share/fonts/truetype/sawarabi-gothic/sawarabi-gothic-medium.ttf", 0, 0, false},
    {"/usr/share/fonts/truetype/sawarabi-mincho/sawarabi-mincho-medium.ttf", 0, 0, false},
    {"/usr/share/fonts/truetype/motoya-l-cedar/MTLc3m.ttf", 0, 0, false},
    {"/usr/share/fonts/truetype/motoya-l-maruberi/MTLmr3m.ttf", 0, 0, false},
    {"/usr/share/fonts/truetype/horai-umefont/ume-tgo4.ttf", 0, 0, false},
    {"/usr/share/fonts/truetype/horai-umefont/ume-tmo3.ttf", 0, 0, false},
    {"/usr/share/fonts/opentype/mplus/Mplus1-Regular.otf", 0, 0, false},
    {"/usr/share/fonts/opentype/mplus/Mplus2-Medium.otf", 0, 0, false},
    {"/usr/share/fonts/truetype/hanazono/HanaMinA.ttf", 0, 0, false},
    {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 0, 0, true},
    {"/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf", 0, 0, true},
    {"/usr/share/fonts/truetype/freefont/FreeSans.ttf", 0, 0, true},
    {"/usr/share/fonts/truetype/freefont/FreeSerif.ttf", 0, 0, true},
};

// Classes whose code the code page leaves empty or whose shape in print differs, by natural code:
// the character drawn and a second shape. ⌒ and ∂ also stand for the turned brackets ︵ ︶, ￢ and
// the private 0x81C7 for those of turned corner brackets, 0x8841 for the postal mark 〶; the three
// upper-half bytes are ™ © ®. 0x8840 and 0x8842-0x8845 draw nothing.
constexpr std::array<std::pair<uint16_t, std::pair<char32_t, char32_t>>, 14> kDrawnAs {{
    {0x81DC, {U'⌒', U'︵'}},
    {0x81DD, {U'∂', U'︶'}},
    {0x81CA, {U'￢', U'﹁'}},
    {0x81C7, {U'﹂', 0}},
    {0x8840, {0, 0}},
    {0x8841, {U'〶', 0}},
    {0x8842, {0, 0}},
    {0x8843, {0, 0}},
    {0x8844, {0, 0}},
    {0x8845, {0, 0}},
    {0x99, {U'™', 0}},
    {0xA9, {U'©', 0}},
    {0xAE, {U'®', 0}},
    {0x5C, {U'\\', 0}},
}};

constexpr uint16_t kShiftJis = 3;

bool drawable(uint16_t unicode)
{
    return unicode != 0 && unicode != 0x25A1 && (unicode < 0xE000 || unicode > 0xF8FF);
}

} // namespace

std::span<const TrainingFont> JapaneseTrainingFonts()
{
    return kFonts;
}

std::vector<JapaneseTrainingClass> JapaneseTrainingClasses(const CjkCodeTable& table)
{
    std::vector<JapaneseTrainingClass> classes;
    for (uint32_t cls = 0; cls < JapaneseClass::End; ++cls) {
        const uint16_t code = JapaneseClassCode(cls);
        const uint16_t natural = naturalCode(code);
        JapaneseTrainingClass entry {code, 0, 0, cls < JapaneseClass::Level2 || cls >= JapaneseClass::Extra};
        const auto* drawnAs = std::find_if(
            kDrawnAs.begin(), kDrawnAs.end(), [natural](const auto& drawn) { return drawn.first == natural; });
        if (drawnAs != kDrawnAs.end()) {
            entry.character = drawnAs->second.first;
            entry.alternate = drawnAs->second.second;
        } else if (code < 0x80) {
            entry.character = code;
        } else {
            const uint16_t unicode = table.toUnicode(code, kShiftJis, 0);
            entry.character = drawable(unicode) ? unicode : 0;
        }
        classes.push_back(entry);
    }
    return classes;
}
