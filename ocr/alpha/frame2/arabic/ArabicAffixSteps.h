#pragma once

// What the Arabic affix rules (ArabicAffixRules.h) share: the letters they read, the word as they
// read it, candidates spelled out of runs of the word and single letters, and the search that looks
// each candidate up and leaves the one it finds in the caller's output. The rules themselves are
// declared here so that the chain and the rules that hand a word on to another rule find them.

#include "ocr/alpha/frame2/arabic/ArabicAffixRules.h"
#include "ocr/alpha/frame2/arabic/ArabicWords.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string_view>

namespace arabic_letters {
inline constexpr char16_t kHamza = 0x0621;
inline constexpr char16_t kAlefMadda = 0x0622;
inline constexpr char16_t kAlefHamzaAbove = 0x0623;
inline constexpr char16_t kAlefHamzaBelow = 0x0625;
inline constexpr char16_t kAlef = 0x0627;
inline constexpr char16_t kBeh = 0x0628;
inline constexpr char16_t kTehMarbuta = 0x0629;
inline constexpr char16_t kTeh = 0x062A;
inline constexpr char16_t kDal = 0x062F;
inline constexpr char16_t kThal = 0x0630;
inline constexpr char16_t kSeen = 0x0633;
inline constexpr char16_t kAin = 0x0639;
inline constexpr char16_t kFeh = 0x0641;
inline constexpr char16_t kKaf = 0x0643;
inline constexpr char16_t kLam = 0x0644;
inline constexpr char16_t kMeem = 0x0645;
inline constexpr char16_t kNoon = 0x0646;
inline constexpr char16_t kHeh = 0x0647;
inline constexpr char16_t kWaw = 0x0648;
inline constexpr char16_t kAlefMaksura = 0x0649;
inline constexpr char16_t kYeh = 0x064A;
inline constexpr char16_t kFarsiYeh = 0x06CC;
} // namespace arabic_letters

// True when the letter is one of the letters (a position past the end, 0, never is).
inline bool IsArabicLetterOf(char16_t letter, std::initializer_list<char16_t> letters)
{
    return letter != 0 && std::find(letters.begin(), letters.end(), letter) != letters.end();
}

// A word as the rules read it: letters by their position from the start or from the end, and runs.
// A position past the end reads as 0, the terminator a rule may look at.
class ArabicAffixWord {
public:
    explicit ArabicAffixWord(std::u16string_view text)
        : m_text(text)
    {
    }

    size_t n() const { return m_text.size(); }
    std::u16string_view text() const { return m_text; }
    char16_t at(size_t i) const { return i < m_text.size() ? m_text[i] : u'\0'; }
    // The k-th letter from the end, 1 the last.
    char16_t end(size_t k) const { return k >= 1 && k <= m_text.size() ? m_text[m_text.size() - k] : u'\0'; }
    // w[i..], empty past the end.
    std::u16string_view from(size_t i) const { return i < m_text.size() ? m_text.substr(i) : std::u16string_view(); }
    // w[i..j], empty when j is below i.
    std::u16string_view run(int64_t i, int64_t j) const;
    // The word without its last k letters.
    std::u16string_view drop(size_t k) const
    {
        return k < m_text.size() ? m_text.substr(0, m_text.size() - k) : std::u16string_view();
    }
    bool startsWith(std::u16string_view letters) const { return m_text.starts_with(letters); }
    bool endsWith(std::u16string_view letters) const { return m_text.ends_with(letters); }

private:
    std::u16string_view m_text;
};

// A piece of a candidate: a run of a word, or one letter.
struct ArabicPiece {
    ArabicPiece(std::u16string_view pieceRun)
        : run(pieceRun)
    {
    }
    ArabicPiece(char16_t pieceLetter)
        : letter(pieceLetter)
    {
    }

    std::u16string_view run;
    char16_t letter = 0;
};

// A candidate spelled out apart from the output, zero-terminated, for a rule that hands it on to
// another rule or accepts it. One too long for its room spells the empty word, which no look-up finds.
class ArabicSpelling {
public:
    ArabicSpelling(std::initializer_list<ArabicPiece> pieces);

    std::u16string_view view() const { return {m_units.data(), m_size}; }
    ArabicAffixWord word() const { return ArabicAffixWord(view()); }
    const char16_t* text() const { return m_units.data(); }

private:
    std::array<char16_t, kLongestAffixedArabicWord + 3> m_units {};
    size_t m_size = 0;
};

// Writes the pieces into the room with a terminator: their length, or none when they do not fit.
std::optional<size_t> SpellArabicPieces(std::span<char16_t> room, std::initializer_list<ArabicPiece> pieces);

// The search of one chain: its dictionary and the caller's output, where each tried candidate is
// spelled and looked up, so that the one found stays there.
class ArabicAffixSearch {
public:
    ArabicAffixSearch(ByteReader dictionary, std::span<char16_t> output)
        : m_dictionary(dictionary)
        , m_output(output)
    {
    }

    // Spells the candidate in the output and looks it up: true when the dictionary holds it.
    bool tryWord(std::initializer_list<ArabicPiece> pieces);
    // The same through AcceptArabicWord: the output changes only when the candidate is found.
    bool acceptWord(std::initializer_list<ArabicPiece> pieces);
    // TryArabicWordEndings on the candidate, spelled in the output first.
    bool tryEndings(std::initializer_list<ArabicPiece> pieces);

private:
    ByteReader m_dictionary;
    std::span<char16_t> m_output;
};

// The rules by their numbers: true when the rule left a base form in the search's output.
using ArabicAffixRule = bool (*)(ArabicAffixSearch& search, ArabicAffixWord w);
bool ArabicAffixRule1(ArabicAffixSearch& search, ArabicAffixWord w);
bool ArabicAffixRule2(ArabicAffixSearch& search, ArabicAffixWord w);
bool ArabicAffixRule3(ArabicAffixSearch& search, ArabicAffixWord w);
bool ArabicAffixRule4(ArabicAffixSearch& search, ArabicAffixWord w);
bool ArabicAffixRule5(ArabicAffixSearch& search, ArabicAffixWord w);
bool ArabicAffixRule6(ArabicAffixSearch& search, ArabicAffixWord w);
bool ArabicAffixRule7(ArabicAffixSearch& search, ArabicAffixWord w);
bool ArabicAffixRule8(ArabicAffixSearch& search, ArabicAffixWord w);
bool ArabicAffixRule10(ArabicAffixSearch& search, ArabicAffixWord w);
bool ArabicAffixRule11(ArabicAffixSearch& search, ArabicAffixWord w);
bool ArabicAffixRule15(ArabicAffixSearch& search, ArabicAffixWord w);
bool ArabicAffixRule17(ArabicAffixSearch& search, ArabicAffixWord w);
bool ArabicAffixRule18(ArabicAffixSearch& search, ArabicAffixWord w);
bool ArabicAffixRule19(ArabicAffixSearch& search, ArabicAffixWord w);
bool ArabicAffixRule20(ArabicAffixSearch& search, ArabicAffixWord w);
bool ArabicAffixRule21(ArabicAffixSearch& search, ArabicAffixWord w);
bool ArabicAffixRule22(ArabicAffixSearch& search, ArabicAffixWord w);
bool ArabicAffixRule23(ArabicAffixSearch& search, ArabicAffixWord w);
// Rules 5, 23, 2, 3, 4, 7, 19, 20, 8, 10, 11, 15, 17, 18, 21 and 22 in turn, as rules 1 and 6 run
// a stem through them.
bool RunArabicSuffixGroup(ArabicAffixSearch& search, ArabicAffixWord w);
