/*
 * Spells candidates from pieces, always within the room given, and looks them up. Trying a word
 * writes straight into the caller's output, while accepting one spells it in a separate buffer
 * first. Pieces must therefore not point into the output they are written to.
 */
#include "ocr/alpha/frame2/arabic/ArabicAffixSteps.h"

#include "ocr/alpha/frame2/arabic/ArabicAffixRules.h"

#include <algorithm>

// Both bounds are inclusive and clamped to the word: of five letters, run(1, 3) gives three and
// run(-2, 9) all five.
std::u16string_view ArabicAffixWord::run(int64_t i, int64_t j) const
{
    const auto n = static_cast<int64_t>(m_text.size());
    i = std::max<int64_t>(i, 0);
    j = std::min(j, n - 1);
    if (j < i)
        return {};
    return m_text.substr(static_cast<size_t>(i), static_cast<size_t>(j - i + 1));
}

std::optional<size_t> SpellArabicPieces(std::span<char16_t> room, std::initializer_list<ArabicPiece> pieces)
{
    size_t size = 0;
    for (const ArabicPiece& piece : pieces) {
        const std::u16string_view units = piece.letter != 0 ? std::u16string_view(&piece.letter, 1) : piece.run;
        // Equality fails too, as one unit must stay free for the terminator. Pieces already copied
        // remain in the room.
        if (size + units.size() >= room.size())
            return std::nullopt;
        std::copy(units.begin(), units.end(), room.begin() + static_cast<ptrdiff_t>(size));
        size += units.size();
    }
    if (room.empty())
        return std::nullopt;
    room[size] = 0;
    return size;
}

ArabicSpelling::ArabicSpelling(std::initializer_list<ArabicPiece> pieces)
{
    m_size = SpellArabicPieces(m_units, pieces).value_or(0);
    // A failed spelling may have left letters behind; the terminator at 0 makes the text empty as
    // well.
    m_units[m_size] = 0;
}

bool ArabicAffixSearch::tryWord(std::initializer_list<ArabicPiece> pieces)
{
    return SpellArabicPieces(m_output, pieces) && LookupArabicWord(m_dictionary, m_output.data()) == 0;
}

bool ArabicAffixSearch::acceptWord(std::initializer_list<ArabicPiece> pieces)
{
    const ArabicSpelling candidate(pieces);
    return AcceptArabicWord(m_dictionary, candidate.text(), m_output) == 0;
}

bool ArabicAffixSearch::tryEndings(std::initializer_list<ArabicPiece> pieces)
{
    return SpellArabicPieces(m_output, pieces) && TryArabicWordEndings(m_dictionary, m_output) == 0;
}

int16_t TryArabicWordEndings(ByteReader dictionary, std::span<char16_t> output)
{
    using namespace arabic_letters;
    if (output.empty())
        return -1;
    const auto length = static_cast<size_t>(std::find(output.begin(), output.end(), u'\0') - output.begin());
    // Each try overwrites the output, so the candidate held there is copied first and every ending
    // is built from the copy.
    const ArabicSpelling held({std::u16string_view(output.data(), length)});
    const ArabicAffixWord c = held.word();
    ArabicAffixSearch search(dictionary, output);
    const bool found = search.tryWord({c.text()}) || search.tryWord({c.text(), kTehMarbuta})
        || search.tryWord({c.text(), kAlef})
        || (c.n() >= 3 && c.end(1) == kWaw
            && (search.tryWord({c.drop(1), kTehMarbuta}) || search.tryWord({c.drop(1), kAlef})));
    return found ? 0 : -1;
}
