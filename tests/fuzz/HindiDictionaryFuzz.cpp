// Feeds arbitrary bytes to the Hindi module as "dict_in.dat": the header check the module makes
// when it maps the file, then, where it holds, the look-up of words cut from the bytes and both
// dictionary passes over a fixed line of weak readings and colons.

#include "ocr/alpha/common/WordDictionary.h"
#include "ocr/alpha/frame2/hindi/HindiClasses.h"
#include "ocr/alpha/frame2/hindi/HindiDictionaryPasses.h"
#include "ocr/alpha/frame2/hindi/HindiModule.h"
#include "ocr/words/HindiWords.h"
#include "tests/ocr/alpha/common/LineFixtures.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>

namespace {

struct FixedCell {
    std::u16string_view reading;
    std::u16string_view other;
    uint16_t otherDistance;
    int gap;
};

// कमव with ल close behind, a colon after a letter, a word of ka after a space, a danda and a
// colon first in its word.
constexpr FixedCell kCells[] = {{u"\u0915", u"\u0916", 1050, 1}, {u"\u092E", u"\u092D", 1100, 1},
    {u"\u0935", u"\u0932", 1100, 1}, {u":", u"", 0, 2}, {u" ", u"", 0, 1}, {u"\u0915\u093E", u"\u092B\u093E", 1010, 1},
    {u"\u0964", u"", 0, 1}, {u":", u"", 0, 1}, {u"\u0905", u"\u0906", 1001, 8}, {u":", u"", 0, 8}};

uint16_t classOf(std::u16string_view units)
{
    return static_cast<uint16_t>(HindiSequenceToClass(units.data(), static_cast<uint16_t>(units.size())));
}

void readFixedLine(const HindiWordPass& pass)
{
    LineFixture line;
    int left = 0;
    for (const FixedCell& c : kCells) {
        const bool space = c.reading == u" ";
        LineNode* n = line.addCell(space ? 0 : classOf(c.reading), left + c.gap, left + c.gap + 9, 30, space);
        left = n->box.right;
        n->result.distances[0] = space ? 1 : 1000;
        if (!c.other.empty()) {
            n->result.candidates[1] = classOf(c.other);
            n->result.distances[1] = c.otherDistance;
            n->result.count = 2;
        }
    }
    CorrectHindiWordsByDictionary(line.line, pass);
    ResolveColonOrVisarga(line.line, pass, 30);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > INT32_MAX || !IsValidWordDictionary(data, static_cast<int32_t>(size), kHindiLongestWord))
        return 0;
    static HindiConfusableGroups groups {};
    static std::array<uint8_t, 162> counts {};
    static const bool built = (BuildHindiConfusableGroups(groups, counts), true);
    (void)built;
    const HindiWordPass pass {ByteReader(data, size), groups, counts};
    for (const size_t n : {size_t {1}, size_t {2}, size_t {5}, size_t {19}, size_t {25}, size_t {33}}) {
        if (2 * n > size)
            break;
        std::u16string word(n, u'\0');
        for (size_t i = 0; i < n; ++i)
            word[i] = static_cast<char16_t>(data[size - 2 * n + 2 * i] | (data[size - 2 * n + 2 * i + 1] << 8));
        LookupHindiWord(pass.dictionary, word);
    }
    readFixedLine(pass);
    return 0;
}
