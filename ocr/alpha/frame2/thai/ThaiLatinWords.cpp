/*
 * Settles, word by word, which script the cells of a line are read in, by reordering their
 * candidates. A first pass gives each cell a kind and looks for an e-mail address; a second cuts
 * the line at signs and spaces, decides each word and promotes candidates inside it. Kinds are
 * taken before any promotion, so one word influences a later one only through the decision carried
 * along. The dictionary test and the exported mapping functions share the same look-alike tables.
 */
#include "ocr/alpha/frame2/thai/ThaiLatinWords.h"

#include "ocr/alpha/common/CharClassifier.h"
#include "ocr/alpha/frame2/thai/ThaiClasses.h"
#include "ocr/words/ThaiWords.h"

#include <string>
#include <string_view>
#include <vector>

namespace {

// Kinds of a cell, and their bits.
enum : uint8_t {
    // The kinds are sums of bits: 20 is 0x10 + 0x04, 24 is 0x10 + 0x08, 36 is 0x20 + 0x04 and 72
    // is 0x40 + 0x08. A digit (1) and a word end (130, 0x82) hold none of the four named script
    // bits, so neither counts for a script.
    kDigitCell = 1,
    kLatinBit = 0x04,
    kThaiBit = 0x08,
    kLatinLookAlike = 20,
    kThaiLookAlike = 24,
    kClearlyLatinBit = 0x20,
    kLatinCell = 36,
    kClearlyThaiBit = 0x40,
    kThaiCell = 72,
    kWordEnd = 130,
};

constexpr uint16_t kLastLatinLetter = 51;
constexpr uint16_t kClassZero = 52;
constexpr uint16_t kClassColon = 83;
constexpr uint16_t kClassAt = 65;
constexpr uint16_t kClassSaraA = 145; // U+0E30
constexpr uint16_t kClassThaiZero = 157;
constexpr size_t kLongestWord = 20;
// An address's "." lies at most this many cells after its "@".
constexpr int kAddressReach = 15;

uint16_t classOf(const LineNode* node)
{
    return node->result.count > 0 ? node->result.candidates[0] : uint16_t {0xFFFF};
}

// The one code of a class, 0 for a class of two or three.
char16_t singleCode(uint16_t cls)
{
    const std::span<const char16_t> codes = ThaiClassCodes(cls);
    return codes.size() == 1 ? codes[0] : char16_t {0};
}

// The look-alike pairs the dictionary test reads a Latin word through, and the pairs back.
constexpr std::u16string_view kLatinForThai = u"JKSUWaknsuw";
constexpr std::u16string_view kThaiOfLatin = u"\u0E07\u0E2B\u0E23\u0E1A\u0E1E\u0E25\u0E2B\u0E17\u0E23\u0E19\u0E1E";
constexpr std::u16string_view kThaiForLatin = u"\u0E01\u0E11\u0E17\u0E20\u0E07\u0E18\u0E23\u0E19\u0E1A\u0E1B\u0E1C"
                                              u"\u0E1D\u0E1E\u0E1F\u0E21\u0E25\u0E2A\u0E2B\u0E50";
// The two pairs of tables are not inverses: "W" goes to U+0E1E, which comes back as "U", and "K"
// goes to U+0E2B, which comes back as "k".
constexpr std::u16string_view kLatinOfThai = u"nnnnJssuUUUUUUUaako";
// mapCode finds a position in one view and reads the other at it, so a pair of unequal lengths
// could read past the end.
static_assert(kLatinForThai.size() == kThaiOfLatin.size() && kThaiForLatin.size() == kLatinOfThai.size());

char16_t mapCode(char16_t code, std::u16string_view from, std::u16string_view to)
{
    const size_t i = from.find(code);
    return i == std::u16string_view::npos ? code : to[i];
}

uint16_t mapClass(uint16_t cls, char16_t (*map)(char16_t))
{
    const char16_t code = singleCode(cls);
    const char16_t mapped = map(code);
    return code == 0 || mapped == code ? cls : ThaiUnicodeToClass(mapped);
}

void mapText(char16_t* text, char16_t (*map)(char16_t))
{
    for (; *text != 0; ++text)
        *text = map(*text);
}

uint8_t kindOf(const LineNode* node, bool atImageEdge)
{
    const uint16_t cls = classOf(node);
    if (node->spaceFlag != 0 || IsThaiSignClass(cls))
        return kWordEnd;
    if (cls >= kClassZero && cls < kClassZero + 10)
        return kDigitCell;
    // A class of several codes gives 0 here, which is no look-alike, so above the Latin range it
    // counts as clearly Thai unless it lies at the image edge.
    const bool lookAlike = IsThaiLatinLookAlike(singleCode(cls));
    if (cls <= kLastLatinLetter)
        return atImageEdge || lookAlike ? kLatinLookAlike : kLatinCell;
    // A cut glyph gets no "clearly" bit, so it cannot tip the vote whatever letter it was read as.
    if (atImageEdge)
        return kLatinLookAlike;
    return lookAlike ? kThaiLookAlike : kThaiCell;
}

// Classes that settle no script by themselves, the ten digits among them. A word made only of
// these can end Undecided.
bool isAmbiguous(uint16_t cls)
{
    return cls == 34 || cls == 11 || cls == 14 || cls == 40 || (cls >= kClassZero && cls <= 97);
}

// Moves the first later candidate the test accepts to the front; the class it moved, or 0xFFFF.
template <typename Test> uint16_t promoteFirst(CellCandidateBlock& record, Test accepts)
{
    for (int i = 1; i < record.count; ++i) {
        if (accepts(record.candidates[i])) {
            // Read before the promotion, which changes the order of the candidates.
            const uint16_t cls = record.candidates[i];
            PromoteCandidate(record, i);
            return cls;
        }
    }
    return 0xFFFF;
}

// Only candidates already in the cell's record are used, so a cell that lists none of the word's
// script keeps its reading. Every decision but Latin takes the Thai branch, which changes only
// cells whose best class is a Latin letter; digits stay as they are.
void alignWord(const std::vector<LineNode*>& word, ThaiWordScript decision)
{
    for (LineNode* node : word) {
        CellCandidateBlock& record = node->result;
        const uint16_t best = classOf(node);
        if (decision == ThaiWordScript::Latin) {
            // Sara a is also a colon read in a Latin word, when the colon ranks above every letter.
            if (best >= kThaiFirstThaiClass && best < kThaiClassCount)
                promoteFirst(record, [best](uint16_t cls) {
                    return cls <= kLastLatinLetter || (best == kClassSaraA && cls == kClassColon);
                });
            continue;
        }
        if (best > kLastLatinLetter)
            continue;
        int thai = -1;
        for (int i = 1; i < record.count && thai < 0; ++i)
            thai = record.candidates[i] >= kThaiFirstThaiClass ? i : -1;
        if (thai < 0)
            continue;
        // A tall ring is the digit zero, not the Thai one.
        if (record.candidates[thai] == kClassThaiZero && 13 * node->box.width() < 10 * node->box.height()) {
            // Tall means a width below 10/13 of the height: 20 x 30 gives 260 < 300 and asks for
            // the digit, 24 x 30 gives 312 and takes the Thai zero. Without a digit zero among the
            // candidates the cell keeps its Latin reading.
            promoteFirst(record, [](uint16_t cls) { return cls == kClassZero; });
            continue;
        }
        PromoteCandidate(record, thai);
    }
}

} // namespace

char16_t LatinToThaiLookAlike(char16_t code)
{
    return mapCode(code, kLatinForThai, kThaiOfLatin);
}

uint16_t LatinToThaiLookAlikeClass(uint16_t cls)
{
    return mapClass(cls, LatinToThaiLookAlike);
}

void LatinToThaiLookAlikes(char16_t* text)
{
    mapText(text, LatinToThaiLookAlike);
}

char16_t ThaiToLatinLookAlike(char16_t code)
{
    return mapCode(code, kThaiForLatin, kLatinOfThai);
}

uint16_t ThaiToLatinLookAlikeClass(uint16_t cls)
{
    return mapClass(cls, ThaiToLatinLookAlike);
}

void ThaiToLatinLookAlikes(char16_t* text)
{
    mapText(text, ThaiToLatinLookAlike);
}

// This set differs from the keys of the mapping tables: "I", "O", "l", "o" and U+0E40 belong to it
// but have no counterpart there, while U+0E21 maps to "U" and yet is no look-alike here, so its
// cell votes as clearly Thai.
bool IsThaiLatinLookAlike(char16_t code)
{
    return std::u16string_view(u"IJKOSUaklnosuwW").find(code) != std::u16string_view::npos || code == 0x0E01
        || code == 0x0E07 || code == 0x0E11 || (code >= 0x0E17 && code <= 0x0E20) || code == 0x0E23 || code == 0x0E25
        || code == 0x0E2A || code == 0x0E2B || code == 0x0E40 || code == 0x0E50;
}

void ResolveThaiLatinWords(int32_t imageWidth, LineNode* textLine, ByteReader dictionary)
{
    std::vector<LineNode*> nodes;
    for (LineNode* n = textLine->firstChild; n != nullptr; n = n->next)
        nodes.push_back(n);
    std::vector<uint8_t> kinds(nodes.size());
    // An address is the first "@" and a "." after it with no space between.
    int at = -1;
    int dot = -1;
    bool spaced = false;
    for (size_t i = 0; i < nodes.size(); ++i) {
        kinds[i] = kindOf(nodes[i], i + 1 == nodes.size() && nodes[i]->box.right >= imageWidth - 1);
        const uint16_t cls = classOf(nodes[i]);
        if (at < 0 && cls == kClassAt)
            at = static_cast<int>(i);
        else if (at >= 0 && dot < 0 && !spaced) {
            spaced = nodes[i]->spaceFlag != 0;
            dot = !spaced && cls == kThaiClassFullStop ? static_cast<int>(i) : -1;
        }
    }
    const bool address = at >= 0 && dot >= 0;
    ThaiWordScript previous = ThaiWordScript::Thai;
    for (size_t start = 0; start < nodes.size();) {
        if (kinds[start] == kWordEnd) {
            ++start;
            continue;
        }
        size_t end = start;
        while (end < nodes.size() && kinds[end] != kWordEnd)
            ++end;
        const std::vector<LineNode*> word(
            nodes.begin() + static_cast<std::ptrdiff_t>(start), nodes.begin() + static_cast<std::ptrdiff_t>(end));
        // Collecting stops once the text exceeds 20 codes; the cut text still fails the length
        // test below, so a long word skips the dictionary.
        std::u16string text;
        for (const LineNode* node : word) {
            const std::span<const char16_t> codes = ThaiClassCodes(classOf(node));
            text.append(codes.begin(), codes.end());
            if (text.size() > kLongestWord)
                break;
        }
        ThaiWordScript decision = ThaiWordScript::Thai;
        const auto first = static_cast<int>(start);
        const auto last = static_cast<int>(end) - 1;
        std::u16string mapped = text;
        // Each code maps to exactly one code, so the length test on text also holds for mapped.
        LatinToThaiLookAlikes(mapped.data());
        // With "@" at cell 4 and "." at cell 9 the distance is 5, and the words ending at cell 3,
        // ending at cell 8 and starting at cell 10 become Latin. Other words of the line go on to
        // the tests below.
        if (address && dot - at <= kAddressReach && (first == dot + 1 || last + 1 == dot || last + 1 == at)) {
            decision = ThaiWordScript::Latin;
        } else if (text.size() <= kLongestWord && LookupThaiWord(dictionary, mapped) == 0) {
            decision = ThaiWordScript::ThaiWord;
        } else {
            int clearlyLatin = 0, clearlyThai = 0, thai = 0, ambiguous = 0;
            for (size_t i = start; i < end; ++i) {
                clearlyLatin += (kinds[i] & kClearlyLatinBit) != 0 ? 1 : 0;
                clearlyThai += (kinds[i] & kClearlyThaiBit) != 0 ? 1 : 0;
                thai += (kinds[i] & kThaiBit) != 0 && (kinds[i] & kLatinBit) == 0 ? 1 : 0;
                ambiguous += isAmbiguous(classOf(nodes[i])) ? 1 : 0;
            }
            // A tie with clear cells on both sides goes to Thai: three Latin against two Thai give
            // Latin, two against two give Thai.
            if (clearlyLatin > clearlyThai)
                decision = ThaiWordScript::Latin;
            else if (clearlyThai > 0)
                decision = ThaiWordScript::Thai;
            else if (clearlyLatin == 0 && !address)
                decision = ambiguous == static_cast<int>(word.size()) ? ThaiWordScript::Undecided
                    : thai > 0                                        ? ThaiWordScript::Thai
                    : previous == ThaiWordScript::Latin               ? ThaiWordScript::Latin
                                                                      : ThaiWordScript::Thai;
            else
                decision = ThaiWordScript::Latin;
        }
        alignWord(word, decision);
        // An Undecided word, such as a number, also replaces the carried decision, so a Latin word
        // before it no longer pulls a following word of Latin look-alikes to Latin.
        previous = decision;
        start = end;
    }
}
